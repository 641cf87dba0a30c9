#include "entry/flow.h"

namespace orv {
// Not built yet.
void printStart() {}
}  // namespace orv

#include "entry/flow.h"

namespace orv {
// Not built yet.
void printTotals() {}
}  // namespace orv

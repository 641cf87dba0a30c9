#include "entry/flow.h"

namespace orv {
// Not built yet.
void helpMode() {}
}  // namespace orv

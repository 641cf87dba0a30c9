#include "entry/flow.h"

namespace orv {
// Not built yet.
void letterTextEntry() {}
}  // namespace orv

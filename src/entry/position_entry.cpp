#include "entry/flow.h"

namespace orv {
// Not built yet.
void positionEntry() {}
}  // namespace orv

#include "entry/flow.h"

namespace orv {
// Not built yet.
void positionList() {}
}  // namespace orv

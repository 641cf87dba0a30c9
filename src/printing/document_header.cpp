#include "entry/flow.h"

namespace orv {
// Not built yet.
void documentHeader() {}
}  // namespace orv

#include "entry/flow.h"

namespace orv {
// Not built yet.
void letterBody() {}
}  // namespace orv

#include "shell/menu_functions.h"

namespace orv {
// Built with the dunning management.
void dunningManagement() {}
}  // namespace orv

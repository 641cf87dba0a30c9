#include "shell/menu_functions.h"

namespace orv {
// Built with the customer file.
void addressManager() {}
}  // namespace orv

#include "shell/menu_functions.h"

namespace orv {
// Built with the settings editor.
void settingsEditor() {}
}  // namespace orv

#include "shell/menu_functions.h"

namespace orv {
// Built with the file utilities.
void deleteSavedDocuments() {}
void showFreeSpace() {}
void loadSavedDocument() {}
}  // namespace orv

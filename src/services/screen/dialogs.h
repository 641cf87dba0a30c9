#pragma once
// Modal dialogs: the alert box and the file selector.
#include <string>
#include <vector>

#include "services/text/cp437.h"

namespace orv {

// icon 0..3, message lines split at "|" (backslash makes the next character
// literal), default button (0 none), captions split at "|". Gives the chosen
// button from 1, or 0 (Escape, Return without highlight, an alert too big).
int alert(int icon, const DosText& message, int default_button, const DosText& buttons);

// Lists the folder of `path_with_mask` ("C:\FK\*.RDX") with a name field that
// starts with `default_name`. Gives "" when cancelled, else the folder path in
// upper case, a backslash and the name field in upper case without blanks (a
// point at its very end dropped).
std::string fileSelect(const std::string& path_with_mask, const std::string& default_name);
// The same selector on a host folder, only for reading from it: its
// subfolders and plain files whose names end in one of `endings` (case-blind),
// never above `host_folder` and never through a link. Gives the host path of
// the chosen file, "" when cancelled.
std::string hostFileSelect(const std::string& host_folder, const std::vector<std::string>& endings);

// A dialog panel of cells: filled in the dialog colours, with a double pixel
// frame inside its border cells (the alert and the file selector share it).
void drawDialogPanel(int col, int row, int cols, int rows);

// The message lines of an alert, escapes resolved (exposed for tests).
std::vector<std::string> alertLines(const std::string& message);

}  // namespace orv

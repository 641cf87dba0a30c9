#pragma once
// What a start checks before the menu: the installation.
#include <string>
#include <vector>

namespace orv {

// A drive C folder that does not exist or holds no FK folder gets a new
// installation, and one line on standard error says where. Gives false (and
// the reason) when it cannot be made.
bool installOnFirstStart(const std::string& drive_c, std::string& error);

// The installation files of the FK folder that are missing or plainly
// damaged (empty, a counter that is no number); none when FK is absent.
std::vector<std::string> faultyInstallationFiles(const std::string& fk_folder);

// The line for standard error about those files ("" when there are none).
std::string faultyInstallationHint(const std::string& fk_folder, const std::vector<std::string>& names);

// Print jobs take their author from the letterhead's first field in this FK
// folder, read afresh at each job (the settings editor may change it).
void takeJobAuthorFromLetterhead(const std::string& fk_folder);

}  // namespace orv

#pragma once
// The installation data in C:\FK\ for a new user.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// Creates each missing installation file in the data folder (host path of
// C:\FK); never changes one that exists. Gives one line per file created.
std::vector<std::string> installData(const std::string& fk_folder);

// The host path of the existing file NAME (upper case) in the folder, matched
// without regard to case as the drive layer does.
std::optional<std::string> findFileNoCase(const std::string& dir, const std::string& name);
// The names in the folder, by their upper-case form (the last of names that
// differ only in case, as findFileNoCase takes it).
std::map<std::string, std::string> folderNamesNoCase(const std::string& dir);

}  // namespace orv

#pragma once
// The installation data in C:\FK\ for a new user.
#include <string>
#include <vector>

namespace orv {

// Creates each missing installation file in the data folder (host path of
// C:\FK); never changes one that exists. Gives one line per file created.
std::vector<std::string> installData(const std::string& fk_folder);

}  // namespace orv

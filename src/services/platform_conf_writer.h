#pragma once
// Sets keys of the platform settings file (platform.conf beside the drive
// folders) the way a person would edit it: comments, blank lines and every
// other key kept where they stand.
#include <string>
#include <utility>
#include <vector>

namespace orv {

// The text with each key set: its first line becomes "key = value" and its
// later lines go (the last line of a key is the one that counts); a key the
// text lacks is appended. The text's line ends (LF or CR LF) are kept.
std::string withPlatformConfKeys(const std::string& text, const std::vector<std::pair<std::string, std::string>>& keys);

// Rewrites the file so (through a temporary file and a rename); a missing
// file is made. Throws Failure when it cannot be written; the old file stays.
void setPlatformConfKeys(const std::string& path, const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace orv

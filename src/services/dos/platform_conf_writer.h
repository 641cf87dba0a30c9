#pragma once
// Sets keys of the platform settings file (platform.conf beside the drive
// folders) as the user would by hand: comments, blank lines, other keys and
// the file's line ends are kept.
#include <string>
#include <utility>
#include <vector>

namespace orv {

using PlatformKeys = std::vector<std::pair<std::string, std::string>>;

// The text with each key set: its first line takes the new value (what
// stood before "=" kept as it was), later lines of that key go, a key not
// there is added at the end as "key = value".
std::string withPlatformKeys(const std::string& text, const PlatformKeys& keys);

// Sets the keys in the file at `path` (made when missing), rewritten whole
// through a temporary file and a rename. False with the reason.
bool writePlatformKeys(const std::string& path, const PlatformKeys& keys, std::string& error);

}  // namespace orv

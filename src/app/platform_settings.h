#pragma once
// The platform settings file (platform.conf beside the drive folders), read
// once at the start: `key = value` lines, "#" starts a comment.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace orv {

// Settings are a few lines: a larger file is none.
inline constexpr std::size_t kMaxPlatformSettingsBytes = 64 * 1024;

struct PlatformSettings {
  std::string path;
  std::string error;                          // why the file cannot be used; "" when it can
  std::string refusal;                        // why no start may use it (too large); "" when none
  std::map<std::string, std::string> values;  // the last line of a key wins
  std::vector<std::string> unknown;           // "FILE:LINE: ..." for each key the program does not know
};

// A missing file has no values. A FIFO or device there is refused unopened
// (it would stop the start for good); a line that is neither a setting nor a
// comment makes the file unusable.
PlatformSettings readPlatformSettings(const std::string& path);

// The value of `key` ("" when not set); false, with the reason, when the file
// cannot be used.
bool platformSetting(const PlatformSettings& settings, const std::string& key, std::string& value, std::string& error);

}  // namespace orv

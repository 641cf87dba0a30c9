#pragma once
// The rules for values of the command line and the platform settings that
// name folders or switch something on or off.
#include <optional>
#include <string>

namespace orv {

// "on"/"yes" (true) and "off"/"no" (false), in any case; nullopt for anything else.
std::optional<bool> switchValue(const std::string& text);

// Why `path` cannot name a folder of the program ("" when it can): a TAB or a
// line feed would break the lines of the journals that name the folder.
std::string folderPathRefusal(const std::string& what, const std::string& path);

// A text for a message with its control bytes as \xNN (and "\" as "\\"), so
// that nothing read from a file reaches the terminal raw.
std::string escapedForMessage(const std::string& text);

}  // namespace orv

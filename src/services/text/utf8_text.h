#pragma once
// Checks of UTF-8 texts the program reads from its own side files.
#include <string>

namespace orv {

// The count of characters of a valid UTF-8 text; -1 when it is not valid
// (overlong forms, surrogates and non-characters included) or holds a
// control character, which no XML file may carry.
long utf8Characters(const std::string& s);

}  // namespace orv

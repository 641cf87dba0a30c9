#pragma once
// Messages for standard error and standard output, each written at once.
// C's streams, not C++'s: a start then sets up no C++ stream and no locale.
#include <initializer_list>
#include <string_view>

namespace orv {

void writeToStderr(std::initializer_list<std::string_view> parts);
void writeToStdout(std::initializer_list<std::string_view> parts);

}  // namespace orv

#pragma once
// Input items: the text of a line up to the first comma; a quoted item may hold
// commas. The rest after the comma stays for the next read.
#include <optional>
#include <string>

namespace orv {

// Takes the first item of `line`; `rest` gets the remainder after its comma,
// or nullopt when the item ran to the line end.
std::string takeItem(const std::string& line, std::optional<std::string>& rest);

}  // namespace orv

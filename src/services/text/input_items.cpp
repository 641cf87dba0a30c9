#include "services/text/input_items.h"

namespace orv {

std::string takeItem(const std::string& line_in, std::optional<std::string>& rest) {
  // The line may be the old remainder itself: copy it before `rest` changes.
  const std::string line = line_in;
  rest.reset();
  if (!line.empty() && line[0] == '"') {
    // Runs to the next quote that a comma follows, or to the line end.
    for (std::size_t q = line.find('"', 1); q != std::string::npos; q = line.find('"', q + 1)) {
      if (q + 1 < line.size() && line[q + 1] == ',') {
        rest = line.substr(q + 2);
        return line.substr(1, q - 1);
      }
    }
    std::string item = line.substr(1);
    if (!item.empty() && item.back() == '"') item.pop_back();
    return item;
  }
  auto comma = line.find(',');
  if (comma == std::string::npos) return line;
  rest = line.substr(comma + 1);
  return line.substr(0, comma);
}

}  // namespace orv

#pragma once
// Names of parameterised cases: gtest allows letters, digits and "_" only.
#include <cctype>
#include <string>

namespace orv::test {

// `text` with every other character as "_" ("" gives "nothing").
inline std::string caseName(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += std::isalnum(c) ? static_cast<char>(c) : '_';
  return out.empty() ? "nothing" : out;
}

}  // namespace orv::test

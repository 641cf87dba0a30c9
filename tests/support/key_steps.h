#pragma once
// Named steps of key scripts, so that a script reads as what the user does.
#include <string>

namespace orv::test {

// At an alert whose highlighted button is `from` (most alerts start at their
// first): the arrow keys to button n (the first is 1), then Return.
inline std::string pickButton(int n, int from = 1) {
  std::string keys;
  for (int i = from; i < n; ++i) keys += "{RIGHT}";
  for (int i = n; i < from; ++i) keys += "{LEFT}";
  return keys + "{RET}";
}

// The settings editor's last stage (currency and e-invoicing) left as it is.
inline const std::string kKeepPlatformChoices = "0{RET}";

}  // namespace orv::test

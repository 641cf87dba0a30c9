#pragma once
// Key scripts that walk a document from the main menu through entry into the
// help mode, and what the printing tests cut from the printer bytes.
#include <string>
#include <vector>

#include "support/key_steps.h"

namespace orv::test {

// Menu key R or A, customer number 0, "Adresse eingeben", the typed address not
// kept, PLUS 1 for the number: position entry follows.
inline std::string startKeys(char menu_key) {
  return std::string(1, menu_key) + "0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}12345 Musterort{RET}" +
         pickButton(2) + pickButton(1);
}

struct TypedLine {
  std::string position, text, quantity, unit, price;
};

// One line at position entry, confirmed with the space bar.
inline std::string lineKeys(const TypedLine& l) {
  return l.position + "{RET}" + l.text + "{RET}" + l.quantity + "{RET}" + l.unit + "{RET}" + l.price + "{RET} ";
}

// Lines 1 to n: position k, "Posten k", 1 Stk at k,50 DM.
inline std::string numberedLineKeys(int n) {
  std::string keys;
  for (int k = 1; k <= n; ++k)
    keys += lineKeys({std::to_string(k), "Posten " + std::to_string(k), "1", "1", std::to_string(k) + ",50"});
  return keys;
}

// A document of these lines, ended with "-": the help mode follows.
inline std::string documentKeys(char menu_key, const std::string& line_keys) {
  return startKeys(menu_key) + line_keys + "-{RET}";
}

// The first 69 bytes of the working file are never written: blanks in tests.
inline std::string lineRecord(const std::string& position, const std::string& description, const std::string& amount) {
  auto pad = [](std::string s, std::size_t n, bool right) {
    if (s.size() >= n) return s.substr(0, n);
    return right ? std::string(n - s.size(), ' ') + s : s + std::string(n - s.size(), ' ');
  };
  return pad(position, 10, false) + pad(description, 50, false) + pad(amount, 9, true);
}

// The printer bytes before the totals, which begin with an empty line and a
// rule of 73 "-"; `found` tells whether the totals followed.
inline std::string untilTotals(const std::string& printer, bool& found) {
  const auto at = printer.find("\r\n\r\n" + std::string(73, '-') + "\r\n");
  found = at != std::string::npos;
  return found ? printer.substr(0, at + 2) : printer;
}

}  // namespace orv::test

/*
 * Checks and rewrites setting texts without keeping state; the folder check passes a refused path
 * through the escaping before quoting it.
 */
#include "app/setting_values.h"

namespace orv {

std::optional<bool> switchValue(const std::string& text) {
  std::string lower;
  // Only ASCII letters are folded, independent of the locale.
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "on" || lower == "yes") return true;
  if (lower == "off" || lower == "no") return false;
  return std::nullopt;
}

std::string folderPathRefusal(const std::string& what, const std::string& path) {
  if (path.find_first_of("\t\n") == std::string::npos) return "";
  return what + ": ein Ordnername mit Tabulator oder Zeilenumbruch ist nicht erlaubt: " + escapedForMessage(path);
}

std::string escapedForMessage(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\') {
      // Doubled, so that a typed "\x1b" stays distinct from an escaped byte.
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      // High half first: byte 27 gives 1, then 11, so "\x1b".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace orv

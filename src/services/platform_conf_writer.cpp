/*
 * Edits a settings text line by line: keyOf finds the key a line sets, withPlatformConfKeys
 * replaces, drops or copies the line, and setPlatformConfKeys does this between reading and
 * writing the file.
 */
#include "services/platform_conf_writer.h"

#include <cstdint>

#include "services/atomic_file.h"
#include "services/host_files.h"

namespace orv {
namespace {

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The key a line sets; "" for a comment, a blank line or another line.
std::string keyOf(const std::string& line) {
  const std::string t = trimmed(line);
  if (t.empty() || t[0] == '#') return "";
  const auto eq = t.find('=');
  // Cut at the first '=', so "a = b = c" sets "a"; "= x" gives "" and is copied like a comment.
  return eq == std::string::npos ? "" : trimmed(t.substr(0, eq));
}

}  // namespace

std::string withPlatformConfKeys(const std::string& text,
                                 const std::vector<std::pair<std::string, std::string>>& keys) {
  // A single CR LF anywhere makes every line written end in CR LF.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<bool> done(keys.size(), false);
  std::string out;
  out.reserve(text.size() + 64);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Without a final LF this is size + 1, which ends the loop; the last line still gets an eol.
    at = end + 1;
    const std::string key = keyOf(line);
    // k stays at keys.size() when nothing matches; the key.empty() test keeps comments from
    // matching an empty name in keys.
    std::size_t k = 0;
    while (k < keys.size() && (key.empty() || keys[k].first != key)) ++k;
    if (k < keys.size()) {
      if (done[k]) continue;
      done[k] = true;
      line = keys[k].first + " = " + keys[k].second;
    }
    out += line;
    out += eol;
  }
  // Keys not met above follow in the order of `keys`; an empty text yields just these.
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (!done[k]) out += keys[k].first + " = " + keys[k].second + eol;
  return out;
}

void setPlatformConfKeys(const std::string& path, const std::vector<std::pair<std::string, std::string>>& keys) {
  writeFileAtomically(path, withPlatformConfKeys(readPlainFile(path, SIZE_MAX, true), keys));
}

}  // namespace orv

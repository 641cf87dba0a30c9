/*
 * Sets chosen keys in a settings text and copies the other lines as they are. writePlatformKeys
 * judges the path, reads the file whole, passes the text through withPlatformKeys, which touches
 * no file, and hands the result to the atomic writer. A failed check or write comes back as false
 * with the reason.
 */
#include "services/dos/platform_conf_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/host_files.h"

namespace orv {
namespace {

// Larger than any settings file a person writes; a longer one is not cut.
constexpr std::size_t kMaxConfBytes = 1 << 20;

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The key a line sets; "" for a comment, a blank line or anything else.
std::string keyOf(const std::string& line) {
  const std::string t = trim(line);
  if (t.empty() || t[0] == '#') return "";
  const auto eq = t.find('=');
  return eq == std::string::npos ? "" : trim(t.substr(0, eq));
}

}  // namespace

std::string withPlatformKeys(const std::string& text, const PlatformKeys& keys) {
  // One CRLF anywhere decides the line end of added keys; replaced lines keep their own.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  std::vector<bool> set(keys.size(), false);
  std::string out;
  for (const std::string& line : lines) {
    const std::string key = keyOf(line);
    std::size_t k = 0;
    while (k < keys.size() && (key.empty() || keys[k].first != key)) ++k;
    if (k == keys.size()) {
      out += line;
      continue;
    }
    if (set[k]) continue;
    set[k] = true;
    const bool ended = !line.empty() && line.back() == '\n';
    // "port=1\r\n" with the new value 2 becomes "port= 2\r\n": the text before "=" stays,
    // everything after it goes.
    out += line.substr(0, line.find('=')) + "= " + keys[k].second;
    if (ended) out += line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (set[k]) continue;
    if (!out.empty() && out.back() != '\n') out += eol;
    out += keys[k].first + " = " + keys[k].second + eol;
  }
  return out;
}

bool writePlatformKeys(const std::string& path, const PlatformKeys& keys, std::string& error) {
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return error = path + ": keine Datei", false;
  // One byte more than the limit is asked for, so a file of exactly 1048576 bytes passes and a
  // longer one is refused instead of being written back cut.
  const std::string text = exists ? readPlainFile(path, kMaxConfBytes + 1) : std::string();
  if (text.size() > kMaxConfBytes) return error = path + ": zu groß", false;
  // An unreadable file also gives "", and taking it for an empty one would replace the user's
  // settings with these keys alone.
  if (exists && text.empty() && st.st_size > 0) return error = path + ": nicht lesbar", false;
  try {
    writeFileAtomically(path, withPlatformKeys(text, keys));
  } catch (const Failure& f) {
    return error = path + ": " + f.what(), false;
  }
  return true;
}

}  // namespace orv

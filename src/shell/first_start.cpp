#include "shell/first_start.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "flow/letterhead_file.h"
#include "services/control.h"
#include "services/messages.h"
#include "services/printer.h"
#include "shell/install.h"

namespace orv {
namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolders(const std::string& path, std::string& error) {
  // Split by hand: a string stream would set up the C++ locale at every start.
  std::string cur = !path.empty() && path[0] == '/' ? "/" : "";
  for (std::size_t at = 0; at < path.size();) {
    std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) {
      cur.append(path, at, end - at).push_back('/');
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
        error = cur + ": " + std::strerror(errno);
        return false;
      }
    }
    at = end + 1;
  }
  return true;
}

// At most `max` bytes of a plain file; nothing of a FIFO, device or link,
// whose opening could wait for good or lead out of the folder.
std::string readRegularFile(const std::string& path, std::size_t max) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  std::string out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    out.resize(max);
    ssize_t n = ::pread(fd, out.data(), max, 0);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  ::close(fd);
  return out;
}

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool firstLineIsNumber(const std::string& path) {
  std::string text = readRegularFile(path, 256);
  std::string line = trim(text.substr(0, text.find('\n')));
  if (line.empty()) return false;
  for (char c : line)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string g_author_fk;

// Record 1 of BRIEF.RDM (behind the unused record 0), its first field of 20;
// read from the host file, so that no channel of a running flow is touched.
std::string letterheadAuthor() {
  auto path = findFileNoCase(g_author_fk, "BRIEF.RDM");
  if (!path) return "";
  std::string record = readRegularFile(*path, kLetterheadRecordLen + 20);
  if (record.size() < kLetterheadRecordLen + 20) return "";
  std::string field = record.substr(kLetterheadRecordLen, 20);
  return trim(field);
}

}  // namespace

void takeJobAuthorFromLetterhead(const std::string& fk) {
  g_author_fk = fk;
  setPrintJobAuthorSource(letterheadAuthor);
}

bool installOnFirstStart(const std::string& drive_c, std::string& error) {
  if (isFolder(drive_c) && findFileNoCase(drive_c, "FK")) return true;
  std::string fk = drive_c + "/FK";
  if (!makeFolders(fk, error)) return false;
  try {
    installData(fk);
  } catch (const Failure& f) {
    error = fk + ": " + f.what();
    return false;
  }
  writeToStderr({"orvantikus: Erster Start: die Daten wurden in ", fk, " angelegt.\n"});
  return true;
}

std::vector<std::string> faultyInstallationFiles(const std::string& fk) {
  static const char* const kFiles[] = {"MWST", "BRIEF.RDM", "NUM", "ADN", "KARTEI.RDM", "MDN", "MAHN.RDM"};
  std::vector<std::string> faulty;
  if (!isFolder(fk)) return faulty;
  // One listing for all of them: every start looks at these files.
  const auto names = folderNamesNoCase(fk);
  for (const char* name : kFiles) {
    auto found = names.find(name);
    const std::string path = found == names.end() ? "" : fk + "/" + found->second;
    struct stat st {};
    bool bad = path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0;
    std::string n = name;
    if (!bad && (n == "NUM" || n == "ADN" || n == "MDN" || n == "MWST")) bad = !firstLineIsNumber(path);
    if (bad) faulty.push_back(name);
  }
  return faulty;
}

std::string faultyInstallationHint(const std::string& fk, const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  return "orvantikus: In " + fk + " fehlt oder ist beschädigt: " + list +
         "; »orvantikus --install« legt fehlende Dateien neu an (eine beschädigte zuvor "
         "entfernen oder aus der Sicherung holen).";
}

}  // namespace orv

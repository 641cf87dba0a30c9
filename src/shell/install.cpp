/*
 * Creates the data files a new user needs and finds files whatever the case of their names.
 * installData asks findFileNoCase about each file before writing it, and that looks the name up in
 * a folder listing read afresh on each call. The two record counters are worked out from the sizes
 * of the record files on disk.
 */
#include "shell/install.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <optional>

#include "flow/letterhead_file.h"
#include "services/dos/atomic_file.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

long long fileSize(const std::optional<std::string>& path) {
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return -1;
  return st.st_size;
}

std::string sampleLetterhead() {
  std::string rec;
  for (const std::string& field : installationLetterhead()) rec += field;
  return std::string(110, ' ') + rec;
}

}  // namespace

std::vector<std::string> installData(const std::string& fk) {
  std::vector<std::string> created;
  auto create = [&](const std::string& name, const std::string& content) {
    if (findFileNoCase(fk, name)) return;
    writeFileAtomically(fk + "/" + name, content);
    created.push_back("angelegt: " + fk + "/" + name);
  };
  // A counter is never set below the records already there: a new address or
  // invoice would overwrite one.
  auto records = [&](const std::string& name, long long len) {
    // One record is taken off for the blank one a new file starts with, and the division drops a
    // partial record: 1500 bytes of KARTEI.RDM give 1500 / 146 - 1 = 9. A missing or empty file
    // gives 0.
    long long size = fileSize(findFileNoCase(fk, name));
    return size < 0 ? 0LL : std::max(0LL, size / len - 1);
  };
  create("MWST", "3\r\n14\r\n19\r\n27\r\n5\r\n");
  create("BRIEF.RDM", sampleLetterhead());
  create("NUM", "0\r\n0\r\n");
  create("ADN", std::to_string(records("KARTEI.RDM", 146)) + "\r\n");
  create("KARTEI.RDM", std::string(146, ' '));
  create("MDN", std::to_string(records("MAHN.RDM", 31)) + "\r\n");
  create("MAHN.RDM", std::string(31, ' '));
  return created;
}

std::map<std::string, std::string> folderNamesNoCase(const std::string& dir) {
  std::map<std::string, std::string> names;
  DIR* d = ::opendir(dir.c_str());
  // A folder that cannot be opened looks like an empty one.
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name, u = n;
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names[u] = n;
  }
  ::closedir(d);
  return names;
}

std::optional<std::string> findFileNoCase(const std::string& dir, const std::string& name) {
  const auto names = folderNamesNoCase(dir);
  // The keys are upper case, so a name with a lower-case letter is never found.
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return dir + "/" + found->second;
}

}  // namespace orv

/*
 * Prepares and checks the data folder at program start and supplies the author of print jobs.
 * installOnFirstStart creates the folder with its data when it is not there;
 * faultyInstallationFiles examines an existing one and faultyInstallationHint turns its result
 * into a message. Apart from these, takeJobAuthorFromLetterhead registers a function that reads
 * the author from the letterhead file.
 */
#include "shell/first_start.h"

#include <sys/stat.h>

#include <cctype>
#include <optional>

#include "flow/letterhead_file.h"
#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/host_files.h"
#include "services/print/printer.h"
#include "shell/install.h"

namespace orv {
namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Accepts digits only, blanks around them aside: "12" passes, while "-5", "1.5" and an empty line
// do not.
bool firstLineIsNumber(const std::string& path) {
  std::string text = readPlainFile(path, 256);
  std::string line = trim(text.substr(0, text.find('\n')));
  if (line.empty()) return false;
  for (char c : line)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// letterheadAuthor is registered without arguments, so its folder is kept here.
std::string g_author_fk;

// Record 1 of BRIEF.RDM (behind the unused record 0), its first field of 20;
// read from the host file, so that no channel of a running flow is touched.
std::string letterheadAuthor() {
  auto path = findFileNoCase(g_author_fk, "BRIEF.RDM");
  if (!path) return "";
  // Reads just record 0 and the first field of record 1; a shorter file gives no author.
  std::string record = readPlainFile(*path, kLetterheadRecordLen + 20);
  if (record.size() < kLetterheadRecordLen + 20) return "";
  std::string field = record.substr(kLetterheadRecordLen, 20);
  return trim(field);
}

}  // namespace

void takeJobAuthorFromLetterhead(const std::string& fk) {
  // The folder is set before the function is registered, so that it is there at the first call.
  g_author_fk = fk;
  setPrintJobAuthorSource(letterheadAuthor);
}

bool installOnFirstStart(const std::string& drive_c, std::string& error) {
  // Only the presence of FK counts, in upper or lower case, not what it contains.
  if (isFolder(drive_c) && findFileNoCase(drive_c, "FK")) return true;
  std::string fk = drive_c + "/FK";
  if (!makeFolderPath(fk, error)) return false;
  try {
    installData(fk);
  } catch (const Failure& f) {
    // The exception ends here, so the caller learns of a failed installation from the result and
    // `error` alone.
    error = fk + ": " + f.what();
    return false;
  }
  writeToStderr({"orvantikus: Erster Start: die Daten wurden in ", fk, " angelegt.\n"});
  return true;
}

std::vector<std::string> faultyInstallationFiles(const std::string& fk) {
  static const char* const kFiles[] = {"MWST", "BRIEF.RDM", "NUM", "ADN", "KARTEI.RDM", "MDN", "MAHN.RDM"};
  std::vector<std::string> faulty;
  // A missing folder gives an empty list, not a list of all files.
  if (!isFolder(fk)) return faulty;
  // One listing for all of them: every start looks at these files.
  const auto names = folderNamesNoCase(fk);
  for (const char* name : kFiles) {
    auto found = names.find(name);
    const std::string path = found == names.end() ? "" : fk + "/" + found->second;
    struct stat st {};
    // The order matters: an empty path is not looked up, and `st` is read only after stat has
    // succeeded.
    bool bad = path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0;
    std::string n = name;
    // These four must begin with a number; for the others it is enough not to be empty.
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

/*
 * Rewrites stored DM amounts in EUR, field by field at the old widths; only the fee line of the
 * settings may change its length. convertToEuro drives it: it copies the planned files into a
 * backup folder, writes their list there, converts each listed file from its copy and sets the
 * mark last. The list and the mark tell a later run how far an earlier one came. The converters
 * themselves work on bytes in memory and touch no file.
 */
#include "shell/euro_conversion.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "flow/description_layout.h"
#include "flow/dunning_file.h"
#include "flow/working_file.h"
#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/drives.h"
#include "services/dos/host_files.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"
#include "shell/install.h"

namespace orv {
namespace {

// 1 EUR = 1,95583 DM, in hundred-thousandths, so that rounding is exact.
constexpr std::int64_t kRate100k = 195583;
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr const char* kMarkName = "EURO.RDM";
// unfinishedBackup finds backups by this prefix, so a changed prefix would hide those of a
// conversion already begun.
constexpr const char* kBackupPrefix = "DM-Sicherung-";
// Written into the backup folder after every copy: the backup is whole.
constexpr const char* kBackupList = "inhalt.txt";
constexpr std::size_t kAmountStart = 15;  // of a dunning slot

// Rounds a / b (b > 0) half away from zero.
std::int64_t roundedQuotient(std::int64_t a, std::int64_t b) {
  // Doubling both sides keeps the half in whole numbers: 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2
  // gives -3, as the sign is put back afterwards.
  const std::int64_t q = (2 * (a < 0 ? -a : a) + b) / (2 * b);
  return a < 0 ? -q : q;
}

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// An amount text as the program writes them ("-1234.50"): its hundredths.
bool amountCents(const std::string& text, std::int64_t& cents) {
  // The text must come back unchanged from parsing and formatting, so an empty field or another
  // spelling counts as no amount. Only then may the loop below skip the point and simply collect
  // digits: "-1234.50" gives -123450.
  if (text.empty() || text.size() > 15 || text != formatAmount(parseNumber(text), 2)) return false;
  const bool negative = text[0] == '-';
  std::int64_t v = 0;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) v = v * 10 + (c - '0');
  cents = negative ? -v : v;
  return true;
}

std::string centsText(std::int64_t cents) { return formatAmount(static_cast<double>(cents) / 100.0, 2); }

// The amount right-aligned in `width` bytes at `at`, converted; other bytes stay.
void convertAmountField(std::string& bytes, std::size_t at, std::size_t width) {
  std::int64_t cents = 0;
  if (!amountCents(trim(bytes.substr(at, width)), cents)) return;
  // An amount in EUR is never longer than the same amount in DM, so it fits the field and the
  // record keeps its length.
  const std::string now = centsText(euroCents(cents));
  bytes.replace(at, width, padLeft(now, static_cast<int>(width)));
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A two-decimal value ends at (0-based) `end` of the description.
bool valueEndsAt(const std::string& d, std::size_t end) {
  // `end` must be at least 3, since the three bytes before it are read without a check.
  return end < d.size() && isDigit(d[end]) && isDigit(d[end - 1]) && d[end - 2] == '.' && isDigit(d[end - 3]);
}

// The unit price that ends in its column, when the line shows one.
void convertUnitPrice(std::string& description) {
  const std::size_t end = kPriceEnd - 1, quantity_end = kQuantityEnd - 1;
  // Only a line with both a quantity and a price ending in their columns is converted; digits in
  // free text stay as they are.
  if (!valueEndsAt(description, end) || !valueEndsAt(description, quantity_end)) return;
  // Starts at the decimal point and walks left over the digits and a minus sign, but never into
  // the quantity column. "100.00" becomes " 51.13", padded to the old length so that the columns
  // behind it do not shift.
  std::size_t start = end - 2;
  while (start > quantity_end + 1 && isDigit(description[start - 1])) --start;
  if (start > quantity_end + 1 && description[start - 1] == '-') --start;
  std::int64_t cents = 0;
  if (!amountCents(description.substr(start, end + 1 - start), cents)) return;
  const std::string now = centsText(euroCents(cents));
  description.replace(start, end + 1 - start, padLeft(now, static_cast<int>(end + 1 - start)));
}

std::string parentOf(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const auto pos = dir.rfind('/');
  if (pos == std::string::npos) return ".";
  return pos == 0 ? "/" : dir.substr(0, pos);
}

std::string realPath(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  // A path that cannot be resolved is used as given. The result identifies the data folder in the
  // backup list, whichever way the folder was named.
  std::string out = r ? r : path;
  std::free(r);
  return out;
}

std::string readWhole(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) fail(path + ": keine Datei");
  std::string bytes = readPlainFile(path, kMaxFileBytes + 1);
  // A short read, or a file cut at the size limit, fails here instead of becoming an incomplete
  // backup or a truncated data file.
  if (bytes.size() != static_cast<std::size_t>(st.st_size)) fail(path + ": nicht lesbar");
  return bytes;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Planned {
  std::string name;  // as on disk
  std::string (*convert)(const std::string&);
};

bool endsWithRdx(const std::string& upper) { return upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".RDX") == 0; }

// The files whose amounts a conversion changes, by their names on disk.
std::vector<Planned> plannedFiles(const std::string& fk) {
  std::vector<Planned> files;
  const auto names = folderNamesNoCase(fk);
  auto add = [&](const std::string& upper, std::string (*convert)(const std::string&)) {
    auto it = names.find(upper);
    if (it != names.end()) files.push_back({it->second, convert});
  };
  add("MAHN.RDM", convertedDunningFile);
  add("MWST", convertedSettings);
  for (const auto& [upper, name] : names)
    if (endsWithRdx(upper)) files.push_back({name, convertedDocument});
  return files;
}

std::string listText(const std::string& fk, const std::vector<Planned>& files) {
  // unfinishedBackup compares this first line and listedNames skips it, so the three must agree on
  // the format.
  std::string text = "Daten: " + realPath(fk) + "\n";
  for (const auto& f : files) text += f.name + "\n";
  return text;
}

// The backup of a conversion of `fk` that was cut off; "" for none.
std::string unfinishedBackup(const std::string& fk, const std::string& parent) {
  if (euroMark(fk) == EuroMark::Converted) return "";
  const std::string data_line = "Daten: " + realPath(fk) + "\n";
  std::vector<std::string> found;
  if (DIR* d = ::opendir(parent.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.rfind(kBackupPrefix, 0) != 0 || !isFolder(parent + "/" + n)) continue;
      // A folder whose copying was cut off has no list yet and does not match; convertToEuro then
      // starts a new backup, as no data file was changed by that run.
      if (readPlainFile(parent + "/" + n + "/" + kBackupList, 1 << 20).rfind(data_line, 0) == 0) found.push_back(n);
    }
    ::closedir(d);
  }
  if (found.empty()) return "";
  std::sort(found.begin(), found.end());
  return parent + "/" + found.back();
}

// A new backup folder named by the date (dd.mm.yyyy), with a count where one
// of that day is there already.
std::string newBackupFolder(const std::string& parent, const std::string& date_text) {
  std::string base = parent + "/" + kBackupPrefix;
  // "31.12.2001" gives 20011231, so that the names sort by date.
  if (date_text.size() == 10) base += date_text.substr(6, 4) + date_text.substr(3, 2) + date_text.substr(0, 2);
  std::string dir = base;
  // mkdir itself tells whether the name is taken, so an existing folder is never reused; the
  // second of a day gets "-2", the last one tried "-999".
  for (int n = 2; ::mkdir(dir.c_str(), 0755) != 0; ++n) {
    if (errno != EEXIST || n > 999) fail(dir + ": Sicherungsordner lässt sich nicht anlegen");
    dir = base + "-" + std::to_string(n);
  }
  return dir;
}

std::vector<std::string> listedNames(const std::string& backup) {
  std::vector<std::string> names;
  const std::string text = readPlainFile(backup + "/" + kBackupList, 1 << 20);
  // Begins at the end of the "Daten:" line; each round takes the name between two line ends.
  std::size_t at = text.find('\n');
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t end = text.find('\n', at + 1);
    names.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return names;
}

// Chosen by name again because a resumed run knows only the names in the list. Must give the same
// converter as plannedFiles.
std::string (*converterFor(const std::string& name))(const std::string&) {
  std::string upper = name;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "MAHN.RDM") return convertedDunningFile;
  if (upper == "MWST") return convertedSettings;
  if (endsWithRdx(upper)) return convertedDocument;
  return nullptr;
}

}  // namespace

// 100.00 DM: 10000 * 100000 / 195583 = 5112.9, so 5113, which is 51.13 EUR.
std::int64_t euroCents(std::int64_t dm_cents) { return roundedQuotient(dm_cents * 100000, kRate100k); }

std::string convertedDunningFile(const std::string& bytes) {
  std::string out = bytes;
  for (std::size_t at = 0; at + kDunningRecordLen <= out.size(); at += kDunningRecordLen)
    convertAmountField(out, at + kAmountStart, kDunningAmountWidth);
  return out;
}

std::string convertedDocument(const std::string& bytes) {
  std::string out = bytes;
  // Record 0 is never written: the lines begin with record 1.
  for (std::size_t at = kLineRecordLen; at + kLineRecordLen <= out.size(); at += kLineRecordLen) {
    // The description lies behind the first 10 bytes of the record and the amount field follows it
    // directly.
    std::string description = out.substr(at + 10, kDescriptionLen);
    convertUnitPrice(description);
    out.replace(at + 10, kDescriptionLen, description);
    convertAmountField(out, at + 10 + kDescriptionLen, kAmountFieldLen);
  }
  return out;
}

// The fee is the fifth line, whole units: rounded to the whole euro.
std::string convertedSettings(const std::string& bytes) {
  std::size_t at = 0;
  // After four line ends `at` is the start of the fifth line; a file with fewer lines is returned
  // unchanged.
  for (int line = 1; line < 5 && at != std::string::npos; ++line) {
    at = bytes.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || at >= bytes.size()) return bytes;
  const std::size_t end = bytes.find('\n', at);
  if (end == std::string::npos) return bytes;
  // A CR before the line end is left out of the fee and so stays in the file.
  const std::size_t len = end - at - (end > at && bytes[end - 1] == '\r' ? 1 : 0);
  const std::string fee = bytes.substr(at, len);
  // Nine digits at most keep the fee within 32 bits, and anything but a plainly written whole
  // number stays.
  if (fee.empty() || fee.size() > 9 || fee != integerText(static_cast<std::int32_t>(parseNumber(fee)))) return bytes;
  // A fee of 5 DM is 2.56 EUR and becomes 3.
  const std::int64_t euros = roundedQuotient(static_cast<std::int64_t>(parseNumber(fee)) * 100000, kRate100k);
  std::string out = bytes;
  out.replace(at, len, integerText(static_cast<std::int32_t>(euros)));
  return out;
}

EuroMark euroMark(const std::string& fk) {
  const auto path = findFileNoCase(fk, kMarkName);
  if (!path) return EuroMark::None;
  const std::string first = trim(readPlainFile(*path, 256).substr(0, readPlainFile(*path, 256).find('\n')));
  if (first == "umgerechnet") return EuroMark::Converted;
  if (first == "beibehalten") return EuroMark::Kept;
  if (first == "EUR") return EuroMark::StartedInEur;
  return EuroMark::None;
}

void setEuroMark(const std::string& fk, EuroMark mark, const std::string& date_text) {
  std::string text;
  switch (mark) {
    case EuroMark::Converted:
      text = "umgerechnet\r\n" + date_text + ": DM-Beträge in EUR umgerechnet (1 EUR = 1,95583 DM)\r\n";
      break;
    case EuroMark::Kept: text = "beibehalten\r\n" + date_text + ": DM-Beträge nicht umgerechnet\r\n"; break;
    case EuroMark::StartedInEur: text = "EUR\r\n" + date_text + ": in EUR begonnen, nichts umzurechnen\r\n"; break;
    // None writes nothing and does not remove a mark that is there.
    case EuroMark::None: return;
  }
  // An existing mark is overwritten under its spelling on disk, so that no second file differing
  // only in case appears.
  const auto path = findFileNoCase(fk, kMarkName);
  writeFileAtomically(path ? *path : fk + "/" + kMarkName, text);
}

// One saved document is enough, by its name alone; the dunning file counts only when a slot holds
// a readable amount.
bool holdsDmData(const std::string& fk) {
  for (const auto& [upper, name] : folderNamesNoCase(fk))
    if (endsWithRdx(upper)) return true;
  const auto mahn = findFileNoCase(fk, "MAHN.RDM");
  if (!mahn) return false;
  const std::string bytes = readPlainFile(*mahn, kMaxFileBytes);
  for (std::size_t at = 0; at + kDunningRecordLen <= bytes.size(); at += kDunningRecordLen) {
    std::int64_t cents = 0;
    if (amountCents(trim(bytes.substr(at + kAmountStart, kDunningAmountWidth)), cents)) return true;
  }
  return false;
}

// Looks only beside the folder of drive C, so a backup made under another parent is not found.
bool conversionUnfinished(const std::string& fk) { return !unfinishedBackup(fk, besideDriveC()).empty(); }

EuroConversion convertToEuro(const std::string& fk, const std::string& backup_parent, const std::string& date_text) {
  EuroConversion result;
  if (euroMark(fk) == EuroMark::Converted) return result;
  result.converted = true;
  result.backup = unfinishedBackup(fk, backup_parent);
  if (result.backup.empty()) {
    // Every copy is on disk before the first file changes.
    const auto files = plannedFiles(fk);
    result.backup = newBackupFolder(backup_parent, date_text);
    for (const auto& f : files) writeFileAtomically(result.backup + "/" + f.name, readWhole(fk + "/" + f.name));
    // Written last, as the list is what makes the folder count as a whole backup.
    writeFileAtomically(result.backup + "/" + kBackupList, listText(fk, files));
  }
  // The names come from the backup, not from the data folder, so that a resumed run handles the
  // same files as the first.
  for (const std::string& name : listedNames(result.backup)) {
    auto convert = converterFor(name);
    if (!convert) continue;
    const std::string old_bytes = readWhole(result.backup + "/" + name);
    // A file that no longer equals its copy was converted before the cut.
    if (readWhole(fk + "/" + name) != old_bytes) continue;
    const std::string now = convert(old_bytes);
    // The file is replaced whole, so after a cut it holds either the old bytes or the converted
    // ones. The comparison above relies on this: converting twice would turn 100.00 into 51.13 and
    // then 26.14.
    if (now != old_bytes) writeFileAtomically(fk + "/" + name, now);
    result.files.push_back(name);
  }
  // Set only after all files are done; until then a further call finds the backup and goes on from
  // it.
  setEuroMark(fk, EuroMark::Converted, date_text);
  return result;
}

std::string dataFolderOfDriveC() {
  const std::string c = driveFolder(3);
  if (c.empty()) return "";
  const auto fk = findFileNoCase(c, "FK");
  // isFolder does not follow links, so a symbolic link named FK gives "".
  return fk && isFolder(*fk) ? *fk : "";
}

std::string besideDriveC() { return parentOf(driveFolder(3)); }

}  // namespace orv

/*
 * Appends one line per received file to the inbox's journal, reads the lines back as entries and
 * checks them against the stored files. Reading is lenient and passes over lines it cannot use,
 * while verification stops at the first line that does not fit and gives its number. The five
 * columns of an entry are put together here; the chain value after them is left to
 * appendJournalLine.
 */
#include "inbox/inbox_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/core/messages.h"
#include "services/dos/host_files.h"
#include "services/text/sha256.h"

namespace orv {
namespace {

// A journal line holds no tab or line break of its own.
std::string column(const std::string& s) {
  // A tab or line break becomes a blank, so a seller's name containing one cannot shift the later
  // columns or split the line.
  std::string out;
  for (char c : s) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

// The journal is only appended to; a long inbox stays far below this.
constexpr std::size_t kJournalLimit = 256u * 1024u * 1024u;

std::string journalText(const std::string& dir) { return readPlainFile(dir + "/" + kJournalName, kJournalLimit); }

bool plainName(const std::string& name) {
  // Names from the journal are joined to the folder's path; one with a slash, or . or .., would
  // lead out of that folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::vector<InboxEntry> readInboxJournal(const std::string& dir) {
  std::vector<InboxEntry> out;
  const std::string text = journalText(dir);
  std::size_t at = 0;
  // Text after the last line feed is not taken as an entry.
  for (std::size_t lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1) {
    auto cols = journalColumns(text.substr(at, lf - at));
    // Five columns are enough here, since the chain value is not used.
    if (cols.size() < 5 || !isSha256Hex(cols[4]) || !plainName(cols[1])) continue;
    out.push_back({cols[0], cols[1], cols[2], cols[3], cols[4]});
  }
  return out;
}

bool appendInboxJournal(const std::string& dir, const InboxEntry& e, std::string& why) {
  const UniqueFd fd = openJournal(dir, why);
  if (!fd.valid()) return false;
  const std::string columns =
      column(e.time) + "\t" + column(e.name) + "\t" + column(e.seller) + "\t" + column(e.number) + "\t" + e.sha256;
  const bool ok = appendJournalLine(fd.get(), columns);
  if (!ok) why = "das Eingangsjournal ist nicht beschreibbar";
  return ok;
}

JournalVerdict verifyInboxJournal(const std::string& dir) {
  JournalVerdict v;
  const std::string path = dir + "/" + kJournalName;
  struct stat st {};
  // This return leaves bad_line alone; reportInboxJournal takes a bad_line of 0 to mean that the
  // journal could not be checked at all.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    v.why =
        "das Eingangsjournal " + path + (::lstat(path.c_str(), &st) != 0 ? " fehlt" : " ist keine gewöhnliche Datei");
    return v;
  }
  const std::string text = journalText(dir);
  // The first line has no predecessor, so its chain column must hold 64 zeros.
  std::string expected(64, '0');
  std::size_t at = 0;
  for (std::size_t lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1) {
    const std::string line = text.substr(at, lf - at);
    ++v.lines;
    const auto cols = journalColumns(line);
    std::string bad;
    // The order of the tests matters: the columns must exist before they are compared, and the
    // name must be plain before it becomes part of a path.
    if (cols.size() < 6 || !isSha256Hex(cols[4]))
      bad = "sie hat nicht die Spalten Zeit, Datei, Verkäufer, Nummer, Prüfsumme und Kette";
    else if (cols[5] != expected)
      bad = v.lines == 1 ? "sie trägt nicht den Anfangswert der Kette: davor fehlen Zeilen, oder sie wurde verändert"
                         : "sie passt nicht zu Zeile " + std::to_string(v.lines - 1) +
                               ": jene wurde verändert, oder dazwischen fehlen Zeilen";
    else if (!plainName(cols[1]))
      bad = "der Dateiname \"" + cols[1] + "\" ist keiner in diesem Ordner";
    else {
      const std::string file = dir + "/" + cols[1];
      struct stat fs {};
      // lstat does not follow a symbolic link, so a link in place of the stored file counts as
      // missing.
      if (::lstat(file.c_str(), &fs) != 0 || !S_ISREG(fs.st_mode))
        bad = "die Datei " + cols[1] + " fehlt";
      else if (sha256Hex(readPlainFile(file, static_cast<std::size_t>(fs.st_size) + 1)) != cols[4])
        bad = "die Datei " + cols[1] + " ist nicht mehr die empfangene (andere Prüfsumme)";
    }
    if (!bad.empty()) {
      v.bad_line = v.lines;
      v.why = bad;
      return v;
    }
    expected = sha256Hex(line);
  }
  // Bytes after the last line feed are an unfinished line, counted and reported as the bad one.
  if (at < text.size()) {
    v.bad_line = ++v.lines;
    v.why = "sie ist nicht abgeschlossen (kein Zeilenende)";
    return v;
  }
  v.fits = true;
  return v;
}

int reportInboxJournal(const std::string& dir) {
  const JournalVerdict v = verifyInboxJournal(dir);
  const std::string path = dir + "/" + kJournalName;
  if (v.fits) {
    writeToStdout({"Eingangsjournal ", path, ": ", std::to_string(v.lines), (v.lines == 1 ? " Zeile" : " Zeilen"),
                   ", alle stimmig.\n"});
    return 0;
  }
  if (v.bad_line == 0)
    writeToStdout({"Eingangsjournal nicht prüfbar: ", v.why, ".\n"});
  else
    writeToStdout({"Eingangsjournal ", path, ", Zeile ", std::to_string(v.bad_line), " stimmt nicht: ", v.why, ".\n"});
  return 1;
}

}  // namespace orv

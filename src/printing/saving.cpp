#include "printing/saving.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "flow/document.h"
#include "flow/dunning_file.h"
#include "flow/main_menu.h"
#include "flow/working_file.h"
#include "printing/totals.h"
#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/dos/unique_fd.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/printer_alerts.h"
#include "services/session/system.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr int kMaxSaveName = 6;

constexpr Utf8Literal kExplanation[] = {
    "     Der eben ausgedruckte Angebots-/Rechnungstext wird immer in",
    "     der Datei INTER.RDM zwischengespeichert. Allerdings wird er",
    "     beim Schreiben einer neuen Rechnung / Angebot überschrieben",
    "     und steht somit nicht mehr zur Verfügung. Vermeiden könnten",
    "     Sie dieses, in dem Sie den Inhalt der INTER.RDM unter einem",
    "     neuen Namen abspeichern. Geben Sie diesen Namen mit maximal",
    "     5 Zeichen (Keine Satzzeichen) bitte unten ein. Das Programm",
    "     setzt automatisch ein A für Angebot bzw. R für Rechnung da-",
    "     vor und die Endung .RDX dahinter!",
};

void drawTitle() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(" Datei abspeichern", 76));
}

// Rows 3 to 11, then three empty lines: the name prompt comes on row 15.
void drawExplanation() {
  setColors(8, 0);
  printAt(1, 3);
  for (Utf8Literal line : kExplanation) sayLine(dos(line));
  setColors(15, 0);
  for (int k = 0; k < 3; ++k) sayLine(dos(""));
}

// Asks until the name is one the file system can hold; the prefix stays.
std::string askName(const std::string& prefix) {
  for (;;) {
    say(dos("     maximale Eingabelänge= 5 Buchstaben!: ") + prefix);
    std::string name = upperCase(inputLine());
    if (validSaveName(name)) return name;
    alert(1, dos("Bitte nur Buchstaben und Ziffern,|höchstens 6 Zeichen!"), 1, dos(" O K "));
    drawTitle();
    drawExplanation();
  }
}

// The alert shows a backslash only when it is escaped.
std::string alertEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '|') out += '\\';
    out += c;
  }
  return out;
}

// Returns only when both questions were answered with overwriting. Esc at
// either of them replaces nothing and asks for a name again.
void confirmOverwrite(const std::string& full_name) {
  int first =
      alert(3, "Datei " + alertEscaped(full_name) + " existiert bereits!|", 1, dos("Neuer Name|Überschreiben|Abbruch"));
  if (first == 0 || first == 1) transferTo(saveDialog);
  if (first == 3) restartProgram();
  int second = alert(2, dos("Datei überschreiben oder|ohne Speicherung|abbrechen?"), 1, dos("Überschr.|Abbruch"));
  if (second == 0) transferTo(saveDialog);
  if (second == 2) restartProgram();
}

std::string readWholeFile(const std::string& dos_path) {
  OpenedFile f = openDosPath(dos_path, O_RDONLY);
  std::string content;
  bool ok = f.fd.valid();
  char buf[65536];
  while (ok) {
    ssize_t r = ::read(f.fd.get(), buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    content.append(buf, static_cast<std::size_t>(r));
  }
  closeOpened(f);
  if (!ok) fail("cannot read " + dos_path);
  return content;
}

// A reprinted saved document is kept by copying it: the working file may
// belong to another document. The copy replaces the target whole or not at all.
void copyDocument(const std::string& from, const std::string& to) {
  const std::string content = readWholeFile(from);
  OpenedFile target = openDosPath(to, O_RDONLY);
  target.fd.reset();
  writeFileAtomicallyAt(target.dir_fd, target.name, content);
}

// The working file takes the place of a saved document in one step, so that
// a failure or a crash leaves either the old saved document or the new one.
// Both live in the data folder.
void replaceDocument(const std::string& working, const std::string& saved) {
  OpenedFile src = openDosPath(working, O_RDONLY);
  const std::string src_name = src.name;
  const UniqueFd dir(src.fd.valid() ? ::fcntl(src.dir_fd, F_DUPFD_CLOEXEC, 0) : -1);
  closeOpened(src);
  if (!dir.valid()) fail("no working file");
  std::string dst_name;
  {
    OpenedFile dst = openDosPath(saved, O_RDONLY);  // the name on disk, whatever its case
    dst_name = dst.name;
  }
  const bool ok = ::renameat(dir.get(), src_name.c_str(), dir.get(), dst_name.c_str()) == 0;
  if (ok) ::fsync(dir.get());
  if (!ok) fail("cannot replace " + saved);
}

void storeDocument(const std::string& full_name, bool replace) {
  const DocumentState& doc = document();
  if (doc.mode != DocumentMode::Normal && !doc.loaded_file.empty()) {
    copyDocument(doc.loaded_file, full_name);
    return;
  }
  if (!fileExists(kWorkingFile)) fail("no working file");
  if (replace)
    replaceDocument(kWorkingFile, full_name);
  else
    renameFile(kWorkingFile, full_name);
}

}  // namespace

bool validSaveName(const std::string& upper_name) {
  if (upper_name.size() > static_cast<std::size_t>(kMaxSaveName)) return false;
  for (char c : upper_name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string savedDocumentPath(const std::string& prefix, const std::string& upper_name) {
  return "C:\\FK\\" + prefix + upper_name + ".RDX";
}

void dunningHandOff() {
  TotalsState& totals = totalsState();
  const DocumentState& doc = document();
  if (doc.kind == DocumentKind::Invoice && !totals.dunning_entry_made) {
    // Marked first: whatever fails from here on, the invoice gets no second entry.
    totals.dunning_entry_made = true;
    const std::string amount = formatAmount(totals.amount_due, 2);
    // The open item's amount field cannot hold it: no open item with a cut sum.
    if (amount.size() > kDunningAmountWidth) {
      alert(3,
            dos("Der Rechnungsbetrag|") + amount +
                dos("|ist zu groß für die Mahndatei:|kein offener Posten gespeichert!"),
            1, dos(" O K "));
      transferTo(endOfPrintQuestion);
    }
    addDunningRecord(doc.invoice_number, amount, toInt32(doc.customer_number));
  }
  transferTo(endOfPrintQuestion);
}

void endOfPrintQuestion() {
  handOverPrintJob();
  int answer = alert(2, dos("Alle Daten an den Drucker|übergeben. Sollen die Da-|ten abgespeichert werden?"), 1,
                     dos(" NEIN |SPEICHERN"));
  if (answer == 2) transferTo(saveDialog);
  toMainMenuKeepingSettings();
}

void saveDialog() {
  drawTitle();
  int choice = alert(2, dos("Speichern als...      "), 1, dos("Angebot|Rechnung"));
  // No prefix chosen: back to the question, nothing of an earlier save is used.
  if (choice != 1 && choice != 2) transferTo(endOfPrintQuestion);
  const std::string prefix = choice == 1 ? "A_" : "R_";
  drawExplanation();
  const std::string name = askName(prefix);
  const std::string full_name = savedDocumentPath(prefix, name);
  const bool exists = fileExists(full_name);
  if (exists) confirmOverwrite(full_name);
  storeDocument(full_name, exists);
  sayLine(dos(""));
  sayLine(dos(""));
  sayLine("Die Datei wurde abgespeichert unter " + full_name);
  pauseTicks(50);
  toMainMenuKeepingSettings();
}

}  // namespace orv

// The books of issued documents on the screen: the Ausgangsbuch, the turnover
// of each month and the DATEV export, each for a period the user chooses,
// each printable (the book and the chart) as one print job.
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "books/books_platform.h"
#include "books/datev_export.h"
#include "books/entries.h"
#include "books/outgoing_book.h"
#include "books/period.h"
#include "books/turnover_chart.h"
#include "flow/dunning_file.h"
#include "flow/invoice_register.h"
#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/clock.h"
#include "services/dos/host_files.h"
#include "services/dos/platform_conf_writer.h"
#include "services/print/printer.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/printer_alerts.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

// The list takes rows 5 to 21, which leaves row 23 for the page count and row 24 for the footer.
constexpr int kFirstListRow = 5;
constexpr int kListRows = 17;
constexpr int kFooterRow = 24;

// Clears the screen first, so each screen starts with it. The title is padded to 80 columns so
// that its colour fills the whole row, and the colours are set back to 15 on 0 for what follows.
void drawTitle(const DosText& title) {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  printText(Target::Screen, padRight(title, 80), false);
  setColors(15, 0);
}

// Sets the colours back to 15 on 0, as drawTitle does, so callers can go on writing without
// setting them.
void footer(const DosText& text) {
  setColors(4, 0);
  sayAt(2, kFooterRow, text);
  setColors(15, 0);
}

// Waits until a key comes; events of another kind are taken from the queue and dropped.
InputEvent nextKey() {
  for (;;)
    if (InputEvent ev = waitEvent(); ev.kind == InputEvent::Kind::Key) return ev;
}

// Cuts blanks from both ends and leaves other white space alone. A text of blanks alone gives "",
// which the callers take as an empty answer.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  const auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Blanks the row first, so that a refused answer is gone when the same question is asked there
// again.
std::string typedAt(int row, const DosText& label) {
  blankAt(1, row, 79);
  sayAt(3, row, label);
  return trimmed(inputLine());
}

// A German text from outside (a reason, a name) as alert lines of at most 56
// characters; the alert's own marks ("|", "\") kept as text.
DosText alertText(const std::string& utf8) {
  std::string out, line;
  // Ends the current line. The bar goes in front of each line but the first, so the text neither
  // starts nor ends with one.
  auto flush = [&] {
    if (!out.empty()) out += '|';
    out += line;
    line.clear();
  };
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t end = utf8.find(' ', at);
    if (end == std::string::npos) end = utf8.size();
    std::string word;
    // The word is converted before it is measured, so the 56 counts characters on the screen and
    // not UTF-8 bytes. The backslash put before a mark counts as well.
    for (char c : utf8AsCp437(utf8.substr(at, end - at))) {
      if (c == '|' || c == '\\') word += '\\';
      word += c;
    }
    // The 1 is the blank between line and word: 50 characters and a word of 6 make 57, so the word
    // starts a new line. A word longer than 56 is not split and gets a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > 56) flush();
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  // The last line is still waiting when the words run out.
  flush();
  return out;
}

void sayAlert(const std::string& utf8) { alert(1, alertText(utf8), 1, dos(" OK ")); }

// The period: a month, a quarter, a year or two dates, typed; empty takes the
// current one. Nothing after ESC.
std::optional<BookPeriod> askPeriod(const DosText& title) {
  // A refused period comes back here, which draws the screen afresh and asks for the kind of
  // period again.
  for (;;) {
    drawTitle(title);
    sayAt(3, 3, dos("Für welchen Zeitraum?"));
    sayAt(5, 5, dos("1 = einen Monat"));
    sayAt(5, 6, dos("2 = ein Quartal"));
    sayAt(5, 7, dos("3 = ein Jahr"));
    sayAt(5, 8, dos("4 = von einem Tag bis zu einem Tag"));
    footer(dos("ESC = zurück"));
    int choice = 0;
    while (!choice) {
      // Other keys leave choice at 0 and the loop goes on waiting.
      const InputEvent ev = nextKey();
      if (ev.ch == kKeyEsc) return std::nullopt;
      if (ev.ch >= '1' && ev.ch <= '4') choice = ev.ch - '0';
    }
    const CivilTime now = clockNow();
    BookPeriod p;
    bool ok = false;
    if (choice == 1) {
      const std::string t = typedAt(11, dos("Monat (MM.JJJJ, leer = dieser Monat): "));
      // The comma expression stores the current month in p and yields true, so an empty answer
      // counts as accepted. Quarter and year below work the same way.
      ok = t.empty() ? (p = monthPeriod(now.year, now.month), true) : monthPeriodOf(t, p);
    } else if (choice == 2) {
      const std::string t = typedAt(11, dos("Quartal (Q.JJJJ, leer = dieses Quartal): "));
      // Rounds the month up to its quarter: March gives 5 / 3 = 1, April 6 / 3 = 2 and December 14
      // / 3 = 4.
      ok = t.empty() ? (p = quarterPeriod(now.year, (now.month + 2) / 3), true) : quarterPeriodOf(t, p);
    } else if (choice == 3) {
      const std::string t = typedAt(11, dos("Jahr (JJJJ, leer = dieses Jahr): "));
      ok = t.empty() ? (p = yearPeriod(now.year), true) : yearPeriodOf(t, p);
    } else {
      // Two dates have no current value to fall back on, so empty answers go to datesPeriod like
      // typed ones.
      const std::string from = typedAt(11, dos("vom (TT.MM.JJJJ): "));
      const std::string to = typedAt(12, dos("bis (TT.MM.JJJJ): "));
      ok = datesPeriod(from, to, p);
    }
    if (ok) return p;
    alert(1, dos("Das ist kein Zeitraum.|Bitte noch einmal."), 1, dos(" OK "));
  }
}

// The open items of the dunning file, as keys of openItemKey.
std::set<std::string> openItems() {
  std::set<std::string> keys;
  const std::int32_t count = readSlotCount();
  // Slots count from 1, so the last one is count itself.
  for (std::int32_t slot = 1; slot <= count; ++slot) {
    const DunningRecord r = readDunningSlot(slot);
    // A free slot is known by its date alone and stands for no invoice.
    if (r.invoice_date != kFreeSlotDate) keys.insert(openItemKey(r.invoice_date, r.invoice_number));
  }
  return keys;
}

// Takes its own copy, so the caller's line stays whole. A line of blanks becomes "".
std::string withoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Lines as one print job, ended here; a printer that is not ready says so.
void printJob(const std::string& title, const std::vector<std::string>& lines) {
  // The title is set before the first line goes out.
  printerSetJobTitle(title);
  withHandler(
      [&] {
        for (const std::string& l : lines) printLine(withoutTrailingBlanks(l));
      },
      [] { notReadyAlert(); });
  // Stands outside the handler, so the job is also ended after a print that failed and the next
  // one starts anew.
  printerEndJob();
}

std::string periodText(const BookPeriod& p) { return dos("vom ") + p.from_text + dos(" bis ") + p.to_text; }

// Expects at least one line; runOutgoingBook turns an empty book away before it comes here.
void showBook(const BookPeriod& period, const std::vector<std::string>& lines) {
  const std::string title = dos("Rechnungsausgangsbuch ") + periodText(period);
  // Rounds up to whole pages: 17 lines give 33 / 17 = 1 page, 18 lines give 34 / 17 = 2.
  const int pages = static_cast<int>((lines.size() + kListRows - 1) / kListRows);
  // Each round draws one page. The inner loop waits for a key, and its break leads back here to
  // draw the page again or the next one.
  for (int page = 0;;) {
    drawTitle(dos(" Ausgangsbuch"));
    sayAt(2, 3, title);
    setColors(14, 0);
    sayAt(1, 4, withoutTrailingBlanks(bookHeading()));
    setColors(15, 0);
    for (int i = 0; i < kListRows; ++i) {
      const std::size_t at = static_cast<std::size_t>(page * kListRows + i);
      // The last page may have fewer than 17 lines; its other rows stay as clearScreen left them.
      if (at < lines.size()) sayAt(1, kFirstListRow + i, withoutTrailingBlanks(lines[at]));
    }
    sayAt(2, 23, dos("Seite ") + std::to_string(page + 1) + dos(" von ") + std::to_string(pages));
    footer(dos("BILD↑/BILD↓ = blättern   D = drucken   ESC = zurück"));
    for (;;) {
      const InputEvent ev = nextKey();
      if (ev.ch == kKeyEsc) return;
      if (ev.ch == 'D' || ev.ch == 'd') {
        // The printout takes the whole book and not just the page shown, with the heading once at
        // the top.
        std::vector<std::string> printed = {dos("ORVANTIKUS PC     ") + title, dos("Ausgabe: ") + dateText(), "",
                                            bookHeading(), std::string(80, '-')};
        printed.insert(printed.end(), lines.begin(), lines.end());
        printJob("Ausgangsbuch", printed);
        break;
      }
      // A key without a character has ch 0 and is told by its scan code, so ch is tested first.
      // Return turns forward too. On the first or last page a key that leads no further is
      // ignored.
      const bool forward = ev.ch == kKeyReturn || (ev.ch == 0 && (ev.scan == kScanPgDn || ev.scan == kScanDown));
      const bool back = ev.ch == 0 && (ev.scan == kScanPgUp || ev.scan == kScanUp);
      if (forward && page + 1 < pages) {
        ++page;
        break;
      }
      if (back && page > 0) {
        --page;
        break;
      }
    }
  }
}

// ---- the turnover chart ----------------------------------------------------

constexpr int kChartFirstRow = 5, kBarColumn = 7, kFigureColumn = 58;
// A colour per quarter, so that the year reads in four parts.
constexpr int kQuarterColors[4] = {11, 10, 14, 13};

void showChart(int year, const std::array<std::int64_t, 12>& months) {
  // The largest month sets the scale of the bars. It is 0 in a year without turnover and negative
  // when each month is, and goes to barCells as it is.
  const std::int64_t max = *std::max_element(months.begin(), months.end());
  for (;;) {
    drawTitle(dos(" Umsatz je Monat"));
    sayAt(2, 3, dos("Nettoumsatz je Monat ") + std::to_string(year) + dos(" in EUR"));
    std::int64_t sum = 0;
    for (int m = 1; m <= 12; ++m) {
      const std::int64_t v = months[static_cast<std::size_t>(m - 1)];
      const int row = kChartFirstRow + m - 1;
      // Negative months are taken off the year's sum.
      sum += v;
      setColors(7, 0);
      sayAt(2, row, monthShortName(m));
      setColors(8, 0);
      // A track of the full width goes down first and the bar is written over its left part.
      sayAt(kBarColumn, row, std::string(kChartBarWidth, '\xB0'));
      // Without its trailing blanks the bar covers just its own length; with them it would wipe
      // out the rest of the track.
      const std::string bar = withoutTrailingBlanks(barCells(v, max, kChartBarWidth));
      // Months 1 to 3 give index 0, and month 12 gives 11 / 3 = 3, the last colour.
      setColors(kQuarterColors[(m - 1) / 3], 0);
      if (!bar.empty()) sayAt(kBarColumn, row, bar);
      setColors(v < 0 ? 12 : 15, 0);
      // Padded on the left to 13 places, so the commas stand below each other down to the year's
      // sum.
      sayAt(kFigureColumn, row, padLeft(commaCentsText(v), 13));
    }
    setColors(15, 0);
    // December is on row 16, so the sum on row 18 has a blank row above it.
    sayAt(2, kChartFirstRow + 13, dos("Jahr"));
    sayAt(kFigureColumn, kChartFirstRow + 13, padLeft(commaCentsText(sum), 13));
    footer(dos("D = drucken   ESC = zurück"));
    for (;;) {
      const InputEvent ev = nextKey();
      if (ev.ch == kKeyEsc) return;
      if (ev.ch == 'D' || ev.ch == 'd') {
        // The printed chart is built from the figures again, not taken from the screen. The break
        // then redraws the chart, as an alert may have covered it.
        printJob("Umsatz je Monat", turnoverChartLines(months, year));
        break;
      }
    }
  }
}

// ---- the DATEV export -------------------------------------------------------

bool hasValue(const char* key) {
  // A key that is there but empty counts as missing, just as datevSettingsFrom passes over it.
  const auto& v = booksPlatform().values;
  const auto it = v.find(key);
  return it != v.end() && !it->second.empty();
}

// Typed until the check takes it; "" when left empty (the export stops).
std::string askUntil(int row, const DosText& label, bool (*fits)(const std::string&), const DosText& refusal) {
  // The answer is turned into UTF-8 before the check, so what is tested is what the caller stores.
  // The check is a plain function pointer, so a lambda given for it cannot capture anything.
  for (;;) {
    const std::string t = trimmed(cp437ToUtf8(typedAt(row, label)));
    if (t.empty() || fits(t)) return t;
    alert(1, refusal, 1, dos(" OK "));
  }
}

// The length limit comes before the conversion and keeps the number within a long. Leading zeros
// count towards it: with a limit of 7, "0001001" passes as 1001 and "00001001" is refused.
bool digitsIn(const std::string& t, std::size_t max_len, long low, long high) {
  if (t.empty() || t.size() > max_len || t.find_first_not_of("0123456789") != std::string::npos) return false;
  const long v = std::atol(t.c_str());
  return v >= low && v <= high;
}

// Keys the export needs and platform.conf lacks, asked and written into it;
// false when the user left one empty.
bool askMissingKeys() {
  // Answers are gathered here and stored at the end, so a user who gives up halfway leaves both
  // the values in memory and the file unchanged.
  std::vector<std::pair<std::string, std::string>> asked;
  int row = 3;
  drawTitle(dos(" DATEV-Export"));
  sayAt(2, row++, dos("Für den Export fehlen Angaben; sie kommen in platform.conf:"));
  ++row;
  // The ranges asked here and for the client below are the ones datevSettingsProblem tests; a
  // change to one needs the same change there, or an accepted answer is refused later.
  if (!hasValue("datev-berater")) {
    const std::string v = askUntil(
        row++, dos("Beraternummer (leer = abbrechen): "),
        [](const std::string& t) { return digitsIn(t, 7, 1001, 9999999); },
        dos("Die Beraternummer ist eine Zahl|von 1001 bis 9999999."));
    if (v.empty()) return false;
    asked.emplace_back("datev-berater", v);
  }
  if (!hasValue("datev-mandant")) {
    const std::string v = askUntil(
        row++, dos("Mandantennummer (leer = abbrechen): "),
        [](const std::string& t) { return digitsIn(t, 5, 1, 99999); },
        dos("Die Mandantennummer ist eine Zahl|von 1 bis 99999."));
    if (v.empty()) return false;
    asked.emplace_back("datev-mandant", v);
  }
  if (!hasValue("datev-kontenrahmen")) {
    const int chart = alert(2, dos("Welcher Kontenrahmen?"), 1, dos("SKR03|SKR04"));
    // 0 means that no button was chosen, which stops the export like an empty answer.
    if (chart == 0) return false;
    asked.emplace_back("datev-kontenrahmen", chart == 2 ? "SKR04" : "SKR03");
  }
  if (!hasValue("datev-wj-beginn")) {
    const std::string v = askUntil(
        row++, dos("Beginn des Wirtschaftsjahres (TT.MM., leer = 01.01.): "),
        [](const std::string& t) {
          DatevSettings s;
          // Adviser and client get values that pass their checks, so that the result turns on the
          // date typed.
          s.berater = "1001", s.mandant = "1", s.wj_beginn = t;
          return datevSettingsProblem(s).empty();
        },
        dos("Bitte Tag und Monat als TT.MM."));
    // Here an empty answer does not stop the export but stands for the calendar year.
    asked.emplace_back("datev-wj-beginn", v.empty() ? "01.01." : v);
  }
  if (asked.empty()) return true;
  // Memory comes first: the export reads the values from there and can go on even when the file
  // cannot be written.
  for (const auto& [key, value] : asked) booksPlatform().values[key] = value;
  std::string error;
  if (!writePlatformKeys(booksPlatform().conf_path, {asked.begin(), asked.end()}, error))
    sayAlert("platform.conf lässt sich nicht schreiben; die Angaben gelten nur bis zum Ende.");
  return true;
}

// The revenue account of a rate the chart does not know, asked and written.
bool askRateAccount(int rate) {
  // Returns true once the account is in memory, whether or not the file took it.
  drawTitle(dos(" DATEV-Export"));
  sayAt(2, 3, dos("Für den Steuersatz ") + std::to_string(rate) + dos(" % ist kein Erlöskonto eingetragen."));
  const std::string v = askUntil(
      5, dos("Erlöskonto (vier Ziffern, leer = abbrechen): "),
      [](const std::string& t) { return t.size() == 4 && t.find_first_not_of("0123456789") == std::string::npos; },
      dos("Das Erlöskonto hat vier Ziffern."));
  if (v.empty()) return false;
  // For rate 16 the key is "datev-konto-16", the form datevSettingsFrom looks for when the export
  // tries again.
  const std::string key = "datev-konto-" + std::to_string(rate);
  booksPlatform().values[key] = v;
  std::string error;
  if (!writePlatformKeys(booksPlatform().conf_path, {{key, v}}, error))
    sayAlert("platform.conf lässt sich nicht schreiben; das Konto gilt nur bis zum Ende.");
  return true;
}

// A link to a folder counts as one, since stat follows it. A path that cannot be looked up gives
// false.
bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host folder for the file: typed, or the export folder (made when
// missing); "" when the user gave up.
std::string askFolder() {
  const std::string fallback = booksPlatform().export_folder;
  for (;;) {
    drawTitle(dos(" DATEV-Export"));
    sayAt(2, 3, dos("In welchen Ordner kommt die Datei?"));
    // A long folder shows its end, where its name is.
    const std::string shown = utf8AsCp437(fallback);
    // Shows at most 68 characters: of a path of 100, three dots and the last 65.
    sayAt(2, 5, dos("Vorgabe: ") + (shown.size() > 68 ? "..." + shown.substr(shown.size() - 65) : shown));
    footer(dos("leer = Vorgabe"));
    std::string folder = trimmed(cp437ToUtf8(typedAt(7, dos("Ordner: "))));
    if (folder.empty()) {
      std::string error;
      // The default folder is made when it is chosen, not before. If that fails, the reason is
      // shown and the export ends.
      if (makeFolderPath(fallback, error)) return fallback;
      sayAlert(error);
      return "";
    }
    // A relative path would depend on the folder the program was started in. The text is not empty
    // here, so its first character can be read.
    if (folder[0] != '/') {
      alert(1, dos("Bitte den Ordner mit seinem|ganzen Pfad angeben (/...)."), 1, dos(" OK "));
      continue;
    }
    if (isFolder(folder)) return folder;
    // Anything but the first button gives up, leaving the alert without a choice included.
    if (alert(1, alertText("Den Ordner " + folder + " gibt es nicht."), 1, dos("NOCHMAL|ABBRUCH")) != 1) return "";
  }
}

// Takes a batch without a refusal; datevFile does not look at that field.
void writeDatevFile(const DatevBatch& batch, const BookPeriod& period, const DatevSettings& settings) {
  const std::string folder = askFolder();
  if (folder.empty()) return;
  const std::string name = datevFileName(period);
  // Adds the slash unless the folder ends in one, as "/" itself does.
  const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
  // An existing file is replaced after a clear JA and on no other answer.
  if (::access(path.c_str(), F_OK) == 0 &&
      alert(2, alertText("Die Datei " + name + " gibt es dort schon. Ersetzen?"), 2, dos("JA|NEIN")) != 1)
    return;
  int replaced = 0;
  // The whole file is built in memory before the disk is touched.
  const std::string bytes = datevFile(batch, period, settings, clockNow(), replaced);
  bool written = false;
  withHandler(
      [&] {
        writeFileAtomically(path, bytes);
        // Reached when the write came back without an error. The handler itself does nothing, so
        // this flag is what tells the two outcomes apart.
        written = true;
      },
      [] {});
  if (!written) return sayAlert("Die Datei " + name + " lässt sich dort nicht schreiben.");
  std::string said = "Geschrieben: " + name + " mit " + bookingsText(batch.bookings.size()) + ".";
  if (replaced) said += " " + std::to_string(replaced) + " Zeichen ohne Windows-1252 stehen als \"?\" darin.";
  sayAlert(said);
}

}  // namespace

void runOutgoingBook() {
  const auto period = askPeriod(dos(" Ausgangsbuch"));
  if (!period) return;
  // The open items go in as keys next to the register, so that the book can match its invoices
  // against the dunning file.
  const OutgoingBook book = outgoingBook(readRegister(), *period, openItems());
  if (book.entries.empty())
    return sayAlert("Im Zeitraum " + period->from_text + " bis " + period->to_text + " gibt es keine Rechnungen.");
  showBook(*period, bookLines(book));
}

void runTurnoverChart() {
  // 0 stands for no valid answer yet and keeps the question coming back.
  int year = 0;
  for (;;) {
    drawTitle(dos(" Umsatz je Monat"));
    footer(dos("leer = dieses Jahr"));
    const std::string t = typedAt(3, dos("Für welches Jahr (JJJJ)? "));
    BookPeriod p;
    if (t.empty())
      year = clockNow().year;
    else if (yearPeriodOf(t, p))
      year = std::atoi(t.c_str());
    if (year) break;
    alert(1, dos("Das ist kein Jahr."), 1, dos(" OK "));
  }
  showChart(year, netPerMonth(readRegister(), year));
}

void runDatevExportScreen() {
  // Comes before the first question, because the export both reads its keys from this file and
  // writes the missing ones into it.
  if (!booksPlatform().conf_error.empty()) return sayAlert(booksPlatform().conf_error);
  const auto period = askPeriod(dos(" DATEV-Export"));
  if (!period) return;
  if (!askMissingKeys()) return;
  // Read once; the rounds below work on the same documents.
  const std::vector<IssuedInvoice> issued = readRegister();
  bool empty_ok = false;
  // Each round builds the settings anew, so an account just entered takes effect. A period with
  // two unknown rates asks twice. The loop ends with a file, a refusal shown or the user giving
  // up.
  for (;;) {
    const DatevSettings settings = datevSettingsFrom(booksPlatform().values);
    const DatevBatch batch = datevBatch(issued, *period, settings, empty_ok);
    if (batch.refusal.empty()) return writeDatevFile(batch, *period, settings);
    // 0 is a tax rate too, so the test has to include it.
    if (batch.missing_rate >= 0) {
      if (!askRateAccount(batch.missing_rate)) return;
      continue;
    }
    // An empty period is the one refusal left that the user may override; the others are shown and
    // end the export.
    if (!batch.nothing) return sayAlert(batch.refusal);
    if (alert(2, alertText(batch.refusal + " Trotzdem einen leeren Stapel schreiben?"), 2, dos("JA|NEIN")) != 1) return;
    // The next round gets the same empty batch, now without a refusal, and writes it.
    empty_ok = true;
  }
}

}  // namespace orv

// The inbox on the screen (e-invoice menu, key 1): the received invoices,
// newest first, a page at a time; Return shows one in the viewer, E takes a
// file from a host folder the user names (only read from there).
#include <map>

#include "einvoice/reader_module.h"
#include "einvoice/received_text.h"
#include "flow/flow.h"
#include "inbox/entries.h"
#include "inbox/inbox_commands.h"
#include "inbox/inbox_store.h"
#include "services/devices.h"
#include "services/dos/clock.h"
#include "services/dos/host_files.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

// The list fills rows 4 to 21, which leaves row 23 for the page count and row 24 for the keys.
constexpr int kListTop = 4, kListRows = 18;
// The viewer fills rows 4 to 22; rows 24 and 25 hold the position and the keys.
constexpr int kViewTop = 4, kViewRows = 19;

// What the list shows of a stored invoice, read once per screen visit.
struct Summary {
  std::string amount_due;  // UTF-8
  std::string findings;    // "ja", "nein", or "?" when it cannot be read
};

void titleBar(const std::string& cp437_text) {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  printText(Target::Screen, padRight(cp437_text, 80), false);
  setColors(15, 0);
}

void hint(int row, Utf8Literal text) {
  setColors(4, 0);
  sayAt(1, row, dos(text));
  setColors(15, 0);
}

std::string shown(const std::string& utf8, int width) { return padRight(utf8AsCp437(utf8), width); }

// Turns 2024-03-05T14:07:09 into 05.03.2024 14:07, which fits the 17 columns of the list. A text
// under 16 characters is returned unchanged, because the substr positions need that length.
std::string receivedDate(const std::string& iso) {
  if (iso.size() < 16) return iso;
  return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

// Reads and checks the file only the first time its name is asked for. The returned reference
// points into the map and stays valid while further entries are added, as std::map does not move
// its elements.
const Summary& summaryOf(const InboxEntry& e, std::map<std::string, Summary>& cache) {
  auto it = cache.find(e.name);
  if (it != cache.end()) return it->second;
  const ReceivedReading r = readReceivedFile(inboxFolder() + "/" + e.name);
  // An unreadable file is cached too, with an empty amount and "?", so it is not read again at
  // every redraw.
  Summary s{r.ok ? amountDueText(r.invoice) : "", !r.ok ? "?" : r.findings.empty() ? "nein" : "ja"};
  return cache[e.name] = s;
}

void drawList(const std::vector<InboxEntry>& entries, int top, int chosen, std::map<std::string, Summary>& cache) {
  titleBar(dos(" E-Rechnungen: Eingang (empfangene E-Rechnungen)"));
  setColors(14, 0);
  sayAt(1, 3,
        shown("Empfangen", 17) + shown("Verkäufer", 23) + " " + shown("Rechnungsnummer", 16) + " " +
            padLeft(dos("Zahlbetrag"), 14) + " " + dos("Befunde"));
  setColors(15, 0);
  if (entries.empty()) sayAt(1, kListTop + 1, dos("Der Eingang ist leer."));
  // Only the rows on the page call summaryOf, so a long inbox costs at most 18 file reads per page
  // shown.
  for (int k = 0; k < kListRows && top + k < static_cast<int>(entries.size()); ++k) {
    const InboxEntry& e = entries[static_cast<std::size_t>(top + k)];
    const Summary& s = summaryOf(e, cache);
    // The columns add up to 17 + 23 + 1 + 16 + 1 + 14 + 1 + 6 = 79; padding to 80 lets the bar of
    // the chosen row reach the screen's edge. The widths must match those of the heading above.
    std::string row = shown(receivedDate(e.time), 17) + shown(e.seller, 23) + " " + shown(e.number, 16) + " " +
                      padLeft(utf8AsCp437(s.amount_due), 14) + " " + shown(s.findings, 6);
    if (top + k == chosen) setColors(15, 1);
    sayAt(1, kListTop + k, padRight(row, 80));
    setColors(15, 0);
  }
  // Rounds up: 19 entries give (19 + 17) / 18 = 2 pages. An empty inbox would give 0 and is shown
  // as one page.
  const int pages = std::max(1, (static_cast<int>(entries.size()) + kListRows - 1) / kListRows);
  const std::string count = std::to_string(entries.size()) + (entries.size() == 1 ? " E-Rechnung" : " E-Rechnungen");
  sayAt(1, 23,
        dos("Seite ") + std::to_string(top / kListRows + 1) + dos("/") + std::to_string(pages) + dos(", ") +
            utf8AsCp437(count));
  hint(24, "RETURN=Anzeigen  E=Datei einlesen  PFEILE/BILD=Blättern  ESC=Zurück");
}

// The invoice a page at a time, under a head with its amount due and check.
void viewInvoice(const InboxEntry& e) {
  // The file is read again here, since the list's cache keeps only the amount and the findings
  // mark.
  const ReceivedReading r = readReceivedFile(inboxFolder() + "/" + e.name);
  std::vector<std::string> lines;
  if (r.ok) {
    for (const auto& l : receivedInvoiceText(r.invoice, r.findings)) {
      if (l.size() <= static_cast<std::size_t>(kReceivedTextWidth))
        lines.push_back(l);
      else
        for (const auto& w : wrapText(l, kReceivedTextWidth)) lines.push_back(w);
    }
  } else {
    // A file that cannot be read still opens the viewer, with the reason as its text.
    lines = wrapText(e.name + ": " + r.why, kReceivedTextWidth);
  }
  // The journal's number stands in when the file cannot be read, so that the title still names the
  // invoice.
  const std::string& number = r.ok ? termValue(r.invoice.document, "BT-1") : e.number;
  const std::string head = r.ok ? "Zahlbetrag " + amountDueText(r.invoice) + "   " +
                                      (r.findings.empty() ? "Prüfung: keine Befunde"
                                                          : "Prüfung: " + std::to_string(r.findings.size()) +
                                                                (r.findings.size() == 1 ? " Befund" : " Befunde"))
                                : "nicht lesbar";
  const int last_top = std::max(0, static_cast<int>(lines.size()) - kViewRows);
  int top = 0;
  for (;;) {
    titleBar(utf8AsCp437(" E-Rechnung Nr. " + number + " von " + e.seller));
    setColors(14, 0);
    sayAt(1, 2, padRight(utf8AsCp437(head), 80));
    setColors(15, 0);
    for (int k = 0; k < kViewRows && top + k < static_cast<int>(lines.size()); ++k)
      sayAt(2, kViewTop + k, utf8AsCp437(lines[static_cast<std::size_t>(top + k)]));
    const int shown_to = std::min(static_cast<int>(lines.size()), top + kViewRows);
    sayAt(1, 24,
          dos("Zeile ") + std::to_string(top + 1) + dos("-") + std::to_string(shown_to) + dos(" von ") +
              std::to_string(lines.size()));
    hint(25, "PFEILE/BILD=Blättern  POS1/ENDE  ESC=Zurück zur Liste");
    // Waits without redrawing until a key really moves the page; a key pressed at either end of
    // the text changes nothing and causes no flicker.
    for (;;) {
      InputEvent ev = waitEvent();
      if (ev.kind != InputEvent::Kind::Key) continue;
      if (ev.ch == kKeyEsc) return;
      // The scan codes below are looked at only for keys that deliver no character.
      if (ev.ch != 0) continue;
      int was = top;
      if (ev.scan == kScanDown) top = std::min(last_top, top + 1);
      if (ev.scan == kScanUp) top = std::max(0, top - 1);
      // A page step is cut off at the end: from 20 with last_top 31 it goes to 31, not 39.
      if (ev.scan == kScanPgDn) top = std::min(last_top, top + kViewRows);
      if (ev.scan == kScanPgUp) top = std::max(0, top - kViewRows);
      if (ev.scan == kScanHome) top = 0;
      if (ev.scan == kScanEnd) top = last_top;
      if (top != was) break;
    }
  }
}

// The line typed on the screen is CP437, while the host folder's name is wanted in UTF-8. The loop
// variable is unsigned so that codes from 128 up do not turn negative.
std::string cp437ToUtf8Text(const std::string& cp437) {
  std::string out;
  for (unsigned char c : cp437) appendUtf8(out, cp437ToUnicode(c));
  return out;
}

// An alert's lines: the text in pieces that fit its box.
std::string alertText(const std::string& utf8) {
  std::string out;
  // Wrapping comes before escaping, so the added backslashes do not count towards the 50
  // characters. A bar joins the pieces, and a bar or backslash of the text itself gets a backslash
  // in front to tell it from a separator.
  for (const auto& l : wrapText(utf8, 50)) {
    std::string line;
    for (char c : utf8AsCp437(l)) {
      if (c == '|' || c == '\\') line += '\\';
      line += c;
    }
    out += (out.empty() ? "" : "|") + line;
  }
  return out;
}

// Takes a file into the inbox from a host folder the user names; the folder
// is only listed and read.
void takeFromHostFolder() {
  setColors(15, 0);
  // The prompt takes over the rows of the page count and the keys; runInboxScreen redraws the list
  // after every return from here, a cancelled one included.
  blankAt(1, 23, 80);
  blankAt(1, 24, 80);
  sayAt(1, 23, dos("Ordner, aus dem eingelesen wird (leer = Abbruch):"));
  printAt(1, 24);
  const std::string folder = cp437ToUtf8Text(inputLine());
  if (folder.empty()) return;
  // An empty result ends the function without a message, just as an empty folder name does.
  const std::string path = hostFileSelect(folder, {".xml", ".pdf"});
  if (path.empty()) return;
  // Read without following a final link; one byte more than the limit
  // shows that a file is too large.
  const std::string bytes = readPlainFile(path, kReceivedFileLimit + 1);
  // When nothing could be read, only the reason is filled in; the refusal below then relies on ok
  // being false in a fresh ReceivedReading.
  ReceivedReading reading;
  if (bytes.empty())
    reading.why = "nicht lesbar oder keine gewöhnliche Datei";
  else
    reading = readReceivedBytes(bytes);
  if (!reading.ok) {
    alert(3, alertText("Abgelehnt, nichts abgelegt: " + reading.why), 1, dos(" O K "));
    return;
  }
  // The text must have the same layout as hostTimeNow's, because receivedDate cuts it at fixed
  // positions and keepInInbox builds the file name from its digits.
  const CivilTime t = clockNow();
  char now[32];
  std::snprintf(now, sizeof now, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  const ReceiveOutcome kept = keepInInbox(inboxFolder(), reading, now);
  const Terms& d = reading.invoice.document;
  switch (kept.kind) {
    case ReceiveOutcome::Kind::Taken:
      alert(1,
            alertText("Übernommen als " + kept.name + ": " + termValue(d, "BT-27") + ", Nr. " + termValue(d, "BT-1") +
                      ", Zahlbetrag " + amountDueText(reading.invoice)),
            1, dos(" O K "));
      break;
    case ReceiveOutcome::Kind::AlreadyThere:
      alert(1, alertText("Schon im Eingang als " + kept.name + ": nichts abgelegt"), 1, dos(" O K "));
      break;
    case ReceiveOutcome::Kind::Refused:
      alert(3, alertText("Abgelehnt, nichts abgelegt: " + kept.why), 1, dos(" O K "));
      break;
  }
}

}  // namespace

void runInboxScreen() {
  // Lives for one visit to the screen, so the next visit reads the files anew.
  std::map<std::string, Summary> cache;
  int chosen = 0;
  for (;;) {
    // The journal is read again on every pass, so a file just taken in appears at once. It comes
    // first, and the chosen index then points to the entry that stood one row higher before.
    const std::vector<InboxEntry> entries = inboxEntries(inboxFolder());
    const int n = static_cast<int>(entries.size());
    // With an empty inbox n - 1 is -1, and the outer max brings the choice back to 0.
    chosen = std::max(0, std::min(chosen, n - 1));
    // Integer division finds the start of the page: entry 20 gives 20 / 18 * 18 = 18. Pages
    // therefore begin at fixed entries and do not scroll by single rows.
    const int top = chosen / kListRows * kListRows;
    drawList(entries, top, chosen, cache);
    for (bool redraw = false; !redraw;) {
      InputEvent ev = waitEvent();
      if (ev.kind != InputEvent::Kind::Key) continue;
      if (ev.ch == kKeyEsc) return;
      const int was = chosen;
      // Without the test for n, Return in an empty inbox would index into an empty vector.
      if (ev.ch == kKeyReturn && n > 0) {
        viewInvoice(entries[static_cast<std::size_t>(chosen)]);
        redraw = true;
      } else if (ev.ch == 'e' || ev.ch == 'E') {
        takeFromHostFolder();
        redraw = true;
      } else if (ev.ch == 0) {
        // In an empty inbox Down, PgDn and End set the choice to -1; that counts as a change, and
        // the next pass clamps it to 0 before it is used.
        if (ev.scan == kScanDown) chosen = std::min(n - 1, chosen + 1);
        if (ev.scan == kScanUp) chosen = std::max(0, chosen - 1);
        if (ev.scan == kScanPgDn) chosen = std::min(n - 1, chosen + kListRows);
        if (ev.scan == kScanPgUp) chosen = std::max(0, chosen - kListRows);
        if (ev.scan == kScanHome) chosen = 0;
        if (ev.scan == kScanEnd) chosen = n - 1;
        redraw = chosen != was;
      }
    }
  }
}

}  // namespace orv

/*
 * Lets the user page through a document's stored lines, change or append one, and then print,
 * leave or go back to typing. runHelpMode draws the menu and passes control on with transferTo,
 * which does not come back; the line editor ends by transferring to helpMode, so the menu is drawn
 * afresh. The lines stand in the file that documentFile() names, closed by a record whose position
 * is kEndMarker, and browser, editor and continueEntry find the end by reading up to it. Edits
 * keep the running total in entryState() in step with that file, because its sign decides on the
 * credit note question before printing.
 */
#include "entry/help_mode.h"

#include "einvoice/einvoice_blockers.h"
#include "einvoice/einvoice_output.h"
#include "entry/document_start.h"
#include "entry/entries.h"
#include "entry/entry_state.h"
#include "entry/line_prompts.h"
#include "flow/description_layout.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "flow/settings_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr int kFirstRow = 6;
constexpr int kLastRow = 22;
constexpr int kPageKeysRow = 24;
constexpr int kPositionLen = 10;

bool loadedMode() { return document().mode == DocumentMode::Loaded; }
bool isOffer() { return document().kind == DocumentKind::Offer; }
bool isInvoice() { return document().kind == DocumentKind::Invoice; }

// Waits for one of `keys` and gives it.
char awaitKey(const std::string& keys) {
  // Other keys are dropped and polling goes on, so the default branch of a caller's switch can
  // only mean a key the caller listed.
  for (;;) {
    const std::string key = pollKey();
    if (key.size() == 1 && keys.find(key[0]) != std::string::npos) return key[0];
  }
}

void titleBar(const std::string& text) {
  // These colours stay set on return, so callers choose their own before they write on.
  setColors(20, 3);
  sayAt(1, 1, text);
  sayAt(2, 1, kindText(document().kind));
}

// ---- help menu ---------------------------------------------------------------

void drawHelpMenu() {
  clearScreen();
  tone(300, 3);
  titleBar(std::string(63, ' ') + "Hilfemodus ");
  setColors(15, 0);
  sayAt(2, 5, dos("1= Bisherige Eingaben ansehen"));
  sayAt(2, 7, dos("2= Eingabe beenden und drucken"));
  if (loadedMode()) {
    sayAt(2, 9, dos("3= Beenden"));
    // Covers the "2=" choice just written in row 7: a loaded document gets to printing from the
    // end of the browser, through printQuestion, and key 2 does nothing in this mode.
    sayAt(2, 7, dos("   und anschließend drucken      "));
    setColors(8, 0);
    sayAt(2, 15, dos("Nach Auswahl von 1 können Sie den bisher gespeicherten"));
    sayAt(2, 16, dos("Text noch ändern oder ergänzen. Vor dem Ausdrucken ge-"));
    sayAt(2, 17, dos("langen Sie automatisch in die Adresseingabe!"));
    setColors(15, 0);
  } else {
    sayAt(2, 9, dos("3= Eingabe beenden"));
    sayAt(2, 11, dos("0= Zurück zur Eingabe"));
  }
}

// Back to the entry screen as it was left. The next typed line replaces the end
// marker wherever it stands, also after lines were appended in the editor.
[[noreturn]] void continueEntry() {
  EntryState& es = entryState();
  // One less than the marker's record, because storing a line in position entry adds one before it
  // writes: with the marker in record 4 this is 3, and the next line goes into record 4.
  es.record_number = endMarkerRecord(documentFile()) - 1;
  clearScreen();
  titleBar(entryTitleBar());
  drawEntryBoxes(120);
  setColors(8, 0);
  sayAt(3, 12, dos("...letzte Eingabe"));
  sayAt(60, 24, dateText());
  sayAt(71, 24, leftText(timeText(), 5));
  setColors(15, 0);
  // The frame is drawn first and the saved areas go over it, at the same corners saveEntrySnapshot
  // took them from; a change to one place needs the other.
  restoreArea(1, 1, es.snapshot[0]);
  restoreArea(1, 250, es.snapshot[1]);
  restoreArea(10, 180, es.snapshot[2]);
  transferTo(positionEntry);
}

// Loaded mode: the saved document is printed after the document start has
// settled customer and number, or left.
[[noreturn]] void printQuestion() {
  DocumentState& doc = document();
  int answer = alert(2, dos("Soll die Datei ausgedruckt|werden als..."), 3, dos("RECHNUNG|ANGEBOT|ENDE"));
  // Has to be set before the transfer, which does not return; ENDE and Escape put the mode back to
  // Normal below.
  doc.mode = DocumentMode::PrintLoaded;
  if (answer == 1 || answer == 2) {
    doc.kind = answer == 1 ? DocumentKind::Invoice : DocumentKind::Offer;
    transferTo(documentStart);
  }
  doc.mode = DocumentMode::Normal;
  toMainMenuKeepingSettings();
}

// ---- line editor -------------------------------------------------------------

struct TypedLine {
  std::string position, text, unit;
  // Unrounded, for the running total; amount_text is the two-decimal form that goes into the
  // record.
  double amount = 0;
  std::string description, amount_text;
};

// A number from 1 up to the last line changes that line, 0 asks, a negative
// number appends; numbers beyond the last line are asked again.
std::int32_t askLineNumber(int row, std::int32_t last_line) {
  for (;;) {
    setColors(4, 0);
    sayAt(20, row, dos("Ändern von Zeile (0=ENDE/ANFÜGEN) Nummer: "));
    const std::int32_t n = inputInteger(true);
    // With five lines, 7 is asked again while 5, 0 and -1 are given back. In an empty document
    // last_line is 0, so no positive number gets through.
    if (n <= last_line) return n;
    sayAt(20, row, std::string(60, ' '));
  }
}

void drawEditorScreen(std::int32_t line, bool appending, const std::string& file) {
  clearScreen();
  setColors(20, 3);
  sayAt(1, 1, padRight(appending ? dos("   Eine Zeile anfügen") : dos("   Speichertext ändern"), 74));
  setColors(7, 0);
  // When a line is appended, `line` is the end marker's record, which holds nothing to show as the
  // earlier input.
  if (!appending) {
    const LineRecord old = readLineRecord(file, line);
    sayAt(4, 8, old.position);
    sayAt(20, 8, shownDescription(old.description));
    sayAt(70, 8, shownAmount(old.amount));
    sayAt(4, 6, dos("Bisherige Eingabe:"));
  }
  setColors(15, 0);
  sayAt(1, 10, dos(">>>>Neue Eingabe:"));
  sayAt(3, 12, dos("--------------      ---------------------------------             ------"));
  sayAt(1, 20, dos("Zeile Löschen?   D/P=###"));
  // Must follow the rule in the same row: it covers the rule's columns 3 and 4 and leaves the
  // cursor at column 5, where lineEditor reads the position.
  sayAt(1, 12, dos("D/P "));
}

constexpr LinePromptPlaces kEditorPrompts{20, 12, 14, 14, 18, "1=Stk  2=lfm  3=qm.  4=qbm  5=mtr  6=Std  RETURN=keine"};

// From the description on, as often as the user asks to correct it with F.
void askRestOfLine(TypedLine& t) {
  for (;;) {
    t.text = askLineText(kEditorPrompts);
    const std::string quantity_typed = askLineQuantity(kEditorPrompts, t.text);
    t.unit = askLineUnit(kEditorPrompts);
    const double quantity = enteredNumber(quantity_typed);
    const PriceAnswer p = askLinePrice(kEditorPrompts, t.text, quantity, t.unit);
    t.amount = quantity * p.price;
    t.amount_text = formatAmount(t.amount, 2);
    t.description = describeLine(t.text, formatAmount(quantity, 2), t.unit, p.price_text);
    tone(300, 2);
    setColors(4, 0);
    sayAt(3, 16, dos("OK = Leertaste      FEHLER = Taste 'F'                  "));
    setColors(15, 0);
    // F starts again at the description and overwrites everything in `t` but the position, which
    // was typed before this loop.
    if (awaitKey(" fF") != ' ') continue;
    setColors(3, 0);
    sayAt(3, 16, dos(">>> Eingabe OK                                     "));
    setColors(15, 0);
    return;
  }
}

void storeLine(std::int32_t line, bool appending, const TypedLine& t, const std::string& file) {
  EntryState& es = entryState();
  const LineRecord now{t.position, t.description, t.amount_text};
  if (appending) {
    es.running_total += runningTotalChange(nullptr, now, t.amount);
    es.line_counter += 1;
  } else {
    // Read before the write below replaces the record, as the old amount has to come off the
    // total. The line counter stays, since a changed line is not a new one.
    const LineRecord before = readLineRecord(file, line);
    es.running_total += runningTotalChange(&before, now, t.amount);
  }
  writeLineRecord(file, line, now);
  setColors(7, 0);
  // The new line has just taken the marker's record, so the marker moves one on: with three lines
  // and the marker in record 4, the line becomes record 4 and the marker record 5. Without it the
  // next search for the end would run past the file.
  if (appending) writeLineRecord(file, line + 1, LineRecord{kEndMarker, t.description, t.amount_text});
}

[[noreturn]] void lineEditor(int row) {
  const std::string file = documentFile();
  const std::int32_t end_record = endMarkerRecord(file);
  std::int32_t line = askLineNumber(row, end_record - 1);
  // Zero counts as appending too, but first has to pass the question below, where ZURÜCK and
  // Escape lead back to the menu. A negative number appends without being asked.
  bool appending = line < 1;
  if (line == 0 && alert(1, dos("Zurück zum Menue oder|eine weitere Zeile|anfügen?"), 1, dos("ZURÜCK|ANFÜGEN")) != 2)
    transferTo(helpMode);
  if (appending) line = end_record;
  drawEditorScreen(line, appending, file);
  TypedLine t;
  t.position = inputLine();
  askRestOfLine(t);
  storeLine(line, appending, t, file);
  transferTo(helpMode);
}

// ---- line browser ------------------------------------------------------------

void browserPageHead(bool first_page) {
  clearScreen();
  titleBar(std::string(24, ' ') + dos("1= weiterblättern   0= zurück    5= ändern") + std::string(8, ' '));
  setColors(15, 0);
  if (isOffer()) sayAt(3, 3, dos("Position"));
  if (isInvoice()) sayAt(3, 3, dos("Datum"));
  // "Betrag EUR" grows to the left, over the blank before it.
  const std::string amount_head = "Betrag " + currencyLabel();
  // The start column is worked out from the length so that the right edge stays put: "Betrag EUR"
  // has 10 characters and runs from column 69 to 78 on the first page, from 58 to 67 on later
  // ones.
  const int head_len = static_cast<int>(amount_head.size());
  if (first_page) {
    sayAt(20, 3, dos("Bezeichnung / Menge / ME / ") + currencyLabel() + dos("-ME"));
    sayAt(79 - head_len, 3, amount_head);
  } else {
    sayAt(20, 3, dos("Bezeichnung"));
    sayAt(68 - head_len, 3, amount_head);
  }
}

void showLine(std::int32_t number, int row, const LineRecord& rec) {
  sayAt(4, row, rec.position);
  sayAt(20, row, shownDescription(rec.description));
  setColors(6, 7);
  // One digit starts in column 2 and two digits in column 1, so the units stand under each other
  // up to 99.
  sayAt(number < 10 ? 2 : 1, row, integerText(number));
  setColors(15, 0);
  // Compared as the whole nine-character field, with point or comma, so that a line without an
  // amount leaves the column blank.
  if (rec.amount != "     0.00" && rec.amount != "     0,00") sayAt(70, row, shownAmount(rec.amount));
}

// At a full page; gives only when the next page is asked for.
void pageKeys() {
  switch (awaitKey("510")) {
    // Neither this case nor the next falls through, as both transfer control away; key 1 returns
    // to the browser for the next page.
    case '5': lineEditor(kPageKeysRow);
    case '0': transferTo(helpMode);
    default: return;
  }
}

[[noreturn]] void endOfDocumentKeys(int row) {
  for (;;) {
    switch (awaitKey("510")) {
      case '5': lineEditor(row);
      case '1':
        // A loaded document leaves through the print question on 1 and 0 alike. Otherwise 1 just
        // reports the end, and the loop waits for another key.
        if (loadedMode()) printQuestion();
        tone(300, 5);
        alert(1, dos("Dateiende erreicht!"), 1, dos("O K"));
        break;
      default:
        if (loadedMode()) printQuestion();
        transferTo(helpMode);
    }
  }
}

void lineBrowser() {
  const std::string file = documentFile();
  browserPageHead(true);
  std::int32_t record = 1;
  int row = kFirstRow;
  for (;;) {
    const LineRecord rec = readLineRecord(file, record);
    // Tested before anything is drawn, so the marker never shows as a line. The row passed on is
    // the first free one, where the editor asks for its line number.
    if (rec.position == kEndMarker) {
      sayAt(58, row + 2, dos(" >DAT.END<"));
      endOfDocumentKeys(row);
    }
    showLine(record, row, rec);
    ++record;
    row += 2;
    // Rows 6, 8 and so on to 22 hold nine lines; after the ninth the row is 24 and the page is
    // full. A document of exactly nine lines shows its end on a second page.
    if (row > kLastRow) {
      sayAt(20, kPageKeysRow, dos(">>>>>"));
      pageKeys();
      browserPageHead(false);
      row = kFirstRow;
    }
  }
}

}  // namespace

std::int32_t endMarkerRecord(const std::string& dos_path) {
  // Records count from 1, so the result less one is the number of lines; 1 means an empty
  // document.
  std::int32_t n = 1;
  while (readLineRecord(dos_path, n).position != kEndMarker) ++n;
  return n;
}

double runningTotalChange(const LineRecord* before, const LineRecord& now, double new_amount) {
  double change = 0;
  if (before && padRight(before->position, kPositionLen) != kDeletionMark) change -= parseNumber(before->amount);
  if (padRight(now.position, kPositionLen) != kDeletionMark) change += new_amount;
  return change;
}

namespace {

// An invoice that cannot have its e-invoice is printed only when the user
// still wants the paper; false: back to the help menu.
bool eInvoiceOrPaper() {
  if (document().kind != DocumentKind::Invoice) return true;
  const std::vector<std::string> reasons = eInvoiceReasons(invoiceDraft());
  noteReasonsSaid(reasons);
  if (reasons.empty()) return true;
  // ZURÜCK and Escape both give false; only the first button lets printing go on.
  return alert(1, dos("E-Rechnung nicht möglich:|") + utf8AsCp437(reasonLines(reasons)), 1, dos("Drucken|ZURÜCK")) == 1;
}

// An invoice of a negative total goes out as a credit note; whether the page
// says so is the user's choice, as "Gutschrift" may also name a buyer's
// self-billing. Escape: back to the help menu.
bool creditNoteTitleChosen() {
  DocumentState& doc = document();
  // Cleared before the early return, so that a GUTSCHRIFT chosen on an earlier try does not
  // outlast a total that has since come back to zero or above.
  doc.credit_note_title = false;
  if (doc.kind != DocumentKind::Invoice || !eInvoicingOn() || entryState().running_total >= 0) return true;
  const int answer =
      alert(2, dos("Der Gesamtbetrag ist negativ:|eine Gutschrift. Überschrift?"), 1, dos("RECHNUNG|GUTSCHRIFT"));
  doc.credit_note_title = answer == 2;
  return answer != 0;
}

}  // namespace

void runHelpMode() {
  drawHelpMenu();
  for (;;) {
    switch (awaitKey("1230")) {
      case '1': transferTo(lineBrowser);
      case '3': toMainMenuKeepingSettings();
      case '2':
        // The questions run from left to right and stop at the first refusal, so the title is
        // asked only once the e-invoice question is passed. After a refusal the menu simply waits
        // for the next key.
        if (!loadedMode() && eInvoiceOrPaper() && creditNoteTitleChosen()) transferTo(printStart);
        break;
      default:
        if (!loadedMode()) continueEntry();
    }
  }
}

}  // namespace orv

#include "entry/position_entry.h"

#include <string>

#include "entry/entries.h"
#include "entry/entry_state.h"
#include "entry/line_prompts.h"
#include "flow/description_layout.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/working_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/screen_model.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr const char* kZeroAmount = "0.00";

bool isOffer() { return document().kind == DocumentKind::Offer; }

std::string padTo(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void showClock() {
  setColors(8, 0);
  printAt(71, 24);
  say(timeText().substr(0, 5));
  setColors(15, 0);
}

std::string askPosition() {
  static const DosText kRule = dos("--------------      --------------------------                 ------");
  static const DosText kPos = dos("POS "), kDat = dos("DAT ");
  sayAt(3, 8, kRule);
  blankAt(3, 10, 38);
  sayAt(3, 8, isOffer() ? kPos : kDat);
  return inputLine();
}

constexpr LinePromptPlaces kEntryPrompts{19, 8, 10, 8, 12, kUnitHint};

// Space bar takes the line, F discards it.
bool confirmLine() {
  static const DosText kAsk = dos("OK = Leertaste      FEHLER = Taste 'F'             ");
  static const DosText kOk = dos(">>> Eingabe OK                               ");
  tone(300, 2);
  setColors(4, 0);
  sayAt(3, 10, kAsk);
  setColors(15, 0);
  for (;;) {
    showClock();
    std::string key = pollKey();
    if (key == " ") {
      setColors(3, 0);
      sayAt(3, 10, kOk);
      setColors(15, 0);
      return true;
    }
    if (key == "f" || key == "F") return false;
  }
}

// Running total and line counter on screen, then the record on disk.
void storeLine(const LineRecord& rec, double amount) {
  static const DosText kLine = dos("Zeile: ");
  EntryState& e = entryState();
  setColors(8, 0);
  e.running_total += amount;
  printAt(61, 22);
  // Blanks after it clear what a longer total left; the field ends inside the box.
  say(padTo(orv::shownAmount(formatAmount(e.running_total, 2)), 15));
  e.line_counter += 1;
  printAt(49, 24);
  say(kLine + numberText(e.line_counter));
  setColors(15, 0);
  e.record_number += 1;
  writeLineRecord(kWorkingFile, e.record_number, rec);
  setColors(7, 0);
}

// A text line shows no amount under the total heading.
std::string shownAmount(const std::string& text) {
  return text == kZeroAmount ? std::string(7, ' ') : orv::shownAmount(text);
}

// The width the last amount took on screen, kept with the amount it was for.
struct ShownWidth {
  double amount = 0;
  std::size_t width = 7;  // of a zero amount
};

std::size_t shownWidth(double amount, ShownWidth& kept) {
  if (amount != kept.amount) kept = {amount, shownAmount(formatAmount(amount, 2)).size()};
  return kept.width;
}

void showLastEntry(const std::string& position, const std::string& description, double amount,
                   const std::string& amount_text) {
  static ShownWidth last_width;
  static const DosText kHead = dos("...letzte Eingabe"), kPosition = dos("Position"), kDate = dos("Datum");
  static const DosText kColumns = dos("Bezeichnung                    Menge   ME  "), kPerUnit = dos("/ME");
  EntryState& e = entryState();
  std::size_t before = shownWidth(e.last_amount, last_width);
  setColors(7, 0);
  blankAt(3, 18, 71);
  sayAt(3, 12, kHead);
  sayAt(3, 14, isOffer() ? kPosition : kDate);
  sayAt(16, 14, kColumns + currencyField() + kPerUnit);
  const std::string total_head = "Ges." + currencyLabel();  // ends in column 73
  sayAt(74 - static_cast<int>(total_head.size()), 14, total_head);
  printAt(3, 15);
  say(std::string(67, '_'));
  printAt(3, 18);
  say(leftText(position, kCols - 2));  // whole, but not wrapped into the rows below
  printAt(16, 18);
  say(shownDescription(description));
  printAt(68, 18);
  const std::string shown = shownAmount(amount_text);
  say(padTo(shown, before));  // over all of a longer amount before it
  last_width = {amount, shown.size()};
  setColors(15, 0);
  e.last_position = position;
  e.last_description = description;
  e.last_amount = amount;
}

// "-" as the position: the end marker, with the description built last.
[[noreturn]] void endEntry() {
  EntryState& e = entryState();
  e.line_counter -= 1;  // storing the marker counts no line
  storeLine({kEndMarker, e.built_description, kZeroAmount}, 0);
  saveEntrySnapshot();
  transferTo(helpMode);
}

}  // namespace

void saveEntrySnapshot() {
  AreaImage* s = entryState().snapshot;
  s[0] = saveArea(1, 1, 610, 90);
  s[1] = saveArea(1, 250, 610, 400);
  s[2] = saveArea(10, 180, 580, 250);
}

void runPositionEntry() {
  for (;;) {
    std::string position = askPosition();
    if (position == "-" || position == "- ") endEntry();
    std::string text = askLineText(kEntryPrompts);
    std::string quantity_typed = askLineQuantity(kEntryPrompts, text);
    std::string unit = askLineUnit(kEntryPrompts);
    showClock();
    double quantity = enteredNumber(quantity_typed);
    PriceAnswer p = askLinePrice(kEntryPrompts, text, quantity, unit);
    double amount = quantity * p.price;  // unrounded, as the total adds it
    std::string description = describeLine(text, p.quantity_text, unit, p.price_text);
    entryState().built_description = description;
    if (!confirmLine()) continue;
    storeLine({position, description, p.amount_text}, amount);
    showLastEntry(position, description, amount, p.amount_text);
  }
}

}  // namespace orv

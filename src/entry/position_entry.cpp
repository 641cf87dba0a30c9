#include "entry/position_entry.h"

#include <string>

#include "entry/entries.h"
#include "entry/line_prompts.h"
#include "flow/description_layout.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/working_file.h"
#include "services/clock.h"
#include "services/console.h"
#include "services/control.h"
#include "services/currency.h"
#include "services/keyboard.h"
#include "services/number_text.h"
#include "services/screen_model.h"
#include "services/text_rules.h"

namespace orv {
namespace {

constexpr const char* kZeroAmount = "0.00";

bool isOffer() { return document().kind == kKindOffer; }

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
  sayAt(3, 8, dos("--------------      --------------------------                 ------"));
  blankAt(3, 10, 38);
  sayAt(3, 8, isOffer() ? dos("POS ") : dos("DAT "));
  return inputLine();
}

constexpr LinePromptPlaces kEntryPrompts{19, 8, 10, 8, 12, kUnitHint};

// Space bar takes the line, F discards it.
bool confirmLine() {
  tone(300, 2);
  setColors(4, 0);
  sayAt(3, 10, dos("OK = Leertaste      FEHLER = Taste 'F'             "));
  setColors(15, 0);
  for (;;) {
    showClock();
    std::string key = pollKey();
    if (key == " ") {
      setColors(3, 0);
      sayAt(3, 10, dos(">>> Eingabe OK                               "));
      setColors(15, 0);
      return true;
    }
    if (key == "f" || key == "F") return false;
  }
}

// Running total and line counter on screen, then the record on disk.
void storeLine(const LineRecord& rec, double amount) {
  EntryState& e = entryState();
  setColors(8, 0);
  e.running_total += amount;
  printAt(61, 22);
  // Blanks after it clear what a longer total left; the field ends inside the box.
  say(padTo(orv::shownAmount(formatAmount(e.running_total, 2)), 15));
  e.line_counter += 1;
  printAt(49, 24);
  say("Zeile: " + numberText(e.line_counter));
  setColors(15, 0);
  e.record_number += 1;
  writeLineRecord(kWorkingFile, e.record_number, rec);
  setColors(7, 0);
}

// A text line shows no amount under the total heading.
std::string shownAmount(double amount) {
  std::string text = formatAmount(amount, 2);
  return text == kZeroAmount ? std::string(7, ' ') : orv::shownAmount(text);
}

void showLastEntry(const std::string& position, const std::string& description, double amount) {
  EntryState& e = entryState();
  std::size_t before = shownAmount(e.last_amount).size();
  setColors(7, 0);
  blankAt(3, 18, 71);
  sayAt(3, 12, dos("...letzte Eingabe"));
  sayAt(3, 14, isOffer() ? dos("Position") : dos("Datum"));
  sayAt(16, 14, dos("Bezeichnung                    Menge   ME  ") + currencyField() + dos("/ME"));
  const std::string total_head = "Ges." + currencyLabel();  // ends in column 73
  sayAt(74 - static_cast<int>(total_head.size()), 14, total_head);
  printAt(3, 15);
  say(std::string(67, '_'));
  printAt(3, 18);
  say(leftText(position, kCols - 2));  // whole, but not wrapped into the rows below
  printAt(16, 18);
  say(shownDescription(description));
  printAt(68, 18);
  say(padTo(shownAmount(amount), before));  // over all of a longer amount before it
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
    std::string description = describeLine(text, formatAmount(quantity, 2), unit, p.price_text);
    entryState().built_description = description;
    if (!confirmLine()) continue;
    storeLine({position, description, formatAmount(amount, 2)}, amount);
    showLastEntry(position, description, amount);
  }
}

}  // namespace orv

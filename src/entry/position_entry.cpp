#include "entry/position_entry.h"

#include <string>

#include "flow/description_layout.h"
#include "entry/entries.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/working_file.h"
#include "services/clock.h"
#include "services/console.h"
#include "services/control.h"
#include "services/cp437.h"
#include "services/currency.h"
#include "services/dialogs.h"
#include "services/keyboard.h"
#include "services/number_text.h"
#include "services/screen_model.h"
#include "services/text_rules.h"

namespace orv {
namespace {

constexpr const char* kZeroAmount = "0.00";

struct PriceAnswer {
  double price = 0;
  std::string price_text;  // formatted with 2 decimals
};

bool isOffer() { return document().kind == kKindOffer; }

void blankAt(int col, int row, int n) {
  printAt(col, row);
  say(std::string(static_cast<std::size_t>(n), ' '));
}

// An answer asked again must not show through the new one.
void eraseAnswer(int col, int row, const std::string& typed) {
  blankAt(col, row, static_cast<int>(typed.size()));
}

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
  sayAt(3, 8, "--------------      --------------------------                 ------");
  blankAt(3, 10, 38);
  sayAt(3, 8, isOffer() ? "POS " : "DAT ");
  return inputLine();
}

std::string askText() {
  for (;;) {
    sayAt(19, 8, "BEZ ");
    std::string text = inputLine();
    if (static_cast<int>(text.size()) <= kMaxDescriptionText) return text;
    alertTextTooLong();
    eraseAnswer(23, 8, text);
  }
}

// Gives the quantity as typed; a value that would cover the text is refused.
std::string askQuantity(const std::string& text) {
  for (;;) {
    sayAt(19, 10, "ANZAHL: ");
    std::string typed = inputLine();
    std::string formatted = formatAmount(enteredNumber(typed), 2);
    if (formatted == kZeroAmount || quantityFits(text, formatted)) return typed;
    alertQuantityTooLong();
    eraseAnswer(27, 10, typed);
  }
}

std::string askUnit() {
  sayAt(3, 12, kUnitHint);
  for (;;) {
    sayAt(40, 10, "EINHEIT NR: ");
    std::string answer = inputLine();
    if (auto unit = unitText(answer)) return *unit;
    eraseAnswer(52, 10, answer);
  }
}

// A price that would cover the text, quantity or unit, or make an amount the
// 9-character field cannot hold, is refused and asked again.
PriceAnswer askPrice(const std::string& text, double quantity, const std::string& unit) {
  std::string quantity_text = formatAmount(quantity, 2);
  for (;;) {
    // "EUR/EH." grows to the left, so that the typed price keeps its column.
    const std::string prompt = currencyLabel() + "/EH.";
    sayAt(66 - static_cast<int>(prompt.size()), 8, prompt.c_str());
    std::string typed = inputLine();
    PriceAnswer a{enteredNumber(typed), ""};
    a.price_text = formatAmount(a.price, 2);
    bool covers =
        isPricedLine(quantity_text, a.price_text) && !priceFits(text, quantity_text, unit, a.price_text);
    if (covers) {
      alertPriceTooLong();
    } else if (!amountFits(formatAmount(quantity * a.price, 2))) {
      alertAmountTooLarge();
    } else {
      return a;
    }
    eraseAnswer(66, 8, typed);
  }
}

// Space bar takes the line, F discards it.
bool confirmLine() {
  tone(300, 2);
  setColors(4, 0);
  sayAt(3, 10, "OK = Leertaste      FEHLER = Taste 'F'             ");
  setColors(15, 0);
  for (;;) {
    showClock();
    std::string key = pollKey();
    if (key == " ") {
      setColors(3, 0);
      sayAt(3, 10, ">>> Eingabe OK                               ");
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
  sayAt(3, 12, "...letzte Eingabe");
  sayAt(3, 14, isOffer() ? "Position" : "Datum");
  sayAt(16, 14, ("Bezeichnung                    Menge   ME  " + currencyField() + "/ME").c_str());
  const std::string total_head = "Ges." + currencyLabel();  // ends in column 73
  sayAt(74 - static_cast<int>(total_head.size()), 14, total_head.c_str());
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

void alertTextTooLong() { alert(1, "Eingabetext ist zu lang!|Maximal 30 Stellen!", 1, cp("ZURÜCK")); }

void alertQuantityTooLong() {
  alert(1, cp("Menge ist zu lang!|Sie würde die Bezeichnung|überdecken!"), 1, cp("ZURÜCK"));
}

void alertPriceTooLong() {
  alert(1, cp("Preis ist zu lang!|Er würde Bezeichnung, Menge|oder Einheit überdecken!"), 1, cp("ZURÜCK"));
}

void alertAmountTooLarge() { alert(1, cp("Betrag ist zu groß!|Maximal 9 Stellen!"), 1, cp("ZURÜCK")); }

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
    std::string text = askText();
    std::string quantity_typed = askQuantity(text);
    std::string unit = askUnit();
    blankAt(3, 12, 56);
    showClock();
    double quantity = enteredNumber(quantity_typed);
    PriceAnswer p = askPrice(text, quantity, unit);
    double amount = quantity * p.price;  // unrounded, as the total adds it
    std::string description = describeLine(text, formatAmount(quantity, 2), unit, p.price_text);
    entryState().built_description = description;
    if (!confirmLine()) continue;
    storeLine({position, description, formatAmount(amount, 2)}, amount);
    showLastEntry(position, description, amount);
  }
}

}  // namespace orv

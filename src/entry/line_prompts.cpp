/*
 * Asks for a line's text, quantity, unit and price, and gives back only values that pass the
 * checks. The order matters to callers, because the quantity is checked against the text, and the
 * price against text, quantity and unit. A refused answer is blanked and asked again, so there is
 * no failure result to handle.
 */
#include "entry/line_prompts.h"

#include <cmath>

#include "einvoice/einvoice_output.h"
#include "flow/description_layout.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"

namespace orv {
namespace {

constexpr const char* kZeroAmount = "0.00";

// An answer asked again must not show through the new one.
void eraseAnswer(int col, int row, const std::string& typed) { blankAt(col, row, static_cast<int>(typed.size())); }

void alertTextTooLong() { alert(1, dos("Eingabetext ist zu lang!|Maximal 30 Stellen!"), 1, dos("ZURÜCK")); }

void alertQuantityTooLong() {
  alert(1, dos("Menge ist zu lang!|Sie würde die Bezeichnung|überdecken!"), 1, dos("ZURÜCK"));
}

void alertPriceTooLong() {
  alert(1, dos("Preis ist zu lang!|Er würde Bezeichnung, Menge|oder Einheit überdecken!"), 1, dos("ZURÜCK"));
}

void alertAmountTooLarge() { alert(1, dos("Betrag ist zu groß!|Maximal 9 Stellen!"), 1, dos("ZURÜCK")); }

// A quantity or price whose hundredths the program's numbers hold exactly, so
// that the e-invoice carries the printed value (13 digits before the point).
bool holdsHundredths(const std::string& formatted) {
  // Counts the digits before the point without a minus sign: "-1234.50" has its point at index 5,
  // which gives 4. The text must not be empty, as its first character is read.
  const std::size_t point = formatted.find('.');
  const std::size_t digits = (point == std::string::npos ? formatted.size() : point) - (formatted[0] == '-' ? 1 : 0);
  return digits <= 13;
}

void alertNumberTooLarge() { alert(1, dos("Zahl ist zu groß!|Höchstens 13 Stellen vor dem Komma!"), 1, dos(" O K ")); }

// The working file keeps two decimals of the quantity; with e-invoicing on a
// third one would make the paper and the XML disagree with the amount.
bool quantityKeepsItsDecimals(const std::string& typed) {
  if (!eInvoicingOn()) return true;
  const double hundredths = enteredNumber(typed) * 100.0;
  // Hundredths are seldom whole in binary, hence a tolerance that grows with the value: 1.15 gives
  // about 115 and passes, 1.155 gives about 115.5, half a unit off, and is refused.
  return std::fabs(hundredths - std::nearbyint(hundredths)) <= 1e-6 * std::fmax(1.0, std::fabs(hundredths));
}

void alertQuantityDecimals() { alert(1, dos("Menge: höchstens 2 Nachkommastellen"), 1, dos(" O K ")); }

}  // namespace

std::string askLineText(const LinePromptPlaces& at) {
  for (;;) {
    static const DosText kPrompt = dos("BEZ ");
    sayAt(at.col, at.text_row, kPrompt);
    std::string text = inputLine();
    if (static_cast<int>(text.size()) <= kMaxDescriptionText) return text;
    alertTextTooLong();
    eraseAnswer(at.col + 4, at.text_row, text);
  }
}

std::string askLineQuantity(const LinePromptPlaces& at, const std::string& text) {
  for (;;) {
    static const DosText kPrompt = dos("ANZAHL: ");
    sayAt(at.col, at.value_row, kPrompt);
    std::string typed = inputLine();
    std::string formatted = formatAmount(enteredNumber(typed), 2);
    // Decimals are checked on the text as typed, since the two-decimal form no longer shows a
    // third one. A zero quantity skips the check against the description but still passes through
    // the digit limit.
    if (!quantityKeepsItsDecimals(typed))
      alertQuantityDecimals();
    else if (formatted != kZeroAmount && !quantityFits(text, formatted))
      alertQuantityTooLong();
    else if (holdsHundredths(formatted))
      return typed;
    else
      alertNumberTooLarge();
    eraseAnswer(at.col + 8, at.value_row, typed);
  }
}

std::string askLineUnit(const LinePromptPlaces& at) {
  sayAt(3, at.hint_row, dos(at.unit_hint));
  for (;;) {
    static const DosText kPrompt = dos("EINHEIT NR: ");
    sayAt(40, at.value_row, kPrompt);
    std::string answer = inputLine();
    if (auto unit = unitText(answer)) {
      blankAt(3, at.hint_row, 56);
      return *unit;
    }
    // Column 52 is the prompt's column 40 plus its 12 characters; the hint stays on screen until
    // an answer names a unit.
    eraseAnswer(52, at.value_row, answer);
  }
}

PriceAnswer askLinePrice(const LinePromptPlaces& at, const std::string& text, double quantity,
                         const std::string& unit) {
  const std::string quantity_text = formatAmount(quantity, 2);
  for (;;) {
    // "EUR/EH." grows to the left, so that the typed price keeps its column.
    const std::string prompt = currencyLabel() + "/EH.";
    // "EUR/EH." has 7 characters, so it starts in column 59 and the answer in column 66, which is
    // also where a refused one is blanked.
    sayAt(66 - static_cast<int>(prompt.size()), at.price_row, prompt);
    std::string typed = inputLine();
    PriceAnswer a{enteredNumber(typed), "", quantity_text, ""};
    a.price_text = formatAmount(a.price, 2);
    // A line that does not count as priced skips the fit check, yet its price still has to keep
    // the digit limit.
    if (isPricedLine(quantity_text, a.price_text) && !priceFits(text, quantity_text, unit, a.price_text)) {
      alertPriceTooLong();
    } else if (!holdsHundredths(a.price_text)) {
      alertNumberTooLarge();
    } else {
      // Multiplies the numbers as entered, not their two-decimal texts, just as the callers do for
      // the running total.
      a.amount_text = formatAmount(quantity * a.price, 2);
      if (amountFits(a.amount_text)) return a;
      alertAmountTooLarge();
    }
    eraseAnswer(66, at.price_row, typed);
  }
}

}  // namespace orv

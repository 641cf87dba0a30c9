/*
 * Builds the 50-character description of a line item and tests whether the formatted numbers fit
 * into it. The tests and describeLine start from the same blank-padded text and place each value
 * by its last column, so a test looks at the very columns the build will fill. priceFits also lays
 * down quantity and unit first, because the price may run into either. Stored descriptions keep
 * the decimal point; shownDescription changes it on a copy.
 */
#include "flow/description_layout.h"

#include <cctype>

#include "services/currency.h"
#include "services/text_rules.h"

namespace orv {
namespace {

constexpr const char* kZeroAmount = "0.00";

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The point of a two-decimal value that ends at position `end` turns into a comma.
void commaInValueEndingAt(std::string& field, int end) {
  // Positions count from 1, indexes from 0: for end 37 the point is at index 34, with digits
  // required at 33, 35 and 36.
  const auto point = static_cast<std::size_t>(end - 3);
  if (field.size() < static_cast<std::size_t>(end)) return;
  if (field[point] == '.' && isDigit(field[point - 1]) && isDigit(field[point + 1]) && isDigit(field[point + 2]))
    field[point] = ',';
}

// Writes `value` so that its last character stands at position `end`; what
// would fall before position 1 is left out.
void placeEndingAt(std::string& field, const std::string& value, int end) {
  int start = end - static_cast<int>(value.size()) + 1;
  for (int i = 0; i < static_cast<int>(value.size()); ++i) {
    int pos = start + i;
    if (pos >= 1 && pos <= static_cast<int>(field.size()))
      field[static_cast<std::size_t>(pos - 1)] = value[static_cast<std::size_t>(i)];
  }
}

// True when `value`, ending at `end`, starts at position 1 or later and lands
// on blanks of `field` only.
bool landsOnBlanks(const std::string& field, const std::string& value, int end) {
  int start = end - static_cast<int>(value.size()) + 1;
  // A value longer than `end` would lose its first characters in placeEndingAt, so it counts as
  // not fitting.
  if (start < 1) return false;
  for (int pos = start; pos <= end && pos <= static_cast<int>(field.size()); ++pos)
    if (field[static_cast<std::size_t>(pos - 1)] != ' ') return false;
  return true;
}

std::string textOnly(const std::string& text) {
  std::string field(kDescriptionLen, ' ');
  replaceMid(field, 1, text);
  return field;
}

}  // namespace

std::optional<std::string> unitText(const std::string& answer) {
  if (answer.empty() || answer == " ") return std::string("   ");
  static const char* const kUnits[] = {"Stk", "lfm", "qm.", "qbm", "mtr", "Std"};
  // The digit's distance from '1' is the table index: "3" gives index 2, "qm.".
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '6') return std::string(kUnits[answer[0] - '1']);
  return std::nullopt;
}

std::string firstCommaToPoint(std::string typed) {
  auto comma = typed.find(',');
  if (comma != std::string::npos) typed[comma] = '.';
  return typed;
}

double enteredNumber(const std::string& typed) { return parseNumber(firstCommaToPoint(typed)); }

bool isPricedLine(const std::string& quantity_text, const std::string& price_text) {
  // Compares formatted text, not numbers: "0" or "0,00" would count as priced.
  return quantity_text != kZeroAmount && price_text != kZeroAmount;
}

int quantityStart(int length) { return kQuantityEnd - length + 1; }
int priceStart(int length) { return kPriceEnd - length + 1; }

bool quantityFits(const std::string& text, const std::string& quantity_text) {
  // A text filling all 30 characters leaves positions 31 to 37, so the quantity may have seven
  // characters at most.
  return landsOnBlanks(textOnly(text), quantity_text, kQuantityEnd);
}

bool priceFits(const std::string& text, const std::string& quantity_text, const std::string& unit,
               const std::string& price_text) {
  std::string field = textOnly(text);
  placeEndingAt(field, quantity_text, kQuantityEnd);
  replaceMid(field, kUnitStart, unit, 3);
  // A three-letter unit ends at 41 and leaves eight characters for the price, 42 to 49; with a
  // blank unit the price may reach back to 38, just after the quantity.
  return landsOnBlanks(field, price_text, kPriceEnd);
}

bool amountFits(const std::string& amount_text) { return static_cast<int>(amount_text.size()) <= kAmountFieldLen; }

std::string describeLine(const std::string& text, const std::string& quantity_text, const std::string& unit,
                         const std::string& price_text) {
  std::string field = textOnly(text);
  // An unpriced line drops the unit too, even if one was chosen.
  if (!isPricedLine(quantity_text, price_text)) return field;
  placeEndingAt(field, quantity_text, kQuantityEnd);
  replaceMid(field, kUnitStart, unit, 3);
  placeEndingAt(field, price_text, kPriceEnd);
  return field;
}

std::string shownDescription(const std::string& stored) {
  if (currency() == Currency::DM) return stored;
  std::string field = stored;
  // Every formatted value has two decimals, so its point stands two before its end.
  commaInValueEndingAt(field, kQuantityEnd);
  commaInValueEndingAt(field, kPriceEnd);
  return field;
}

}  // namespace orv

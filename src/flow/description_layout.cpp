#include "flow/description_layout.h"

#include <cctype>
#include <vector>

#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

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

bool isValueChar(char c) { return isDigit(c) || c == '.' || c == '-'; }

// The two-decimal values that can end at `end`: every tail of the run of
// number characters there that reads as one, the longest first, with where it starts.
std::vector<std::pair<int, std::int64_t>> valuesEndingAt(const std::string& field, int end) {
  int first = end;
  while (first > 1 && isValueChar(field[static_cast<std::size_t>(first - 2)])) --first;
  std::vector<std::pair<int, std::int64_t>> out;
  if (!isValueChar(field[static_cast<std::size_t>(end - 1)])) return out;
  for (int start = first; start <= end; ++start) {
    std::int64_t v = 0;
    const std::string text =
        field.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
    // As formatAmount writes it: a digit first, and no leading zero.
    const std::size_t lead = text[0] == '-' ? 1 : 0;
    if (!isDigit(text[lead]) || (text[lead] == '0' && text[lead + 1] != '.')) continue;
    if (twoDecimalCents(text, v)) out.emplace_back(start, v);
  }
  return out;
}

// Whether the line amount entry made of these values is `amount_cents`.
bool multipliesOut(std::int64_t quantity, std::int64_t price, std::int64_t amount_cents) {
  return amountCents(static_cast<double>(quantity) / 100.0 * (static_cast<double>(price) / 100.0)) == amount_cents;
}

}  // namespace

std::string unitCode(const std::string& unit_text) {
  static const struct {
    const char* text;
    const char* code;
  } kCodes[] = {{"Stk", "H87"}, {"lfm", "MTR"}, {"qm.", "MTK"}, {"qbm", "MTQ"}, {"mtr", "MTR"}, {"Std", "HUR"}};
  for (const auto& c : kCodes)
    if (unit_text == c.text) return c.code;
  return "C62";
}

DescribedLine readDescription(const std::string& stored, std::int64_t amount_cents) {
  const std::string d = padRight(stored, kDescriptionLen);
  DescribedLine line;
  line.text = d;
  const auto quantities = valuesEndingAt(d, kQuantityEnd);
  const auto prices = valuesEndingAt(d, kPriceEnd);
  if (quantities.empty() || prices.empty()) return line;
  // The longest values are the typed ones, unless the text before the
  // quantity ends in digits: then the split that multiplies out to the
  // amount is.
  auto q = quantities.front();
  auto p = prices.front();
  bool found = false;
  for (const auto& qc : quantities)
    for (const auto& pc : prices)
      if (!found && multipliesOut(qc.second, pc.second, amount_cents)) q = qc, p = pc, found = true;
  line.priced = true;
  line.quantity = q.second;
  line.price = p.second;
  // A long price may cover the columns of an empty unit.
  line.unit = p.first > kUnitStart + 2 ? d.substr(kUnitStart - 1, 3) : "   ";
  line.text = d.substr(0, static_cast<std::size_t>(std::min(kMaxDescriptionText, q.first - 1)));
  return line;
}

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

#pragma once
// How a typed line item becomes the 50-character description of its line
// record: the text from position 1, then quantity, unit and unit price in their
// columns; and how a stored description reads back as those values. The one
// layout and unit table of entry, the line editor, printing, the register and
// the e-invoice.
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

inline constexpr int kDescriptionLen = 50;
inline constexpr int kMaxDescriptionText = 30;
inline constexpr int kAmountFieldLen = 9;
inline constexpr int kQuantityEnd = 37;  // the quantity ends here (positions from 1)
inline constexpr int kUnitStart = 39;    // the unit takes 39 to 41
inline constexpr int kPriceEnd = 49;     // the unit price ends here

// The answer hint shown at the unit question.
inline constexpr char kUnitHint[] = "1=Stk  2=lfm  3=qm  4=qbm  5=mtr  6=Std  RETURN=keine";

// The unit text stored for an answer at "EINHEIT NR: "; nothing when the answer
// is not in the table (the question is then asked again). "3" stores "qm."
// with its point, although the hint says "3=qm".
std::optional<std::string> unitText(const std::string& answer);
// The UN/ECE unit code for a stored unit text ("Stk" H87, ..., none or any
// other C62, one).
std::string unitCode(const std::string& unit_text);

// Only the first comma of a typed quantity or unit price counts as the
// decimal point: "1,234,5" reads as 1.234.
std::string firstCommaToPoint(std::string typed);
// The number a typed quantity or unit price stands for (0 when it has none).
double enteredNumber(const std::string& typed);

// A line shows quantity, unit and price unless either formatted value is "0.00".
bool isPricedLine(const std::string& quantity_text, const std::string& price_text);

// Where a formatted value of this length starts so that it ends in its column
// (quantity at 37, price at 49).
int quantityStart(int length);
int priceStart(int length);

// A quantity or price too long for its room would cover what stands left of it.
// The quantity must not cover a character of the description text; the price
// none of the text, the quantity or the unit. Covering blanks is fine.
bool quantityFits(const std::string& text, const std::string& quantity_text);
bool priceFits(const std::string& text, const std::string& quantity_text, const std::string& unit,
               const std::string& price_text);
// The amount field holds 9 characters; a longer amount text would lose digits.
bool amountFits(const std::string& amount_text);

// The 50-character description. The formatted values are expected to fit
// (quantityFits, priceFits); whatever would fall outside the field is cut.
std::string describeLine(const std::string& text, const std::string& quantity_text, const std::string& unit,
                         const std::string& price_text);
// A stored description as shown or printed: in EUR the quantity and unit price in
// their columns get the decimal comma; the text before them stays as typed.
std::string shownDescription(const std::string& stored);

// A stored description read back into what was typed: a priced line has a
// quantity in its column (ending at 37) and a price in its (ending at 49),
// each a two-decimal value; anything else is text only.
struct DescribedLine {
  bool priced = false;
  std::string text;                      // code page 437, as stored: the whole field for a text line
  std::int64_t quantity = 0, price = 0;  // hundredths
  std::string unit;                      // 3 characters, "   " for none
};
// `amount_cents` is the record's amount: where a quantity stands right beside
// text that ends in digits, the split that multiplies out to it wins.
DescribedLine readDescription(const std::string& stored, std::int64_t amount_cents);

}  // namespace orv

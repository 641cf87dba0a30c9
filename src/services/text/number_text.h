#pragma once
// The fixed text rules for numbers and money amounts. Screens, printouts and
// stored texts all go through these, so they agree to the character.
#include <cstdint>
#include <string>

namespace orv {

// Number text of a double: at most 15 significant digits, plain notation for
// magnitudes from 0.000001 to just below 10^12, else "d.dddE+xxx".
// NaN and infinities, which no amount ever holds, give "0".
std::string numberText(double v);
// Decimal digits with a leading "-" for negative values.
std::string integerText(std::int32_t v);
// Amount text: "-", integer part, ".", exactly `decimals` decimals (guard
// 10^-(decimals+1), then cut). Negative `decimals` count as 0.
std::string formatAmount(double v, std::int32_t decimals);
// The hundredths that formatAmount(v, 2) shows, so that a value kept in cents
// is the one on the paper.
std::int64_t amountCents(double v);
// Hundredths of a two-decimal text as formatAmount writes it ("-12.50");
// false for any other text.
bool twoDecimalCents(const std::string& text, std::int64_t& cents);
// A cents value as a two-decimal text with a point ("-12.50").
std::string centsText(std::int64_t cents);
// Right-aligns an amount text in 9 characters (longer texts unpadded).
std::string amountColumn(const std::string& amount_text);
// "000", "00", "0" or "" so that whole numbers 0..999 show four digits (by value).
std::string fourDigitPrefix(double v);
// Ties to even, in double precision; negative places divide first.
double roundTo(double v, std::int32_t places);

}  // namespace orv

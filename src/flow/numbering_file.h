#pragma once
// The numbering file C:\FK\NUM: the last invoice number and the last offer
// number, one integer line each; and the one rule by which a number is drawn
// without asking.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kNumberingFile = "C:\\FK\\NUM";

// Throws Failure for a missing or damaged file (a negative number is none the
// program writes).
void readNumbering(std::int32_t& last_invoice, std::int32_t& last_offer);
void writeNumbering(std::int32_t last_invoice, std::int32_t last_offer);

// PLUS 1 after the last invoice number, never one the register holds an
// original of for this date's year: a numbering file set back is passed by
// the highest issued number.
std::int32_t nextUnissuedNumber(std::int32_t last_invoice, const std::string& date);

}  // namespace orv

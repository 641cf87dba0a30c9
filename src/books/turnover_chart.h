#pragma once
// The net turnover of each month of a year, and its bar chart in cells of
// code page 437 (the screen's and the printer's).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/invoice_register.h"

namespace orv {

// Cents per month (January first): invoices and credit notes as printed (a
// credit note's net is negative), cancellations take off; reprints count nothing.
std::array<std::int64_t, 12> netPerMonth(const std::vector<IssuedInvoice>& issued, int year);

// A bar of `value` against `max` in `width` cells: full blocks (DBh), a half
// block (DDh) for a remaining half, blanks to the width. Nothing for a value
// of 0 or less.
std::string barCells(std::int64_t value, std::int64_t max, int width);

// The German month names' first three letters ("Jan" ... "Dez"), code page 437.
std::string monthShortName(int month);

// The chart as printed text lines (code page 437, at most 80 columns).
std::vector<std::string> turnoverChartLines(const std::array<std::int64_t, 12>& months, int year);

inline constexpr int kChartBarWidth = 50;

}  // namespace orv

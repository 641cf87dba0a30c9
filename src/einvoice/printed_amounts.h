#pragma once
// The e-invoice holds what the paper shows: every amount it carries is held
// against the printed text of that amount and against the others.
#include <cstdint>
#include <string>

#include "einvoice/einvoice.h"

namespace orv {

// The most hundredths an e-invoice amount or quantity may hold: exact in the
// program's numbers and far inside 64 bits.
inline constexpr std::int64_t kMaxEInvoiceHundredths = 1'000'000'000'000'000;  // 10^15

// "-1234.56" for -123456 hundredths, as formatAmount prints two decimals.
std::string hundredthsText(std::int64_t hundredths);

// Why the invoice's amounts are not those printed ("" when they are): the
// totals (net, VAT, gross, amount due, as printed from these values) must
// read as the invoice's hundredths, the lines add up to the net amount, the
// totals to each other, and no amount or quantity lies beyond the limit.
std::string amountsNotAsPrinted(const EInvoice& invoice, double net, double vat, double gross, double due);

}  // namespace orv

#pragma once
// The checks of a received e-invoice: the sums of EN 16931 (BR-CO-10 to
// BR-CO-16), the VAT breakdown per category, the terms the norm requires
// (BR-01 to BR-16, the line and breakdown rules) and dates, numbers and codes
// that cannot be read. Each finding has the rule's id and a German text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "einvoice/received_invoice.h"

namespace orv {

struct Finding {
  std::string rule;  // "BR-CO-10"
  std::string text;  // German
};

std::vector<Finding> checkReceivedInvoice(const ReceivedInvoice& invoice);

// A decimal number as written in the XML ("-12.5", "+3", ".75"), in
// millionths; nothing when it is none or has more than six decimals.
std::optional<std::int64_t> decimalMillionths(const std::string& text);
// Millionths as German text with at least `decimals` decimals ("1.234,50").
std::string germanDecimal(std::int64_t millionths, int decimals = 2);
// A term's number as German text with two decimals, or the text as written
// when it is no number.
std::string germanAmount(const std::string& text);

}  // namespace orv

#pragma once
// A received e-invoice shown: as German text for a person (the seller and
// buyer, number and dates, the lines as a table, the VAT breakdown, the
// totals, payment terms and account, notes, then the line "Prüfung: ..."),
// and as the list of its business terms for scripts. UTF-8.
#include <string>
#include <vector>

#include "einvoice/einvoice_checks.h"
#include "einvoice/received_invoice.h"

namespace orv {

// The text form, line by line, none wider than kReceivedTextWidth characters
// but the last, the line of the check (one line however long).
inline constexpr int kReceivedTextWidth = 78;
std::vector<std::string> receivedInvoiceText(const ReceivedInvoice& invoice, const std::vector<Finding>& findings);
// Text laid into lines of at most `width` characters at blanks; line breaks kept.
std::vector<std::string> wrapText(const std::string& text, int width);

// "ID<TAB>value" for every term present (the document's, then BG-25, BG-23,
// BG-20, BG-21 each opened by "BG-nn<TAB>n"), then "ERROR<TAB>rule<TAB>text"
// for each finding; every line ended by LF. Line breaks, tabs and backslashes
// inside a value as \n, \t, \\.
std::string businessTermsText(const ReceivedInvoice& invoice, const std::vector<Finding>& findings);

// The one line that ends the text form.
std::string checkLine(const std::vector<Finding>& findings);

}  // namespace orv

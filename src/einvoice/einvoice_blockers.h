#pragma once
// What keeps an invoice from its e-invoice, said before it is printed (the
// help mode's check) and, for what arises only later, when it is printed.
// The reasons come from a list of checks: a new reason is one more check.
#include <string>
#include <vector>

#include "einvoice/invoice_builder.h"

namespace orv {

// The invoice being entered, as far as it is known before printing: the
// working file's lines, the document's address and number, the VAT rate and
// the seller data; no partial payment and no payment note yet.
InvoiceSource invoiceDraft();

// German reasons (UTF-8), in the order of the checks; none when nothing keeps
// this invoice from its e-invoice or e-invoicing is off.
std::vector<std::string> eInvoiceReasons(const InvoiceSource& draft);

// The reasons as the lines of an alert, joined by "|" (at most four lines).
std::string reasonLines(const std::vector<std::string>& reasons);

// The reasons the user saw before printing and printed without an e-invoice;
// a later reason that is not among them is said when the invoice is printed.
void noteReasonsSaid(const std::vector<std::string>& reasons);

// The invoice printed without its e-invoice for `missing` (lines joined by
// "|"): what was not said before printing goes to standard error and into an
// alert. Forgets the reasons said.
void sayLaterReasons(const std::string& missing);

void resetEInvoiceBlockers();

}  // namespace orv

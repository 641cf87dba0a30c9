#pragma once
// From what an invoice printout is made of to its e-invoice: a pure function
// of the line records, the header values, the settings, the totals as printed
// and the seller data, so that the paper and the XML agree.
#include <cstdint>
#include <string>
#include <vector>

#include "einvoice/einvoice.h"
#include "einvoice/postal_place.h"  // splitPostcodeCity
#include "einvoice/seller_data.h"
#include "flow/customer_einvoice_data.h"
#include "flow/description_layout.h"  // unitCode
#include "flow/invoice_register.h"
#include "flow/working_file.h"

namespace orv {

// The payment note as chosen at the totals and as printed.
struct PaymentNoteChoice {
  bool printed = false;  // a note was printed at all
  int percent = 0;       // 2..5, 0 for KAZ (no discount)
  int days = 0;          // 8, 10, 14, 30, 0 for "sofort"
  bool thirty_day_line = false;
  std::vector<std::string> lines;  // the note's printed lines (code page 437), the 30-day line included
};

// What the printout of an invoice is made of. The printing code fills it in
// as it prints, so this room needs nothing of the printing's.
struct InvoiceSource {
  std::vector<LineRecord> records;    // the document's records before the end marker, deleted ones included
  std::string number;                 // as printed after "Nr.: " (documentNumber)
  std::string date;                   // the program's date, dd.mm.yyyy
  double customer_number = 0;         // 0 for a typed address
  std::string name, street, plz_ort;  // the address texts (code page 437)
  std::int32_t vat_percent = 0;
  double vat = 0;                          // as printed (vatAmount of the net amount)
  std::vector<double> partial_payments;    // the amounts as typed, in order
  std::vector<std::string> payment_dates;  // and their date texts as typed (code page 437)
  bool copy = false;                       // a reprint of an issued invoice
  PaymentNoteChoice note;
  std::int32_t dunning_delay_days = 0;
  SellerData seller;
  CustomerEInvoiceData buyer_data;  // the stored customer's (KERECH.RDM)
};

struct EInvoiceBuild {
  EInvoice invoice;
  // Why no e-invoice may be written: German lines joined by "|" (UTF-8), ""
  // when it may. Then the invoice is complete and valid.
  std::string missing;
};

// The invoice as the register keeps it: every value as printed, the lines
// from the line records through the one description layout.
IssuedInvoice issuedInvoiceOf(const InvoiceSource& source);
// The e-invoice of an issued invoice, with the seller data, the settings'
// dunning delay (the due date where no note gives the terms) and the
// customer's e-invoice data.
EInvoiceBuild buildEInvoice(const IssuedInvoice& issued, const SellerData& seller, std::int32_t dunning_delay_days,
                            const CustomerEInvoiceData& buyer = {});
// The same for an invoice as printed: buildEInvoice(issuedInvoiceOf(source), ...).
EInvoiceBuild buildEInvoice(const InvoiceSource& source);

// Pure rules the builder uses, open for tests.
// The date a line's date field reads as (DD.MM.YY or DD.MM.YYYY; a two-digit
// year in the century that puts it at most 20 years after `reference_year`).
bool lineDate(const std::string& text, int reference_year, EInvoiceDate& out);
EInvoiceDate addDays(const EInvoiceDate& date, int days);
// The discount line German receivers read in the payment terms.
std::string discountTermsLine(int days, int percent);

}  // namespace orv

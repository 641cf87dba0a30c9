#pragma once
// What a tax auditor looks for on a printed invoice while e-invoicing is on:
// the seller with tax number and bank in the empty lines below the letterhead
// of every page, the exemption text at VAT 0 above the totals, and after the
// totals the due date (where no note states the terms) and the date or period
// of delivery (where the lines' dates do not say it). They take empty lines or
// follow the last line, so every other line stays where it stands. With
// e-invoicing off nothing here prints.
#include <string>
#include <vector>

#include "einvoice/invoice_builder.h"
#include "einvoice/invoice_dates.h"
#include "einvoice/seller_data.h"
#include "flow/letterhead_file.h"

namespace orv {

inline constexpr int kLetterheadGapLines = 8;  // the empty lines between letterhead and address

// UTF-8 from the seller data as the printer's code page 437: the section sign,
// which it lacks, spelt "Par.", any other missing character "?".
std::string printerText(const std::string& utf8);

// The seller's name and address, VAT ID or tax number, IBAN and BIC, in lines
// of at most 79 characters (code page 437); none for empty seller data.
std::vector<std::string> sellerBlockLines(const SellerData& seller);
// The exemption text in lines of at most 79 characters; indented like the
// totals' labels where it fits. None for an empty text.
std::vector<std::string> exemptionLines(const std::string& utf8_text);
// "Leistungsdatum: DD.MM.YYYY" or "Leistungszeitraum von ... bis ..."; "" where
// the lines say it.
std::string deliveryLine(const DeliveryDates& dates);
std::string dueLine(const EInvoiceDate& due);
std::string germanDate(const EInvoiceDate& date);  // DD.MM.YYYY
// A letterhead of the seller data's name, contact, street, postcode and city,
// and phone, each cut to its field as stored.
Letterhead letterheadOfSeller(const SellerData& seller);

// The letterhead to print: the stored one; with e-invoicing on, one never
// edited (still the installation's) gives way to the seller data's.
Letterhead letterheadToPrint();
// The lines between letterhead and address: empty, with the seller block from
// the second on an invoice while e-invoicing is on.
std::vector<std::string> letterheadGap();
// The same lines with this seller's block, whatever the document.
std::vector<std::string> letterheadGapOf(const SellerData& seller);
// The line after the rule that opens the totals: empty, or the exemption text
// at VAT 0 on an invoice while e-invoicing is on.
void printAboveTotals();
// After the payment note of an invoice while e-invoicing is on: the due date
// when no note was printed, and the delivery date or period.
void printAfterPaymentNote(const PaymentNoteChoice& note, bool due_line = true);

}  // namespace orv

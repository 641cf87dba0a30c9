#pragma once
// Cancelling an issued invoice: a cancellation invoice ("Stornorechnung") of
// the original's values as the register holds them, printed like an invoice
// with an e-invoice of its own (type 381 naming the original), then recorded
// in the register, then the original's open item removed. It asks nothing,
// so that the command line prints it as the screen does.
#include <cstdint>
#include <string>
#include <vector>

#include "einvoice/seller_data.h"
#include "flow/customer_einvoice_data.h"
#include "flow/invoice_register.h"

namespace orv {

// The document kind as its header prints it.
inline constexpr const char* kKindCancellation = "Stornorechnung";

// Why this number (as printed) cannot be cancelled: German lines joined by
// "|" (UTF-8), "" when it can. `original` is filled when it can.
std::string cancellationRefusal(const std::string& number, IssuedInvoice* original = nullptr);

// What becomes of the amount, in place of a payment request (code page 437):
// offset against the original while its open item stands, else refunded; a
// partial payment is refunded.
std::vector<std::string> settlementLines(const IssuedInvoice& original, bool open_item);

// What the printed cancellation is made of.
struct CancellationPage {
  IssuedInvoice record;                 // the cancellation as the register keeps it
  std::vector<std::string> letterhead;  // the lines above the gap (code page 437)
  std::vector<std::string> gap;         // the lines between letterhead and address
  std::vector<std::string> exemption;   // the exemption text at VAT 0
  std::int32_t carry_over_lines = 0;    // the settings' position lines per page
};
// The printed sheets, each a list of lines without their line ends.
std::vector<std::vector<std::string>> cancellationSheets(const CancellationPage& page);

// Everything a cancellation needs, read and checked before anything is written.
struct CancellationPlan {
  std::string refusal;  // as cancellationRefusal; "" when it may be issued
  CancellationPage page;
  std::int32_t number = 0, last_offer = 0;  // the numbering file's values to write
  SellerData seller;
  std::int32_t dunning_delay_days = 0;
  CustomerEInvoiceData buyer;
};
// `reason` UTF-8 ("" none); `letterhead` whether the stored letterhead prints.
CancellationPlan planCancellation(const std::string& number, const std::string& reason, bool letterhead);
// Prints and records it: the number taken, the print job ended with its
// e-invoice, the register record fsynced, the open item removed. Throws
// Failure where a step fails (a printer not ready before anything is written).
void issueCancellation(CancellationPlan& plan);

}  // namespace orv

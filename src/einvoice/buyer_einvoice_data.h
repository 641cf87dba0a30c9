#pragma once
// A customer's e-invoice data (C:\FK\KERECH.RDM): the rules its fields are
// typed by, and what it adds to that customer's e-invoices.
#include <string>
#include <vector>

#include "einvoice/einvoice.h"
#include "einvoice/seller_data.h"
#include "flow/customer_einvoice_data.h"

namespace orv {

enum class BuyerField { Reference, Email, Format, Country, VatId };
inline constexpr int kBuyerFieldCount = 5;

// The German name of a field, as alerts and the address manager show it.
std::string buyerFieldLabel(BuyerField f);

// A Leitweg-ID: a coarse address of 2 to 12 digits, an optional fine address
// of up to 30 letters and digits, two check digits by ISO 7064 MOD 97-10
// (letters count A = 10 to Z = 35), the parts joined by "-".
bool validLeitwegId(const std::string& s);
// Digits and "-" at its start and "-" and two digits at its end, letters,
// digits and "-" between: a reference meant as a Leitweg-ID, checked as one.
bool looksLikeLeitwegId(const std::string& s);

// The format as typed: "X" or "XRechnung", "Z", "ZUGFeRD" or nothing (any case).
bool readEInvoiceFormat(const std::string& typed, EInvoiceFormat& format);
std::string eInvoiceFormatName(EInvoiceFormat format);  // "ZUGFeRD", "XRechnung"

// The alert text (UTF-8) refusing a typed value (UTF-8) for a field, "" when
// it is accepted; `country` is the customer's, which the VAT ID begins with.
std::string buyerFieldError(BuyerField f, const std::string& value, const std::string& country);

// What an XRechnung for this customer still lacks, as German lines ("Leitweg-ID
// fehlt"); none for a customer whose e-invoices are ZUGFeRD.
std::vector<std::string> missingXRechnungData(const CustomerEInvoiceData& buyer, const SellerData& seller,
                                              const EInvoiceAddress& buyer_address);

// Puts the customer's data into the e-invoice: BT-10, BT-49, BT-48, the
// country (BT-55) where it holds one, and for XRechnung its rules (BT-24).
// Gives what an XRechnung still lacks, as missingXRechnungData.
std::vector<std::string> applyBuyerEInvoiceData(EInvoice& invoice, const CustomerEInvoiceData& buyer,
                                                const SellerData& seller);

}  // namespace orv

#pragma once
// A customer's e-invoice data, kept beside the customer file in
// C:\FK\KERECH.RDM (UTF-8, CR LF, one line per customer that has any:
// number;buyer reference;e-mail;format;country;VAT ID). A missing file or
// line means empty fields; a damaged line counts as empty.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kCustomerEInvoicePath = "C:\\FK\\KERECH.RDM";

enum class EInvoiceFormat { Zugferd, XRechnung };

struct CustomerEInvoiceData {
  std::string buyer_reference;  // BT-10: Leitweg-ID or the buyer's reference
  std::string email;            // BT-49, scheme EM
  EInvoiceFormat format = EInvoiceFormat::Zugferd;
  std::string country;          // ISO 3166 two letters, "" for DE
  std::string vat_id;           // BT-48
  bool operator==(const CustomerEInvoiceData&) const = default;
};

// The data of customer `number` (all empty for none, 0 or unreadable).
CustomerEInvoiceData readCustomerEInvoiceData(std::int64_t number);

// Sets the data of customer `number` (all empty removes its line); the file
// is rewritten through a temporary file and a rename.
void writeCustomerEInvoiceData(std::int64_t number, const CustomerEInvoiceData& data);

}  // namespace orv

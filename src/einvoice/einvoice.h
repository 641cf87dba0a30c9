#pragma once
// An invoice in the terms of the European e-invoice norm, as plain data:
// texts UTF-8, money and quantities in hundredths (every printed value has
// two decimals). Built by buildEInvoice (invoice_builder.h), written out by
// the e-invoice module (einvoice_module.h). Header only: the module shares it
// without linking the program.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct EInvoiceDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const EInvoiceDate&) const = default;
};

struct EInvoiceAddress {
  std::string street, postcode, city, country;  // country: ISO 3166 code
};

struct EInvoiceLine {
  int id = 0;                  // 1, 2, ...
  std::string name;            // the item's text
  std::string description;     // text lines following it, joined by line feeds ("" none)
  std::int64_t quantity = 0;   // hundredths; negative for a credit
  std::string unit_code;       // UN/ECE recommendation 20 (H87, MTR, ..., C62)
  std::int64_t net_price = 0;  // cents, never negative
  std::int64_t amount = 0;     // cents, as printed
};

struct EInvoiceSeller {
  std::string name;
  EInvoiceAddress address;
  std::string vat_id, tax_number;         // either may be ""
  std::string contact, phone, email;      // all "" for no contact; the e-mail is also BT-34
  std::string iban, bic, account_holder;  // iban "" for no payment instructions
};

struct EInvoiceBuyer {
  std::string id;  // the customer number, "" for a typed address
  std::string name;
  EInvoiceAddress address;
  std::string vat_id;  // BT-48, "" for none
  std::string email;   // BT-49 (scheme EM), "" for none
};

// The rules an e-invoice follows (BT-24), with its business process (BT-23).
enum class EInvoiceGuideline { En16931, XRechnung };

struct EInvoice {
  std::string number;             // as printed after "Nr.: "
  std::string type_code = "380";  // UNTDID 1001: 380 invoice, 381 credit note
  EInvoiceGuideline guideline = EInvoiceGuideline::En16931;
  std::string buyer_reference;  // BT-10, "" for none
  EInvoiceDate issue_date, delivery_date, due_date;
  // Several delivery dates: the invoicing period from period_start to delivery_date.
  bool has_period = false;
  EInvoiceDate period_start;
  std::string currency = "EUR";
  std::vector<std::string> notes;  // free texts of the document
  EInvoiceSeller seller;
  EInvoiceBuyer buyer;
  std::vector<EInvoiceLine> lines;
  int vat_percent = 0;
  std::string vat_category;                                        // "S" standard, "E" exempt (rate 0)
  std::string exemption_reason;                                    // with "E"
  std::int64_t net = 0, vat = 0, gross = 0, prepaid = 0, due = 0;  // cents
  bool has_prepaid = false;                                        // partial payments were settled
  std::string payment_terms;                                       // lines, each ended by a line feed ("" none)
  // The invoice a cancellation corrects (BT-25, BT-26); "" for none.
  std::string preceding_number;
  EInvoiceDate preceding_date;
};

}  // namespace orv

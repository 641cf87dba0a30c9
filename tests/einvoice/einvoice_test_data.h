#pragma once
// Invoices as the printing code has them: line records made the way position
// entry makes them, complete seller data.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "einvoice/invoice_builder.h"
#include "flow/description_layout.h"
#include "printing/document_header.h"
#include "printing/totals.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"
#include "support/e2e.h"

namespace orv::test {

// The official rules' checker, kept beside the repository (ORV_EINVOICE_CHECK
// names another).
inline std::string einvoiceChecker() {
  if (const char* c = std::getenv("ORV_EINVOICE_CHECK"); c && *c) return c;
  return ORV_TESTS_DIR "/../../shared/einvoice/check";
}

// A test that needs the checker skips where a clone stands without it; in CI
// the checker is always there, so its absence fails.
#define ORV_NEED_EINVOICE_CHECKER()                                                                  \
  do {                                                                                               \
    if (!std::filesystem::exists(::orv::test::einvoiceChecker())) {                                  \
      if (std::getenv("CI")) FAIL() << "no e-invoice checker at " << ::orv::test::einvoiceChecker(); \
      GTEST_SKIP() << "no e-invoice checker at " << ::orv::test::einvoiceChecker();                  \
    }                                                                                                \
  } while (0)

// A line as entered: text (UTF-8), quantity, unit answer text, price.
inline LineRecord pricedLine(const std::string& date, const std::string& text, double quantity, const std::string& unit,
                             double price) {
  const std::string description =
      describeLine(cp437(text.c_str()), formatAmount(quantity, 2), unit, formatAmount(price, 2));
  return {padRight(date, 10), description, padLeft(formatAmount(quantity * price, 2), 9)};
}

inline LineRecord textLine(const std::string& text, const std::string& date = "") {
  return {padRight(date, 10), describeLine(cp437(text.c_str()), "0.00", "   ", "0.00"), padLeft("0.00", 9)};
}

inline LineRecord deletedLine(const LineRecord& rec) { return {kDeletionMark, rec.description, rec.amount}; }

inline SellerData completeSeller() {
  SellerData s;
  s[SellerField::Name] = "Tischlerei Müller & Söhne GmbH";
  s[SellerField::Street] = "Hauptstraße 1";
  s[SellerField::Postcode] = "12345";
  s[SellerField::City] = "Musterstadt";
  s[SellerField::Country] = "";
  s[SellerField::VatId] = "DE123456789";
  s[SellerField::TaxNumber] = "12/345/67890";
  s[SellerField::Contact] = "Erika Müller";
  s[SellerField::Phone] = "+49 30 123456";
  s[SellerField::Email] = "rechnung@example.de";
  s[SellerField::Iban] = "DE89 3704 0044 0532 0130 00";
  s[SellerField::Bic] = "COBADEFFXXX";
  s[SellerField::AccountHolder] = "Tischlerei Müller";
  s[SellerField::ExemptionText] = "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG";
  return s;
}

// What the printing adds as it prints: the number, the VAT and the note's lines.
inline InvoiceSource asPrinted(InvoiceSource s, std::int32_t invoice_number = 42) {
  s.number = documentNumber(s.date, invoice_number);
  double net = 0;
  for (const auto& rec : s.records)
    if (rec.position != kDeletionMark) net += parseNumber(rec.amount);
  s.vat = vatAmount(net, s.vat_percent);
  double due = net + s.vat;
  for (double p : s.partial_payments) due -= p;
  s.note.lines.clear();
  if (s.note.printed) {
    s.note.lines.push_back(paymentNote(s.note.percent, s.note.days, due));
    if (s.note.percent != 0 && s.note.thirty_day_line) s.note.lines.push_back(thirtyDayLine());
  }
  return s;
}

// Not yet as printed: asPrinted after any change.
inline InvoiceSource simpleInvoice() {
  InvoiceSource src;
  src.records = {pricedLine("12.01.27", "Regal aus Eiche", 2, "Stk", 149.5)};
  src.date = "12.01.2027";
  src.customer_number = 17;
  src.name = cp437("Bäckerei Schulze");
  src.street = cp437("Lindenweg 5");
  src.plz_ort = "10115 Berlin";
  src.vat_percent = 19;
  src.dunning_delay_days = 14;
  src.seller = completeSeller();
  return src;
}

}  // namespace orv::test

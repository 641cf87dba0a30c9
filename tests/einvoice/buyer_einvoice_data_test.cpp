/*
 * Checks which e-invoice data of a customer is accepted and what it does to the invoice built from
 * it. One table sends ids to validLeitwegId; another sends a field, its value and a country to
 * buyerFieldError and compares the German refusal word for word. The last test passes whole data
 * sets through buildEInvoice, where a lacking or bad entry turns up as a reason in missing. Its
 * steps share one InvoiceSource, so what an early step changes still holds in the later ones.
 */
#include "einvoice/buyer_einvoice_data.h"

#include <gtest/gtest.h>

#include "einvoice_test_data.h"
#include "support/cases.h"

namespace orv::test {
namespace {

struct LeitwegCase {
  std::string id;
  bool valid;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the struct's
// namespace; a failure then shows the id instead of the struct's raw bytes.
void PrintTo(const LeitwegCase& c, std::ostream* os) { *os << c.id; }

// The check digits follow ISO 7064 MOD 97-10 with the hyphens left out: 99-92 gives 9992 = 103 *
// 97 + 1, and a remainder of 1 is valid. The rows from 9-12 on break the form instead; 31
// characters are one more than a fine address may have.
const LeitwegCase kLeitwegIds[] = {
    {"04011000-1234512345-06", true},   // coarse, fine and check digits
    {"04011000-1234512345-07", false},  // a check digit off by one
    {"04011000-1234512354-06", false},  // two digits swapped
    {"991-33333TEST-33", true},         // letters in the fine address count A = 10 ...
    {"991-33333test-33", true},         // ... in either case
    {"05315000-55", true},              // no fine address
    {"99-92", true},                    // the shortest coarse address
    {"9-12", false},                    // one digit is no coarse address
    {"1234567890123-12", false},        // thirteen digits neither
    {"04011000-" + std::string(31, '1') + "-06", false},
    {"04011000--06", false},
    {"04011000-12-34-06", false},
    {"04011000-1234512345-6", false},
    {"A4011000-1234512345-06", false},
};

class LeitwegId : public testing::TestWithParam<LeitwegCase> {};

TEST_P(LeitwegId, ChecksFormAndCheckDigits) { EXPECT_EQ(validLeitwegId(GetParam().id), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(Table, LeitwegId, testing::ValuesIn(kLeitwegIds),
                         [](const auto& info) { return caseName(info.param.id); });

// Only the VatId rows fill country, because the expected prefix depends on it: EL goes with GR,
// and an empty country is treated as DE.
struct FieldCase {
  BuyerField field;
  std::string value, country;
  std::string refusal;  // "" accepted
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << buyerFieldLabel(c.field) << " " << c.value; }

const FieldCase kFields[] = {
    {BuyerField::Reference, "04011000-1234512345-06", "", ""},
    {BuyerField::Reference, "04011000-1234512345-07", "", "Leitweg-ID: Prüfziffer stimmt nicht"},
    {BuyerField::Reference, "04011000-12-34-06", "", "Leitweg-ID: Form ungültig"},
    {BuyerField::Reference, "Bestellung 4711 vom 3.7.", "", ""},  // a buyer's own reference
    {BuyerField::Reference, "PO-2027-17", "", ""},
    {BuyerField::Reference, "a;b", "", "Leitweg-ID / Referenz: ohne Semikolon"},
    {BuyerField::Reference, std::string(71, 'x'), "", "Leitweg-ID / Referenz: höchstens 70 Zeichen"},
    {BuyerField::Email, "einkauf@example.de", "", ""},
    {BuyerField::Email, "einkauf.example.de", "", "E-Mail: ohne @"},
    {BuyerField::Format, "x", "", ""},
    {BuyerField::Format, "XRechnung", "", ""},
    {BuyerField::Format, "ZUGFeRD", "", ""},
    {BuyerField::Format, "PDF", "", "Format: Z (ZUGFeRD) oder X (XRechnung)"},
    {BuyerField::Country, "ch", "", ""},
    {BuyerField::Country, "XX", "", "Land: zwei Buchstaben (z.B. AT)"},
    {BuyerField::VatId, "DE123456789", "", ""},  // no country: DE
    {BuyerField::VatId, "ATU12345678", "", "USt-IdNr.: beginnt mit DE"},
    {BuyerField::VatId, "atu 1234 5678", "AT", ""},
    {BuyerField::VatId, "EL123456789", "GR", ""},
    {BuyerField::VatId, "DE1", "DE", "USt-IdNr.: zwei Buchstaben und 2 bis 13 Zeichen"},
    {BuyerField::VatId, "", "AT", ""},
};

class BuyerFieldRule : public testing::TestWithParam<FieldCase> {};

TEST_P(BuyerFieldRule, AcceptsOrNamesTheField) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(buyerFieldError(c.field, c.value, c.country), c.refusal);
}

// GoogleTest needs unique names within a suite; the index keeps rows apart even if caseName turned
// two of them into the same text.
INSTANTIATE_TEST_SUITE_P(Table, BuyerFieldRule, testing::ValuesIn(kFields), [](const auto& info) {
  return caseName(buyerFieldLabel(info.param.field) + "_" + info.param.value + "_" + info.param.country) + "_" +
         std::to_string(info.index);
});

TEST(BuyerEInvoiceData, TheCustomersCountryWinsAndXRechnungNamesWhatItLacks) {
  InvoiceSource src = asPrinted(simpleInvoice());
  src.buyer_data = {"", "", EInvoiceFormat::XRechnung, "ch", "CHE123456789"};
  // Stays empty for all three builds: the two for XRechnung report the phone, the one for ZUGFeRD
  // does not.
  src.seller[SellerField::Phone] = "";
  EInvoiceBuild b = buildEInvoice(src);
  EXPECT_EQ(b.invoice.guideline, EInvoiceGuideline::XRechnung);
  EXPECT_EQ(b.invoice.buyer.address.country, "CH");
  EXPECT_EQ(b.invoice.buyer.vat_id, "CHE123456789");
  EXPECT_EQ(b.missing, "Leitweg-ID fehlt|E-Mail des Kunden fehlt|Telefon fehlt");

  // Reference and e-mail are now filled but fail their checks (07 instead of 06, no @), so their
  // reasons change from "fehlt" to "ungültig".
  src.buyer_data = {"04011000-1234512345-07", "einkauf", EInvoiceFormat::XRechnung, "", ""};
  EXPECT_EQ(buildEInvoice(src).missing, "Leitweg-ID ungültig|E-Mail des Kunden ungültig|Telefon fehlt");

  src.buyer_data = {"Auftrag 9", "a@b.de", EInvoiceFormat::Zugferd, "", ""};
  b = buildEInvoice(src);
  EXPECT_EQ(b.missing, "");
  EXPECT_EQ(b.invoice.guideline, EInvoiceGuideline::En16931);
  EXPECT_EQ(b.invoice.buyer_reference, "Auftrag 9");
  EXPECT_EQ(b.invoice.buyer.email, "a@b.de");
  EXPECT_EQ(b.invoice.buyer.address.country, "DE");
}

}  // namespace
}  // namespace orv::test

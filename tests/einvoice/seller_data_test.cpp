/*
 * Checks the seller's details from single fields to the stored file. sellerFieldError judges one
 * value, parseSellerData and formatSellerData turn the fields into lines and back, and
 * readSellerData and writeSellerData do the same through the data drive of a FakePlatform.
 * missingSellerData then says what stands in the way of an e-invoice at a given VAT rate. Damaged
 * or absent input shows up as empty fields, not as an error, so the missing-data texts are where a
 * user would learn of it.
 */
#include "einvoice/seller_data.h"

#include <gtest/gtest.h>

#include "einvoice_test_data.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Taking the array by reference keeps its length, so NUL bytes inside the literal survive; N - 1
// drops the closing NUL. Building a string from a plain pointer would stop at the first NUL.
template <std::size_t N>
std::string bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

struct RuleCase {
  SellerField field;
  std::string value;
  bool accepted;
};

// The rows sit on both sides of each limit: 2 to 13 characters after the VAT id's country letters,
// and 70 characters for a name. An IBAN must pass its mod-97 check, so DE88 instead of DE89 is
// refused, but blanks and small letters are fine. The last two rows hold a control character and
// bytes that are not valid UTF-8.
const RuleCase kRules[] = {
    {SellerField::Country, "DE", true},
    {SellerField::Country, "at", true},
    {SellerField::Country, "D", false},
    {SellerField::Country, "DEU", false},
    {SellerField::Country, "D1", false},
    {SellerField::Country, "XX", false},  // two letters, but no country
    {SellerField::Country, "", true},     // empty means DE
    {SellerField::VatId, "DE123456789", true},
    {SellerField::VatId, "ATU12345678", true},
    {SellerField::VatId, "DE12", true},
    {SellerField::VatId, "DE1", false},
    {SellerField::VatId, "DE12345678901234", false},  // 14 after the letters
    {SellerField::VatId, "DE1234567890123", true},    // 13 after the letters
    {SellerField::VatId, "123456789", false},
    {SellerField::VatId, "DE 123456789", false},
    {SellerField::VatId, "XX123456789", false},  // no country's prefix
    {SellerField::VatId, "EL123456789", true},   // Greece's
    {SellerField::Iban, "DE89370400440532013000", true},
    {SellerField::Iban, "DE89 3704 0044 0532 0130 00", true},
    {SellerField::Iban, "de89370400440532013000", true},
    {SellerField::Iban, "DE88370400440532013000", false},  // check digits off by one
    {SellerField::Iban, "DE89370400440532013001", false},
    {SellerField::Iban, "GB82WEST12345698765432", true},
    {SellerField::Iban, "DE89-3704", false},
    {SellerField::Iban, "", true},
    {SellerField::Email, "info@example.de", true},
    {SellerField::Email, "info.example.de", false},
    {SellerField::Email, "", true},
    {SellerField::Name, std::string(70, 'x'), true},
    {SellerField::Name, std::string(71, 'x'), false},
    {SellerField::Name,
     [] {
       // 70 times "ü" is 140 bytes in UTF-8, which a limit counted in bytes would refuse.
       std::string s;
       for (int i = 0; i < 70; ++i) s += "ü";
       return s;
     }(),
     true},  // characters, not bytes
    {SellerField::ExemptionText, "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG", true},
    {SellerField::Street, "Haupt\x01straße", false},
    {SellerField::Street, "Haupt\xFFstra\xC3", false},
};

TEST(SellerFields, RefuseWhatAnEInvoiceCannotCarry) {
  for (const auto& c : kRules) {
    std::string error = sellerFieldError(c.field, c.value);
    // The error text is the verdict: empty means accepted.
    EXPECT_EQ(error.empty(), c.accepted) << sellerFieldLabel(c.field) << " '" << c.value << "': " << error;
    if (!c.accepted) {
      EXPECT_EQ(error.rfind(sellerFieldLabel(c.field), 0), std::string::size_type{0}) << error;  // names the field
    }
  }
}

TEST(SellerFile, ReadsFourteenCrLfLinesAndTreatsDamageAsMissingFields) {
  const SellerData full = completeSeller();
  EXPECT_EQ(parseSellerData(formatSellerData(full)).fields, full.fields);

  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> expected;  // the first fields; the rest empty
  };
  const std::string mb_line(1 << 20, 'A');
  // Damage costs different amounts. A line with binary bytes loses its own field and the next one
  // is still read, but after the 1 MB line "Ort" is lost as well. The literal after the byte order
  // mark is split because the F of "Firma" would otherwise be read as a further hex digit.
  const Case cases[] = {
      {"missing file", "", {}},
      {"line feeds only, a byte order mark",
       "\xEF\xBB\xBF"
       "Firma\nStr. 1\n",
       {"Firma", "Str. 1"}},
      {"too few lines", "Firma\r\nStr. 1\r\n12345", {"Firma", "Str. 1", "12345"}},
      {"binary bytes in one line", bytes("Firma\r\n\x00\x01\xFE\xFF\r\n12345\r\n"), {"Firma", "", "12345"}},
      {"a 1 MB line", "Firma\r\n" + mb_line + "\r\nOrt\r\n", {"Firma", ""}},
      {"a 1 MB first line", mb_line, {}},
      {"blanks around a field", "  Firma  \r\n", {"Firma"}},
  };
  for (const auto& c : cases) {
    SellerData d = parseSellerData(c.bytes);
    // Goes through all the fields, so those beyond the expected list must be empty and not merely
    // unmentioned.
    for (std::size_t i = 0; i < d.fields.size(); ++i)
      EXPECT_EQ(d.fields[i], i < c.expected.size() ? c.expected[i] : "") << c.what << ", line " << i + 1;
  }
}

TEST(SellerFile, IsWrittenWholeAndReadBackFromTheDataDrive) {
  FakePlatform fp;
  // Reads before anything is written, so an absent file has to give the same as empty fields.
  EXPECT_EQ(readSellerData().fields, SellerData{}.fields);  // no file: all empty
  SellerData d = completeSeller();
  writeSellerData(d);
  EXPECT_EQ(fp.readHost("ERECH.RDM"), formatSellerData(d));
  // 34 bytes: 30 characters, two more for the umlauts, which take two bytes each in UTF-8, and the
  // CR LF.
  EXPECT_EQ(formatSellerData(d).substr(0, 34), "Tischlerei Müller & Söhne GmbH\r\n");
  EXPECT_EQ(readSellerData().fields, d.fields);
  // The length is given because the text begins with a NUL and would otherwise be empty.
  fp.writeHost("ERECH.RDM", std::string("\x00\x01\x02", 3));
  EXPECT_EQ(readSellerData().fields, SellerData{}.fields);
}

TEST(SellerData, SaysWhatKeepsAnEInvoiceFromBeingWritten) {
  struct Case {
    std::function<void(SellerData&)> change;
    int vat_percent;
    std::string missing;
  };
  // Messages are joined with "|", and the empty seller shows the cut: three are named and the rest
  // become "und weitere Angaben". The exemption text is asked for at 0 percent but not at 19. A
  // field that is filled but wrong is reported as "ungültig", not as missing.
  const Case cases[] = {
      {[](SellerData&) {}, 19, ""},
      {[](SellerData& s) { s[SellerField::Country] = ""; }, 19, ""},
      {[](SellerData& s) { s[SellerField::VatId] = ""; }, 19, ""},
      {[](SellerData& s) { s[SellerField::TaxNumber] = ""; }, 19, ""},
      {[](SellerData& s) { s[SellerField::VatId] = s[SellerField::TaxNumber] = ""; }, 19,
       "USt-IdNr. oder Steuernummer fehlt"},
      {[](SellerData& s) { s[SellerField::Street] = ""; }, 7, "Straße fehlt"},
      {[](SellerData& s) { s[SellerField::Postcode] = s[SellerField::City] = ""; }, 19, "PLZ fehlt|Ort fehlt"},
      {[](SellerData& s) { s[SellerField::ExemptionText] = ""; }, 19, ""},
      {[](SellerData& s) { s[SellerField::ExemptionText] = ""; }, 0, "Text bei 0 % Umsatzsteuer fehlt"},
      {[](SellerData& s) { s[SellerField::Iban] = "DE00370400440532013000"; }, 19, "IBAN ungültig"},
      {[](SellerData& s) { s[SellerField::Country] = "Deutschland"; }, 19, "Land ungültig"},
      {[](SellerData& s) { s = SellerData{}; }, 19, "Firmenname fehlt|Straße fehlt|PLZ fehlt|und weitere Angaben"},
  };
  for (const auto& c : cases) {
    // Each case starts from complete data, so what is reported comes from its own change.
    SellerData s = completeSeller();
    c.change(s);
    EXPECT_EQ(missingSellerData(s, c.vat_percent), c.missing);
  }
}

}  // namespace
}  // namespace orv::test

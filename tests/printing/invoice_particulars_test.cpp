/*
 * Checks the wording of the invoice particulars piece by piece, without printing: seller data in
 * UTF-8 or dates go in, and lines in the printer's code page come out. The functions take their
 * values as arguments, so the tests need no files and no order. Several checks empty a field to
 * show that its label disappears with it.
 */
#include "printing/invoice_particulars.h"

#include <gtest/gtest.h>

#include "../einvoice/einvoice_test_data.h"

namespace orv::test {
namespace {

// A sign that cannot be printed gives one ? whatever its length: the three UTF-8 bytes of the euro
// sign become a single one.
TEST(InvoiceParticulars, PrinterTextOfSellerData) {
  EXPECT_EQ(printerText("Müller & Söhne"), cp437("Müller & Söhne"));
  EXPECT_EQ(printerText("gemäß § 19 UStG"), cp437("gemäß Par. 19 UStG"));
  EXPECT_EQ(printerText("5 €, \t"), "5 ?, ?");
}

TEST(InvoiceParticulars, SellerBlock) {
  SellerData s = completeSeller();
  EXPECT_EQ(sellerBlockLines(s),
            (std::vector<std::string>{cp437("Tischlerei Müller & Söhne GmbH, Hauptstraße 1, 12345 Musterstadt"),
                                      "USt-IdNr.: DE123456789   Steuernummer: 12/345/67890",
                                      "IBAN: DE89 3704 0044 0532 0130 00   BIC: COBADEFFXXX"}));
  // Only a tax number, no BIC, abroad, and a name too long to share its line.
  s[SellerField::VatId] = "";
  s[SellerField::Bic] = "";
  s[SellerField::Country] = "AT";
  // Name and address together would take 60 + 2 + 35 = 97 characters, while the 64 of the complete
  // block above fit on one line.
  s[SellerField::Name] = std::string(60, 'N');
  EXPECT_EQ(sellerBlockLines(s),
            (std::vector<std::string>{std::string(60, 'N'), cp437("Hauptstraße 1, AT-12345 Musterstadt"),
                                      "Steuernummer: 12/345/67890", "IBAN: DE89 3704 0044 0532 0130 00"}));
  EXPECT_TRUE(sellerBlockLines(SellerData{}).empty());
}

TEST(InvoiceParticulars, ExemptionText) {
  EXPECT_EQ(exemptionLines("Steuerfrei nach § 4 Nr. 1a UStG"),
            (std::vector<std::string>{std::string(13, ' ') + "Steuerfrei nach Par. 4 Nr. 1a UStG"}));
  // 66 characters here, 69 once the section sign has become "Par.". The indent of 13 would make
  // 82, beyond the 79 of a line, so the text starts in column 1.
  const std::string sixty_nine = "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG";
  EXPECT_EQ(exemptionLines(sixty_nine), (std::vector<std::string>{printerText(sixty_nine)}));
  // 75 characters as written, but 123 after the 16 signs are replaced, so the length has to be
  // taken after the conversion.
  const std::string signs = "§ 1 § 2 § 3 § 4 § 5 § 6 § 7 § 8 § 9 § 10 § 11 § 12 § 13 § 14 § 15 § 16 ende";
  const auto lines = exemptionLines(signs);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LE(lines[0].size(), 79u);
  EXPECT_EQ(lines[0] + " " + lines[1], printerText(signs));
  EXPECT_TRUE(exemptionLines("   ").empty());
}

TEST(InvoiceParticulars, DeliveryAndDueLines) {
  // A single date is dropped only if every line already carries it; a period prints even with both
  // flags set.
  DeliveryDates one{{1995, 7, 3}, {1995, 7, 3}, true, true};
  EXPECT_EQ(deliveryLine(one), "");
  one.every_line_dated = false;
  EXPECT_EQ(deliveryLine(one), "Leistungsdatum: 03.07.1995");
  const DeliveryDates none{{1995, 7, 14}, {1995, 7, 14}, false, true};
  EXPECT_EQ(deliveryLine(none), "Leistungsdatum: 14.07.1995");
  const DeliveryDates period{{1995, 2, 1}, {1995, 2, 27}, true, true};
  EXPECT_EQ(deliveryLine(period), "Leistungszeitraum von 01.02.1995 bis 27.02.1995");
  EXPECT_EQ(dueLine({2027, 4, 3}), "Zahlbar bis 03.04.2027");
}

TEST(InvoiceParticulars, LetterheadOfTheSeller) {
  // The 30 characters of the name are cut at 20. The two left fields are filled up with blanks
  // behind the text, the other three with blanks before it.
  const Letterhead l = letterheadOfSeller(completeSeller());
  EXPECT_EQ(l[0], cp437("Tischlerei Müller & "));
  EXPECT_EQ(l[1], cp437("Erika Müller        "));
  EXPECT_EQ(l[2], cp437("       Hauptstraße 1"));
  EXPECT_EQ(l[3], padLeft("12345 Musterstadt", 30));
  EXPECT_EQ(l[4], padLeft("Tel. +49 30 123456", 20));
  EXPECT_NE(installationLetterhead(), l);
}

}  // namespace
}  // namespace orv::test

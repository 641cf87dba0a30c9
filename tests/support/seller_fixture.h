#pragma once
// Complete seller data for C:\FK\ERECH.RDM (UTF-8, CR LF), as the e-invoice
// walks write it; only the text for invoices without VAT differs among them.
#include <string>

namespace orv::test {

inline std::string sellerData(
    const std::string& exemption = "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG") {
  return "Tischlerei Müller & Söhne GmbH\r\nHauptstraße 1\r\n12345\r\nMusterstadt\r\n\r\nDE123456789\r\n"
         "12/345/67890\r\nErika Müller\r\n+49 30 123456\r\nrechnung@example.de\r\nDE89 3704 0044 0532 0130 00\r\n"
         "COBADEFFXXX\r\nTischlerei Müller\r\n" +
         exemption + "\r\n";
}

}  // namespace orv::test

#pragma once
// A session of three invoices, the reprint of the first and an offer, with
// e-invoicing on: what the register must hold after it.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "../customers/customer_test_data.h"
#include "../printing/document_keys.h"
#include "flow/invoice_register.h"
#include "support/e2e.h"

namespace orv {
// The record as the register file writes it, for readable failures.
inline void PrintTo(const IssuedInvoice& r, std::ostream* os) { *os << "\n" << registerRecord(r); }
inline void PrintTo(const IssuedLine& l, std::ostream* os) {
  IssuedInvoice r;
  r.lines = {l};
  const std::string rec = registerRecord(r);
  const auto at = rec.find("Zeile\t");
  *os << rec.substr(at, rec.find('\n', at) - at);
}
}  // namespace orv

namespace orv::test::register_session {

inline const char* const kSeller =
    "Tischlerei Müller & Söhne GmbH\r\nHauptstraße 1\r\n12345\r\nMusterstadt\r\n\r\nDE123456789\r\n"
    "12/345/67890\r\nErika Müller\r\n+49 30 123456\r\nrechnung@example.de\r\nDE89 3704 0044 0532 0130 00\r\n"
    "COBADEFFXXX\r\nTischlerei Müller\r\nKein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG\r\n";

inline void prepare(E2E& e) {
  customer_data::installFive(e);
  e.writeFk("MWST", "3\r\n14\r\n19\r\n27\r\n5\r\n");
  e.writeFk("ERECH.RDM", kSeller);
}

// The lines of the first invoice: digits, points and commas in the texts.
inline std::string firstLines() {
  return lineKeys({"01.03.95", "Schraube 4.50 x 3,5", "12", "1", "0,25"}) + lineKeys({"", "Nur Text 1,5", "", "", ""}) +
         lineKeys({"KW 10", "Brett 2,5 m", "1,5", "2", "19,9"}) +
         lineKeys({"", std::string(23, 'x') + " Nr. 12", "1000", "3", "1,5"});
}

// From the help mode: printed without the letterhead; no partial payment
// unless one is given; KAZ 14 days; not saved or saved as R_<name>.
inline std::string printAndEnd(const std::string& payment, const std::string& saved_as) {
  std::string keys = "2" + pickButton(1);
  keys +=
      payment.empty() ? pickButton(2, 2) : pickButton(1, 2) + "01.07.1995{RET}" + payment + "{RET}" + pickButton(2, 2);
  keys += pickButton(1) + pickButton(5, 0) + pickButton(3, 0);
  keys += saved_as.empty() ? pickButton(1) : pickButton(2) + pickButton(2) + saved_as + "{RET}";
  return keys;
}

inline std::string keys() {
  std::string k;
  // Customer 3, PLUS 1: 95-00001, saved as R_A1.
  k += "r3{RET}{RET}" + firstLines() + "-{RET}" + printAndEnd("", "A1");
  // Customer 1: 95-00002, with a partial payment.
  k +=
      "r1{RET}{RET}" + lineKeys({"02.07.95", "Montage; Teil | 2", "2", "6", "45,5"}) + "-{RET}" + printAndEnd("10", "");
  // A typed address: 95-00003.
  k += documentKeys('r', lineKeys({"", "Beratung", "1", "6", "80"})) + printAndEnd("", "");
  // R_A1 loaded and printed again for customer 3 with its number (NEU 1).
  k += "l{TAB}{DOWN}{RET}11{RIGHT}{RET}3{RET}" + pickButton(1, 2) + "1{RET}" + printAndEnd("", "");
  // An offer: not in the register.
  k += documentKeys('a', lineKeys({"1", "Angebotsposten", "1", "1", "10"})) + "2" + pickButton(1) + pickButton(1) +
       pickButton(2) + pickButton(1);
  return k + "q";
}

// Every value of an element in an XML text, in order.
inline std::vector<std::string> xmlValues(const std::string& xml, const std::string& element) {
  std::vector<std::string> out;
  std::regex re("<" + element + "(?: [^>]*)?>([^<]*)</" + element + ">");
  for (std::sregex_iterator it(xml.begin(), xml.end(), re), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

// The e-invoice files written to a folder, by name.
inline std::vector<std::string> xmlFiles(const std::string& dir) {
  std::vector<std::string> out;
  if (!std::filesystem::is_directory(dir)) return out;
  for (auto& f : std::filesystem::directory_iterator(dir))
    if (f.path().extension() == ".xml") out.push_back(f.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs a session with e-invoicing on (EUR), the XML files into root/xml.
inline int runWithEInvoicing(E2E& e, const std::string& keys) {
  return e.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR", "--einvoice", e.root() + "/xml"});
}

inline std::string allScreens(const E2E& e) {
  std::string out;
  for (const auto& s : e.snaps) out += s.all() + "\n----\n";
  return out;
}

inline std::vector<IssuedLine> firstInvoiceLines() {
  return {{"01.03.95", "Schraube 4.50 x 3,5", true, 1200, "Stk", 25, 300},
          {"", "Nur Text 1,5", false, 0, "", 0, 0},
          {"KW 10", "Brett 2,5 m", true, 150, "lfm", 1990, 2985},
          {"", std::string(23, 'x') + " Nr. 12", true, 100000, "qm.", 150, 150000}};
}

}  // namespace orv::test::register_session

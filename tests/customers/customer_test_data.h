#pragma once
// Customer files for the tests: records built field by field, in code page 437.
#include <string>
#include <vector>

#include "support/e2e.h"

namespace orv::test::customer_data {

inline std::string pad(const std::string& cp437_text, std::size_t width) {
  std::string s = cp437_text.substr(0, width);
  return s + std::string(width - s.size(), ' ');
}

// One stored customer: the four address fields, then 46 bytes of statistics.
inline std::string record(const std::string& anrede, const std::string& name, const std::string& strasse,
                          const std::string& plz_ort, const std::string& statistics) {
  return pad(cp437(anrede), 10) + pad(cp437(name), 28) + pad(cp437(strasse), 28) + pad(cp437(plz_ort), 34) +
         pad(statistics, 46);
}

// The seven fields after the address: reserved 15 and 2, turnover 10,
// reminders, documents and offers 3 each, last document date 10.
inline std::string statistics(const char* r1, const char* r2, const char* turnover, const char* reminders,
                              const char* documents, const char* offers, const char* date) {
  return pad(r1, 15) + pad(r2, 2) + pad(turnover, 10) + pad(reminders, 3) + pad(documents, 3) + pad(offers, 3) +
         pad(date, 10);
}

// Five customers, most with every statistics field filled.
inline std::vector<std::string> fiveCustomers() {
  return {
      record("Herrn", "Karl Meier", "Hauptstr. 1", "12345 Berlin",
             statistics("RESERVED-ONE-15", "R2", "1234.5", "2", "7", "3", "01.02.1994")),
      record("Frau", "Erika Müller", "Lindenweg 22", "80331 München",
             statistics("frei gelassen", "xy", "99.9", "0", "12", "1", "15.06.1995")),
      record("Firma", "Schulz & Söhne GmbH", "Am Markt 3", "50667 Köln",
             statistics("", "", "5", "", "1", "1", "03.03.1995")),
      record("Herrn Dr.", "Peter Weiß", "Große Str. 17", "20095 Hamburg",
             statistics("", "", "12", "4", "2", "2", "30.12.1994")),
      record("Familie", "Özdemir", "Bahnhofstraße 5a", "01067 Dresden", ""),
  };
}

inline std::string customerFile(const std::vector<std::string>& records) {
  std::string bytes(146, ' ');
  for (auto& r : records) bytes += r;
  return bytes;
}

inline void installFive(E2E& e) {
  e.writeFk("KARTEI.RDM", customerFile(fiveCustomers()));
  e.writeFk("ADN", "5\r\n");
}

}  // namespace orv::test::customer_data

#pragma once
// A DM installation for the conversion tests: two open items and a free slot,
// two saved documents, the fee 10 DM; and the same files as they are after
// the conversion (1 EUR = 1,95583 DM), worked out by hand.
#include <map>
#include <string>

#include "../dunning/dunning_test_data.h"
#include "../printing/document_keys.h"

namespace orv::test {

using DataFiles = std::map<std::string, std::string>;

inline std::string pricedLine(const std::string& pos, const std::string& text, const std::string& quantity,
                              const std::string& unit, const std::string& price, const std::string& amount) {
  return lineRecord(pos, padTo(text, 30) + padTo(quantity, 7, true) + " " + padTo(unit, 3) + padTo(price, 8, true) + " ",
                    amount);
}

inline DataFiles dmFiles(bool converted) {
  auto pick = [&](const char* dm, const char* eur) { return std::string(converted ? eur : dm); };
  DataFiles f;
  f["MWST"] = "3\r\n14\r\n19\r\n27\r\n" + pick("10", "5") + "\r\n";
  f["MAHN.RDM"] = dunningFile({slotBytes("01.03.1995", 40, pick("3379.60", "1727.96"), 1, 0), freeSlotBytes(),
                               slotBytes("02.04.1995", 41, pick("-59.50", "-30.42"), 2, 1)});
  f["R_ALT.RDX"] = std::string(69, ' ') + pricedLine("1.", "Posten 1", "1.00", "Stk", pick("1.50", "0.77"), pick("1.50", "0.77")) +
                   lineRecord("", "Nur Text", "0.00") +
                   pricedLine("2.", "Fliesen", "12.50", "qm.", pick("1234.56", "631.22"), pick("15432.00", "7890.26")) +
                   lineRecord("----------", "", "0.00");
  f["A_NEU.RDX"] = std::string(69, ' ') + pricedLine("1", "Montage", "10.00", "Std", pick("45.50", "23.26"), pick("455.00", "232.64")) +
                   lineRecord("----------", "", "0.00");
  return f;
}

}  // namespace orv::test

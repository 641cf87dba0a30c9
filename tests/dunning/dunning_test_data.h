#pragma once
// Dunning and customer file bytes for tests, built here from the file layouts
// so that the tests do not depend on the code that writes them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace orv::test {

inline std::string littleEndian(std::uint32_t v, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFFu);
  return out;
}

inline std::string padTo(const std::string& s, std::size_t width, bool right_align = false) {
  if (s.size() >= width) return s.substr(0, width);
  std::string blanks(width - s.size(), ' ');
  return right_align ? blanks + s : s + blanks;
}

// One 31-byte slot: date, invoice number, copy byte, amount (right-aligned),
// customer number, copy byte, dunning count.
inline std::string slotBytes(const std::string& date, std::int32_t invoice, const std::string& amount,
                             std::int32_t customer, std::uint16_t count) {
  return padTo(date, 10) + littleEndian(static_cast<std::uint32_t>(invoice), 4) +
         littleEndian(static_cast<std::uint32_t>(customer) & 0xFF, 1) + padTo(amount, 9, true) +
         littleEndian(static_cast<std::uint32_t>(customer), 4) + littleEndian(count & 0xFF, 1) + littleEndian(count, 2);
}

inline std::string freeSlotBytes() {
  return "--.--.----" + std::string(4, '\0') + '\0' + "------,--" + std::string(7, '\0');
}

// Slot 0 (never used) and then the slots from 1 on.
inline std::string dunningFile(const std::vector<std::string>& slots) {
  std::string bytes(31, ' ');
  for (const auto& s : slots) bytes += s;
  return bytes;
}

inline std::string slotOf(const std::string& file, int n) { return file.substr(static_cast<std::size_t>(31 * n), 31); }

// A customer record of 146 bytes with the address and the reminder count.
inline std::string customerBytes(const std::string& anrede, const std::string& name, const std::string& strasse,
                                 const std::string& plz_ort, const std::string& reminders = "") {
  return padTo(anrede, 10) + padTo(name, 28) + padTo(strasse, 28) + padTo(plz_ort, 34) + std::string(15, ' ') +
         std::string(2, ' ') + std::string(10, ' ') + padTo(reminders, 3) + std::string(3, ' ') + std::string(3, ' ') +
         std::string(10, ' ');
}

inline std::string customerFile(const std::vector<std::string>& records) {
  std::string bytes(146, ' ');
  for (const auto& r : records) bytes += r;
  return bytes;
}

// Three customers; customer 3 is reminded, with two reminders counted so far.
inline void installThreeCustomers(E2E& e) {
  e.writeFk(
      "KARTEI.RDM",
      customerFile({customerBytes("Firma", "Eins GmbH", "Weg 1", "11111 Eins"),
                    customerBytes("Herrn", "Zwei", "Weg 2", "22222 Zwei"),
                    customerBytes("Frau", "Erika Mustermann", cp437("Hauptstraße 3"), "33333 Musterstadt", "2")}));
  e.writeFk("ADN", "3\r\n");
}

}  // namespace orv::test

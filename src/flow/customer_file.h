#pragma once
// The customer file c:\fk\kartei.rdm (146-byte records, record n = customer n)
// and its address counter file C:\FK\ADN.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kCustomerFile = "c:\\fk\\kartei.rdm";
inline constexpr const char* kAddressCounterFile = "C:\\FK\\ADN";
inline constexpr int kCustomerRecordLen = 146;
// No customer record is written beyond this one: a number near the 32-bit end
// would make a file of hundreds of gigabytes, almost all of it a hole.
inline constexpr std::int32_t kMaxCustomerNumber = 100000;

// Eleven text fields, code page 437, blank padded to their widths.
struct CustomerRecord {
  std::string anrede;     // 10, offset 0
  std::string name;       // 28, offset 10
  std::string strasse;    // 28, offset 38
  std::string plz_ort;    // 34, offset 66
  std::string reserved1;  // 15, offset 100
  std::string reserved2;  // 2, offset 115
  std::string turnover;   // 10, offset 117, number text
  std::string reminders;  // 3, offset 127
  std::string documents;  // 3, offset 130
  std::string offers;     // 3, offset 133
  std::string last_date;  // 10, offset 136, dd.mm.yyyy
};

std::int32_t readAddressCount();
// Reads record n; fails when it lies beyond the end of the file.
CustomerRecord readCustomer(std::int32_t n);
// Writes the four address fields of record n, keeping the others of an existing
// record; raises the counter when n is above it.
void storeAddress(std::int32_t n, const std::string& anrede, const std::string& name, const std::string& strasse,
                  const std::string& plz_ort);
// Statistics after a printed document; nothing happens for n < 1.
void recordDocument(std::int32_t n, double total);
void countOffer(std::int32_t n);
void countReminder(std::int32_t n);

// Does the name field (all 28 characters, trailing blanks included) contain
// `text`, byte for byte? An empty text matches nothing.
bool nameMatches(const CustomerRecord& record, const std::string& text);
// The first customer from `from` on whose name matches, looking at most up to
// customer `last`; 0 when the file ends (or cannot be read) before one is found.
// The record found is left in `found`.
std::int32_t scanForName(const std::string& text, std::int32_t from, std::int32_t last, CustomerRecord& found);

// The 146 record bytes of a record and back (fields cut or padded to their widths).
std::string customerRecordBytes(const CustomerRecord& record);
CustomerRecord customerRecordFromBytes(const std::string& bytes);

}  // namespace orv

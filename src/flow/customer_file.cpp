#include "flow/customer_file.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/files.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr std::array<int, 11> kWidths = {10, 28, 28, 34, 15, 2, 10, 3, 3, 3, 10};
constexpr std::size_t kNameField = 1;

std::array<std::string*, 11> fieldsOf(CustomerRecord& r) {
  return {&r.anrede,   &r.name,      &r.strasse,   &r.plz_ort, &r.reserved1, &r.reserved2,
          &r.turnover, &r.reminders, &r.documents, &r.offers,  &r.last_date};
}

RecordFile openCustomerFile() {
  static const std::vector<FieldSpec> specs = [] {
    std::vector<FieldSpec> v;
    for (int w : kWidths) v.push_back({w});
    return v;
  }();
  return RecordFile(kCustomerFile, kCustomerRecordLen, specs);
}

CustomerRecord recordFromChannel(int ch) {
  CustomerRecord r;
  auto f = fieldsOf(r);
  for (int i = 0; i < 11; ++i) *f[static_cast<std::size_t>(i)] = field(ch, i);
  return r;
}

void recordToChannel(int ch, CustomerRecord& r) {
  auto f = fieldsOf(r);
  for (int i = 0; i < 11; ++i) setLeft(ch, i, *f[static_cast<std::size_t>(i)]);
}

// Read, change one or more fields, write back whole; customer 0 is no stored
// customer, so it never touches the file.
void updateStatistics(std::int32_t n, const std::function<void(CustomerRecord&)>& change) {
  if (n < 1) return;
  RecordFile file = openCustomerFile();
  const int ch = file.channel();
  getRecord(ch, n);
  CustomerRecord r = recordFromChannel(ch);
  change(r);
  recordToChannel(ch, r);
  putRecord(ch, n);
}

// A count field plus one; blanks read as 0, and the result is cut to the
// field width when it no longer fits (1000 is kept as "100").
std::string plusOne(const std::string& count) { return numberText(parseNumber(count) + 1); }

}  // namespace

std::int32_t readAddressCount() {
  std::int32_t count = readCounterFile(kAddressCounterFile);
  // A negative count is no count the program ever writes: the file is damaged.
  if (count < 0) fail("address counter damaged");
  return count;
}

CustomerRecord readCustomer(std::int32_t n) {
  // Record 0 is the unused first slot of the file, never a customer.
  if (n < 1) fail("no customer number");
  RecordFile file = openCustomerFile();
  getRecord(file.channel(), n);
  return recordFromChannel(file.channel());
}

void storeAddress(std::int32_t n, const std::string& anrede, const std::string& name, const std::string& strasse,
                  const std::string& plz_ort) {
  std::int32_t count = readAddressCount();
  // New customers get the next number only, so the file never has gaps.
  if (n < 1 || n > static_cast<std::int64_t>(count) + 1) fail("no customer number");
  if (n > kMaxCustomerNumber) fail("customer file full");
  {
    RecordFile file = openCustomerFile();
    const int ch = file.channel();
    CustomerRecord r;  // a new customer: blank statistics
    if (n <= count) {
      getRecord(ch, n);
      r = recordFromChannel(ch);
    }
    r.anrede = anrede;
    r.name = name;
    r.strasse = strasse;
    r.plz_ort = plz_ort;
    recordToChannel(ch, r);
    putRecord(ch, n);
  }
  if (n > count) {
    int ch = freeChannel();
    openFile(FileMode::Output, ch, kAddressCounterFile);
    writeInteger(ch, n);
    closeFile(ch);
  }
}

void recordDocument(std::int32_t n, double total) {
  updateStatistics(n, [&](CustomerRecord& r) {
    r.documents = plusOne(r.documents);
    r.turnover = numberText(parseNumber(r.turnover) + total);
    r.last_date = dateText();
  });
}

void countOffer(std::int32_t n) {
  updateStatistics(n, [](CustomerRecord& r) { r.offers = plusOne(r.offers); });
}

void countReminder(std::int32_t n) {
  updateStatistics(n, [](CustomerRecord& r) { r.reminders = plusOne(r.reminders); });
}

bool nameMatches(const CustomerRecord& record, const std::string& text) {
  return findText(padRight(record.name, kWidths[kNameField]), text) > 0;
}

std::int32_t scanForName(const std::string& text, std::int32_t from, std::int32_t last, CustomerRecord& found) {
  for (std::int32_t n = std::max(from, 1); n <= last; ++n) {
    CustomerRecord r;
    try {
      r = readCustomer(n);
    } catch (const Failure&) {
      return 0;  // the end of the file ends the search
    }
    if (nameMatches(r, text)) {
      found = r;
      return n;
    }
  }
  return 0;
}

std::string customerRecordBytes(const CustomerRecord& record) {
  CustomerRecord r = record;
  auto f = fieldsOf(r);
  std::string bytes;
  for (std::size_t i = 0; i < f.size(); ++i) bytes += padRight(*f[i], kWidths[i]);
  return bytes;
}

CustomerRecord customerRecordFromBytes(const std::string& bytes) {
  CustomerRecord r;
  auto f = fieldsOf(r);
  std::string b = padRight(bytes, kCustomerRecordLen);
  std::size_t at = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    *f[i] = b.substr(at, static_cast<std::size_t>(kWidths[i]));
    at += static_cast<std::size_t>(kWidths[i]);
  }
  return r;
}

}  // namespace orv

/*
 * Reads and rewrites the two counters, and draws the next invoice number from the counter and the
 * invoice register together.
 */
#include "flow/numbering_file.h"

#include <algorithm>
#include <limits>

#include "flow/invoice_register.h"
#include "services/core/control.h"
#include "services/dos/files.h"

namespace orv {

void readNumbering(std::int32_t& last_invoice, std::int32_t& last_offer) {
  openFile(FileMode::Input, 1, kNumberingFile);
  last_invoice = readCounter(1);
  last_offer = readCounter(1);
  closeFile(1);
  // Both outputs are already overwritten when this fails.
  if (last_invoice < 0 || last_offer < 0) fail("numbering file damaged");
}

void writeNumbering(std::int32_t last_invoice, std::int32_t last_offer) {
  openFile(FileMode::Output, 1, kNumberingFile);
  writeInteger(1, last_invoice);
  writeInteger(1, last_offer);
  closeFile(1);
}

// With a counter of 7 and a highest issued number of 12 the result is 13. The largest int32 fails
// beforehand, because adding 1 would overflow.
std::int32_t nextUnissuedNumber(std::int32_t last_invoice, const std::string& date) {
  std::int32_t last = std::max(last_invoice, highestIssuedNumber(date));
  if (last == std::numeric_limits<std::int32_t>::max()) fail("numbering at its end");
  return last + 1;
}

}  // namespace orv

/*
 * Defines the customer-file functions without a store behind them: both reads call fail, while
 * storing an address and the three recording functions have no effect.
 */
#include "customers/customer_file.h"

#include "services/control.h"

namespace orv {
// Built with the customer file.
std::int32_t readAddressCount() { fail("not built"); }
CustomerRecord readCustomer(std::int32_t) { fail("not built"); }
void storeAddress(std::int32_t, const std::string&, const std::string&, const std::string&,
                  const std::string&) {}
void recordDocument(std::int32_t, double) {}
void countOffer(std::int32_t) {}
void countReminder(std::int32_t) {}
}  // namespace orv

// C:\FK\KERECH.RDM from arbitrary bytes: every customer's data is read
// without a fault, a rewrite of one customer's line keeps every other line,
// and the data written is the data read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/customer_einvoice_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<long> damaged;
  const std::int64_t number = size % 7 + 1;
  const CustomerEInvoiceData before = customerEInvoiceDataIn(bytes, number, &damaged);
  const CustomerEInvoiceData other = customerEInvoiceDataIn(bytes, number + 1);

  CustomerEInvoiceData typed{"04011000-1234512345-06", "a@b.de", EInvoiceFormat::XRechnung, "AT", "ATU1"};
  const std::string after = withCustomerEInvoiceData(bytes, number, typed);
  if (!(customerEInvoiceDataIn(after, number) == typed)) std::abort();
  if (!(customerEInvoiceDataIn(after, number + 1) == other)) std::abort();
  std::vector<long> damaged_after;
  customerEInvoiceDataIn(after, number, &damaged_after);
  if (damaged_after.size() != damaged.size()) std::abort();
  // Setting it back: the same data as before for this customer.
  if (!(customerEInvoiceDataIn(withCustomerEInvoiceData(after, number, before), number) == before)) std::abort();
  return 0;
}

#include "flow/customer_einvoice_data.h"

namespace orv {

// Placeholder until the file is read and written: every customer has no data.
CustomerEInvoiceData readCustomerEInvoiceData(std::int64_t) { return {}; }

void writeCustomerEInvoiceData(std::int64_t, const CustomerEInvoiceData&) {}

}  // namespace orv

#pragma once
// The address manager's stage for a customer's e-invoice data (shown only
// while e-invoicing is on), after the address and in the look of the
// settings editor's seller stage.
#include <cstdint>

namespace orv {

// Shows the customer's stored fields and, when the user wants, takes each one
// anew; a typed value the field refuses is named in an alert and asked again.
void customerEInvoiceStage(std::int32_t customer_number);

}  // namespace orv

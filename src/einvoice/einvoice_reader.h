#pragma once
// The reader of received e-invoice XML (part of the e-invoice module): the
// document parsed by libxml2 without loading anything from outside, then the
// business terms taken by the syntax bindings of term_binding.h.
#include <string>

#include "einvoice/reader_module.h"

namespace orv {

bool readInvoiceXml(const std::string& xml, ReceivedInvoice& out, std::string& why_not);

}  // namespace orv

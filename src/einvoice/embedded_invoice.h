#pragma once
// The invoice XML embedded in a hybrid PDF (ZUGFeRD / Factur-X / XRechnung),
// taken out with qpdf (part of the e-invoice module).
#include <string>

namespace orv {

inline constexpr const char* kEmbeddedInvoiceNames[] = {"factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml"};

bool embeddedInvoiceXml(const std::string& pdf, std::string& xml, std::string& name, std::string& why_not);

}  // namespace orv

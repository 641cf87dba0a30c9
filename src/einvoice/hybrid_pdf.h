#pragma once
// The hybrid invoice PDF: cairo's PDF made PDF/A-3b with the invoice XML
// embedded, with qpdf (in the e-invoice module only).
#include <string>

#include "einvoice/einvoice_module.h"

namespace orv {

bool makeHybridPdf(const std::string& pdf, const std::string& xml, const HybridPdfOptions& options, std::string& hybrid,
                   std::string& why_not);

// A PDF date ("D:20270112101500", optionally with "+01'00'" or "Z") in the
// form XMP writes it ("2027-01-12T10:15:00+01:00"); "" when it is none.
std::string xmpDate(const std::string& pdf_date);

}  // namespace orv

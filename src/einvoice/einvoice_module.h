#pragma once
// Writing e-invoices needs an XML and a PDF library; both live in the module
// orvantikus-einvoice.so beside the binary, loaded only while e-invoicing is
// on (by a thread of its own from the start), so that a start without maps
// neither.
#include <string>

#include "einvoice/einvoice.h"

namespace orv {

// What the hybrid PDF's metadata says beyond the document information that
// the PDF already has.
struct HybridPdfOptions {
  std::string icc_profile_path;  // the sRGB profile for the output intent
  std::string xml_name = "factur-x.xml";
};

struct EInvoiceWriter {
  // The invoice as UN/CEFACT Cross Industry Invoice XML, EN 16931 profile
  // (UTF-8). False and the reason when the XML library fails.
  bool (*write_cii)(const EInvoice& invoice, std::string& xml, std::string& why_not);
  // The PDF (cairo's bytes) as PDF/A-3b with the XML embedded as an
  // alternative form of the document: attachment, XMP metadata agreeing with
  // the document information, sRGB output intent, document ID. False and the
  // reason when the PDF cannot be read or the profile is missing.
  bool (*make_hybrid_pdf)(const std::string& pdf, const std::string& xml, const HybridPdfOptions& options,
                          std::string& hybrid, std::string& why_not);
};

inline constexpr const char* kEInvoiceModuleName = "orvantikus-einvoice.so";
inline constexpr const char* kEInvoiceModuleEntry = "orvEInvoiceWriter";
using EInvoiceWriterFn = const EInvoiceWriter* (*)();

// Where the sRGB profile is looked for (icc-profiles-free, then colord-data).
inline constexpr const char* kSrgbProfilePaths[] = {"/usr/share/color/icc/sRGB.icc",
                                                    "/usr/share/color/icc/colord/sRGB.icc"};
// The first of them that exists; "" when none does.
std::string srgbProfilePath();

// Loads the module at the first call; nullptr and the reason when it or one
// of its libraries is missing (kept for the rest of the run).
const EInvoiceWriter* eInvoiceWriter(std::string& why_not);

}  // namespace orv

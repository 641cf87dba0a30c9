#pragma once
// The CII XML of an e-invoice and the XMP metadata of its hybrid PDF, written
// with libxml2's text writer (in the e-invoice module only).
#include <string>

#include "einvoice/einvoice.h"

namespace orv {

// Hundredths as a decimal text with two decimals ("-1234.05").
std::string decimalText(std::int64_t hundredths);

bool writeCii(const EInvoice& invoice, std::string& xml, std::string& why_not);

// The XMP packet of a hybrid invoice PDF. Dates in the form 2027-01-12T10:15:00+01:00.
struct XmpValues {
  std::string title, creator_tool, producer, create_date, modify_date;
  std::string xml_name;  // the embedded invoice's file name
};
bool writeXmp(const XmpValues& values, std::string& xmp, std::string& why_not);

}  // namespace orv

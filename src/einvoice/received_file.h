#pragma once
// A received file read as an e-invoice: an XML file as it is, a PDF by the
// invoice embedded in it; refused with the reason when it is too large, no
// e-invoice, or a PDF without one.
#include <string>
#include <vector>

#include "einvoice/einvoice_checks.h"
#include "einvoice/received_invoice.h"

namespace orv {

struct ReceivedReading {
  bool ok = false;
  std::string why;       // German, when not ok
  std::string bytes;     // the file as it is
  std::string embedded;  // for a PDF: the name of the XML in it ("" for an XML file)
  ReceivedInvoice invoice;
  std::vector<Finding> findings;
};

// Reads and checks the bytes of a received file.
ReceivedReading readReceivedBytes(std::string bytes);
// The same for the host file at `path` (never more than the size limit is read).
ReceivedReading readReceivedFile(const std::string& path);

// The amount due of a read invoice with its currency, German ("336,90 EUR").
std::string amountDueText(const ReceivedInvoice& invoice);

}  // namespace orv

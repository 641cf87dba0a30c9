#pragma once
// E-invoicing in a run: where the XML files go, whether the invoice being
// printed may have one, and the hand-over of its XML to the print job.
#include <string>

#include "einvoice/invoice_builder.h"
#include "services/print/printer.h"

namespace orv {

// The folder of the e-invoice files, "" while e-invoicing is off (the default).
void setEInvoiceFolder(const std::string& dir);
const std::string& eInvoiceFolder();
inline bool eInvoicingOn() { return !eInvoiceFolder().empty(); }

// Starts loading the e-invoice module (its libraries take milliseconds to
// map) beside what the program does next, so that it is there when the first
// invoice is complete. Nothing while e-invoicing is off.
void prepareEInvoiceWriter();

// The invoice printed whole: its e-invoice, built from the issued invoice,
// goes with the print job (the XML file beside it, embedded by a PDF
// printer); gives the XML's SHA-256. Nothing ("") when e-invoicing is off or
// the invoice cannot make a complete one; said on standard error when the
// XML cannot be written.
std::string handOverEInvoice(const IssuedInvoice& issued, const SellerData& seller, std::int32_t dunning_delay_days,
                             const CustomerEInvoiceData& buyer);

// The name of the e-invoice a print job carries, as a hybrid PDF embeds it.
inline constexpr const char* kEInvoiceAttachmentName = "factur-x.xml";

// The hybrid PDF: the e-invoice module's, with the sRGB profile found on this
// system, the XML embedded under `xml_name`.
bool makeHybridInvoicePdf(const std::string& pdf, const std::string& xml, std::string& hybrid, std::string& why_not,
                          const std::string& xml_name = kEInvoiceAttachmentName);
// The print jobs' finisher (services/print/printer.h) while e-invoicing is on: it
// embeds the XML into a PDF printer's PDF and writes its file into the
// e-invoice folder, named as the job.
JobFinisher& eInvoiceFinisher();

}  // namespace orv

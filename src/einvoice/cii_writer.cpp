/*
 * Turns an invoice into CII XML and a set of PDF properties into an XMP packet, both built in
 * memory through one small wrapper around libxml2's text writer. writeCii walks the invoice from
 * top to bottom and leaves lines, parties and settlement to helpers, each of which closes what it
 * opens. The order of the calls is the order of the elements, and the CII schema prescribes that
 * order, so statements cannot be swapped freely. Errors are not handled along the way: the wrapper
 * holds on to the first one, and finish() reports it at the end.
 */
#include "einvoice/cii_writer.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <memory>

namespace orv {
namespace {

constexpr const char* kRsm = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
constexpr const char* kRam = "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
constexpr const char* kUdt = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
constexpr const char* kQdt = "urn:un:unece:uncefact:data:standard:QualifiedDataType:100";
constexpr const char* kGuideline = "urn:cen.eu:en16931:2017";
constexpr const char* kXRechnungGuideline = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
constexpr const char* kPeppolBilling = "urn:fdc:peppol.eu:2018:poacc:billing:01:1.0";

// libxml2 takes UTF-8 as unsigned char; only the pointer type changes, the bytes are not
// converted.
const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// One document being written; the first failing call of the library is
// remembered and every later one skipped.
class Writer {
 public:
  // buffer_ is declared before w_ and so is initialised first, which the writer's creation relies
  // on. If either cannot be created, ok_ stays false and finish() reports the failure.
  Writer() : buffer_(xmlBufferCreate()), w_(buffer_ ? xmlNewTextWriterMemory(buffer_, 0) : nullptr) {
    ok_ = w_ != nullptr;
    // Grown by doubling, and not indented (receivers read no layout; `xmllint
    // --format` shows one): an invoice of many lines is a megabyte of XML.
    if (ok_) xmlBufferSetAllocationScheme(buffer_, XML_BUFFER_ALLOC_DOUBLEIT);
  }
  // The writer goes first, because freeing it can still push pending output into the buffer.
  ~Writer() {
    if (w_) xmlFreeTextWriter(w_);
    if (buffer_) xmlBufferFree(buffer_);
  }
  // A copy would free the same writer and buffer a second time.
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // libxml2 returns a negative number for failure and otherwise a byte count, which may be 0. Once
  // false, ok_ never becomes true again.
  void check(int rc) { ok_ = ok_ && rc >= 0; }
  // Writes the XML declaration. Only writeCii calls it; an XMP packet begins with its own
  // processing instruction instead.
  void start() {
    if (ok_) check(xmlTextWriterStartDocument(w_, "1.0", "UTF-8", nullptr));
  }
  void open(const char* name) {
    if (ok_) check(xmlTextWriterStartElement(w_, x(name)));
  }
  void close() {
    if (ok_) check(xmlTextWriterEndElement(w_));
  }
  // Must follow open() directly, before any text or child element: libxml2 refuses an attribute
  // once the start tag is closed, and the whole document then fails.
  void attribute(const char* name, const std::string& value) {
    if (ok_) check(xmlTextWriterWriteAttribute(w_, x(name), x(value.c_str())));
  }
  // The library escapes characters such as "&" and "<", so callers pass plain text.
  void text(const std::string& value) {
    if (ok_) check(xmlTextWriterWriteString(w_, x(value.c_str())));
  }
  void instruction(const char* target, const std::string& content) {
    if (ok_) check(xmlTextWriterWritePI(w_, x(target), x(content.c_str())));
  }
  // Writes the element even for an empty value; optional() is for those that may be left out.
  void element(const char* name, const std::string& value) {
    open(name);
    text(value);
    close();
  }
  // An element written only when it has a value.
  void optional(const char* name, const std::string& value) {
    if (!value.empty()) element(name, value);
  }
  bool finish(std::string& out, std::string& why_not) {
    // Ending the document also closes elements still open, so a forgotten close() shows up as
    // wrong nesting, not as an error.
    if (ok_) check(xmlTextWriterEndDocument(w_));
    // Without the flush, the end of the text could still sit in the writer when the buffer is read
    // below.
    if (ok_) check(xmlTextWriterFlush(w_));
    // On failure `out` keeps what it held before.
    if (!ok_) {
      why_not = "XML nicht schreibbar";
      return false;
    }
    out.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
               static_cast<std::size_t>(xmlBufferLength(buffer_)));
    return true;
  }

 private:
  xmlBufferPtr buffer_;
  xmlTextWriterPtr w_;
  bool ok_ = false;
};

// Year, month and day without separators, zero-padded: 12 January 2027 gives "20270112". It is the
// form announced by the format attribute 102 that callers write beside it.
std::string dateText(const EInvoiceDate& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
  return b;
}

void date(Writer& w, const char* name, const EInvoiceDate& d) {
  w.open(name);
  w.open("udt:DateTimeString");
  w.attribute("format", "102");
  w.text(dateText(d));
  w.close();
  w.close();
}

void address(Writer& w, const EInvoiceAddress& a) {
  w.open("ram:PostalTradeAddress");
  w.optional("ram:PostcodeCode", a.postcode);
  w.optional("ram:LineOne", a.street);
  w.optional("ram:CityName", a.city);
  // The country is written even when empty, unlike the other parts, so the invoice has to bring
  // one.
  w.element("ram:CountryID", a.country);
  w.close();
}

// An electronic address (BT-34, BT-49): the e-mail, scheme EM.
void electronicAddress(Writer& w, const std::string& email) {
  if (email.empty()) return;
  w.open("ram:URIUniversalCommunication");
  w.open("ram:URIID");
  w.attribute("schemeID", "EM");
  w.text(email);
  w.close();
  w.close();
}

// The scheme tells receivers which number follows: FC goes with the tax number, VA with the VAT
// ID.
void taxRegistration(Writer& w, const char* scheme, const std::string& id) {
  if (id.empty()) return;
  w.open("ram:SpecifiedTaxRegistration");
  w.open("ram:ID");
  w.attribute("schemeID", scheme);
  w.text(id);
  w.close();
  w.close();
}

// Writes one invoice line. Price, quantity and amount are taken as they stand, with no
// multiplication or rounding here: a quantity of 150 becomes "1.50". A credit shows in a negative
// quantity, since the price is never negative.
void lineItem(Writer& w, const EInvoice& inv, const EInvoiceLine& line) {
  w.open("ram:IncludedSupplyChainTradeLineItem");
  w.open("ram:AssociatedDocumentLineDocument");
  w.element("ram:LineID", std::to_string(line.id));
  w.close();
  w.open("ram:SpecifiedTradeProduct");
  w.element("ram:Name", line.name);
  w.optional("ram:Description", line.description);
  w.close();
  w.open("ram:SpecifiedLineTradeAgreement");
  w.open("ram:NetPriceProductTradePrice");
  w.element("ram:ChargeAmount", decimalText(line.net_price));
  w.close();
  w.close();
  w.open("ram:SpecifiedLineTradeDelivery");
  w.open("ram:BilledQuantity");
  w.attribute("unitCode", line.unit_code);
  w.text(decimalText(line.quantity));
  w.close();
  w.close();
  w.open("ram:SpecifiedLineTradeSettlement");
  w.open("ram:ApplicableTradeTax");
  w.element("ram:TypeCode", "VAT");
  // Category and rate come from the invoice, as the lines carry none of their own; they therefore
  // agree with the single tax group in settlement().
  w.element("ram:CategoryCode", inv.vat_category);
  w.element("ram:RateApplicablePercent", std::to_string(inv.vat_percent));
  w.close();
  w.open("ram:SpecifiedTradeSettlementLineMonetarySummation");
  w.element("ram:LineTotalAmount", decimalText(line.amount));
  w.close();
  w.close();
  w.close();
}

void seller(Writer& w, const EInvoiceSeller& s) {
  w.open("ram:SellerTradeParty");
  // Receivers identify the seller by an identifier or the VAT ID; without
  // a VAT ID the tax number is that identifier.
  if (s.vat_id.empty()) w.optional("ram:ID", s.tax_number);
  w.element("ram:Name", s.name);
  // The contact group is opened only when it will have content, so no empty element is written.
  if (!s.contact.empty() || !s.phone.empty() || !s.email.empty()) {
    w.open("ram:DefinedTradeContact");
    w.optional("ram:PersonName", s.contact);
    if (!s.phone.empty()) {
      w.open("ram:TelephoneUniversalCommunication");
      w.element("ram:CompleteNumber", s.phone);
      w.close();
    }
    if (!s.email.empty()) {
      w.open("ram:EmailURIUniversalCommunication");
      w.element("ram:URIID", s.email);
      w.close();
    }
    w.close();
  }
  address(w, s.address);
  // The e-mail appears a second time here: above it belongs to the contact person, here it is the
  // seller's address for electronic delivery.
  electronicAddress(w, s.email);
  taxRegistration(w, "FC", s.tax_number);
  taxRegistration(w, "VA", s.vat_id);
  w.close();
}

// Unlike the seller, the buyer gets no contact group and no tax number, only a VAT ID if there is
// one.
void buyer(Writer& w, const EInvoiceBuyer& b) {
  w.open("ram:BuyerTradeParty");
  w.optional("ram:ID", b.id);
  w.element("ram:Name", b.name);
  address(w, b.address);
  electronicAddress(w, b.email);
  taxRegistration(w, "VA", b.vat_id);
  w.close();
}

void settlement(Writer& w, const EInvoice& inv) {
  w.open("ram:ApplicableHeaderTradeSettlement");
  w.element("ram:InvoiceCurrencyCode", inv.currency);
  // The IBAN decides on the whole block: without it, BIC and account holder are left out too.
  if (!inv.seller.iban.empty()) {
    w.open("ram:SpecifiedTradeSettlementPaymentMeans");
    w.element("ram:TypeCode", "58");
    w.open("ram:PayeePartyCreditorFinancialAccount");
    w.element("ram:IBANID", inv.seller.iban);
    w.optional("ram:AccountName", inv.seller.account_holder);
    w.close();
    if (!inv.seller.bic.empty()) {
      w.open("ram:PayeeSpecifiedCreditorFinancialInstitution");
      w.element("ram:BICID", inv.seller.bic);
      w.close();
    }
    w.close();
  }
  // One tax group covers the invoice, because there is a single rate for all lines.
  w.open("ram:ApplicableTradeTax");
  w.element("ram:CalculatedAmount", decimalText(inv.vat));
  w.element("ram:TypeCode", "VAT");
  w.optional("ram:ExemptionReason", inv.exemption_reason);
  w.element("ram:BasisAmount", decimalText(inv.net));
  w.element("ram:CategoryCode", inv.vat_category);
  w.element("ram:RateApplicablePercent", std::to_string(inv.vat_percent));
  w.close();
  // The period ends on delivery_date. writeCii leaves the single delivery date out under the same
  // flag, so the date stands in one of the two places.
  if (inv.has_period) {
    w.open("ram:BillingSpecifiedPeriod");
    date(w, "ram:StartDateTime", inv.period_start);
    date(w, "ram:EndDateTime", inv.delivery_date);
    w.close();
  }
  w.open("ram:SpecifiedTradePaymentTerms");
  w.optional("ram:Description", inv.payment_terms);
  // The due date is written even when there is no text for the payment terms.
  date(w, "ram:DueDateDateTime", inv.due_date);
  w.close();
  w.open("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
  // Line total and tax basis are both the net amount, as no allowance or charge on the whole
  // document is written that could set them apart.
  w.element("ram:LineTotalAmount", decimalText(inv.net));
  w.element("ram:TaxBasisTotalAmount", decimalText(inv.net));
  w.open("ram:TaxTotalAmount");
  w.attribute("currencyID", inv.currency);
  w.text(decimalText(inv.vat));
  w.close();
  w.element("ram:GrandTotalAmount", decimalText(inv.gross));
  // Depends on the flag, not on the amount, so settled payments adding up to 0 are still shown.
  // The amount due is taken from the invoice and not worked out here.
  if (inv.has_prepaid) w.element("ram:TotalPrepaidAmount", decimalText(inv.prepaid));
  w.element("ram:DuePayableAmount", decimalText(inv.due));
  w.close();
  if (!inv.preceding_number.empty()) {
    w.open("ram:InvoiceReferencedDocument");
    w.element("ram:IssuerAssignedID", inv.preceding_number);
    w.open("ram:FormattedIssueDateTime");
    // Written out by hand because this date needs the qdt prefix, while date() writes udt.
    w.open("qdt:DateTimeString");
    w.attribute("format", "102");
    w.text(dateText(inv.preceding_date));
    w.close();
    w.close();
    w.close();
  }
  w.close();
}

}  // namespace

std::string decimalText(std::int64_t v) {
  // The sign is set apart because dividing would lose it: -5 gives 0 and 05, printed as "-0.05".
  // The magnitude is taken in unsigned arithmetic, so even the smallest 64-bit value has one.
  const bool negative = v < 0;
  const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char b[32];
  std::snprintf(b, sizeof b, "%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(m / 100),
                static_cast<unsigned long long>(m % 100));
  return b;
}

// Checks nothing about the invoice's content: false means only that the XML could not be produced,
// and `xml` is then unchanged.
bool writeCii(const EInvoice& inv, std::string& xml, std::string& why_not) {
  Writer w;
  w.start();
  w.open("rsm:CrossIndustryInvoice");
  // The prefixes are part of the names passed to open(), and libxml2 does not check them there, so
  // a new prefix needs its declaration here.
  w.attribute("xmlns:rsm", kRsm);
  w.attribute("xmlns:ram", kRam);
  w.attribute("xmlns:qdt", kQdt);
  w.attribute("xmlns:udt", kUdt);

  // The guideline changes two things: XRechnung names its business process first, and the
  // guideline's ID differs.
  const bool xrechnung = inv.guideline == EInvoiceGuideline::XRechnung;
  w.open("rsm:ExchangedDocumentContext");
  if (xrechnung) {
    w.open("ram:BusinessProcessSpecifiedDocumentContextParameter");
    w.element("ram:ID", kPeppolBilling);
    w.close();
  }
  w.open("ram:GuidelineSpecifiedDocumentContextParameter");
  w.element("ram:ID", xrechnung ? kXRechnungGuideline : kGuideline);
  w.close();
  w.close();

  w.open("rsm:ExchangedDocument");
  w.element("ram:ID", inv.number);
  w.element("ram:TypeCode", inv.type_code);
  date(w, "ram:IssueDateTime", inv.issue_date);
  for (const auto& note : inv.notes) {
    w.open("ram:IncludedNote");
    w.element("ram:Content", note);
    w.close();
  }
  w.close();

  w.open("rsm:SupplyChainTradeTransaction");
  // The schema puts the lines ahead of the header's agreement, delivery and settlement.
  for (const auto& line : inv.lines) lineItem(w, inv, line);
  w.open("ram:ApplicableHeaderTradeAgreement");
  w.optional("ram:BuyerReference", inv.buyer_reference);
  seller(w, inv.seller);
  buyer(w, inv.buyer);
  w.close();
  // With a period this element is still written, but empty.
  w.open("ram:ApplicableHeaderTradeDelivery");
  // A period stands in the settlement; a single date of delivery here.
  if (!inv.has_period) {
    w.open("ram:ActualDeliverySupplyChainEvent");
    date(w, "ram:OccurrenceDateTime", inv.delivery_date);
    w.close();
  }
  w.close();
  settlement(w, inv);
  w.close();

  w.close();
  return w.finish(xml, why_not);
}

bool writeXmp(const XmpValues& v, std::string& xmp, std::string& why_not) {
  constexpr const char* kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
  constexpr const char* kFx = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
  Writer w;
  // The begin mark (a UTF-8 byte order mark) and the id are fixed by the XMP specification, so
  // that programs can find the packet inside a PDF; keep them byte for byte.
  w.instruction("xpacket", "begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"");
  w.open("x:xmpmeta");
  w.attribute("xmlns:x", "adobe:ns:meta/");
  w.open("rdf:RDF");
  w.attribute("xmlns:rdf", kRdf);
  // Leaves the rdf:Description open for its properties; each use needs a w.close() of its own
  // after them.
  auto description = [&](const char* prefix, const char* ns) {
    w.open("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute((std::string("xmlns:") + prefix).c_str(), ns);
  };

  description("pdfaid", "http://www.aiim.org/pdfa/ns/id/");
  // Declares PDF/A-3, the part of the standard that allows any kind of file to be embedded, at
  // level B. The PDF itself has to conform.
  w.element("pdfaid:part", "3");
  w.element("pdfaid:conformance", "B");
  w.close();

  description("dc", "http://purl.org/dc/elements/1.1/");
  w.element("dc:format", "application/pdf");
  // XMP holds a title as a list of language alternatives, so even a single one needs the rdf:Alt
  // and the x-default entry.
  if (!v.title.empty()) {
    w.open("dc:title");
    w.open("rdf:Alt");
    w.open("rdf:li");
    w.attribute("xml:lang", "x-default");
    w.text(v.title);
    w.close();
    w.close();
    w.close();
  }
  w.close();

  description("xmp", "http://ns.adobe.com/xap/1.0/");
  w.optional("xmp:CreatorTool", v.creator_tool);
  w.optional("xmp:CreateDate", v.create_date);
  w.optional("xmp:ModifyDate", v.modify_date);
  w.close();

  description("pdf", "http://ns.adobe.com/pdf/1.3/");
  w.optional("pdf:Producer", v.producer);
  w.close();

  description("fx", kFx);
  w.element("fx:DocumentType", "INVOICE");
  w.element("fx:DocumentFileName", v.xml_name);
  w.element("fx:Version", "1.0");
  w.element("fx:ConformanceLevel", "EN 16931");
  w.close();

  // The extension schema PDF/A asks for every property outside its own schemas.
  w.open("rdf:Description");
  w.attribute("rdf:about", "");
  w.attribute("xmlns:pdfaExtension", "http://www.aiim.org/pdfa/ns/extension/");
  w.attribute("xmlns:pdfaSchema", "http://www.aiim.org/pdfa/ns/schema#");
  w.attribute("xmlns:pdfaProperty", "http://www.aiim.org/pdfa/ns/property#");
  w.open("pdfaExtension:schemas");
  w.open("rdf:Bag");
  w.open("rdf:li");
  // Lets the list entry hold its properties directly, without a further rdf:Description inside.
  w.attribute("rdf:parseType", "Resource");
  w.element("pdfaSchema:schema", "Factur-X PDFA Extension Schema");
  w.element("pdfaSchema:namespaceURI", kFx);
  w.element("pdfaSchema:prefix", "fx");
  w.open("pdfaSchema:property");
  w.open("rdf:Seq");
  // Has to name each fx property written above; a new one there needs its entry here.
  static const char* const kProperties[][2] = {
      {"DocumentFileName", "The name of the embedded XML document"},
      {"DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER"},
      {"Version", "The actual version of the standard applying to the embedded XML document"},
      {"ConformanceLevel", "The conformance level of the embedded XML document"}};
  for (const auto& p : kProperties) {
    w.open("rdf:li");
    w.attribute("rdf:parseType", "Resource");
    w.element("pdfaProperty:name", p[0]);
    w.element("pdfaProperty:valueType", "Text");
    w.element("pdfaProperty:category", "external");
    w.element("pdfaProperty:description", p[1]);
    w.close();
  }
  // Closes, from the inside out, rdf:Seq, the property list, rdf:li, rdf:Bag, the schemas and
  // their rdf:Description.
  w.close();
  w.close();
  w.close();
  w.close();
  w.close();
  w.close();

  w.close();  // rdf:RDF
  w.close();  // x:xmpmeta
  // Ends the packet; "w" marks it as one that other programs may edit in place.
  w.instruction("xpacket", "end=\"w\"");
  return w.finish(xmp, why_not);
}

}  // namespace orv

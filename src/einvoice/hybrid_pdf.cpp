#include "einvoice/hybrid_pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "einvoice/cii_writer.h"

namespace orv {
namespace {

constexpr const char* kSrgbName = "sRGB IEC61966-2.1";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string infoText(QPDFObjectHandle info, const char* key) {
  if (!info.isDictionary() || !info.hasKey(key)) return "";
  QPDFObjectHandle v = info.getKey(key);
  return v.isString() ? v.getUTF8Value() : "";
}

QPDFObjectHandle name(const char* n) { return QPDFObjectHandle::newName(n); }

// The output intent PDF/A asks for: the colours mean sRGB.
QPDFObjectHandle outputIntent(QPDF& pdf, const std::string& icc) {
  QPDFObjectHandle profile = QPDFObjectHandle::newStream(&pdf, icc);
  profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
  QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
  intent.replaceKey("/Type", name("/OutputIntent"));
  intent.replaceKey("/S", name("/GTS_PDFA1"));
  intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString(kSrgbName));
  intent.replaceKey("/Info", QPDFObjectHandle::newString(kSrgbName));
  intent.replaceKey("/DestOutputProfile", profile);
  return pdf.makeIndirectObject(intent);
}

// PDF/A wants the CID-to-glyph map of a TrueType CID font stated; cairo
// leaves out the Identity map that is meant when it is missing.
void stateGlyphMaps(QPDF& pdf) {
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isDictionary()) continue;
    QPDFObjectHandle subtype = object.getKey("/Subtype");
    if (subtype.isName() && subtype.getName() == "/CIDFontType2" && !object.hasKey("/CIDToGIDMap"))
      object.replaceKey("/CIDToGIDMap", name("/Identity"));
  }
}

}  // namespace

std::string xmpDate(const std::string& d) {
  std::string s = d.rfind("D:", 0) == 0 ? d.substr(2) : d;
  std::size_t digits = 0;
  while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
  if (digits < 4) return "";
  std::string out = s.substr(0, 4);
  static const char* const kSeparators[] = {"-", "-", "T", ":", ":"};
  for (std::size_t i = 0, at = 4; i < 5 && at + 2 <= digits; ++i, at += 2) out += kSeparators[i] + s.substr(at, 2);
  // XMP has no date with hours but no minutes.
  if (out.size() == 13) out.resize(10);
  if (out.size() < 16) return out;
  std::string zone = s.substr(digits);
  if (zone.empty()) return out;
  if (zone[0] == 'Z') return out + "Z";
  if ((zone[0] == '+' || zone[0] == '-') && zone.size() >= 3) {
    std::string minutes = zone.size() >= 6 ? zone.substr(4, 2) : "00";
    return out + zone.substr(0, 3) + ":" + minutes;
  }
  return out;
}

bool makeHybridPdf(const std::string& pdf_bytes, const std::string& xml, const HybridPdfOptions& options,
                   std::string& hybrid, std::string& why_not) {
  const std::string icc = readFile(options.icc_profile_path);
  if (icc.empty()) {
    why_not = "kein sRGB-Farbprofil: " + options.icc_profile_path;
    return false;
  }
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("invoice.pdf", pdf_bytes.data(), pdf_bytes.size());
    if (pdf.isEncrypted()) {
      why_not = "verschlüsseltes PDF";
      return false;
    }
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    // cairo leaves out the "D:" that PDF dates begin with. Modified when
    // made: the same instant in the information, the attachment and the XMP.
    std::string created = infoText(info, "/CreationDate");
    if (!created.empty() && created.rfind("D:", 0) != 0) created = "D:" + created;
    if (!created.empty()) {
      info.replaceKey("/CreationDate", QPDFObjectHandle::newString(created));
      info.replaceKey("/ModDate", QPDFObjectHandle::newString(created));
    }

    // The invoice as the PDF's alternative form.
    auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, xml);
    stream.setSubtype("text/xml");
    if (!created.empty()) stream.setCreationDate(created).setModDate(created);
    auto spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, options.xml_name, stream);
    spec.setDescription("Rechnung (Factur-X/ZUGFeRD, EN 16931)");
    QPDFObjectHandle spec_object = spec.getObjectHandle();
    spec_object.replaceKey("/AFRelationship", name("/Alternative"));
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(options.xml_name, spec);
    QPDFObjectHandle af = QPDFObjectHandle::newArray();
    af.appendItem(spec_object);
    root.replaceKey("/AF", af);

    XmpValues values;
    values.title = infoText(info, "/Title");
    values.creator_tool = infoText(info, "/Creator");
    values.producer = infoText(info, "/Producer");
    values.create_date = xmpDate(created);
    values.modify_date = xmpDate(infoText(info, "/ModDate"));
    values.xml_name = options.xml_name;
    std::string xmp;
    if (!writeXmp(values, xmp, why_not)) return false;
    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
    metadata.getDict().replaceKey("/Type", name("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", name("/XML"));
    root.replaceKey("/Metadata", metadata);

    stateGlyphMaps(pdf);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    intents.appendItem(outputIntent(pdf, icc));
    root.replaceKey("/OutputIntents", intents);

    // The attached XML is most of what is compressed; the fastest level keeps
    // printing an invoice of many lines quick, at a few percent of the size.
    Pl_Flate::setCompressionLevel(1);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setPreserveEncryption(false);
    // cairo's streams are copied as they are, not decoded and compressed again.
    writer.setDecodeLevel(qpdf_dl_none);
    // The ID from the content: the same invoice gives the same file.
    writer.setDeterministicID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    hybrid.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    return true;
  } catch (const std::exception& e) {
    why_not = std::string("PDF nicht lesbar: ") + e.what();
    return false;
  }
}

}  // namespace orv

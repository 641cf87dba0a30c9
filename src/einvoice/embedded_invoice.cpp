/*
 * Looks through a PDF's embedded files for an invoice XML under one of the known names and unpacks
 * it into the caller's string through a pipeline with a size limit. The names are tried in the
 * order of their list, so an attached factur-x.xml comes before an xrechnung.xml. Failure is
 * reported as false with a German reason.
 */
#include "einvoice/embedded_invoice.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <cctype>
#include <stdexcept>

#include "einvoice/reader_module.h"

namespace orv {
namespace {

// Collects a stream's bytes and stops at the size limit, so that a small
// compressed stream cannot unpack into memory without end.
class LimitedBytes : public Pipeline {
 public:
  explicit LimitedBytes(std::string& out) : Pipeline("invoice xml", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override {
    // Tested before the append, so out_ never grows past the limit, however large the chunk.
    if (out_.size() + len > kReceivedFileLimit) throw std::length_error("too large");
    out_.append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}

 private:
  std::string& out_;
};

std::string lower(std::string s) {
  // The inner cast keeps bytes from 80h up from reaching std::tolower as negative values, which
  // would be undefined.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool embeddedInvoiceXml(const std::string& pdf, std::string& xml, std::string& name, std::string& why_not) {
  xml.clear();
  name.clear();
  try {
    QPDF doc;
    doc.setSuppressWarnings(true);
    doc.processMemoryFile("received.pdf", pdf.data(), pdf.size());
    QPDFEmbeddedFileDocumentHelper files(doc);
    for (const char* wanted : kEmbeddedInvoiceNames) {
      for (auto& [key, spec] : files.getEmbeddedFiles()) {
        // The key and the file name of one entry can differ, so a match of either is enough; lower
        // case lets "Factur-X.xml" count too.
        if (lower(key) != wanted && lower(spec->getFilename()) != wanted) continue;
        QPDFObjectHandle stream = spec->getEmbeddedFileStream();
        if (!stream.isStream()) continue;
        LimitedBytes sink(xml);
        try {
          if (!stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_generalized, true)) continue;
        } catch (const std::length_error&) {
          xml.clear();
          return why_not = "die eingebettete Rechnung " + std::string(wanted) + " ist größer als 20 MB", false;
        }
        name = wanted;
        return true;
      }
    }
  } catch (const std::exception&) {
    return why_not = "das PDF ist nicht lesbar", false;
  }
  return why_not = "ein PDF ohne eingebettete E-Rechnung (factur-x.xml, zugferd-invoice.xml oder xrechnung.xml)", false;
}

}  // namespace orv

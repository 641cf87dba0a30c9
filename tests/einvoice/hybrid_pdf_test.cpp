// The hybrid invoice PDF: the checker's marks, and the PDF/A rules that
// cairo's output lacks and the module adds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "einvoice/einvoice_module.h"
#include "einvoice_test_data.h"
#include "services/printers/pdf_render.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Runs a shell command and hands back its standard output; standard error is left out unless the
// command redirects it, as the checker call does with 2>&1. If popen fails, the result is empty
// and *status stays as the caller set it, so a caller that cares presets it to a failing value.
std::string commandOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  // Appending by count keeps NUL bytes, which the comparison of the attachment with the XML relies
  // on.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int st = ::pclose(p);
  // A command ended by a signal has no exit code; -1 keeps it apart from a normal exit with 0.
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::string checker() { return einvoiceChecker(); }

// Text lines drawn on a page the way the PDF printer lays them out.
PdfPage pageOf(const std::vector<std::string>& lines) {
  // The strings must be CP437, one byte to a column: a UTF-8 umlaut would take two cells and shift
  // the rest of the line.
  PdfPage page;
  for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
    const std::string& text = lines[static_cast<std::size_t>(l)];
    // Blanks put nothing on the page, since the position comes from the index c and not from the
    // glyph before. The cast to uint8_t matters where char is signed: 0xC9 would otherwise be
    // negative.
    for (int c = 0; c < static_cast<int>(text.size()); ++c)
      if (text[static_cast<std::size_t>(c)] != ' ')
        page.push_back({c, l, cp437ToUnicode(static_cast<std::uint8_t>(text[static_cast<std::size_t>(c)]))});
  }
  return page;
}

// Keeps each stage of the one build: the XML written from the invoice, cairo's plain PDF, the
// hybrid made of both, and the QDF text of that hybrid. The tests need the earlier stages to build
// the hybrid again or to compare its attachment.
struct Hybrid {
  std::string dir, xml, cairo_pdf, pdf, pdf_path, qdf;
};

// One invoice made hybrid, shared by the tests: its file, and an
// uncompressed rewrite of it (qpdf's QDF form) to read the objects in.
const Hybrid& hybrid() {
  // Built on first use and then kept. If the lambda throws, the static stays uninitialised, so the
  // next test that calls hybrid() tries the build again and reports the same reason.
  static const Hybrid h = [] {
    Hybrid h;
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // writable buffer.
    std::string t = (fs::temp_directory_path() / "orv-hybrid-XXXXXX").string();
    h.dir = ::mkdtemp(t.data());
    std::string why;
    const EInvoiceWriter* w = eInvoiceWriter(why);
    const PdfRenderer* r = pdfRenderer(why);
    if (!w || !r) throw std::runtime_error(why);
    EInvoiceBuild b = buildEInvoice(asPrinted(simpleInvoice()));
    if (!w->write_cii(b.invoice, h.xml, why)) throw std::runtime_error(why);
    // The last line goes beyond letters: box corners, shades and codes below 0x20 that CP437 shows
    // as signs. They bring such glyphs into the embedded font that the width and font tests look
    // at.
    std::vector<PdfPage> pages = {pageOf({"                                                   Rechnung Nr.: 27-00042",
                                          "", cp437("R E C H N U N G  für Bäckerei Schulze"), "",
                                          "12.01.27     Regal aus Eiche        2.00 Stk  149.50    299.00",
                                          "\xC9\xCD\xBB \x01\x15 \xB0\xB1\xB2 Rahmen"})};
    // Title and time are fixed here because the XMP test expects exactly these values back, in the
    // XMP and in the document information.
    if (!r->render_to_memory(h.cairo_pdf, pages, "Rechnung 27-00042 Bäckerei", "", "2027-01-12T10:15:00"))
      throw std::runtime_error("cairo");
    if (!w->make_hybrid_pdf(h.cairo_pdf, h.xml, HybridPdfOptions{srgbProfilePath()}, h.pdf, why))
      throw std::runtime_error(why);
    h.pdf_path = h.dir + "/invoice.pdf";
    std::ofstream(h.pdf_path, std::ios::binary) << h.pdf;
    // Without object streams every object stands in the file as plain text between "obj" and
    // "endobj", which objectWith depends on.
    commandOutput("qpdf --qdf --object-streams=disable '" + h.pdf_path + "' '" + h.dir + "/qdf.pdf'");
    h.qdf = fileBytes(h.dir + "/qdf.pdf");
    // atexit takes a plain function, so the lambda may not capture; a static can be used without
    // that. It is constructed before atexit is called, so the handler runs before the string is
    // destroyed.
    static const std::string dir = h.dir;
    std::atexit([] { fs::remove_all(dir); });
    return h;
  }();
  return h;
}

// The dictionary of the one object that holds `key`, as QDF text.
std::string objectWith(const std::string& qdf, const std::string& key) {
  // Takes the first occurrence of the key and cuts from the " obj" line before it to the "endobj"
  // after it. An absent key gives an empty string, on which the callers' find checks fail.
  auto at = qdf.find(key);
  if (at == std::string::npos) return "";
  auto begin = qdf.rfind(" obj\n", at);
  auto end = qdf.find("endobj", at);
  return qdf.substr(begin, end - begin);
}

// -meta prints the XMP packet itself; -isodates below makes pdfinfo write dates as XMP does, so
// that their first 19 characters compare directly.
std::string xmp() { return commandOutput("pdfinfo -meta '" + hybrid().pdf_path + "'"); }
std::string info() { return commandOutput("pdfinfo -isodates '" + hybrid().pdf_path + "'"); }

// Matches an element without attributes, up to the next "<". The title sits in an rdf:li with a
// language attribute and is therefore searched for as a whole string instead.
std::string xmpValue(const std::string& meta, const std::string& name) {
  std::smatch m;
  if (std::regex_search(meta, m, std::regex("<" + name + ">([^<]*)</" + name + ">"))) return m[1];
  return "";
}

std::string infoValue(const std::string& text, const std::string& name) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex(name + ":\\s*([^\\n]*)"))) return m[1];
  return "";
}

TEST(HybridPdf, PassesTheCheckerAndCarriesTheXmlFileBytes) {
  ORV_NEED_EINVOICE_CHECKER();
  // Starts at -1 so that a command that could not be launched fails the check too.
  int status = -1;
  std::string out = commandOutput(checker() + " '" + hybrid().pdf_path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(commandOutput("qpdf --show-attachment=factur-x.xml '" + hybrid().pdf_path + "'"), hybrid().xml);
}

TEST(HybridPdf, HasADocumentIdAndTheSameBytesForTheSameInvoice) {
  const std::string& q = hybrid().qdf;
  // The last trailer in the text is taken. Its ID must be two strings of 32 hex digits, 16 bytes
  // each.
  const std::string trailer = q.substr(q.rfind("trailer <<"));
  EXPECT_TRUE(std::regex_search(trailer, std::regex("/ID \\[\\s*<[0-9a-f]{32}>\\s*<[0-9a-f]{32}>\\s*\\]"))) << trailer;
  std::string again, why;
  // The same inputs are put together a second time. An ID drawn at random would differ between the
  // two runs and fail the comparison.
  ASSERT_TRUE(eInvoiceWriter(why)->make_hybrid_pdf(hybrid().cairo_pdf, hybrid().xml,
                                                   HybridPdfOptions{srgbProfilePath()}, again, why));
  EXPECT_EQ(again, hybrid().pdf);
}

TEST(HybridPdf, XmpAgreesWithTheDocumentInformation) {
  const std::string meta = xmp(), inf = info();
  // A whole packet, with the header and trailer PDF/A asks for.
  EXPECT_EQ(meta.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>", 0), 0u) << meta;
  EXPECT_NE(meta.find("<?xpacket end=\"w\"?>"), std::string::npos) << meta;
  EXPECT_EQ(xmpValue(meta, "pdfaid:part"), "3");
  EXPECT_EQ(xmpValue(meta, "pdfaid:conformance"), "B");
  EXPECT_EQ(infoValue(inf, "Title"), "Rechnung 27-00042 Bäckerei");
  EXPECT_NE(meta.find("<rdf:li xml:lang=\"x-default\">Rechnung 27-00042 Bäckerei</rdf:li>"), std::string::npos) << meta;
  EXPECT_EQ(xmpValue(meta, "xmp:CreatorTool"), infoValue(inf, "Creator"));
  EXPECT_EQ(xmpValue(meta, "pdf:Producer"), infoValue(inf, "Producer"));
  // 19 characters reach from the year to the seconds, "2027-01-12T10:15:00"; a time zone after
  // them is left out of the comparison.
  EXPECT_EQ(xmpValue(meta, "xmp:CreateDate").substr(0, 19), "2027-01-12T10:15:00");
  EXPECT_EQ(infoValue(inf, "CreationDate").substr(0, 19), "2027-01-12T10:15:00");
  EXPECT_EQ(xmpValue(meta, "xmp:ModifyDate"), xmpValue(meta, "xmp:CreateDate"));
  EXPECT_EQ(infoValue(inf, "ModDate"), infoValue(inf, "CreationDate"));
  // The "<" at the end pins the end of the value: "1.0<" does not match a version 1.01.
  for (const char* v : {"<fx:DocumentType>INVOICE<", "<fx:DocumentFileName>factur-x.xml<", "<fx:Version>1.0<",
                        "<fx:ConformanceLevel>EN 16931<", "<pdfaSchema:prefix>fx<",
                        "<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#<"})
    EXPECT_NE(meta.find(v), std::string::npos) << v;
  // The XMP stream is readable as it stands: no filter.
  std::string dict = objectWith(hybrid().qdf, "/Type /Metadata");
  EXPECT_EQ(dict.find("/Filter"), std::string::npos) << dict;
}

TEST(HybridPdf, EmbedsTheXmlAsTheAlternativeFormWithTheMarksPdfA3Asks) {
  const std::string& q = hybrid().qdf;
  std::string spec = objectWith(q, "/AFRelationship");
  EXPECT_NE(spec.find("/AFRelationship /Alternative"), std::string::npos) << spec;
  EXPECT_NE(spec.find("/F (factur-x.xml)"), std::string::npos) << spec;
  EXPECT_NE(spec.find("/UF (factur-x.xml)"), std::string::npos) << spec;
  EXPECT_NE(spec.find("/Desc"), std::string::npos) << spec;
  std::string file = objectWith(q, "/Type /EmbeddedFile");
  // "#2f" is the slash of text/xml: a bare slash in a PDF name would begin the next name.
  EXPECT_NE(file.find("/Subtype /text#2fxml"), std::string::npos) << file;
  // The slice needs /Params to stand before /Subtype, which holds because qpdf writes dictionary
  // keys in sorted order.
  const std::string params = file.substr(file.find("/Params <<"), file.find("/Subtype") - file.find("/Params <<"));
  EXPECT_NE(params.find("/ModDate (D:2027"), std::string::npos) << params;
  std::string catalog = objectWith(q, "/Type /Catalog");
  // The catalog needs both entries: /AF ties the file to the document as a whole, as PDF/A-3 asks,
  // and /EmbeddedFiles lists it among the attachments.
  EXPECT_NE(catalog.find("/AF ["), std::string::npos) << catalog;
  EXPECT_NE(catalog.find("/EmbeddedFiles"), std::string::npos) << catalog;
}

TEST(HybridPdf, HasAnSrgbOutputIntentWithItsProfileAndNoEncryption) {
  const std::string& q = hybrid().qdf;
  std::string intent = objectWith(q, "/Type /OutputIntent");
  // PDF/A-3 still uses the name GTS_PDFA1; the 1 is not the part number.
  EXPECT_NE(intent.find("/S /GTS_PDFA1"), std::string::npos) << intent;
  EXPECT_NE(intent.find("/OutputConditionIdentifier (sRGB IEC61966-2.1)"), std::string::npos) << intent;
  EXPECT_NE(q.find("/N 3"), std::string::npos);
  const std::string icc = fileBytes(srgbProfilePath());
  // Must stop here on an empty profile: searching for an empty string succeeds at once, and the
  // check below would pass without a profile in the PDF.
  ASSERT_FALSE(icc.empty());
  // 128 bytes are the length of an ICC header. They can be found as they stand because the QDF
  // form has its streams uncompressed.
  EXPECT_NE(q.find(icc.substr(0, 128)), std::string::npos);
  EXPECT_EQ(q.find("/Encrypt"), std::string::npos);
}

TEST(HybridPdf, IsRefusedWithAReasonForAnUnreadablePdfOrAMissingProfile) {
  std::string why;
  const EInvoiceWriter* w = eInvoiceWriter(why);
  ASSERT_NE(w, nullptr) << why;
  struct Case {
    std::string pdf, profile, reason;
  };
  const Case cases[] = {{"kein PDF", srgbProfilePath(), "PDF nicht lesbar"},
                        {hybrid().cairo_pdf, "/nonexistent/sRGB.icc", "kein sRGB-Farbprofil"}};
  for (const auto& c : cases) {
    std::string out;
    // Cleared for each case, so that a reason left by the case before cannot satisfy the prefix
    // check.
    why.clear();
    EXPECT_FALSE(w->make_hybrid_pdf(c.pdf, hybrid().xml, HybridPdfOptions{c.profile}, out, why));
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
  }
}

// PDF/A-3 allows transparency; cairo's page groups name DeviceRGB, which
// the sRGB output intent covers, and nothing is drawn translucent.
TEST(HybridPdf, DrawsNothingTranslucent) {
  const std::string& q = hybrid().qdf;
  EXPECT_EQ(q.find("/SMask"), std::string::npos);
  std::regex alpha("/(CA|ca) ([0-9.]+)");
  // CA is the opacity of strokes, ca that of fills. The value is compared as text, so it has to be
  // written exactly "1".
  for (std::sregex_iterator it(q.begin(), q.end(), alpha), end; it != end; ++it) EXPECT_EQ((*it)[2], "1");
  std::regex group("/Group <<([^>]*)>>");
  int groups = 0;
  for (std::sregex_iterator it(q.begin(), q.end(), group), end; it != end; ++it, ++groups)
    EXPECT_NE((*it)[1].str().find("/CS /DeviceRGB"), std::string::npos);
  // Guards the loop above, which would also pass if the pattern matched no group at all.
  EXPECT_GE(groups, 1);
}

// The widths the font dictionaries state are the face's own: DejaVu Sans Mono
// advances every glyph 602/1000 em (0 stands for glyphs the subset lacks).
TEST(HybridPdf, FontWidthsAreTheFacesAdvance) {
  const std::string& q = hybrid().qdf;
  // The inner part of the pattern allows one level of nested brackets, as CID widths have them; a
  // plain search for the first "]" would end at the first inner list.
  std::regex widths("/(Widths|W) \\[([^\\]]*(?:\\[[^\\]]*\\][^\\]]*)*)\\]");
  int arrays = 0;
  for (std::sregex_iterator it(q.begin(), q.end(), widths), end; it != end; ++it, ++arrays) {
    std::istringstream in((*it)[2].str());
    std::string token;
    std::vector<std::string> tokens;
    while (in >> token) tokens.push_back(token);
    if ((*it)[1] == "Widths") {
      for (const auto& t : tokens) EXPECT_TRUE(t == "0" || t == "602") << t;
    } else {
      // CID widths: start [w ...] pairs; the widths are the tokens within brackets.
      bool inside = false;
      // For "0 [602 602] 5 [0]" the 0 and the 5 are start CIDs and are passed over. "[602" opens
      // the list and is checked as 602, "602]" is checked before it closes the list, and "[0]"
      // does both in one token. A bracket standing alone becomes empty and changes just the state.
      for (auto t : tokens) {
        if (t.front() == '[') inside = true, t.erase(0, 1);
        bool closes = !t.empty() && t.back() == ']';
        if (closes) t.pop_back();
        if (inside && !t.empty()) {
          EXPECT_TRUE(t == "0" || t == "602") << t;
        }
        if (closes) inside = false;
      }
    }
  }
  EXPECT_GE(arrays, 1);
}

TEST(HybridPdf, KeepsThePdfVersionAndBinaryMarkAndEmbedsEveryFontWithItsGlyphMap) {
  const std::string& p = hybrid().pdf;
  // Nine bytes are the whole header line, "%PDF-1.", one digit and the line feed, so the comment
  // line with the binary mark has to begin at index 9.
  ASSERT_TRUE(std::regex_search(p.substr(0, 9), std::regex("^%PDF-1\\.[0-7]\n"))) << p.substr(0, 9);
  ASSERT_GE(p.size(), 14u);
  EXPECT_EQ(p[9], '%');
  // PDF/A asks for four bytes of 0x80 or more here, which show tools that the file is binary.
  // Without the cast a signed char would compare as negative.
  for (int i = 10; i < 14; ++i) EXPECT_GE(static_cast<unsigned char>(p[static_cast<std::size_t>(i)]), 0x80);
  std::string fonts = commandOutput("pdffonts '" + hybrid().pdf_path + "'");
  std::istringstream lines(fonts);
  std::string line;
  int count = 0;
  // pdffonts prints two heading lines before the first font, hence the start at n = 2.
  for (int n = 0; std::getline(lines, line); ++n)
    if (n >= 2) {
      ++count;
      EXPECT_NE(line.find(" yes yes "), std::string::npos) << line;  // embedded, subset
    }
  EXPECT_GE(count, 1) << fonts;
  // A TrueType CID font maps its CIDs to glyphs explicitly.
  std::string cid_font = objectWith(hybrid().qdf, "/Subtype /CIDFontType2");
  if (!cid_font.empty()) {
    EXPECT_NE(cid_font.find("/CIDToGIDMap"), std::string::npos) << cid_font;
  }
}

}  // namespace
}  // namespace orv::test

// Received e-invoices through the real binary: --receive into the inbox
// (byte for byte, once, journalled), --show-einvoice held term by term
// against what the official visualization reads (fixtures/view/, made by
// make_view_fixtures.sh), the same invoice inside a PDF, changed sums, and
// input that is no e-invoice or is hostile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/cases.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Runs the real binary as a separate process on a fresh installation and judges it by exit status,
// output and the files it leaves. Inbox writes platform.conf in its constructor, so the inbox
// folder is set before the first run; run() starts the binary, while storedFiles(), journalLines()
// and storedNameOf() read the folder themselves instead of asking the program. Two tables feed the
// parameterized tests: one changes a value in a good invoice, the other builds input that must be
// refused. Every test but the last reads the shared invoices and so calls ORV_NEED_SHARED_INVOICES
// first.
const std::string kIncoming = ORV_TESTS_DIR "/../../shared/einvoice/incoming";

// Gives names without extension, since callers build both the .xml source and the .bt fixture path
// from them. A directory iterator has no set order, so sorting makes "the first eight" the same
// files on each run. The iterator throws on a missing folder, hence the check for the shared
// invoices before this call.
std::vector<std::string> incomingInvoices() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(kIncoming))
    if (e.path().extension() == ".xml") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode keeps the bytes as given, and an existing file is replaced. The temporary stream
// closes at the end of the statement, so the content is there before the next command starts.
void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Makes one shell word of a path with spaces or other special characters. The text must not hold a
// single quote itself, as that would end the quoting.
std::string inShell(const std::string& s) { return "'" + s + "'"; }

// A fresh installation with its inbox beside the drive (platform.conf).
struct Inbox {
  // Must stay declared before dir: members are initialized in declaration order, and dir calls
  // e.root().
  E2E e;
  std::string dir = e.root() + "/eingang";
  Inbox() { spit(e.root() + "/platform.conf", "inbox = " + dir + "\n"); }

  // args goes into the command as it is, so that it can hold an option and several files. Each
  // path in it must already have passed through inShell().
  int run(const std::string& args, std::string& out) const {
    return shellCommand(std::string(ORV_BINARY) + " --drive-c " + inShell(e.root() + "/C") + " " + args, out);
  }
  // Leaves out the journal and the lock, so the size is the number of files kept. A folder that
  // does not exist yet counts as empty, which lets the refusal tests ask without creating it.
  std::vector<std::string> storedFiles() const {
    std::vector<std::string> names;
    if (!fs::is_directory(dir)) return names;
    for (auto& f : fs::directory_iterator(dir)) {
      const std::string n = f.path().filename().string();
      if (n != "journal.txt" && n != ".lock") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The newline that ends the last line adds no empty entry, so the size is the number of journal
  // entries.
  std::vector<std::string> journalLines() const {
    std::vector<std::string> lines;
    std::istringstream in(fileBytes(dir + "/journal.txt"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The stored name of the journal line whose digest is that of `bytes`.
  std::string storedNameOf(const std::string& path) const;
};

// Starts with one empty column, so back() is valid from the first character on. Empty fields keep
// their place: "a", two tabs and "b" give three columns, which keeps the fixed column numbers used
// below right.
std::vector<std::string> columns(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Defined outside the struct because it needs columns(). It hashes the file with sha256sum,
// independently of the binary, and looks the digest up in the journal; an empty result means that
// no line has it.
std::string Inbox::storedNameOf(const std::string& path) const {
  std::string out;
  shellCommand("sha256sum " + inShell(path), out);
  // sha256sum prints 64 hex digits and then the file name.
  const std::string digest = out.substr(0, 64);
  // Column 4 holds the digest and column 1 the stored name; the size check keeps a short line from
  // being read past its end.
  for (const auto& l : journalLines())
    if (auto c = columns(l); c.size() > 4 && c[4] == digest) return c[1];
  return "";
}

using TermLines = std::vector<std::pair<std::string, std::string>>;

// Keeps the lines in order and repeated terms as separate entries, which a map would merge. Only
// the first tab splits, so a value may contain tabs; a line without one becomes a name with an
// empty value.
TermLines termLines(const std::string& text) {
  TermLines out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    auto tab = l.find('\t');
    out.emplace_back(l.substr(0, tab), tab == std::string::npos ? "" : l.substr(tab + 1));
  }
  return out;
}

// Equal as written, or as decimal numbers ("336.9" and "336.90").
bool sameValue(const std::string& a, const std::string& b) {
  // Texts and dates have to match here; what follows helps only where both sides are numbers
  // throughout.
  if (a == b) return true;
  char* end_a = nullptr;
  char* end_b = nullptr;
  const long double x = std::strtold(a.c_str(), &end_a), y = std::strtold(b.c_str(), &end_b);
  // Both numbers must reach the end of their text, so "12 Stk" does not equal "12". The checks for
  // empty text are needed because strtold reads "" as 0 with its end pointer on the terminator,
  // which would make "" equal to "0".
  return !a.empty() && !b.empty() && *end_a == 0 && *end_b == 0 && x == y;
}

void expectSameTerms(const std::string& name, const TermLines& want, const TermLines& got) {
  // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
  // on with the next invoice.
  ASSERT_EQ(want.size(), got.size()) << name;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].first, got[i].first) << name << " line " << i + 1;
    EXPECT_TRUE(sameValue(want[i].second, got[i].second))
        << name << " " << want[i].first << ": view \"" << want[i].second << "\", program \"" << got[i].second << "\"";
  }
}

TEST(InboxReceive, EveryTestInvoiceIsTakenByteForByteAndReadsAsTheVisualizationReadsIt) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  const auto names = incomingInvoices();
  // Pins the size of the shared set; the counts of 22 further down rest on it.
  ASSERT_EQ(names.size(), 22u);
  std::string files, out;
  for (const auto& n : names) files += " " + inShell(kIncoming + "/" + n + ".xml");
  ASSERT_EQ(inbox.run("--receive" + files, out), 0) << out;
  // One line of output for each file received.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 22) << out;
  EXPECT_EQ(inbox.storedFiles().size(), 22u);
  for (const auto& n : names) {
    const std::string source = kIncoming + "/" + n + ".xml";
    // The program picks the stored name, so the file is found by its digest.
    const std::string stored = inbox.storedNameOf(source);
    ASSERT_FALSE(stored.empty()) << n;
    EXPECT_EQ(fileBytes(inbox.dir + "/" + stored), fileBytes(source)) << n;
    std::string terms;
    // Passes the bare stored name, not a path, so the program has to find it in its inbox.
    EXPECT_EQ(inbox.run("--show-einvoice " + inShell(stored) + " --bt", terms), 0) << n << "\n" << terms;
    expectSameTerms(n, termLines(fileBytes(ORV_TESTS_DIR "/inbox/fixtures/view/" + n + ".bt")), termLines(terms));
  }
  // Comes after all the displays, so it also shows that displaying changed neither the journal nor
  // a stored file.
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(inbox.dir), out), 0) << out;
  EXPECT_NE(out.find("22 Zeilen, alle stimmig"), std::string::npos) << out;
}

TEST(InboxReceive, TheSameInvoiceInAPdfReadsTheSame) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  const std::string xml = kIncoming + "/01.02a-INVOICE_uncefact.xml";
  std::string from_xml, out;
  ASSERT_EQ(inbox.run("--show-einvoice " + inShell(xml) + " --bt", from_xml), 0) << from_xml;
  // The same XML is attached under three file names. Each PDF has other bytes and thus its own
  // digest, so none of the three is taken for a duplicate when received.
  for (const char* key : {"factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml"}) {
    const std::string pdf = inbox.e.root() + "/" + key + ".pdf";
    ASSERT_EQ(
        shellCommand("qpdf --empty --add-attachment " + inShell(xml) + " --key=" + key + " -- " + inShell(pdf), out), 0)
        << out;
    std::string from_pdf;
    EXPECT_EQ(inbox.run("--show-einvoice " + inShell(pdf) + " --bt", from_pdf), 0) << key;
    // Held against the output for the bare XML, so a difference can only come from the way through
    // the PDF.
    EXPECT_EQ(from_pdf, from_xml) << key;
    ASSERT_EQ(inbox.run("--receive " + inShell(pdf), out), 0) << out;
    const std::string stored = inbox.storedNameOf(pdf);
    EXPECT_EQ(stored.substr(stored.size() - 4), ".pdf");
    // The PDF is kept as it came, not the XML taken out of it.
    EXPECT_EQ(fileBytes(inbox.dir + "/" + stored), fileBytes(pdf)) << key;
  }
}

// One edit of a good invoice: the first occurrence of from in file becomes to, and the check must
// then name rule. from includes some of the markup around the value, so that the same number in
// another element is not hit.
struct ChangedSum {
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  const char* rule;
};
void PrintTo(const ChangedSum& c, std::ostream* os) { *os << c.name; }

class InboxChangedSums : public ::testing::TestWithParam<ChangedSum> {};

TEST_P(InboxChangedSums, GiveTheFindingOfTheRule) {
  ORV_NEED_SHARED_INVOICES();
  const ChangedSum& c = GetParam();
  Inbox inbox;
  std::string xml = fileBytes(kIncoming + "/" + c.file);
  // Finds the first occurrence only. The two texts may differ in length, as when "336.9<" becomes
  // "336.91<".
  const auto at = xml.find(c.from);
  // Without this a from that is not in the file would make replace() throw instead of failing with
  // a clear place.
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, std::strlen(c.from), c.to);
  const std::string path = inbox.e.root() + "/changed.xml";
  spit(path, xml);
  std::string terms, text, out;
  // Status 1 stands for an invoice that was read but has findings; input that is no e-invoice
  // gives 2, as the refusal test below expects.
  EXPECT_EQ(inbox.run("--show-einvoice " + inShell(path) + " --bt", terms), 1);
  EXPECT_NE(terms.find(std::string("ERROR\t") + c.rule + "\t"), std::string::npos) << terms;
  EXPECT_EQ(inbox.run("--show-einvoice " + inShell(path), text), 1);
  // Cuts out the last line. The search starts at size - 2 to step over the final newline: in
  // "a\nb\n" it starts at 2, finds the newline at 1 and leaves "b\n". With a single line rfind
  // gives npos, and npos + 1 is 0, so the whole text is taken.
  const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  // rfind with position 0 can match at the very start only, so this tests for a prefix.
  EXPECT_EQ(last.rfind("Prüfung: ", 0), 0u) << text;
  EXPECT_NE(last.find(c.rule), std::string::npos) << last;
  // Kept all the same: a business keeps what it received.
  EXPECT_EQ(inbox.run("--receive " + inShell(path), out), 0) << out;
  EXPECT_NE(out.find("Befund"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InboxChangedSums,
    ::testing::Values(ChangedSum{"CiiGrandTotalOneCent", "01.01a-INVOICE_uncefact.xml", "<ram:GrandTotalAmount>336.9<",
                                 "<ram:GrandTotalAmount>336.91<", "BR-CO-15"},
                      ChangedSum{"CiiAmountDueOneCent", "01.01a-INVOICE_uncefact.xml", "<ram:DuePayableAmount>336.9<",
                                 "<ram:DuePayableAmount>336.89<", "BR-CO-16"},
                      ChangedSum{"CiiLineAmount", "01.01a-INVOICE_uncefact.xml", "<ram:LineTotalAmount>288.79<",
                                 "<ram:LineTotalAmount>288.80<", "BR-CO-10"},
                      ChangedSum{"UblPayableOneCent", "01.01a-INVOICE_ubl.xml", ">336.9</cbc:PayableAmount>",
                                 ">336.91</cbc:PayableAmount>", "BR-CO-16"},
                      ChangedSum{"UblLineAmount", "01.01a-INVOICE_ubl.xml", ">26.07</cbc:LineExtensionAmount>",
                                 ">26.08</cbc:LineExtensionAmount>", "BR-CO-10"},
                      ChangedSum{"UblIssueDateUnreadable", "01.01a-INVOICE_ubl.xml", "<cbc:IssueDate>2016-04-04<",
                                 "<cbc:IssueDate>2016-04-31<", "FORMAT-DATUM"}),
    [](const auto& info) { return std::string(info.param.name); });

// make is a function and not a ready path because the folder exists only once the test has built
// its Inbox. The lambdas in the table capture nothing and so convert to this pointer. reason must
// appear in the output of both --receive and --show-einvoice.
struct BadInput {
  const char* name;
  std::string (*make)(const std::string& dir);  // writes the file, gives its path
  const char* reason;
};
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Marker placed in the local files that two of the inputs refer to; if it turned up in any output,
// the program would have read such a file.
constexpr const char* kSecret = "GEHEIM-3F7A9C";
// The entity x stands in the invoice number, a field that gets displayed, so a resolved entity
// would become visible.
constexpr const char* kCii =
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
    "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\">"
    "<rsm:ExchangedDocument><ram:ID>&x;</ram:ID></rsm:ExchangedDocument></rsm:CrossIndustryInvoice>";

// Returns the path so that a case can write its file and hand it back in one expression.
std::string written(const std::string& dir, const std::string& name, const std::string& bytes) {
  spit(dir + "/" + name, bytes);
  return dir + "/" + name;
}

const BadInput kBadInputs[] = {
    {"NotXml", [](const std::string& d) { return written(d, "brief.xml", "Sehr geehrte Damen und Herren,\n"); },
     "keine E-Rechnung: die Datei ist kein XML"},
    {"CutXml",
     [](const std::string& d) {
       // The first 4000 bytes end inside the document with elements still open. The source has to
       // be longer than that, or nothing would be cut off.
       return written(d, "cut.xml", fileBytes(kIncoming + "/01.03a-INVOICE_uncefact.xml").substr(0, 4000));
     },
     "keine E-Rechnung: das XML bricht vor seinem Ende ab"},
    {"ExternalEntityNamingALocalFile",
     [](const std::string& d) {
       // The file really exists, so the marker stays out of the output because it was not loaded,
       // not because there was nothing to load.
       written(d, "secret.txt", kSecret);
       return written(d, "xxe.xml",
                      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + d + "/secret.txt\">]>\n" +
                          std::string(kCii));
     },
     "keine E-Rechnung: das XML erklärt Entitäten"},
    {"ExternalDtdNamingALocalFile",
     [](const std::string& d) {
       // Here the entity is declared in the outer file alone. The document itself declares none,
       // which is why the expected reason differs from the case before.
       written(d, "secret.dtd", std::string("<!ENTITY x \"") + kSecret + "\">");
       return written(
           d, "dtd.xml",
           "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file://" + d + "/secret.dtd\">\n" + std::string(kCii));
     },
     "keine E-Rechnung: das XML verweist auf eine äußere DTD, die nicht geladen wird"},
    {"NestedEntityExpansion",
     [](const std::string& d) {
       std::string dtd = "<!ENTITY a0 \"ha\">";
       // Each level refers ten times to the one below, so a9 would expand to 10^9 times "ha", two
       // billion characters, from a document of a few hundred bytes. The refusal has to come
       // before any expansion.
       for (int i = 1; i < 10; ++i) {
         dtd += "<!ENTITY a" + std::to_string(i) + " \"";
         for (int k = 0; k < 10; ++k) dtd += "&a" + std::to_string(i - 1) + ";";
         dtd += "\">";
       }
       return written(d, "laughs.xml", "<?xml version=\"1.0\"?><!DOCTYPE r [" + dtd + "]><r>&a9;</r>");
     },
     "keine E-Rechnung: das XML erklärt Entitäten"},
    {"HundredMegabytes",
     [](const std::string& d) {
       const std::string path = d + "/big.xml";
       // Growing the file fills it with zero bytes without writing them from here. The content is
       // no complete XML either, so the expected reason also shows that the size is checked first.
       fs::resize_file(written(d, "big.xml", "<?xml version=\"1.0\"?>"), 100u * 1024u * 1024u);
       return path;
     },
     "keine E-Rechnung: die Datei ist größer als 20 MB"},
    {"PdfWithoutInvoice",
     [](const std::string& d) {
       std::string out;
       // A valid PDF with no attachment at all.
       shellCommand("qpdf --empty " + inShell(d + "/plain.pdf"), out);
       return d + "/plain.pdf";
     },
     "keine E-Rechnung: ein PDF ohne eingebettete E-Rechnung"},
    {"UblOrder",
     [](const std::string& d) {
       // Well-formed UBL, but not an invoice; the message must name the root element it found.
       return written(d, "order.xml",
                      "<?xml version=\"1.0\"?><Order xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Order-2\" "
                      "xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">"
                      "<cbc:ID>4711</cbc:ID></Order>");
     },
     "keine E-Rechnung: das XML ist weder eine CII- noch eine UBL-Rechnung (Wurzelelement Order)"},
};

class InboxBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(InboxBadInput, IsRefusedWithItsReasonAndNothingStored) {
  ORV_NEED_SHARED_INVOICES();
  const BadInput& c = GetParam();
  Inbox inbox;
  // The input lies beside the inbox folder, not in it, so it cannot be counted as stored.
  const std::string path = c.make(inbox.e.root());
  std::string out, shown;
  EXPECT_EQ(inbox.run("--receive " + inShell(path), out), 1) << out;
  EXPECT_EQ(out.rfind("Abgelehnt: " + path + ": ", 0), 0u) << out;
  EXPECT_NE(out.find(c.reason), std::string::npos) << out;
  EXPECT_NE(out.find("(nichts abgelegt)"), std::string::npos) << out;
  EXPECT_TRUE(inbox.storedFiles().empty());
  // A refusal leaves no journal line either, so the journal lists kept files only.
  EXPECT_TRUE(inbox.journalLines().empty());
  EXPECT_EQ(inbox.run("--show-einvoice " + inShell(path) + " --bt", shown), 2) << shown;
  EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
  // Checked for every case, though only the two inputs that point to a local file could bring the
  // marker in.
  EXPECT_EQ(out.find(kSecret), std::string::npos);
  EXPECT_EQ(shown.find(kSecret), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, InboxBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InboxReceive, TheSameFileTwiceIsStoredOnce) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  const std::string a = kIncoming + "/01.04a-INVOICE_ubl.xml";
  // Same bytes under another name: a duplicate is known by its content, not by its file name.
  const std::string copy = inbox.e.root() + "/kopie.xml";
  spit(copy, fileBytes(a));
  std::string first, again;
  ASSERT_EQ(inbox.run("--receive " + inShell(a), first), 0) << first;
  EXPECT_EQ(first.rfind("Übernommen: " + a + " als ", 0), 0u) << first;
  // Duplicates are no error, so the status stays 0. The copy must be reported with the name under
  // which the first file was stored.
  EXPECT_EQ(inbox.run("--receive " + inShell(a) + " " + inShell(copy), again), 0) << again;
  const std::string stored = inbox.storedFiles().at(0);
  EXPECT_EQ(again, "Schon im Eingang: " + a + " (als " + stored + ", gleiche SHA-256): nichts abgelegt\n" +
                       "Schon im Eingang: " + copy + " (als " + stored + ", gleiche SHA-256): nichts abgelegt\n");
  EXPECT_EQ(inbox.storedFiles().size(), 1u);
  EXPECT_EQ(inbox.journalLines().size(), 1u);
}

TEST(InboxReceive, TwoProgramsReceivingAtOnceKeepEachFileOnceInOneChain) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  std::string files, out;
  const auto names = incomingInvoices();
  // Both programs get the same eight files in the same order, so they compete for each one.
  for (std::size_t i = 0; i < 8; ++i) files += " " + inShell(kIncoming + "/" + names[i] + ".xml");
  const std::string one =
      std::string(ORV_BINARY) + " --drive-c " + inShell(inbox.e.root() + "/C") + " --receive" + files;
  // The shell's wait without operands gives 0 whatever the two programs returned. Their work is
  // therefore judged by the counts and the journal check below.
  ASSERT_EQ(shellCommand("(" + one + " > /dev/null & " + one + " > /dev/null & wait)", out), 0) << out;
  EXPECT_EQ(inbox.storedFiles().size(), 8u);
  // Eight and not sixteen: the program that comes second to a file must find it already in the
  // journal.
  EXPECT_EQ(inbox.journalLines().size(), 8u);
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(inbox.dir), out), 0) << out;
}

TEST(InboxReceive, TheJournalShowsAChangedFileAndAChangedLine) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  std::string out;
  ASSERT_EQ(inbox.run("--receive " + inShell(kIncoming + "/01.05a-INVOICE_ubl.xml") + " " +
                          inShell(kIncoming + "/01.06a-INVOICE_uncefact.xml"),
                      out),
            0)
      << out;
  const auto lines = inbox.journalLines();
  ASSERT_EQ(lines.size(), 2u);
  // Column 5 ties a line to the one before it; the first line has none and carries 64 zeros.
  EXPECT_EQ(columns(lines[0]).at(5), std::string(64, '0'));
  EXPECT_EQ(columns(lines[0]).at(3), "PRG1502112");
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(inbox.dir), out), 0) << out;
  EXPECT_EQ(out, "Eingangsjournal " + inbox.dir + "/journal.txt: 2 Zeilen, alle stimmig.\n");

  const std::string journal = fileBytes(inbox.dir + "/journal.txt");
  std::string changed = journal;
  // Five characters replace five, so the line keeps its length and its columns and differs in
  // content only.
  changed.replace(changed.find("PRG1502112"), 5, "R0002");
  spit(inbox.dir + "/journal.txt", changed);
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(inbox.dir), out), 1);
  EXPECT_NE(out.find("Zeile 2 stimmt nicht: sie passt nicht zu Zeile 1"), std::string::npos) << out;

  // Puts the good journal back, so that the changed file is the only fault in the second half.
  spit(inbox.dir + "/journal.txt", journal);
  const std::string second = inbox.dir + "/" + columns(lines[1]).at(1);
  // One trailing space leaves the XML readable but alters its digest.
  spit(second, fileBytes(second) + " ");
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(inbox.dir), out), 1);
  EXPECT_NE(out.find("Zeile 2 stimmt nicht: die Datei " + columns(lines[1]).at(1) + " ist nicht mehr die empfangene"),
            std::string::npos)
      << out;
}

TEST(InboxReceive, TheInboxJournalIsCheckedBesideThePrintJournal) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  std::string out;
  ASSERT_EQ(inbox.run("--receive " + inShell(kIncoming + "/01.08a-INVOICE_ubl.xml"), out), 0) << out;
  const std::string print = inbox.e.root() + "/print";
  fs::create_directories(print);
  // An empty print journal is valid with 0 lines, so the second result can only come from the
  // inbox journal, which the program finds through platform.conf.
  spit(print + "/journal.txt", "");
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(print), out), 0) << out;
  EXPECT_EQ(out, "Druckjournal " + print + "/journal.txt: 0 Zeilen, alle stimmig.\nEingangsjournal " + inbox.dir +
                     "/journal.txt: 1 Zeile, alle stimmig.\n");
  const std::string stored = inbox.dir + "/" + inbox.storedFiles().at(0);
  // With the stored file gone its journal line no longer holds, and this alone must turn the
  // common status to 1.
  fs::remove(stored);
  EXPECT_EQ(inbox.run("--verify-journal " + inShell(print), out), 1) << out;
  EXPECT_NE(out.find("Eingangsjournal " + inbox.dir + "/journal.txt, Zeile 1 stimmt nicht: die Datei"),
            std::string::npos)
      << out;
}

TEST(InboxReceive, ATemporaryOfAProgramThatDiedIsRemovedAndNoOtherFile) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  // Nothing has been received yet, so the folder has to be made by hand for the files planted
  // below.
  fs::create_directories(inbox.dir);
  // Process ids this high are not in use on a test machine.
  spit(inbox.dir + "/.eingang-2147483640-0123456789ab.tmp", "halb");
  // Carries the id of this test process, which is alive during the run, so the file must be taken
  // for one in use and left alone.
  spit(inbox.dir + "/.eingang-" + std::to_string(::getpid()) + "-0123456789ab.tmp", "lebt");
  spit(inbox.dir + "/notiz.txt", "bleibt");
  std::string out;
  ASSERT_EQ(inbox.run("--receive " + inShell(kIncoming + "/01.09a-INVOICE_uncefact.xml"), out), 0) << out;
  EXPECT_FALSE(fs::exists(inbox.dir + "/.eingang-2147483640-0123456789ab.tmp"));
  EXPECT_TRUE(fs::exists(inbox.dir + "/.eingang-" + std::to_string(::getpid()) + "-0123456789ab.tmp"));
  EXPECT_EQ(fileBytes(inbox.dir + "/notiz.txt"), "bleibt");
}

TEST(InboxReceive, TheTextFormShowsThePartiesLinesVatTotalsAndTheCheck) {
  ORV_NEED_SHARED_INVOICES();
  Inbox inbox;
  std::string text;
  // Status 0, as this invoice has no findings unchanged; the changed copies of it above give 1.
  EXPECT_EQ(inbox.run("--show-einvoice " + inShell(kIncoming + "/01.01a-INVOICE_uncefact.xml"), text), 0);
  expectFixture("inbox/fixtures/text/01.01a-INVOICE_uncefact.txt", text);
  EXPECT_EQ(inbox.run("--show-einvoice " + inShell(kIncoming + "/01.07a-INVOICE_ubl.xml"), text), 0);
  expectFixture("inbox/fixtures/text/01.07a-INVOICE_ubl.txt", text);
}

TEST(InboxReceive, BusinessTermsWithoutAnInvoiceAreAUsageError) {
  Inbox inbox;
  std::string out;
  // A usage error shares status 2 with unreadable input, so the message is checked as well.
  EXPECT_EQ(inbox.run("--bt", out), 2);
  EXPECT_NE(out.find("--bt gehört zu --show-einvoice"), std::string::npos) << out;
}

}  // namespace
}  // namespace orv::test

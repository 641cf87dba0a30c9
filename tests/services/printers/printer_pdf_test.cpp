#include "services/printers/printer_pdf.h"
#include "services/text/sha256.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "printing/document_keys.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "services/print/printer.h"
#include "services/printers/printers.h"
#include "services/text/cp437.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Standard output of a command line (the paths in it are our own temporary ones).
std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// The job files of a folder (the journal beside them left out).
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != kJournalName) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The pages of a PDF as a grid of text lines, rebuilt from the position of
// every word (pdftotext -tsv): line n of a page is the n-th 1/6-inch line below
// the top margin, column c the c-th 1/10 inch beside the left margin.
std::vector<std::vector<std::string>> pdfGrid(const std::string& pdf) {
  std::vector<std::vector<std::vector<std::string>>> cells;  // page, line, column -> glyph
  std::istringstream in(commandOutput("pdftotext -tsv '" + pdf + "' - 2>/dev/null"));
  std::string row;
  while (std::getline(in, row)) {
    std::vector<std::string> f;
    std::stringstream rs(row);
    for (std::string part; std::getline(rs, part, '\t');) f.push_back(part);
    if (f.size() < 12 || f[0] != "5") continue;
    std::size_t page = std::stoul(f[1]);
    int col = static_cast<int>(std::lround((std::stod(f[6]) - kPdfLeftPt) / kPdfPitchPt));
    int line = static_cast<int>(std::lround((std::stod(f[7]) - kPdfTopPt) / kPdfLinePt));
    if (cells.size() < page) cells.resize(page);
    auto& lines = cells[page - 1];
    if (static_cast<int>(lines.size()) <= line) lines.resize(line + 1);
    std::size_t i = 0;
    while (i < f[11].size()) {
      std::size_t start = i;
      decodeUtf8(f[11], i);
      if (static_cast<int>(lines[line].size()) <= col) lines[line].resize(col + 1, " ");
      lines[line][col++] = f[11].substr(start, i - start);
    }
  }
  std::vector<std::vector<std::string>> out;
  for (auto& page : cells) {
    out.emplace_back();
    for (auto& line : page) {
      std::string text;
      for (auto& g : line) text += g;
      out.back().push_back(text);
    }
  }
  return out;
}

// The lines of a code page 437 byte stream as UTF-8, trailing blanks cut,
// trailing empty lines dropped (a PDF does not show them).
std::vector<std::string> expectedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') continue;
    if (bytes[i] == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += bytes[i];
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  for (auto& l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    l = cp437ToUtf8(l);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A folder of its own for each test.
class PdfFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orv-pdf-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    dir_ = root_ + "/print";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string root_, dir_;
  FakePlatform fp_;  // the clock: 14.07.1995 09:05:30
};

std::string line(const char* utf8) { return cp437(utf8) + "\r\n"; }

// Two sheets of an invoice as the print side sends them.
const char* const kSheet1[] = {
    "",
    "Malermeister Krüger                               Tel. 0211 / 12345",
    "Königsallee 5                     Fliesen, Böden und Wände aller Art",
    "_______________________________________________________________________",
    "                                                   40212 Düsseldorf",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Herrn",
    "Jürgen Weiß",
    "Große Straße 12",
    "",
    "50667 Köln",
    "                                                   Rechnung Nr.: 95-00042",
    "",
    "Datum        Bezeichnung                     Menge   ME  DM/ME     Ges.DM",
    "-------------------------------------------------------------------------",
    "12.07.95     Wand streichen, Küche            12.50  qm  18.00     225.00",
    "13.07.95     Fußleisten erneuern               8.00   m  12.50     100.00",
    "",
    "             Ü b e r t r a g                                       325.00",
};
const char* const kSheet2[] = {
    "",
    "                                                   Blatt/Seite : 02",
    "             Ü b e r t r a g                                       325.00",
    "                                                               =========",
    "Zahlbar ohne Abzug. ½ % Skonto bei Zahlung binnen 8 Tagen ±0 ≤ ≥ ▓▒░ ■",
};

TEST_F(PdfFolder, AJobOfTwoSheetsBecomesOnePdfWithAPagePerSheet) {
  std::string error;
  auto printer = makePrinter("pdf:" + dir_, error);
  ASSERT_TRUE(printer) << error;
  printer->setJobTitle(cp437("Rechnung 42"));
  std::string sheet1, sheet2;
  for (const char* l : kSheet1) sheet1 += line(l);
  for (const char* l : kSheet2) sheet2 += line(l);
  printer->newSheet();  // the first sheet of the job opens no page of its own
  ASSERT_TRUE(printer->send(sheet1.substr(0, 100)));
  ASSERT_TRUE(printer->send(sheet1.substr(100)));
  printer->newSheet();
  ASSERT_TRUE(printer->send(sheet2));
  ASSERT_TRUE(printer->endJob());

  ASSERT_EQ(filesIn(dir_), std::vector<std::string>{"19950714-090530-001-Rechnung-42.pdf"});
  std::string pdf = dir_ + "/19950714-090530-001-Rechnung-42.pdf";
  // The journal names the job with the digests of the PDF and of the bytes sent;
  // the first line of the chain carries its start value.
  {
    std::ifstream pdf_in(pdf, std::ios::binary), journal(dir_ + "/" + kJournalName);
    std::string pdf_bytes((std::istreambuf_iterator<char>(pdf_in)), {});
    std::string entry;
    ASSERT_TRUE(std::getline(journal, entry));
    EXPECT_EQ(entry, "1995-07-14T09:05:30\t19950714-090530-001-Rechnung-42.pdf\tRechnung 42\t" + sha256Hex(pdf_bytes) +
                         "\t" + sha256Hex(sheet1 + sheet2) + "\t" + std::string(64, '0'));
    EXPECT_FALSE(std::getline(journal, entry));
  }
  std::string info = commandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Rechnung 42\n"), std::string::npos) << info;

  // Every font is embedded, and it is the monospaced face.
  std::istringstream fonts(commandOutput("pdffonts '" + pdf + "'"));
  std::string row;
  int font_rows = 0;
  std::getline(fonts, row);
  std::getline(fonts, row);
  while (std::getline(fonts, row)) {
    ++font_rows;
    EXPECT_NE(row.find("DejaVuSansMono"), std::string::npos) << row;
    std::istringstream cols(row.substr(row.find("  ")));
    std::vector<std::string> words;
    for (std::string w; cols >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 5u) << row;
    EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << row;
  }
  EXPECT_GE(font_rows, 1);

  // Line for line and column for column, each sheet on its page.
  auto grid = pdfGrid(pdf);
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[0], expectedLines(sheet1));
  EXPECT_EQ(grid[1], expectedLines(sheet2));

  // pdftotext's layout mode at the printer's pitch shows the same columns,
  // behind the left margin of five columns; a form feed parts the pages.
  std::string layout = commandOutput("pdftotext -layout -fixed 7.2 '" + pdf + "' -");
  std::vector<std::string> shown;
  std::istringstream ls(layout);
  for (std::string l; std::getline(ls, l);) shown.push_back(l);
  for (const char* l : {kSheet1[1], kSheet1[20], kSheet1[22], kSheet1[25], kSheet2[4]})
    EXPECT_NE(std::find(shown.begin(), shown.end(), "     " + std::string(l)), shown.end()) << l << "\n" << layout;
  EXPECT_LT(layout.find("Ü b e r t r a g"), layout.find('\f'));
  EXPECT_GT(layout.find("Blatt/Seite : 02"), layout.find('\f'));
}

TEST_F(PdfFolder, EveryPrintableCharacterOfCodePage437ComesBack) {
  auto printer = makePdfPrinter(dir_);
  std::string bytes;
  for (int b = 0x21; b <= 0xFE; ++b) {
    if (b != 0x7F) bytes += static_cast<char>(b);  // DEL is a control byte to a printer
    if ((b - 0x20) % 60 == 0) bytes += "\r\n";
  }
  bytes += "\r\n";
  ASSERT_TRUE(printer->send(bytes));
  ASSERT_TRUE(printer->endJob());
  auto names = filesIn(dir_);
  ASSERT_EQ(names.size(), 1u);
  auto grid = pdfGrid(dir_ + "/" + names[0]);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0], expectedLines(bytes));
}

// A laid-out page as text lines (a later character in a cell shows over an earlier one).
std::vector<std::string> pageLines(const PdfPage& page) {
  std::vector<std::vector<char32_t>> grid;
  for (const PdfCell& c : page) {
    if (static_cast<int>(grid.size()) <= c.line) grid.resize(c.line + 1);
    if (static_cast<int>(grid[c.line].size()) <= c.col) grid[c.line].resize(c.col + 1, U' ');
    grid[c.line][c.col] = c.glyph;
  }
  std::vector<std::string> out;
  for (auto& l : grid) {
    std::string text;
    for (char32_t g : l) appendUtf8(text, g);
    out.push_back(text);
  }
  return out;
}

std::string lines(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\r\n";
  return s;
}

TEST(PdfLayout, PagesLinesAndColumnsAsOnACharacterPrinter) {
  using Pages = std::vector<std::vector<std::string>>;
  const std::vector<std::string> full(kPdfLinesPerPage, "x");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::size_t> sheet_starts;
    Pages pages;
  } cases[] = {
      {"lines end in CR LF", "A\r\n\r\n  B\r\n", {}, {{"A", "", "  B"}}},
      {"CR goes back to column 0 and overstrikes", "abc\rX", {}, {{"Xbc"}}},
      {"BS overstrikes, TAB goes to column 8", "a\bb\tc", {}, {{"b       c"}}},
      {"other control bytes print nothing",
       "a\x01\x1b\x7F"
       "b",
       {},
       {{"ab"}}},
      {"a new sheet before any output opens no page", "A\r\nB\r\n", {0, 3, 3}, {{"A"}, {"B"}}},
      {"a form feed ejects the sheet", "A\r\n\fB", {}, {{"A"}, {"B"}}},
      {"a sheet of empty lines is a page", "A\r\n\r\n\r\nB", {3, 7}, {{"A"}, {}, {"B"}}},
      {"66 lines fill one page", lines(kPdfLinesPerPage, "x"), {}, {full}},
      {"line 67 overflows to the next page", lines(kPdfLinesPerPage + 1, "x"), {}, {full, {"x"}}},
      {"a full page then a new sheet: no empty page between",
       lines(kPdfLinesPerPage, "x") + "y",
       {kPdfLinesPerPage * 3},
       {full, {"y"}}},
      {"a line longer than the sheet wraps",
       std::string(80, 'w'),
       {},
       {{std::string(kPdfColumns, 'w'), std::string(80 - kPdfColumns, 'w')}}},
      {"nothing printed is one empty page", "", {0}, {{}}},
  };
  for (const Case& c : cases) {
    Pages got;
    for (const PdfPage& p : layOutPages(c.bytes, c.sheet_starts)) got.push_back(pageLines(p));
    EXPECT_EQ(got, c.pages) << c.what;
  }
}

TEST_F(PdfFolder, NotReadyWhileTheFolderCannotBeWritten) {
  std::ofstream(root_ + "/plain") << "a file, not a folder";
  auto printer = makePdfPrinter(root_ + "/plain/print");
  EXPECT_FALSE(printer->ready());
  EXPECT_FALSE(printer->send("x\r\n"));
  EXPECT_TRUE(printer->endJob());

  // Through the printer service: the output fails as "not ready".
  platform().printer = printer.get();
  EXPECT_THROW(printerOutput("x\r\n"), Failure);
  printerEndJob();
  platform().printer = &fp_;

  std::string error;
  EXPECT_FALSE(makePrinter("pdf:", error));
  EXPECT_NE(error.find("pdf:DIR"), std::string::npos);
}

TEST_F(PdfFolder, TheFolderIsCreatedAndNoFileIsEverReplaced) {
  auto printer = makePdfPrinter(dir_);
  EXPECT_TRUE(printer->ready());
  std::ofstream(dir_ + "/19950714-090530-001.pdf") << "mine";
  for (const char* text : {"erster\r\n", "zweiter\r\n"}) {
    ASSERT_TRUE(printer->send(text));
    ASSERT_TRUE(printer->endJob());
  }
  EXPECT_EQ(filesIn(dir_), (std::vector<std::string>{"19950714-090530-001.pdf", "19950714-090530-002.pdf",
                                                     "19950714-090530-003.pdf"}));
  std::ifstream mine(dir_ + "/19950714-090530-001.pdf");
  std::string kept;
  std::getline(mine, kept);
  EXPECT_EQ(kept, "mine");
  EXPECT_EQ(pdfGrid(dir_ + "/19950714-090530-002.pdf"), (std::vector<std::vector<std::string>>{{"erster"}}));
  EXPECT_EQ(pdfGrid(dir_ + "/19950714-090530-003.pdf"), (std::vector<std::vector<std::string>>{{"zweiter"}}));
}

// The folder vanishes while a job is printed: the job is kept, the printer is
// not ready until the folder can be written again, then the kept job comes first.
TEST_F(PdfFolder, AJobThatCannotBeWrittenIsKeptAndWrittenFirstLater) {
  auto printer = makePdfPrinter(dir_);
  ASSERT_TRUE(printer->send(cp437("Rechnung für Müller") + "\r\n"));
  fs::rename(dir_, root_ + "/away");
  std::ofstream(dir_) << "in the way";
  EXPECT_FALSE(printer->endJob());
  EXPECT_FALSE(printer->ready());
  EXPECT_FALSE(printer->send("Brief\r\n"));
  fs::remove(dir_);
  fs::rename(root_ + "/away", dir_);
  ASSERT_TRUE(printer->send("Brief\r\n"));
  ASSERT_TRUE(printer->endJob());
  ASSERT_EQ(filesIn(dir_), (std::vector<std::string>{"19950714-090530-001.pdf", "19950714-090530-002.pdf"}));
  EXPECT_EQ(pdfGrid(dir_ + "/19950714-090530-001.pdf"),
            (std::vector<std::vector<std::string>>{{"Rechnung für Müller"}}));
  EXPECT_EQ(pdfGrid(dir_ + "/19950714-090530-002.pdf"), (std::vector<std::vector<std::string>>{{"Brief"}}));
}

TEST_F(PdfFolder, AJobStillUnwrittenAtTheEndGoesToStandardError) {
  auto printer = makePdfPrinter(dir_);
  ASSERT_TRUE(printer->send(cp437("Übertrag 325,00") + "\r\n"));
  fs::remove_all(dir_);
  std::ofstream(dir_) << "in the way";
  ::testing::internal::CaptureStderr();
  printer.reset();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Der Druckauftrag vom 14.07.1995 09:05:30"), std::string::npos) << err;
  EXPECT_NE(err.find("Übertrag 325,00"), std::string::npos) << err;
}

// Customer records of 146 bytes: the four address fields, blank statistics.
std::string customerFile(const std::vector<std::vector<const char*>>& addresses) {
  std::string bytes(146, ' ');
  for (auto& a : addresses) {
    std::size_t widths[] = {10, 28, 28, 34};
    for (int i = 0; i < 4; ++i) {
      std::string f = cp437(a[i]);
      bytes += f + std::string(widths[i] - f.size(), ' ');
    }
    bytes += std::string(46, ' ');
  }
  return bytes;
}

// Address labels (menu key D, then 4) printed by the real program, once to a
// byte file and once as PDF: the PDF shows the same lines in the same columns.
TEST(PdfPrinterFlow, AddressLabelsAsPdf) {
  E2E e;
  e.writeFk("KARTEI.RDM", customerFile({{"Herrn", "Jürgen Weiß", "Große Straße 12", "50667 Köln"},
                                        {"Frau", "Erika Müller", "Lindenweg 22", "80331 München"}}));
  e.writeFk("ADN", "2\r\n");
  const std::string keys = "d4{RET}{RIGHT}{RET}1{RET}{RET} 0";
  e.run(keys);
  std::string bytes = e.printer;
  ASSERT_NE(bytes.find(cp437("Jürgen Weiß")), std::string::npos);
  std::string dir = e.root() + "/print";
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + dir});
  auto names = filesIn(dir);
  ASSERT_EQ(names.size(), 1u) << e.stderr_text;
  EXPECT_TRUE(std::regex_match(names[0], std::regex("19950714-0900[0-5][0-9]-001-Adressaufkleber\\.pdf"))) << names[0];
  auto grid = pdfGrid(dir + "/" + names[0]);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0], expectedLines(bytes));
}

// An invoice with a carry-over (setting 2: three positions on the first
// sheet) printed by the real program: one PDF page per sheet, and the pages
// together show the byte stream line for line.
TEST(PdfPrinterFlow, ACarryOverInvoiceHasOnePagePerSheet) {
  const std::string keys = documentKeys('r', numberedLineKeys(4)) + "2{RET}{RET}{RET}{RET}{RET}";
  E2E to_file;  // each run on a fresh installation: both print invoice 1
  to_file.writeFk("MWST", "3\r\n14\r\n19\r\n2\r\n5\r\n");
  to_file.run(keys);
  const std::string bytes = to_file.printer;
  ASSERT_NE(bytes.find(cp437("Ü b e r t r a g")), std::string::npos) << utf8(bytes);
  E2E e;
  e.writeFk("MWST", "3\r\n14\r\n19\r\n2\r\n5\r\n");
  std::string dir = e.root() + "/print";
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + dir});
  auto names = filesIn(dir);
  ASSERT_EQ(names.size(), 1u) << e.stderr_text;
  EXPECT_TRUE(std::regex_match(names[0], std::regex("19950714-0900[0-5][0-9]-001-Rechnung-95-00001\\.pdf")))
      << names[0];
  auto grid = pdfGrid(dir + "/" + names[0]);
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_NE(grid[0].back().find(cp437ToUtf8(cp437("Ü b e r t r a g"))), std::string::npos) << grid[0].back();
  std::vector<std::string> both = grid[0];
  both.insert(both.end(), grid[1].begin(), grid[1].end());
  EXPECT_EQ(both, expectedLines(bytes));
  bool sheet2 = false;
  for (auto& l : grid[1]) sheet2 = sheet2 || l.find("Blatt/Seite : 02") != std::string::npos;
  EXPECT_TRUE(sheet2);
}

// Without --printer the jobs go to the print-job folder as PDF.
TEST(PdfPrinterFlow, TheDefaultPrinterIsThePdfFolder) {
  E2E e;
  e.writeFk("KARTEI.RDM", customerFile({{"Herrn", "Jürgen Weiß", "Große Straße 12", "50667 Köln"}}));
  e.writeFk("ADN", "1\r\n");
  std::ofstream(e.root() + "/keys") << "d4{RET}{RET}1{RET}{RET}0";
  std::string command = "XDG_DATA_HOME='" + e.root() + "/xdg' '" + ORV_BINARY + "' --ui headless --drive-c '" +
                        e.root() + "/C' --keys '" + e.root() +
                        "/keys' --screen /dev/null --date 22.12.2026 --time 14:25:01 2>/dev/null";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status)) << status;
  auto names = filesIn(e.root() + "/xdg/orvantikus/print");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 9), "20261222-");
  EXPECT_EQ(names[0].substr(names[0].size() - 4), ".pdf");
}

// A printer that is not ready says why on standard error, once per attempt.
TEST(PrinterCauses, NotReadyPrintersNameTheirCause) {
  E2E e;
  std::ofstream(e.root() + "/plain") << "kein Ordner";
  const std::string plain = e.root() + "/plain";
  struct Case {
    std::string printer, cause;
  } cases[] = {
      {"pdf:" + plain, "in den Ordner " + plain + " lässt sich nicht schreiben (Not a directory)"},
      {"dir:" + plain, "in den Ordner " + plain + " lässt sich nicht schreiben (Not a directory)"},
      {"file:" + plain + "/x", plain + "/x: Not a directory"},
  };
  for (const auto& c : cases) {
    e.run(documentKeys('r', numberedLineKeys(1)) + "2{RET}{SNAP}", "14.07.1995", "09:00:00", {"--printer", c.printer});
    ASSERT_GE(e.snaps.size(), 1u);
    EXPECT_NE(e.snaps[0].all().find("Ihr Drucker ist nicht betriebsbereit"), std::string::npos) << c.printer;
    EXPECT_NE(e.stderr_text.find("orvantikus: Drucker nicht bereit: " + c.cause + "\n"), std::string::npos)
        << c.printer << "\n"
        << e.stderr_text;
  }
}

}  // namespace
}  // namespace orv::test

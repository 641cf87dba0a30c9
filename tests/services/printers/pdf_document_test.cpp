// The PDF's document information and the names of its job files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "dunning/dunning_test_data.h"
#include "printing/document_keys.h"
#include "services/printers/printer_pdf.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Captures standard output alone, so a caller who wants error messages adds 2>&1. If the command
// can't be started the result is empty, and its exit status is dropped.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Every "n" entry of the cross-reference table points at its object, and
// startxref at the table.
void expectConsistentXref(const std::string& pdf) {
  // The leading line break keeps the search from matching the end of "startxref"; adding 1 steps
  // over it to the x of the keyword.
  std::size_t xref = pdf.rfind("\nxref\n") + 1;
  std::size_t start = pdf.rfind("startxref\n");
  // 10 is the length of "startxref" with its line break.
  EXPECT_EQ(std::stoul(pdf.substr(start + 10)), xref);
  std::istringstream table(pdf.substr(xref + 5, start - xref - 5));
  unsigned first = 0, count = 0;
  table >> first >> count;
  // Takes the line break left after the count. Without this every 20-byte entry would be read one
  // byte off.
  table.get();
  for (unsigned i = 0; i < count; ++i) {
    std::string entry(20, '\0');
    table.read(entry.data(), 20);
    // An entry is ten digits of offset, a blank, five digits of generation and a blank, which puts
    // the letter at index 17. Free entries, marked f, point at no object and are skipped.
    if (entry[17] != 'n') continue;
    std::size_t at = std::stoul(entry.substr(0, 10));
    // The 6 is the length of " 0 obj", so for object 2 the seven characters "2 0 obj" must stand
    // at the offset.
    EXPECT_EQ(pdf.compare(at, std::to_string(first + i).size() + 6, std::to_string(first + i) + " 0 obj"), 0)
        << "object " << first + i << " at " << at;
  }
}

TEST(PdfDate, ThePrefixGoesInAndTheOffsetsFollow) {
  // The date sits in the middle object on purpose: the two bytes of "D:" leave objects 1 and 2
  // where they are, but move object 3 and the table, so both an entry and startxref must be
  // corrected.
  std::string objects[] = {"1 0 obj\n<< /Type /Catalog >>\nendobj\n",
                           "2 0 obj\n<< /CreationDate (19950714090003+02'00) >>\nendobj\n",
                           "3 0 obj\n<< /Type /Pages >>\nendobj\n"};
  std::string pdf = "%PDF-1.5\n";
  std::vector<std::size_t> at;
  // The size is noted before the object is appended, which makes it the object's own offset.
  for (auto& o : objects) at.push_back(pdf.size()), pdf += o;
  char entry[32];
  std::string xref = "xref\n0 4\n0000000000 65535 f \n";
  for (auto a : at) std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", a), xref += entry;
  std::size_t xref_at = pdf.size();
  pdf += xref + "trailer\n<< /Size 4 /Root 1 0 R /Info 2 0 R >>\nstartxref\n" + std::to_string(xref_at) + "\n%%EOF\n";
  // Checks the handmade file first, so that a failure after the change can be put down to the
  // change.
  expectConsistentXref(pdf);

  addPdfDatePrefix(pdf);
  EXPECT_NE(pdf.find("/CreationDate (D:19950714090003+02'00)"), std::string::npos) << pdf;
  expectConsistentXref(pdf);
  std::string once = pdf;
  addPdfDatePrefix(pdf);  // a library that writes it already is left alone
  EXPECT_EQ(pdf, once);
}

TEST(PdfJobSequence, TheHighestNumberOfThatSecondInTheFolder) {
  // mkdtemp writes the chosen name over the six X, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/orv-seq-XXXXXX";
  fs::path dir = ::mkdtemp(tmpl);
  for (const char* name : {"19950714-090000-001-Rechnung-95-00001.pdf", "19950714-090000-007.pdf",
                           "19950714-090001-009-Mahnliste.pdf", ".job-Ab12Cd", "journal.txt"})
    std::ofstream(dir / name) << "x";
  // Numbers 001 and 007 share this second, and the name without a document part counts too. The
  // 009 belongs to the next second, and names of another form are passed over. No match, or no
  // such folder, gives 0.
  EXPECT_EQ(highestJobSequence(dir, {1995, 7, 14, 9, 0, 0}), 7);
  EXPECT_EQ(highestJobSequence(dir, {1995, 7, 14, 9, 0, 1}), 9);
  EXPECT_EQ(highestJobSequence(dir, {1995, 7, 14, 9, 0, 2}), 0);
  EXPECT_EQ(highestJobSequence(dir / "missing", {1995, 7, 14, 9, 0, 0}), 0);
  fs::remove_all(dir);
}

std::vector<std::string> filesNamed(const fs::path& dir, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a missing folder yields an empty list instead of an exception, so the
  // caller's size check can report it along with the program's messages.
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == extension) names.push_back(e.path().filename().string());
  // A folder is listed in no fixed order. The names begin with time and number, so sorting puts
  // the jobs in sequence.
  std::sort(names.begin(), names.end());
  return names;
}
std::vector<std::string> pdfsIn(const fs::path& dir) { return filesNamed(dir, ".pdf"); }

// Title with the printed number, the letterhead's first line as author, the
// creation date with its time zone; a later run in the same second goes on
// from the highest number already in the folder.
TEST(PdfDocument, InformationAndNamesAcrossRuns) {
  const char* tz = std::getenv("TZ");
  // The text is copied before setenv, which may invalidate what getenv returned. Afterwards the
  // pointer only tells whether the variable was set at all.
  std::string old_tz = tz ? tz : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  E2E e;
  const std::string dir = e.root() + "/print";
  const std::string keys = documentKeys('r', numberedLineKeys(1)) + "2{RET}{RET}{RET}{RET}{RET}";
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + dir});
  auto names = pdfsIn(dir);
  ASSERT_EQ(names.size(), 1u) << e.stderr_text;
  std::smatch m;
  // The clock may have moved on by the time the job is named, so any second of that minute is
  // accepted and the one found is kept for the later checks.
  ASSERT_TRUE(std::regex_match(names[0], m, std::regex("(19950714-0900[0-5][0-9])-001-Rechnung-95-00001\\.pdf")))
      << names[0];
  const std::string stamp = m[1];
  std::string pdf = fileBytes(dir + "/" + names[0]);
  // Dropping the hyphen at index 8 turns the file's stamp into the PDF form: 19950714-090003
  // becomes 19950714090003. In July the Berlin zone is two hours ahead.
  EXPECT_NE(pdf.find("/CreationDate (D:" + stamp.substr(0, 8) + stamp.substr(9) + "+02'00)"), std::string::npos);
  expectConsistentXref(pdf);
  std::string info = commandOutput("pdfinfo -isodates '" + dir + "/" + names[0] + "' 2>&1");
  EXPECT_NE(info.find("Title:           Rechnung 95-00001\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Ihre Firma\n"), std::string::npos) << info;
  EXPECT_NE(info.find("CreationDate:    1995-07-14T09:00:"), std::string::npos) << info;
  EXPECT_NE(info.find("+02"), std::string::npos) << info;

  // A number planted under the first run's stamp leaves a gap after 001, so merely counting files
  // or runs would give the wrong answer.
  std::ofstream(dir + "/" + stamp + "-005-Angebot-95-00003.pdf") << "an earlier run's job";
  e.run(keys, "14.07.1995", "09:00:00", {"--printer", "pdf:" + dir});
  names = pdfsIn(dir);
  ASSERT_EQ(names.size(), 3u) << e.stderr_text;
  // The job number goes on from the planted 005, while the invoice number follows its own count
  // and becomes 00002.
  EXPECT_EQ(names[2], stamp + "-006-Rechnung-95-00002.pdf");
  if (tz)
    ::setenv("TZ", old_tz.c_str(), 1);
  else
    ::unsetenv("TZ");
}

// The job files are named after the document: order confirmations and
// reminders (labels and invoices are named in the printer tests), by one rule
// in a pdf: and a dir: folder.
TEST(PdfDocument, JobNamesCarryTheDocument) {
  struct Case {
    const char* what;
    std::string keys;
    const char* name;
  } cases[] = {
      {"order confirmation", documentKeys('a', numberedLineKeys(1)) + "2{RIGHT}{RET}{RET}{RET}{RET}{RET}",
       "Auftragsbestaetigung-95-00001"},
      {"reminder", "m{RIGHT}{RET}{RET}21{RET}{RET}{RET}q", "Mahnung-0042"},
  };
  // Two documents in two kinds of folder make four runs. Each has a fresh environment, so document
  // numbers start at 1 and the folder holds just the one job.
  for (const auto& c : cases)
    for (const std::string kind : {"pdf", "dir"}) {
      const std::string ext = kind == "pdf" ? ".pdf" : ".txt";
      E2E e;
      e.writeFk("KARTEI.RDM", customerFile({customerBytes("Frau", "Erika Mustermann", "Weg 3", "33333 Musterstadt")}));
      e.writeFk("ADN", "1\r\n");
      // The slot's number 42 is what the file name shows, padded to four digits as Mahnung-0042.
      e.writeFk("MAHN.RDM", dunningFile({slotBytes("12.03.1995", 42, "1234.50", 1, 0)}));
      e.writeFk("MDN", "1\r\n");
      const std::string dir = e.root() + "/print";
      e.run(c.keys, "14.07.1995", "10:11:12", {"--printer", kind + ":" + dir});
      auto names = filesNamed(dir, ext);
      ASSERT_EQ(names.size(), 1u) << c.what << " " << kind << "\n" << e.stderr_text;
      // The time stamp is left out of the comparison; the job number, the document name and the
      // extension must follow one another directly.
      EXPECT_NE(names[0].find(std::string("-001-") + c.name + ext), std::string::npos) << c.what << ": " << names[0];
    }
}

}  // namespace
}  // namespace orv::test

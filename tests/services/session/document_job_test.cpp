// One print job per document where several are printed without a return to
// the main menu: a reminder and the dunning list in either order, a list left
// on its first page and printed again, two label runs. The PDF printer makes
// one PDF per document, the dir: printer one file each, and together these
// hold exactly the bytes the file: printer receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "../../customers/customer_test_data.h"
#include "../../dunning/dunning_test_data.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Dunning management: to the printer (3) or the screen (2), all items.
const std::string kPrintList = pickButton(3) + pickButton(1);
const std::string kShowList = pickButton(2) + pickButton(1);
// Key 2 at the list, the slot, the letterhead not printed.
std::string remind(int slot) { return "2" + std::to_string(slot) + "{RET}{RET}"; }
// At the label screen: OK, one empty line, from customer n, the printer ready.
std::string labelsFrom(int n) { return "{RET}{LEFT}{RET}" + std::to_string(n) + "{RET}{RET}"; }

struct JobCase {
  const char* name;
  int slots;  // open items in the dunning file, reminded customer 3
  std::string keys;
  std::vector<std::string> titles;  // of the jobs, in order
};
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

void prepare(E2E& e, int slots) {
  customer_data::installFive(e);
  std::vector<std::string> items;
  for (int i = 1; i <= slots; ++i) items.push_back(slotBytes("12.03.1995", 40 + i, "1234.50", 3, 0));
  e.writeFk("MAHN.RDM", dunningFile(items));
  e.writeFk("MDN", std::to_string(slots) + "\r\n");
}

std::vector<std::string> sortedFiles(const std::string& dir, const std::string& ending) {
  std::vector<std::string> names;
  for (auto& f : fs::directory_iterator(dir)) {
    const std::string n = f.path().filename().string();
    if (n.size() > ending.size() && n.compare(n.size() - ending.size(), ending.size(), ending) == 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The third column of each journal line.
std::vector<std::string> journalTitles(const std::string& journal) {
  std::vector<std::string> titles;
  std::istringstream in(journal);
  for (std::string line; std::getline(in, line);) {
    const auto a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    titles.push_back(line.substr(b + 1, c - b - 1));
  }
  return titles;
}

class DocumentJobs : public testing::TestWithParam<JobCase> {};

TEST_P(DocumentJobs, EachDocumentEndsItsJob) {
  const JobCase& c = GetParam();
  E2E stream, pdf, dir;
  for (E2E* e : {&stream, &pdf, &dir}) prepare(*e, c.slots);
  ASSERT_EQ(stream.run(c.keys, "14.07.1995", "10:11:12"), 0) << stream.stderr_text;
  const std::string pdfs = pdf.root() + "/pdf", texts = dir.root() + "/txt";
  ASSERT_EQ(pdf.run(c.keys, "14.07.1995", "10:11:12", {"--printer", "pdf:" + pdfs}), 0) << pdf.stderr_text;
  ASSERT_EQ(dir.run(c.keys, "14.07.1995", "10:11:12", {"--printer", "dir:" + texts}), 0) << dir.stderr_text;

  EXPECT_EQ(sortedFiles(pdfs, ".pdf").size(), c.titles.size());
  EXPECT_EQ(journalTitles(fileBytes(pdfs + "/journal.txt")), c.titles);
  const auto jobs = sortedFiles(texts, ".txt");
  EXPECT_EQ(jobs.size(), c.titles.size());
  std::string joined;
  for (const auto& job : jobs) joined += fileBytes(texts + "/" + job);
  EXPECT_EQ(joined, utf8(stream.printer));
}

const JobCase kCases[] = {
    {"ReminderThenTheList", 2, "m" + kShowList + remind(2) + kPrintList + "0q", {"Mahnung 0042", "Mahnliste"}},
    {"ListThenAReminder", 2, "m" + kPrintList + remind(1) + kShowList + "0q", {"Mahnliste", "Mahnung 0041"}},
    {"TwoRemindersThenTheList",
     2,
     "m" + kShowList + remind(1) + kShowList + remind(2) + kPrintList + "0q",
     {"Mahnung 0041", "Mahnung 0042", "Mahnliste"}},
    // The first list is left on its first page (18 items shown): key 2 and slot 0.
    {"ListLeftOnItsFirstPageThenPrintedAgain",
     20,
     "m" + kPrintList + "20{RET}" + kPrintList + "1" + "0q",
     {"Mahnliste", "Mahnliste"}},
    {"TwoLabelRuns",
     0,
     "d4" + labelsFrom(4) + "  {RET}" + labelsFrom(2) + "0" + "0q",
     {"Adressaufkleber", "Adressaufkleber"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, DocumentJobs, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

// Special files in place of C:\FK\KERECH.RDM, the customers' e-invoice data:
// an invoice for the customer still prints with its e-invoice, the address
// manager's stage refuses to store with an alert, and nothing hangs or
// reaches beyond the entry.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "../customers/customer_test_data.h"
#include "../printing/document_keys.h"
#include "reliability/reliability_support.h"

namespace orv::test::rel {
namespace {

// Puts each entry of kKinds in turn at the path of KERECH.RDM, runs one scripted session that
// prints an invoice and then tries to store customer data, and compares the entry before and
// after. The makers also get an outside folder, where a write that follows a link would show. That
// folder must exist before the maker runs, and the first lstat belongs between the maker and the
// program.
const char* const kSeller =
    "Firma\r\nWeg 1\r\n12345\r\nOrt\r\n\r\nDE123456789\r\n\r\nErika Muster\r\n+49 30 1\r\nr@example.de\r\n"
    "DE89 3704 0044 0532 0130 00\r\n\r\n\r\n\r\n";

// make returns false where the system refuses the entry, which skips the case instead of failing
// it.
struct Kind {
  const char* name;
  bool (*make)(const std::string& path, const std::string& outside);
};
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

const Kind kKinds[] = {
    {"fifo", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0644) == 0; }},
    {"folder", [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0755) == 0; }},
    {"device",
     [](const std::string& p, const std::string&) { return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0; }},
    {"link_to_device", [](const std::string& p, const std::string&) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
    {"link_outside", [](const std::string& p,
                        const std::string& out) { return ::symlink((out + "/victim.txt").c_str(), p.c_str()) == 0; }},
    {"dangling_link", [](const std::string& p,
                         const std::string& out) { return ::symlink((out + "/new.txt").c_str(), p.c_str()) == 0; }},
    {"huge",
     [](const std::string& p, const std::string&) {
       // Starts with a line for customer 3; truncate then extends the file with zero bytes to 80
       // << 20 = 83,886,080 bytes.
       spitFile(p, "3;04011000-1234512345-06;a@b.de;XRECHNUNG;;\r\n");
       return ::truncate(p.c_str(), 80 << 20) == 0;  // sparse: no disk space taken
     }},
};

class SpecialCustomerEInvoiceFile : public ::testing::TestWithParam<Kind> {};

TEST_P(SpecialCustomerEInvoiceFile, TheInvoicePrintsAndTheStageRefusesToStore) {
  const Kind& k = GetParam();
  E2E e;
  customer_data::installFive(e);
  e.writeFk("ERECH.RDM", kSeller);
  const std::string outside = e.root() + "/outside";
  fs::create_directories(outside);
  spitFile(outside + "/victim.txt", "fremde Datei\r\n");
  const std::string path = fkDir(e) + "/KERECH.RDM";
  if (!k.make(path, outside)) GTEST_SKIP() << "cannot make a " << k.name << " here";
  // lstat describes the entry itself, so a link is compared as a link and not by its target.
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);

  // An invoice for customer 3 (not saved), then the stage of customer 3 with every field left empty.
  const std::string keys = "r3{RET}" + pickButton(1) + lineKeys({"", "Montage", "2", "1", "45,5"}) + "-{RET}2" +
                           pickButton(1) + pickButton(2, 2) + pickButton(2) + pickButton(1) +
                           "d13{RET}01{RET}{RET}{RET}{RET}{RET}{RET}{SNAP}" + pickButton(1) + "0q";
  prepareRun(e, keys);
  // A hang ends after 20 seconds, or by SIGKILL 5 seconds later, and then fails the check for
  // status 0.
  std::vector<std::string> args = {"timeout", "-k", "5", "20"};
  for (const auto& a : programArgs(e, "")) args.push_back(a);
  for (const char* a : {"--currency", "EUR", "--einvoice"}) args.push_back(a);
  args.push_back(e.root() + "/xml");
  const ProgramRun run = collect(e, waitStatus(spawn(args, e.root() + "/stderr.txt")));

  EXPECT_EQ(run.status, 0) << run.err << run.screen;
  EXPECT_TRUE(contains(run.printer, "Gesamtbetrag")) << run.err;
  EXPECT_EQ(filesIn(e.root() + "/xml").size(), 1u) << run.err;
  EXPECT_TRUE(contains(run.screen, "E-Rechnungsdaten nicht gespeichert")) << run.screen;
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  // The mode includes the file type, so a fifo or link replaced by a regular file is noticed here.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
  // A new file renamed over the entry would have another inode, even with equal mode and size.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // Only victim.txt may be there; a new.txt made through the dangling link would be the second.
  EXPECT_EQ(filesIn(outside).size(), 1u);
  EXPECT_EQ(slurpFile(outside + "/victim.txt"), "fremde Datei\r\n");
  EXPECT_TRUE(temporariesIn(filesIn(fkDir(e))).empty());
}

// The kind's name becomes part of the test name, so names in kKinds must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SpecialCustomerEInvoiceFile, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test::rel

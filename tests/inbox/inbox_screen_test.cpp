// The inbox on the screen, the real binary headless: two invoices taken on
// the command line, then main-menu key U, 1: the list shows both, newest
// first; Return shows the chosen one with its amount due and check; a file
// taken through the selector on a host folder the user names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Plays key scripts against the real binary and reads the screens it leaves in e.snaps. A test
// first fills the inbox, through --receive or through the file selector, then makes a single run()
// and checks the snapshots by their index, so a {SNAP} added to a script shifts the indexes after
// it. ScreenInbox writes platform.conf in its constructor, which gives the command line and the
// screen the same inbox folder.
const std::string kIncoming = ORV_TESTS_DIR "/../../shared/einvoice/incoming";

struct ScreenInbox {
  // Has to come before dir, which is initialized from e.root().
  E2E e;
  std::string dir = e.root() + "/eingang";
  ScreenInbox() { std::ofstream(e.root() + "/platform.conf") << "inbox = " << dir << "\n"; }
  // Takes a name from the shared folder only. The order of the calls matters, as the list shows
  // the newest first. A failed ASSERT ends this helper, not the test that called it.
  void receive(const std::string& file) {
    std::string out;
    ASSERT_EQ(shellCommand(std::string(ORV_BINARY) + " --drive-c '" + e.root() + "/C' --receive '" + kIncoming + "/" +
                               file + "'",
                           out),
              0)
        << out;
  }
  int run(const std::string& keys) {
    return e.run(keys, "02.01.2027", "10:00:00", {"--currency", "EUR", "--einvoice", e.root() + "/xml"});
  }
};

TEST(InboxScreen, ListsBothNewestFirstAndShowsTheChosenOne) {
  ORV_NEED_SHARED_INVOICES();
  ScreenInbox inbox;
  inbox.receive("01.01a-INVOICE_uncefact.xml");
  inbox.receive("01.07a-INVOICE_ubl.xml");
  // A changed total, so that one of them has findings.
  std::string changed = fileBytes(kIncoming + "/01.02a-INVOICE_ubl.xml");
  // Overwrites the last digit before the closing tag with 9, which keeps the length and breaks the
  // total. The digit must not be 9 already.
  changed.replace(changed.find("</cbc:PayableAmount>") - 1, 1, "9");
  std::ofstream(inbox.e.root() + "/changed.xml") << changed;
  std::string out;
  // Called directly because receive() looks in the shared folder, while this file lies in the
  // installation.
  shellCommand(
      std::string(ORV_BINARY) + " --drive-c '" + inbox.e.root() + "/C' --receive '" + inbox.e.root() + "/changed.xml'",
      out);
  // Opens the second entry, pages down in it and returns to the list, then opens the first entry
  // and leaves by two Escapes. The script has no q, so the run ends when the keys are used up.
  ASSERT_EQ(inbox.run("U1{SNAP}{DOWN}{RET}{SNAP}{PGDN}{SNAP}{ESC}{SNAP}{HOME}{RET}{SNAP}{ESC}{ESC}{SNAP}"),
            kExitScriptUsedUp)
      << inbox.e.stderr_text;
  // One more than the six {SNAP}s: a run that ends by using up its script leaves a last snapshot
  // of its own.
  ASSERT_EQ(inbox.e.snaps.size(), 7u);
  const Snapshot& list = inbox.e.snaps[0];
  EXPECT_NE(list.text(1, 1, 30).find("E-Rechnungen: Eingang"), std::string::npos) << list.all();
  // Newest first: the changed one, then the UBL, then the CII invoice.
  EXPECT_NE(list.text(1, 4, 80).find("ja"), std::string::npos) << list.all();
  EXPECT_NE(list.text(1, 5, 80).find("R1234567"), std::string::npos) << list.all();
  EXPECT_NE(list.text(1, 5, 80).find("45,22 EUR"), std::string::npos) << list.all();
  EXPECT_NE(list.text(1, 5, 80).find("nein"), std::string::npos) << list.all();
  EXPECT_NE(list.text(1, 6, 80).find("123456XX"), std::string::npos) << list.all();
  EXPECT_NE(list.text(1, 6, 80).find("336,90 EUR"), std::string::npos) << list.all();
  EXPECT_NE(list.all().find("Seite 1/1, 3 E-Rechnungen"), std::string::npos) << list.all();
  EXPECT_EQ(list.colorAt(1, 4), "f1");  // the newest highlighted
  const Snapshot& view = inbox.e.snaps[1];
  EXPECT_NE(view.text(1, 1, 80).find("E-Rechnung Nr. R1234567"), std::string::npos) << view.all();
  EXPECT_NE(view.text(1, 2, 80).find("Zahlbetrag 45,22 EUR"), std::string::npos) << view.all();
  EXPECT_NE(view.text(1, 2, 80).find("Prüfung: keine Befunde"), std::string::npos) << view.all();
  EXPECT_NE(view.all().find("Verkäufer"), std::string::npos) << view.all();
  EXPECT_NE(inbox.e.snaps[2].all().find("Positionen"), std::string::npos) << inbox.e.snaps[2].all();
  // After Escape the list is back, and {HOME} can then move to the changed invoice in the first
  // row.
  EXPECT_NE(inbox.e.snaps[3].all().find("Seite 1/1"), std::string::npos);
  const Snapshot& findings = inbox.e.snaps[4];
  EXPECT_NE(findings.text(1, 2, 80).find("Prüfung: "), std::string::npos) << findings.all();
  EXPECT_NE(findings.text(1, 2, 80).find("Befund"), std::string::npos) << findings.all();
  // Needed beside the line above, because "keine Befunde" also contains "Befund" and would pass
  // that test alone.
  EXPECT_EQ(findings.text(1, 2, 80).find("keine Befunde"), std::string::npos) << findings.all();
  // Escape from the viewer to the list, from the list to the e-invoice menu.
  EXPECT_NE(inbox.e.snaps[5].all().find("1 = Eingang"), std::string::npos) << inbox.e.snaps[5].all();
}

TEST(InboxScreen, PagesThroughALongList) {
  ORV_NEED_SHARED_INVOICES();
  ScreenInbox inbox;
  std::string files, out;
  for (auto& f : fs::directory_iterator(kIncoming))
    if (f.path().extension() == ".xml") files += " '" + f.path().string() + "'";
  ASSERT_EQ(shellCommand(std::string(ORV_BINARY) + " --drive-c '" + inbox.e.root() + "/C' --receive" + files, out), 0)
      << out;
  // A page holds 18 entries, so 22 leave four for page 2, in screen rows 4 to 7. {END} thus lands
  // in row 7, and {PGUP} goes from entry 22 to 22 - 18 = 4, which is row 7 again, on page 1.
  ASSERT_EQ(inbox.run("U1{SNAP}{PGDN}{SNAP}{END}{SNAP}{PGUP}{SNAP}"), kExitScriptUsedUp) << inbox.e.stderr_text;
  ASSERT_EQ(inbox.e.snaps.size(), 5u);
  EXPECT_NE(inbox.e.snaps[0].all().find("Seite 1/2, 22 E-Rechnungen"), std::string::npos) << inbox.e.snaps[0].all();
  EXPECT_NE(inbox.e.snaps[1].all().find("Seite 2/2, 22 E-Rechnungen"), std::string::npos) << inbox.e.snaps[1].all();
  EXPECT_EQ(inbox.e.snaps[1].colorAt(1, 4), "f1");  // the 19th, first of page 2
  EXPECT_EQ(inbox.e.snaps[2].colorAt(1, 7), "f1");  // the 22nd, the oldest
  EXPECT_NE(inbox.e.snaps[3].all().find("Seite 1/2"), std::string::npos);
  EXPECT_EQ(inbox.e.snaps[3].colorAt(1, 7), "f1");  // 18 up from the 22nd: the 4th
}

TEST(InboxScreen, TakesAFileThroughTheSelectorOnAHostFolderOnlyReadingIt) {
  ORV_NEED_SHARED_INVOICES();
  ScreenInbox inbox;
  const std::string host = inbox.e.root() + "/post";
  // The folder gets one entry of each sort: a subfolder, shown in brackets, an invoice, a text
  // file and a link leading out of it. The last two must not be listed.
  fs::create_directories(host + "/unter");
  fs::copy_file(kIncoming + "/01.03a-INVOICE_ubl.xml", host + "/01.03a-INVOICE_ubl.xml");
  std::ofstream(host + "/brief.txt") << "kein Rechnungsformat";
  fs::create_symlink("/etc", host + "/aussen");
  // Noted before the run, to show afterwards that the user's own file was not written to.
  const auto before = fs::last_write_time(host + "/01.03a-INVOICE_ubl.xml");
  // E asks for the folder, whose path is typed in. The last {RET} closes the message about the
  // stored file, and the third snapshot then shows the list with its one entry.
  ASSERT_EQ(inbox.run("U1E" + host + "{RET}{SNAP}{TAB}{DOWN}{RET}{SNAP}{RET}{SNAP}"), kExitScriptUsedUp)
      << inbox.e.stderr_text;
  ASSERT_EQ(inbox.e.snaps.size(), 4u);
  const std::string selector = inbox.e.snaps[0].all();
  EXPECT_NE(selector.find("[unter]"), std::string::npos) << selector;
  EXPECT_NE(selector.find("01.03a-INVOICE_ubl.xml"), std::string::npos) << selector;
  EXPECT_EQ(selector.find("brief.txt"), std::string::npos) << selector;
  EXPECT_EQ(selector.find("aussen"), std::string::npos) << selector;
  EXPECT_NE(inbox.e.snaps[1].all().find("Übernommen als"), std::string::npos) << inbox.e.snaps[1].all();
  EXPECT_NE(inbox.e.snaps[2].all().find("Seite 1/1, 1 E-Rechnung"), std::string::npos) << inbox.e.snaps[2].all();
  EXPECT_EQ(fs::last_write_time(host + "/01.03a-INVOICE_ubl.xml"), before);
  std::string out;
  // A file taken on the screen must leave the same sound journal as one taken with --receive.
  EXPECT_EQ(
      shellCommand(
          std::string(ORV_BINARY) + " --drive-c '" + inbox.e.root() + "/C' --verify-journal '" + inbox.dir + "'", out),
      0)
      << out;
}

}  // namespace
}  // namespace orv::test

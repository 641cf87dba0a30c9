// Where the document start passes control, run in-process over the fakes.
#include <gtest/gtest.h>

#include "entry/document_start.h"
#include "entry/entry_state.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "support/fake_platform.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

// Builds one card of 146 characters: 10 for the salutation, 28 for the name, 108 blanks. resize
// pads and also cuts, so a longer name cannot push the following cards out of place.
std::string record(const std::string& anrede, const std::string& name) {
  std::string r = anrede;
  r.resize(10, ' ');
  std::string n = name;
  n.resize(28, ' ');
  return r + n + std::string(108, ' ');
}

// The state behind document() is shared by the whole program, so it is reset before and after each
// test. run types the keys, calls an entry and reports which one it hands over to.
class DocumentStartDispatch : public ::testing::Test {
 protected:
  FakePlatform fp;

  void SetUp() override {
    resetEntrySubsystem();
    // The blank card in front takes place 0, so customer 1 starts at character 146.
    fp.writeHost("KARTEI.RDM", std::string(146, ' ') + record("Herr", "Hans Meier") + record("Frau", "Eva Neu"));
    fp.writeHost("ADN", "2\r\n");
    // The last numbers given out, invoice first and offer second; the next ones drawn are 42 and
    // 8.
    fp.writeHost("NUM", "41\r\n7\r\n");
  }
  void TearDown() override { resetEntrySubsystem(); }

  // Runs the document start with these keys; gives where it passed control.
  Entry run(Entry entry, const std::string& keys) {
    fp.type(keys);
    try {
      // An entry passes control by throwing a Transfer, so coming back normally is the failure.
      // Keys left over mean that it asked fewer questions than expected.
      entry();
    } catch (const Transfer& t) {
      EXPECT_TRUE(fp.keys.empty()) << "keys left over";
      return t.next;
    }
    ADD_FAILURE() << "no transfer";
    return nullptr;
  }
};

TEST_F(DocumentStartDispatch, MenuKeysSetTheKindAndEnterTheDocumentStart) {
  EXPECT_EQ(run(startInvoice, ""), &documentStart);
  EXPECT_EQ(kindText(document().kind), "Rechnung");
  EXPECT_EQ(run(startOffer, ""), &documentStart);
  EXPECT_EQ(kindText(document().kind), "Angebot ");
  EXPECT_EQ(run(startLetter, ""), &documentStart);
  EXPECT_EQ(kindText(document().kind), "Brief");
}

TEST_F(DocumentStartDispatch, InvoiceAndOfferGoToPositionEntry) {
  document().kind = DocumentKind::Invoice;
  EXPECT_EQ(run(documentStart, "1{RET}{RET}"), &positionEntry);
  EXPECT_EQ(document().invoice_number, 42);
  EXPECT_EQ(document().customer_number, 1);
  EXPECT_EQ(document().name, "Hans Meier" + std::string(18, ' '));
  document().kind = DocumentKind::Offer;
  // The second run goes on from the first one's files and state: the invoice number stays at 42
  // while the offer number moves from 7 to 8.
  EXPECT_EQ(run(documentStart, "2{RET}{RET}"), &positionEntry);
  EXPECT_EQ(document().offer_number, 8);
  EXPECT_EQ(document().anrede, "Frau      ");
  EXPECT_EQ(fp.readHost("NUM"), "42\r\n8\r\n");
}

TEST_F(DocumentStartDispatch, LoadedModeGoesStraightToTheHelpMode) {
  // No keys are typed, so a question would fail the test, and NUM must stay untouched.
  document().kind = DocumentKind::Loaded;
  document().mode = DocumentMode::Loaded;
  EXPECT_EQ(run(documentStart, ""), &helpMode);
  EXPECT_EQ(fp.readHost("NUM"), "41\r\n7\r\n");
}

TEST_F(DocumentStartDispatch, PrintLoadedModeDrawsTheNumberThenPrints) {
  document().kind = DocumentKind::Invoice;
  document().mode = DocumentMode::PrintLoaded;
  // Control goes to printing instead of position entry, but the number is still drawn and stored
  // first.
  EXPECT_EQ(run(documentStart, "2{RET}{RET}"), &printStart);
  EXPECT_EQ(document().invoice_number, 42);
  EXPECT_EQ(fp.readHost("NUM"), "42\r\n7\r\n");
}

TEST_F(DocumentStartDispatch, LetterGoesToLetterTextEntryWithoutNumbering) {
  document().kind = DocumentKind::Letter;
  // Set to 5 so that the reset to 0 can be seen.
  document().letter_line = 5;
  EXPECT_EQ(run(documentStart, "2{RET}"), &letterTextEntry);
  EXPECT_EQ(document().letter_line, 0);
  EXPECT_EQ(document().name.substr(0, 7), "Eva Neu");
  EXPECT_EQ(fp.readHost("NUM"), "41\r\n7\r\n");
}

TEST_F(DocumentStartDispatch, JaAufnehmenHandsTheTypedAddressToTheAddressManager) {
  document().kind = DocumentKind::Invoice;
  // Customer number 0 leads to typing an address, and the last {RET} takes the preselected answer,
  // JA aufnehmen. The typed fields stay unpadded, unlike those read from a card.
  EXPECT_EQ(run(documentStart, "0{RET}{RET}Frau{RET}Eva Neu{RET}Ring 3{RET}50667 Koeln{RET}{RET}"), &addressManager);
  EXPECT_TRUE(document().take_over);
  EXPECT_EQ(document().anrede, "Frau");
  EXPECT_EQ(document().name, "Eva Neu");
  EXPECT_EQ(document().strasse, "Ring 3");
  EXPECT_EQ(document().plz_ort, "50667 Koeln");

  // Coming back with the stored number: no question, that customer is looked up.
  document().customer_number = 2;
  // One {RET} is enough because take_over is still set from the first run. The 21 blanks after the
  // name show that it now comes from card 2, as 7 + 21 = 28.
  EXPECT_EQ(run(documentStart, "{RET}"), &positionEntry);
  EXPECT_FALSE(document().take_over);
  EXPECT_EQ(document().name, "Eva Neu" + std::string(21, ' '));
  EXPECT_EQ(document().customer_number, 2);
}

TEST_F(DocumentStartDispatch, Nicht_aufnehmenKeepsTheTypedAddressForThisDocument) {
  document().kind = DocumentKind::Invoice;
  // An old number that must be cleared, or the document would belong to customer 7.
  document().customer_number = 7;
  // {RIGHT} moves off JA aufnehmen, so the address is kept without the detour through the address
  // manager.
  EXPECT_EQ(run(documentStart, "0{RET}{RET}Frau{RET}Eva Neu{RET}Ring 3{RET}50667 Koeln{RET}{RIGHT}{RET}{RET}"),
            &positionEntry);
  EXPECT_FALSE(document().take_over);
  EXPECT_EQ(document().customer_number, 0);
  EXPECT_EQ(document().plz_ort, "50667 Koeln");
}

TEST_F(DocumentStartDispatch, FailedSearchEndsAtTheTitleScreen) {
  document().kind = DocumentKind::Invoice;
  // No card holds this name; the search must end before a number is drawn, so NUM keeps its 41 and
  // 7.
  EXPECT_EQ(run(documentStart, "0{RET}" + pickButton(2) + "Schmidt{RET}{RET}"), &showTitleScreen);
  EXPECT_EQ(fp.readHost("NUM"), "41\r\n7\r\n");
}

TEST_F(DocumentStartDispatch, SearchStopsAtItsLimit) {
  // Customer 1000 matches, but the search never looks at it.
  std::string file = std::string(146, ' ');
  // Puts "Letzter" on card 999 and "Tausend" on card 1000, one on each side of the limit. ADN says
  // 1000, so it is not the stored count that ends the search early.
  for (int i = 1; i <= 1000; ++i) file += record("Herr", i == 1000 ? "Tausend" : i == 999 ? "Letzter" : "Kunde");
  fp.writeHost("KARTEI.RDM", file);
  fp.writeHost("ADN", "1000\r\n");
  document().kind = DocumentKind::Invoice;
  EXPECT_EQ(run(documentStart, "0{RET}" + pickButton(2) + "Tausend{RET}{RET}"), &showTitleScreen);
  EXPECT_EQ(run(documentStart, "0{RET}" + pickButton(2) + "Letzter{RET}1{RET}{RET}"), &positionEntry);
  EXPECT_EQ(document().customer_number, 999);
}

}  // namespace
}  // namespace orv::test

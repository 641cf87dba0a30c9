// The reader of received e-invoices in the e-invoice module, in this process:
// one program reads many invoices (the inbox list), each as if it were the
// first; what is no invoice gives its reason.
#include "einvoice/reader_module.h"

#include <gtest/gtest.h>

#include "support/e2e.h"

#include <fstream>
#include <sstream>

#include "einvoice/received_text.h"

namespace orv::test {
namespace {

const std::string kIncoming = ORV_TESTS_DIR "/../../shared/einvoice/incoming/";

// Binary mode hands the parser the file's own bytes, with no line-end translation. A path that
// does not open gives an empty string, which read_xml refuses.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A null reader comes with its reason in why; throwing turns it into a failed test that shows the
// reason.
const EInvoiceReader& reader() {
  std::string why;
  const EInvoiceReader* r = eInvoiceReader(why);
  if (!r) throw std::runtime_error(why);
  return *r;
}

// EXPECT_TRUE, because ASSERT_TRUE cannot stand in a function that returns a value; after a failed
// read the text of whatever inv holds is still returned.
std::string termsOf(const std::string& xml) {
  ReceivedInvoice inv;
  std::string why;
  EXPECT_TRUE(reader().read_xml(xml, inv, why)) << why;
  return businessTermsText(inv, {});
}

TEST(EInvoiceReader, ReadsEveryInvoiceOfARunAsTheFirst) {
  ORV_NEED_SHARED_INVOICES();
  const std::string a = bytesOf(kIncoming + "01.01a-INVOICE_uncefact.xml");
  const std::string b = bytesOf(kIncoming + "01.07a-INVOICE_ubl.xml");
  const std::string first_a = termsOf(a), first_b = termsOf(b);
  EXPECT_NE(first_a.find("BT-1\t123456XX\n"), std::string::npos);
  EXPECT_NE(first_b.find("BT-1\tR1234567\n"), std::string::npos);
  // The last read before the loop was b, so round 0 reads b twice in a row and each later round
  // switches invoice; anything carried over from the read before would show in the comparison.
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(termsOf(round % 2 ? a : b), round % 2 ? first_a : first_b) << round;
  }
}

TEST(EInvoiceReader, GivesTheReasonForWhatIsNoInvoice) {
  const struct {
    std::string xml, why;
  } cases[] = {
      {"", "die Datei ist kein XML"},
      {"<a><b></a>", "das XML ist nicht wohlgeformt (Zeile 1)"},
      {"<a>", "das XML bricht vor seinem Ende ab (Zeile 1)"},
      {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
       "das XML erklärt Entitäten (<!ENTITY ...>), die nicht aufgelöst werden"},
      {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "das XML verweist auf eine äußere DTD, die nicht geladen wird"},
      {"<Invoice/>", "das XML ist weder eine CII- noch eine UBL-Rechnung (Wurzelelement Invoice)"},
  };
  for (const auto& c : cases) {
    ReceivedInvoice inv;
    std::string why;
    EXPECT_FALSE(reader().read_xml(c.xml, inv, why)) << c.xml;
    EXPECT_EQ(why, c.why) << c.xml;
  }
}

TEST(EInvoiceReader, FindsNoInvoiceInAPdfWithoutOne) {
  std::string xml, name, why;
  // The bytes have a PDF signature but no PDF structure behind it, so the reason is an unreadable
  // PDF, not a missing invoice.
  EXPECT_FALSE(reader().embedded_xml("%PDF-1.4\nkein PDF", xml, name, why));
  EXPECT_EQ(why, "das PDF ist nicht lesbar");
}

}  // namespace
}  // namespace orv::test

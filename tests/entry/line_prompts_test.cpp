/*
 * Runs the four prompts of a line, text, quantity, unit and price, against typed keys, once for
 * each screen layout. The script gives refused answers first and a good one after them; the prompt
 * must return the good one, and the cells read back from the screen must show no remains of the
 * others.
 */
#include "entry/line_prompts.h"

#include <gtest/gtest.h>

#include <ostream>

#include "einvoice/einvoice_output.h"
#include "services/platform.h"
#include "services/screen_model.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Both screens that ask a line's values: a refused answer brings its alert and
// is blanked at that screen's own place, the next answer counts.
struct Screen {
  const char* name;
  LinePromptPlaces at;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

const Screen kScreens[] = {
    {"entry", {19, 8, 10, 8, 12, "1=Stk  2=lfm  3=qm  4=qbm  5=mtr  6=Std  RETURN=keine"}},
    {"editor", {20, 12, 14, 14, 18, "1=Stk  2=lfm  3=qm.  4=qbm  5=mtr  6=Std  RETURN=keine"}},
};

std::string cells(int col, int row, int len) {
  std::string r;
  for (int c = col; c < col + len; ++c) r += static_cast<char>(screen().at(c, row).ch);
  return r;
}

class LinePrompts : public ::testing::TestWithParam<Screen> {
 protected:
  FakePlatform fp;
  const LinePromptPlaces& at = GetParam().at;
};

TEST_P(LinePrompts, RefusedAnswersAreBlankedAndAskedAgain) {
  const std::string text30(30, 't');
  // The first {RET} ends the answer, the second closes the alert. 31 characters are one too many.
  fp.type(std::string(31, 'x') + "{RET}{RET}" + text30 + "{RET}");
  EXPECT_EQ(askLineText(at), text30);
  fp.type("12345{RET}{RET}12{RET}");
  EXPECT_EQ(askLineQuantity(at, text30), "12");
  // The refused 12345 reached the last of these 13 cells (8 for the label, 5 for the digits), so
  // the three blanks prove that it was wiped.
  EXPECT_EQ(cells(at.col, at.value_row, 13), "ANZAHL: 12   ");

  // A refused unit brings no alert, so the 3 follows after a single {RET}.
  fp.type("9{RET}3{RET}");
  EXPECT_EQ(askLineUnit(at), "qm.");
  EXPECT_EQ(cells(3, at.hint_row, 56), std::string(56, ' '));
  EXPECT_EQ(cells(40, at.value_row, 14), "EINHEIT NR: 3 ");

  fp.type("1234567{RET}{RET}1000000000{RET}{RET}2,5{RET}");
  const PriceAnswer p = askLinePrice(at, "Sand", 2, "qm.");
  EXPECT_EQ(p.price_text, "2.50");
  EXPECT_EQ(cells(60, at.price_row, 16), "DM/EH.2,5       ");
}

TEST_P(LinePrompts, WithEInvoicingAThirdDecimalOfTheQuantityIsAskedAgain) {
  fp.type("1,125{RET}");
  EXPECT_EQ(askLineQuantity(at, "Sand"), "1,125");  // e-invoicing off: as ever
  setEInvoiceFolder(fp.root());
  for (const char* refused : {"1,125", "0,333", "1,1251", "-2,005"}) {
    fp.type(std::string(refused) + "{RET}{RET}1,13{RET}");
    EXPECT_EQ(askLineQuantity(at, "Sand"), "1,13") << refused;
    EXPECT_EQ(cells(at.col, at.value_row, 13), "ANZAHL: 1,13 ") << refused;
  }
  // 1,130 passes because its third decimal is a zero.
  for (const char* taken : {"1,13", "1,130", "12", "0,29", "1234,56", "1,5"}) {
    fp.type(std::string(taken) + "{RET}");
    EXPECT_EQ(askLineQuantity(at, "Sand"), taken);
  }
  EXPECT_TRUE(fp.keys.empty());
  // Switches e-invoicing off again, since the setting is held outside this fixture.
  setEInvoiceFolder("");
}

INSTANTIATE_TEST_SUITE_P(Screens, LinePrompts, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

#include "flow/description_layout.h"

#include <gtest/gtest.h>

#include "entry/document_start.h"

namespace orv {
namespace {

// Position p (from 1) of a description field.
char at(const std::string& field, int p) { return field.at(static_cast<std::size_t>(p - 1)); }

TEST(DescriptionLayout, EveryTableLengthEndsInItsColumn) {
  struct Case {
    const char* value;
    int quantity_start, price_start;
  } cases[] = {
      {"1.0", 35, 47}, {"1.00", 34, 46}, {"12.50", 33, 45}, {"123.00", 32, 44}, {"1234.00", 31, 43},
  };
  for (const auto& c : cases) {
    std::string v = c.value;
    std::string d = describeLine("Dachrinne", v, "Stk", v);
    ASSERT_EQ(d.size(), 50u);
    EXPECT_EQ(d.substr(0, 9), "Dachrinne");
    EXPECT_EQ(d.substr(static_cast<std::size_t>(c.quantity_start - 1), v.size()), v) << v;
    EXPECT_EQ(d.substr(static_cast<std::size_t>(c.price_start - 1), v.size()), v) << v;
    EXPECT_EQ(quantityStart(static_cast<int>(v.size())), c.quantity_start);
    EXPECT_EQ(priceStart(static_cast<int>(v.size())), c.price_start);
    EXPECT_EQ(d.substr(38, 3), "Stk");
    for (int p : {38, 42, 50}) EXPECT_EQ(at(d, p), ' ') << "position " << p << " for " << v;
    // Nothing between the text and the quantity.
    for (int p = 10; p < c.quantity_start; ++p) EXPECT_EQ(at(d, p), ' ');
  }
}

TEST(DescriptionLayout, ZeroQuantityOrPriceMakesATextLine) {
  std::string text_only = "Anfahrt" + std::string(43, ' ');
  EXPECT_EQ(describeLine("Anfahrt", "0.00", "Std", "45.00"), text_only);
  EXPECT_EQ(describeLine("Anfahrt", "2.00", "Std", "0.00"), text_only);
  EXPECT_EQ(describeLine("", "0.00", "   ", "0.00"), std::string(50, ' '));
  EXPECT_FALSE(isPricedLine("0.00", "1.00"));
  EXPECT_FALSE(isPricedLine("1.00", "0.00"));
  EXPECT_TRUE(isPricedLine("-0.00", "1.00"));  // the rule compares the texts
}

TEST(DescriptionLayout, LongerValuesStillEndInTheirColumns) {
  // 8 and more characters: right-aligned to end at 37 and 49, on blanks only.
  std::string d = describeLine("Kies", "12345.00", "   ", "123456.00");
  EXPECT_EQ(d.substr(29, 8), "12345.00");
  EXPECT_EQ(d.substr(40, 9), "123456.00");
  EXPECT_EQ(at(d, 50), ' ');
}

TEST(DescriptionLayout, FitRules) {
  std::string thirty(30, 'x');
  // The quantity: may cover blanks of the description text, never a character.
  EXPECT_TRUE(quantityFits(thirty, "1234.00"));    // starts at 31
  EXPECT_FALSE(quantityFits(thirty, "12345.00"));  // would start at 30
  EXPECT_TRUE(quantityFits(std::string(29, 'x'), "12345.00"));
  EXPECT_TRUE(quantityFits("Kies" + std::string(26, ' '), "12345.00"));  // trailing blanks
  EXPECT_FALSE(quantityFits("", std::string(38, '1')));                  // would start before position 1
  EXPECT_TRUE(quantityFits("", std::string(37, '1')));
  // The price: not over the unit, the quantity or the text.
  EXPECT_TRUE(priceFits(thirty, "1.00", "Stk", "1234.00"));
  EXPECT_TRUE(priceFits(thirty, "1.00", "Stk", "12345.00"));      // starts at 42, a blank
  EXPECT_FALSE(priceFits(thirty, "1.00", "Stk", "123456.00"));    // over the "k" of Stk
  EXPECT_TRUE(priceFits(thirty, "1.00", "   ", "123456.00"));     // no unit: room
  EXPECT_FALSE(priceFits("", "1.00", "   ", "123456789012.00"));  // reaches the quantity
  // The amount field holds 9 characters.
  EXPECT_TRUE(amountFits("999999.99"));
  EXPECT_FALSE(amountFits("1000000.00"));
  EXPECT_TRUE(amountFits("-99999.99"));
  EXPECT_FALSE(amountFits("-100000.00"));
}

TEST(UnitTable, AnswersAndTheirTexts) {
  struct Case {
    const char* answer;
    const char* unit;  // nullptr: asked again
  } cases[] = {
      {"", "   "},    {" ", "   "},    {"1", "Stk"},     {"2", "lfm"},    {"3", "qm."},
      {"4", "qbm"},   {"5", "mtr"},    {"6", "Std"},     {"1 ", nullptr}, {"0", nullptr},
      {"7", nullptr}, {"  ", nullptr}, {"Stk", nullptr}, {" 1", nullptr}, {"12", nullptr},
  };
  for (const auto& c : cases) {
    auto u = unitText(c.answer);
    if (c.unit) {
      ASSERT_TRUE(u.has_value()) << "'" << c.answer << "'";
      EXPECT_EQ(*u, c.unit);
    } else {
      EXPECT_FALSE(u.has_value()) << "'" << c.answer << "'";
    }
  }
}

TEST(TypedNumbers, OnlyTheFirstCommaIsADecimalPoint) {
  EXPECT_EQ(firstCommaToPoint("1,234,5"), "1.234,5");
  EXPECT_DOUBLE_EQ(enteredNumber("1,234,5"), 1.234);
  EXPECT_DOUBLE_EQ(enteredNumber("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(enteredNumber("2,40"), 2.4);
  EXPECT_DOUBLE_EQ(enteredNumber("3.5"), 3.5);
  EXPECT_DOUBLE_EQ(enteredNumber("-2,5"), -2.5);
  EXPECT_DOUBLE_EQ(enteredNumber(""), 0);
  EXPECT_DOUBLE_EQ(enteredNumber("zwei"), 0);
  EXPECT_DOUBLE_EQ(enteredNumber("1.5,5"), 1.5);  // the comma after a point ends the number
}

TEST(NameSearch, MatchesByteForByteAnywhereInTheField) {
  std::string field = "Hans Meier                  ";  // 28 characters
  ASSERT_EQ(field.size(), 28u);
  EXPECT_TRUE(nameMatches(field, "Meier"));
  EXPECT_TRUE(nameMatches(field, "s Me"));
  EXPECT_TRUE(nameMatches(field, "Meier  "));  // the field's blanks count
  EXPECT_FALSE(nameMatches(field, "meier"));
  EXPECT_FALSE(nameMatches(field, "MEIER"));
  EXPECT_FALSE(nameMatches(field, ""));
  EXPECT_FALSE(nameMatches(field, std::string(29, ' ')));
}

}  // namespace
}  // namespace orv

// The conversion rules of stored DM amounts, file by file.
#include "shell/euro_conversion.h"

#include <gtest/gtest.h>

#include "dm_installation.h"

namespace orv::test {
namespace {

// Amounts are whole cents, divided by 1,95583 and rounded to the nearest. 97791 gives 49999,74 and
// 97792 gives 50000,26, so both become 50000 and the way back is not unique.
TEST(EuroConversion, EachAmountIsRoundedToTheCent) {
  struct Case {
    std::int64_t dm, eur;
  } cases[] = {{337960, 172796}, {195583, 100000}, {1, 1}, {0, 0}, {-5950, -3042}, {97792, 50000}, {97791, 50000}};
  for (const Case& c : cases) EXPECT_EQ(euroCents(c.dm), c.eur) << c.dm;
}

// Price and amount are converted separately: 15432.00 becomes 7890.26, although 12.50 times the
// converted price 631.22 is 7890.25.
TEST(EuroConversion, EveryKindOfFileGetsItsAmountsAndKeepsEveryOtherByte) {
  const DataFiles dm = dmFiles(false), eur = dmFiles(true);
  EXPECT_EQ(convertedSettings(dm.at("MWST")), eur.at("MWST"));
  EXPECT_EQ(convertedDunningFile(dm.at("MAHN.RDM")), eur.at("MAHN.RDM"));
  EXPECT_EQ(convertedDocument(dm.at("R_ALT.RDX")), eur.at("R_ALT.RDX"));
  EXPECT_EQ(convertedDocument(dm.at("A_NEU.RDX")), eur.at("A_NEU.RDX"));
}

TEST(EuroConversion, WhatHoldsNoAmountStays) {
  const std::string cases[] = {"", "3\r\n14\r\n19\r\n27\r\n", "3\r\n14\r\n19\r\n27\r\nzehn\r\n", std::string(31, ' '),
                               freeSlotBytes()};
  // Each sample goes through all three converters, so each must also leave content of another kind
  // untouched.
  for (const std::string& bytes : cases) {
    EXPECT_EQ(convertedSettings(bytes), bytes);
    EXPECT_EQ(convertedDunningFile(bytes), bytes);
    EXPECT_EQ(convertedDocument(bytes), bytes);
  }
  // A text line whose words look like numbers keeps them.
  const std::string text = std::string(69, ' ') + lineRecord("", "Preis 12.50 laut Liste 3.00", "");
  EXPECT_EQ(convertedDocument(text), text);
}

}  // namespace
}  // namespace orv::test

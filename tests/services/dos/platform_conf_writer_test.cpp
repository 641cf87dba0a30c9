// Keys set in the platform settings text: comments, blank lines and other
// keys stay as they were.
#include "services/dos/platform_conf_writer.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct ConfCase {
  const char* name;
  const char* before;
  const char* after;
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of the
// raw struct.
void PrintTo(const ConfCase& c, std::ostream* os) { *os << c.name; }

// The first line of a key keeps its place and its text up to the equals sign, so "datev-mandant=1"
// becomes "datev-mandant= 7". Later lines of the same key are dropped, and missing keys are added
// at the end in the order given, with the line ends the text already uses.
const ConfCase kConfCases[] = {
    {"empty", "", "datev-berater = 29098\ndatev-mandant = 7\n"},
    {"appended_after_comments", "# Drucker\nprinter = lp\n\n",
     "# Drucker\nprinter = lp\n\ndatev-berater = 29098\ndatev-mandant = 7\n"},
    {"replaced_in_place", "datev-mandant=1\n# x\nprinter = lp\n",
     "datev-mandant= 7\n# x\nprinter = lp\ndatev-berater = 29098\n"},
    {"later_lines_of_a_key_go", "datev-berater = 1\nprinter = lp\n  datev-berater = 2\n",
     "datev-berater = 29098\nprinter = lp\ndatev-mandant = 7\n"},
    {"commented_key_stays", "# datev-berater = 1\n", "# datev-berater = 1\ndatev-berater = 29098\ndatev-mandant = 7\n"},
    {"no_last_line_end", "printer = lp", "printer = lp\ndatev-berater = 29098\ndatev-mandant = 7\n"},
    {"crlf_kept", "printer = lp\r\n", "printer = lp\r\ndatev-berater = 29098\r\ndatev-mandant = 7\r\n"},
};

class ConfKeys : public ::testing::TestWithParam<ConfCase> {};

TEST_P(ConfKeys, Set) {
  EXPECT_EQ(withPlatformKeys(GetParam().before, {{"datev-berater", "29098"}, {"datev-mandant", "7"}}),
            GetParam().after);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ConfKeys, ::testing::ValuesIn(kConfCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

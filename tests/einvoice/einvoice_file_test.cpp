/*
 * Writes into a fresh temporary directory and checks that a name already taken is refused with its
 * content kept, and that refused writes leave no extra file.
 */
#include "einvoice/einvoice_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace orv::test {
namespace {

std::string content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EInvoiceFile, IsWrittenWholeUnderItsNameAndNeverReplacesOne) {
  std::string t = (fs::temp_directory_path() / "orv-xml-XXXXXX").string();
  const fs::path dir = ::mkdtemp(t.data());
  EXPECT_TRUE(writeNewFile(dir, "a.xml", "<a/>"));
  EXPECT_EQ(content(dir / "a.xml"), "<a/>");
  EXPECT_FALSE(writeNewFile(dir, "a.xml", "<b/>"));
  EXPECT_EQ(content(dir / "a.xml"), "<a/>");
  // The directory doesn't exist, so the failure must come back as false, not as an exception,
  // which would fail the test.
  EXPECT_FALSE(writeNewFile(dir / "missing", "c.xml", "<c/>"));
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);  // no temporary left behind
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::test

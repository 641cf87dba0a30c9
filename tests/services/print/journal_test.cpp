/*
 * Checks that appending to the print journal leaves the old bytes alone and adds one line carrying
 * the digest of the line before it. A table pairs each starting content with the expected
 * addition. Each case rewrites the same file, opens it through the journal code, appends once and
 * compares the whole file.
 */
#include "services/print/journal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/text/sha256.h"

namespace fs = std::filesystem;

namespace orv {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The chain goes on from the journal's last line, however it ends: the
// SHA-256 of its bytes without the LF; a last line without its LF stays a
// line of its own.
TEST(JournalAppend, ChainsOnFromTheLastLine) {
  const std::string columns =
      "1995-07-14T09:00:00\tjob.pdf\tRechnung\t" + std::string(64, 'a') + "\t" + std::string(64, 'b');
  // 16 << 20 is 16,777,216 bytes, so the last line's start lies far back from the end of the file.
  const std::string long_line(16 << 20, 'x');
  struct Case {
    const char* what;
    std::string before;
    std::string added;  // what the append adds
  } cases[] = {
      {"an empty journal", "", columns + "\t" + std::string(64, '0') + "\n"},
      {"one line", "first\n", columns + "\t" + sha256Hex("first") + "\n"},
      {"two lines", "first\nsecond\n", columns + "\t" + sha256Hex("second") + "\n"},
      {"an empty last line", "first\n\n", columns + "\t" + sha256Hex("") + "\n"},
      {"a last line without LF", "first\nsecond", "\n" + columns + "\t" + sha256Hex("second") + "\n"},
      {"16 MiB without LF", long_line, "\n" + columns + "\t" + sha256Hex(long_line) + "\n"},
      {"16 MiB, then a line", long_line + "\nlast\n", columns + "\t" + sha256Hex("last") + "\n"},
      {"a line of 16 MiB last", "first\n" + long_line + "\n", columns + "\t" + sha256Hex(long_line) + "\n"},
  };
  char dir_template[] = "/tmp/orv-journal-XXXXXX";
  const std::string dir = ::mkdtemp(dir_template);
  for (const Case& c : cases) {
    const std::string path = dir + "/" + kJournalName;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before openJournal runs; trunc drops the previous case's content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
    std::string why;
    UniqueFd journal = openJournal(dir, why);
    const int fd = journal.get();
    ASSERT_GE(fd, 0) << why;
    EXPECT_TRUE(appendJournalLine(fd, columns, "x.xml\t" + std::string(64, 'c'))) << c.what;
    journal.reset();
    std::string added = c.added;
    // Every expected addition ends in LF, so size() - 1 puts these two columns after the chain
    // digest and before the LF.
    added.insert(added.size() - 1, "\tx.xml\t" + std::string(64, 'c'));
    EXPECT_EQ(slurp(path), c.before + added) << c.what;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv

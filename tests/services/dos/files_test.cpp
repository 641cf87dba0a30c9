/*
 * Drives the file channels and the drive paths on a fake drive C, whose folder C:\FK is the host
 * directory fp.fk(). The tests put bytes there with writeHost and read them through a channel, or
 * write through a channel and compare the raw bytes from readHost. Channel numbers outlive a
 * single call: one that is still open refuses a second opening, so a test that fails on purpose
 * between opening and closing has to free its channel before going on.
 */
#include "services/dos/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "services/core/control.h"
#include "services/dos/drives.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// When readInteger throws, closeFile is skipped and channel 1 stays open, so the caller must close
// it before the next call. The file is written as SEQ and opened as seq, which also exercises the
// lookup without regard to case.
std::int32_t readFirst(FakePlatform& fp, const std::string& content) {
  fp.writeHost("SEQ", content);
  openFile(FileMode::Input, 1, "C:\\FK\\seq");
  std::int32_t v = readInteger(1);
  closeFile(1);
  return v;
}

TEST(SequentialFiles, ReadingItems) {
  FakePlatform fp;
  EXPECT_EQ(readFirst(fp, "3\r\n"), 3);
  EXPECT_EQ(readFirst(fp, "  15.9 %\r\n"), 15);
  EXPECT_EQ(readFirst(fp, "-4\n"), -4);
  EXPECT_EQ(readFirst(fp, "7,8\r\n"), 7);
  // A blank line, a text without a number, a number without a line end and an empty file all fail
  // instead of giving 0.
  for (const char* bad : {"\r\n", "abc\r\n", "5", ""}) {
    EXPECT_THROW(readFirst(fp, bad), Failure) << bad;
    closeAllChannels(true);
  }
}

// A file read whole is refused beyond 4 MiB; a record file of any length is
// read record by record (a working file of 100,000 lines is 6.9 MB).
TEST(SequentialFiles, AFileFarLargerThanAnyWrittenIsRefused) {
  FakePlatform fp;
  const std::size_t limit = 4u << 20;
  // "5\r\n" takes 3 bytes, so limit - 3 blanks make a file of exactly 4194304 bytes, which still
  // passes; the next line adds one byte.
  EXPECT_EQ(readFirst(fp, "5\r\n" + std::string(limit - 3, ' ')), 5);
  EXPECT_THROW(readFirst(fp, "5\r\n" + std::string(limit - 2, ' ')), Failure);
  // The refusal must not leave the channel taken, since it is opened again below without any
  // clean-up.
  EXPECT_FALSE(channelOpen(1));

  // Records count from 0, so 100001 of them make record 100000 the last one, at offset 6,900,000
  // of 6,900,069 bytes.
  fp.writeHost("INTER.RDM", std::string(100001 * 69, ' '));
  openFile(FileMode::Random, 1, "C:\\FK\\INTER.RDM", 69);
  defineFields(1, {{69}});
  getRecord(1, 100000);
  EXPECT_EQ(field(1, 0), std::string(69, ' '));
  closeFile(1);
}

TEST(SequentialFiles, CommaRemainderIsTheNextItem) {
  FakePlatform fp;
  fp.writeHost("NUM", "41,9\r\n7\r\n");
  openFile(FileMode::Input, 1, "C:\\FK\\NUM");
  EXPECT_EQ(readInteger(1), 41);
  EXPECT_EQ(readInteger(1), 9);
  EXPECT_EQ(readInteger(1), 7);
  EXPECT_THROW(readInteger(1), Failure);
  closeFile(1);
  // A remainder long enough to live on the heap is read from safely.
  fp.writeHost("NUM", "1,22222222222222222222222222222222,3\r\n");
  openFile(FileMode::Input, 1, "C:\\FK\\NUM");
  EXPECT_EQ(readInteger(1), 1);
  // A number too large for 32 bits is held at the largest value; it neither wraps nor fails.
  EXPECT_EQ(readInteger(1), 2147483647);
  EXPECT_EQ(readInteger(1), 3);
  closeFile(1);
}

TEST(SequentialFiles, OutputReplacesTheFileWholeOnlyAtClose) {
  FakePlatform fp;
  fp.writeHost("NUM", "1\r\n2\r\n");
  openFile(FileMode::Output, 1, "C:\\FK\\num");
  writeInteger(1, 42);
  writeInteger(1, -7);
  // Channel 1 is still open here, so the new lines must not show in the file yet.
  EXPECT_EQ(fp.readHost("NUM"), "1\r\n2\r\n");
  closeFile(1);
  EXPECT_EQ(fp.readHost("NUM"), "42\r\n-7\r\n");
  // Abandoned after a failure: the old content stays.
  openFile(FileMode::Output, 1, "C:\\FK\\NUM");
  writeInteger(1, 99);
  // With true the pending output is dropped, where closeFile would have put it in place of the old
  // file.
  closeAllChannels(true);
  EXPECT_EQ(fp.readHost("NUM"), "42\r\n-7\r\n");
  // A new file gets an upper-case name.
  openFile(FileMode::Output, 2, "C:\\FK\\new");
  writeInteger(2, 0);
  closeFile(2);
  EXPECT_EQ(fp.readHost("NEW"), "0\r\n");
}

TEST(Channels, OpenTwiceFailsAndClosingAClosedChannelIsHarmless) {
  FakePlatform fp;
  fp.writeHost("A", "1\r\n");
  openFile(FileMode::Input, 1, "C:\\FK\\A");
  EXPECT_THROW(openFile(FileMode::Input, 1, "C:\\FK\\A"), Failure);
  closeFile(1);
  closeFile(1);
  EXPECT_THROW(openFile(FileMode::Input, 1, "C:\\FK\\MISSING"), Failure);
  EXPECT_FALSE(channelOpen(1));
}

TEST(RandomFiles, RecordNumberingAndFields) {
  FakePlatform fp;
  openFile(FileMode::Random, 1, "C:\\FK\\BRIEF.RDM", 110);
  defineFields(1, {{20}, {20}, {20}, {30}, {20}});
  EXPECT_EQ(field(1, 0), std::string(20, ' '));
  // The text is cut to the 20 bytes of field 0. Field 2 is set from the right, so its 11
  // characters get 9 blanks in front.
  setLeft(1, 0, dos("Georg Mustermann with a long tail"));
  setRight(1, 2, dos("Im Winkel 4"));
  putRecord(1, 1);
  closeFile(1);
  std::string bytes = fp.readHost("BRIEF.RDM");
  // Record n starts at n x 110, so writing record 1 leaves room for record 0 before it. Field 2
  // then lies at 110 + 20 + 20 = 150.
  ASSERT_EQ(bytes.size(), 220u);  // record 1 only: 2 x 110
  EXPECT_EQ(bytes.substr(110, 20), "Georg Mustermann wit");
  EXPECT_EQ(bytes.substr(150, 20), std::string(9, ' ') + "Im Winkel 4");

  openFile(FileMode::Random, 1, "C:\\FK\\BRIEF.RDM", 110);
  defineFields(1, {{20}, {20}, {20}, {30}, {20}});
  getRecord(1, 1);
  EXPECT_EQ(field(1, 2), std::string(9, ' ') + "Im Winkel 4");
  EXPECT_THROW(getRecord(1, 2), Failure);  // beyond the end
  closeFile(1);
}

TEST(RandomFiles, FailuresOfTheFieldList) {
  FakePlatform fp;
  openFile(FileMode::Random, 1, "C:\\FK\\X.RDM", 10);
  defineFields(1, {{4}, {5}});
  // The field widths must add up to the record length before a record can be written; 4 + 5 leaves
  // one byte uncovered.
  EXPECT_THROW(putRecord(1, 1), Failure);  // 9 of 10 bytes
  defineFields(1, {{4}, {6}});
  putRecord(1, 1);
  getRecord(1, 1);
  EXPECT_THROW(getRecord(1, 5), Failure);
  closeFile(1);
  // A short file: the record lies partly beyond its end.
  fp.writeHost("SHORT.RDM", std::string(15, 'x'));
  openFile(FileMode::Random, 1, "C:\\FK\\SHORT.RDM", 10);
  defineFields(1, {{10}});
  // Record 1 would be bytes 10 to 19, but the file ends after 15; a partial record is a failure
  // and is not padded.
  EXPECT_THROW(getRecord(1, 1), Failure);
  closeFile(1);
}

// A record file takes the first free channel and gives it back on every way
// out: a normal end, a failure inside, a failure while opening.
TEST(RandomFiles, ARecordFileClosesItsChannelOnEveryWayOut) {
  FakePlatform fp;
  fp.writeHost("A", "1\r\n");
  openFile(FileMode::Input, 1, "C:\\FK\\A");  // held by a caller
  {
    // Channel 1 is held above, so 2 is the first free one. The inner scope makes the destructor
    // close it before the check that follows.
    RecordFile file("C:\\FK\\R.RDM", 10, {{10}});
    EXPECT_EQ(file.channel(), 2);
    setLeft(file.channel(), 0, dos("eins"));
    putRecord(file.channel(), 1);
  }
  EXPECT_FALSE(channelOpen(2));
  EXPECT_THROW(
      {
        RecordFile file("C:\\FK\\R.RDM", 10, {{10}});
        getRecord(file.channel(), 7);
      },
      Failure);
  EXPECT_FALSE(channelOpen(2));
  // A record length of 0 makes the constructor itself throw. No destructor runs for such an
  // object, so the channel has to be given back on that path too.
  EXPECT_THROW(RecordFile("C:\\FK\\R.RDM", 0, {{10}}), Failure);
  EXPECT_FALSE(channelOpen(2));
  closeFile(1);
  // Declared after fp, so it is destroyed first and closes its channel while the fake drive still
  // exists.
  RecordFile file("C:\\FK\\R.RDM", 10, {{10}});
  getRecord(file.channel(), 1);
  EXPECT_EQ(field(file.channel(), 0), "eins      ");
}

TEST(Drives, NamesPathsAndEscapes) {
  FakePlatform fp;
  fp.writeHost("R_12.RDX", "x");
  EXPECT_TRUE(fileExists("C:\\FK\\r_12.rdx"));
  EXPECT_TRUE(fileExists("c:/fk/R_12.RDX"));
  // A path with ".." is refused even where it would lead back to an existing file.
  EXPECT_FALSE(fileExists("C:\\FK\\..\\FK\\R_12.RDX"));
  std::filesystem::create_directories(fp.root() + "/outside");
  std::filesystem::create_symlink(fp.root() + "/outside", fp.fk() + "/LINK");
  {
    std::FILE* f = std::fopen((fp.root() + "/outside/SECRET").c_str(), "w");
    std::fputs("1\r\n", f);
    std::fclose(f);
  }
  EXPECT_THROW(openFile(FileMode::Input, 1, "C:\\FK\\LINK\\SECRET"), Failure);
  // Names must fit the 8.3 form: TOOLONGNAME has 11 characters before the dot, and .RDX has none.
  EXPECT_THROW(openFile(FileMode::Output, 1, "C:\\FK\\TOOLONGNAME.TXT"), Failure);
  EXPECT_THROW(openFile(FileMode::Output, 1, "C:\\FK\\.RDX"), Failure);
  EXPECT_THROW(openFile(FileMode::Input, 1, "A:\\X"), Failure);  // no diskette
  // Drives are numbered from 1 for A, so 3 is C; a drive without a folder reports no free space.
  EXPECT_EQ(freeBytes(1), 0);
  EXPECT_GT(freeBytes(3), 0);
  // Deleting a missing file or a refused path does not throw, so the check for SECRET has to look
  // at the host file itself.
  deleteFile("C:\\FK\\nothing.rdx");
  deleteFile("C:\\FK\\..\\outside\\SECRET");
  EXPECT_TRUE(std::filesystem::exists(fp.root() + "/outside/SECRET"));
  deleteFile("C:\\FK\\R_12.RDX");
  EXPECT_FALSE(fileExists("C:\\FK\\R_12.RDX"));
}

TEST(Drives, ListsRenamesAndMasks) {
  FakePlatform fp;
  for (const char* n : {"R_2.RDX", "a_1.rdx", "INTER.RDM", "long-file-name.rdx"}) fp.writeHost(n, "x");
  // Listed names come back in upper case and sorted. long-file-name.rdx is left out because it has
  // no 8.3 name, though its ending matches the mask.
  EXPECT_EQ(matchingFiles("C:\\FK\\*.RDX"), (std::vector<std::string>{"A_1.RDX", "R_2.RDX"}));
  EXPECT_EQ(matchingFiles("C:\\FK\\R_?.*"), (std::vector<std::string>{"R_2.RDX"}));
  renameFile("C:\\FK\\inter.rdm", "C:\\FK\\R_NEU.RDX");
  EXPECT_TRUE(fileExists("C:\\FK\\R_NEU.RDX"));
  EXPECT_FALSE(fileExists("C:\\FK\\INTER.RDM"));
  // Renaming does not overwrite: the target exists, so the call fails and the source keeps its
  // name, as the last check confirms.
  EXPECT_THROW(renameFile("C:\\FK\\R_NEU.RDX", "C:\\FK\\R_2.RDX"), Failure);  // exists
  EXPECT_THROW(renameFile("C:\\FK\\GONE.RDX", "C:\\FK\\R_3.RDX"), Failure);
  EXPECT_TRUE(fileExists("C:\\FK\\R_NEU.RDX"));
}

}  // namespace
}  // namespace orv::test

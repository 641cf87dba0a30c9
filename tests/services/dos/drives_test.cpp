#include "services/dos/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "services/core/control.h"
#include "services/dos/files.h"
#include "support/fake_platform.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// Reads record 1 (4 bytes) of a random file through the file channels.
std::string recordOne(const std::string& dos_path) {
  openFile(FileMode::Random, 1, dos_path, 4);
  defineFields(1, {{4}});
  getRecord(1, 1);
  std::string r = field(1, 0);
  closeFile(1);
  return r;
}

std::vector<std::string> hostNames(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The folders stay open between openings; what another program does to their
// entries in between is seen at the next opening all the same.
TEST(DriveFolders, ChangesMadeBetweenOpeningsAreSeen) {
  FakePlatform fp;
  fp.writeHost("MAHN.RDM", "....AAAA");
  EXPECT_EQ(recordOne("C:\\FK\\MAHN.RDM"), "AAAA");
  // Renamed to another case: still the same file for the program.
  fs::rename(fp.fk() + "/MAHN.RDM", fp.fk() + "/mahn.rdm");
  EXPECT_EQ(recordOne("C:\\fk\\mahn.rdm"), "AAAA");
  EXPECT_EQ(recordOne("C:\\FK\\MAHN.RDM"), "AAAA");
  // Opening it for random access created no second file beside it.
  EXPECT_EQ(hostNames(fp.fk()), std::vector<std::string>{"mahn.rdm"});
  // Deleted and made anew: the new content.
  fs::remove(fp.fk() + "/mahn.rdm");
  fp.writeHost("Mahn.Rdm", "....BBBB");
  EXPECT_EQ(recordOne("C:\\FK\\MAHN.RDM"), "BBBB");
  // A file that appeared since is found, and listed.
  fp.writeHost("R_NEU.RDX", "....CCCC");
  EXPECT_TRUE(fileExists("C:\\FK\\R_NEU.RDX"));
  EXPECT_EQ(recordOne("C:\\FK\\r_neu.rdx"), "CCCC");
  EXPECT_EQ(matchingFiles("C:\\FK\\*.RDX"), std::vector<std::string>{"R_NEU.RDX"});
  EXPECT_EQ(matchingFiles("C:\\FK\\*.RDX"), std::vector<std::string>{"R_NEU.RDX"});
  // Gone: reading fails as for any missing file.
  fs::remove(fp.fk() + "/R_NEU.RDX");
  EXPECT_FALSE(fileExists("C:\\FK\\R_NEU.RDX"));
  EXPECT_THROW(openFile(FileMode::Input, 2, "C:\\FK\\R_NEU.RDX"), Failure);
}

TEST(DriveFolders, AFolderReplacedUnderItsNameIsTheNewOne) {
  FakePlatform fp;
  fp.writeHost("NUM", "1\r\n");
  EXPECT_TRUE(fileExists("C:\\FK\\NUM"));
  fs::rename(fp.fk(), fp.root() + "/C/ALT");
  fs::create_directories(fp.root() + "/C/fk");
  std::ofstream(fp.root() + "/C/fk/NUM") << "2\r\n";
  openFile(FileMode::Input, 1, "C:\\FK\\NUM");
  EXPECT_EQ(readInteger(1), 2);
  closeFile(1);
  // A folder that is gone fails the opening; a link in its place is refused.
  fs::remove_all(fp.root() + "/C/fk");
  EXPECT_FALSE(fileExists("C:\\FK\\NUM"));
  fs::create_directory_symlink(fp.root() + "/C/ALT", fp.root() + "/C/FK");
  EXPECT_FALSE(fileExists("C:\\FK\\NUM"));
  EXPECT_THROW(openFile(FileMode::Input, 1, "C:\\FK\\NUM"), Failure);
}

TEST(DriveFolders, FilesMadeDeletedAndRenamedByTheProgramAreSeen) {
  FakePlatform fp;
  openFile(FileMode::Output, 1, "C:\\FK\\NEU");
  writeInteger(1, 5);
  closeFile(1);
  EXPECT_TRUE(fileExists("C:\\FK\\neu"));
  renameFile("C:\\FK\\NEU", "C:\\FK\\ALT");
  EXPECT_FALSE(fileExists("C:\\FK\\NEU"));
  openFile(FileMode::Input, 1, "C:\\FK\\alt");
  EXPECT_EQ(readInteger(1), 5);
  closeFile(1);
  deleteFile("C:\\FK\\ALT");
  EXPECT_FALSE(fileExists("C:\\FK\\ALT"));
  EXPECT_TRUE(hostNames(fp.fk()).empty());
  // An output file is replaced in its own folder even when other files were
  // opened while it was being written.
  fp.writeHost("A", "1\r\n");
  openFile(FileMode::Output, 1, "C:\\FK\\B");
  writeInteger(1, 7);
  openFile(FileMode::Input, 2, "C:\\FK\\A");
  closeFile(2);
  EXPECT_TRUE(folderExists("C:\\FK"));
  closeFile(1);
  EXPECT_EQ(fp.readHost("B"), "7\r\n");
}

// Descriptors of this process that lead into `dir`.
int descriptorsInto(const std::string& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(dir, 0) == 0) ++n;
  }
  return n;
}

// A diskette drive is a folder the user may unmount while the program waits:
// no descriptor of it stays open between operations, unlike drive C's folders.
TEST(DriveFolders, OnlyTheDataDriveStaysOpen) {
  FakePlatform fp;
  const std::string a = fp.root() + "/A";
  fs::create_directories(a + "/SUB");
  std::ofstream(a + "/SUB/X.RDX") << "1\r\n";
  setDriveFolder(1, a);
  EXPECT_TRUE(fileExists("A:\\SUB\\X.RDX"));
  EXPECT_EQ(matchingFiles("A:\\SUB\\*.RDX"), std::vector<std::string>{"X.RDX"});
  openFile(FileMode::Output, 1, "A:\\SUB\\Y");
  writeInteger(1, 3);
  closeFile(1);
  EXPECT_EQ(subfolders("A:\\"), std::vector<std::string>{"SUB"});
  renameFile("A:\\SUB\\Y", "A:\\SUB\\Z");
  deleteFile("A:\\SUB\\X.RDX");
  EXPECT_EQ(matchingFiles("A:\\SUB\\*.*"), std::vector<std::string>{"Z"});
  EXPECT_EQ(descriptorsInto(fs::canonical(a).string()), 0);
  fp.writeHost("N", "1\r\n");
  EXPECT_TRUE(fileExists("C:\\FK\\N"));
  EXPECT_GT(descriptorsInto(fs::canonical(fp.root() + "/C").string()), 0);
}

// A data file opened once is opened by its remembered path from then on; what
// takes its place in between (or the place of its folder) is refused as at a
// first opening: no hang, nothing written beyond the drive's folder.
struct Replacement {
  const char* name;
  void (*make)(const std::string& fk, const std::string& outside);
};
void PrintTo(const Replacement& r, std::ostream* os) { *os << r.name; }

const Replacement kReplacements[] = {
    {"fifo", [](const std::string& fk, const std::string&) { ::mkfifo((fk + "/MAHN.RDM").c_str(), 0644); }},
    {"link", [](const std::string& fk, const std::string& out) { fs::create_symlink(out + "/V", fk + "/MAHN.RDM"); }},
    {"folder", [](const std::string& fk, const std::string&) { fs::create_directory(fk + "/MAHN.RDM"); }},
    {"linked_folder",
     [](const std::string& fk, const std::string& out) {
       fs::remove_all(fk);
       fs::create_directory_symlink(out, fk);
     }},
};

class CachedDataFileReplaced : public ::testing::TestWithParam<Replacement> {};

TEST_P(CachedDataFileReplaced, IsRefused) {
  FakePlatform fp;
  const std::string outside = fp.root() + "/outside";
  fs::create_directories(outside);
  std::ofstream(outside + "/V") << "....VVVV";
  std::ofstream(outside + "/MAHN.RDM") << "....WWWW";
  fp.writeHost("MAHN.RDM", "....AAAA");
  EXPECT_EQ(recordOne("C:\\FK\\MAHN.RDM"), "AAAA");
  EXPECT_EQ(recordOne("C:\\FK\\MAHN.RDM"), "AAAA");
  fs::remove(fp.fk() + "/MAHN.RDM");
  GetParam().make(fp.fk(), outside);
  EXPECT_THROW(recordOne("C:\\FK\\MAHN.RDM"), Failure);
  closeAllChannels(true);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(slurp(outside + "/V"), "....VVVV");
  EXPECT_EQ(slurp(outside + "/MAHN.RDM"), "....WWWW");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CachedDataFileReplaced, ::testing::ValuesIn(kReplacements),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

// Where the modules come from, through the real binary: never from the
// working folder (also where /proc is not there to name the program's own
// folder), and a FIFO under a module's name never holds the start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "printing/document_keys.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// A module that, once loaded, leaves a file behind.
void fakeModule(const std::string& path, const std::string& marker) {
  const std::string source = path + ".c";
  std::ofstream(source) << "#include <stdio.h>\n__attribute__((constructor)) static void loaded(void) {\n"
                        << "  FILE* f = fopen(\"" << marker << "\", \"a\");\n  if (f) fclose(f);\n}\n";
  std::string out;
  ASSERT_EQ(shellCommand("cc -shared -fPIC -o '" + path + "' '" + source + "'", out), 0) << out;
}

struct ModuleCase {
  const char* name;
  bool hide_proc;  // /proc an empty folder: the program's folder from the dynamic linker
  bool fifo_dir;   // ORV_MODULE_DIR a folder whose modules are FIFOs
};
void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

class ModuleFolder : public testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleFolder, NeverTheWorkingFolderAndOnlyPlainFiles) {
  const ModuleCase& c = GetParam();
  std::string out;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime takes the stack's bounds from /proc/self/maps;
  // without it, an exception leaves the stack marked and it reports a fault
  // that is none.
  if (c.hide_proc) GTEST_SKIP() << "AddressSanitizer needs /proc";
#endif
  if (c.hide_proc && shellCommand("unshare -m --propagation private true", out) != 0)
    GTEST_SKIP() << "no private mount namespace here: " << out;
  E2E e;
  const std::string work = e.root() + "/work", marker = e.root() + "/loaded", print = e.root() + "/print";
  fs::create_directories(work);
  for (const char* name : {"orvantikus-pdf.so", "orvantikus-einvoice.so", "orvantikus-terminal.so"})
    fakeModule(work + "/" + name, marker);
  std::string env = "env -u ORV_MODULE_DIR";
  if (c.fifo_dir) {
    const std::string fifos = e.root() + "/fifos";
    fs::create_directories(fifos);
    for (const char* name : {"orvantikus-pdf.so", "orvantikus-einvoice.so"})
      ASSERT_EQ(::mkfifo((fifos + "/" + name).c_str(), 0644), 0);
    env = "env ORV_MODULE_DIR='" + fifos + "'";
  }
  std::ofstream(e.root() + "/keys") << documentKeys('r', numberedLineKeys(1)) + "2{RET}{RET}{RET}{RET}{RET}";
  const std::string program = env + " timeout 60 '" ORV_BINARY "' --ui headless --drive-c '" + e.root() +
                              "/C' --keys '" + e.root() + "/keys' --printer 'pdf:" + print +
                              "' --date 14.07.1995 --time 09:00:00";
  const std::string command =
      "cd '" + work + "' && " +
      (c.hide_proc ? "unshare -m --propagation private sh -c \"mount -t tmpfs none /proc && " + program + "\""
                   : program);
  const int status = shellCommand(command, out);
  EXPECT_EQ(status, 3) << out;  // the keys ran out after printing
  EXPECT_FALSE(fs::exists(marker)) << "a module of the working folder was loaded\n" << out;
  int pdfs = 0;
  if (fs::is_directory(print))
    for (auto& f : fs::directory_iterator(print)) pdfs += f.path().extension() == ".pdf";
  EXPECT_EQ(pdfs, 1) << out;  // drawn by the module beside the program
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleFolder,
                         testing::Values(ModuleCase{"ProcThere", false, false}, ModuleCase{"ProcHidden", true, false},
                                         ModuleCase{"FifosInTheModuleFolder", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

// The Debian package: built by CPack from this build, unpacked into a scratch
// root with dpkg -x, and run from there as a user would after installing it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printing/document_keys.h"
#include "support/e2e.h"

namespace fs = std::filesystem;

using orv::test::fileBytes;
using orv::test::shellCommand;

namespace {

TEST(Package, TheDebRunsFromAnyRoot) {
  std::string out;
  if (shellCommand("command -v cpack && command -v dpkg-deb", out) != 0) GTEST_SKIP() << "cpack or dpkg-deb missing";
  char tmpl[] = "/tmp/orv-deb-XXXXXX";
  fs::path scratch = ::mkdtemp(tmpl);
  const fs::path build = fs::path(ORV_BINARY).parent_path();
  ASSERT_EQ(shellCommand("cpack --config '" + (build / "CPackConfig.cmake").string() + "' -G DEB -B '" +
                             (scratch / "pkg").string() + "'",
                         out),
            0)
      << out;
  fs::path deb;
  for (auto& e : fs::directory_iterator(scratch / "pkg"))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << out;

  // Hard dependencies: the terminal program's libraries only.
  ASSERT_EQ(shellCommand("dpkg-deb -f '" + deb.string() + "' Depends", out), 0);
  EXPECT_EQ(out, "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libncursesw6 (>= 6), libtinfo6 (>= 6)\n");
  ASSERT_EQ(shellCommand("dpkg-deb -f '" + deb.string() + "' Recommends", out), 0);
  for (const char* lib : {"libcairo2", "libsdl2-2.0-0", "fonts-dejavu-core"})
    EXPECT_NE(out.find(lib), std::string::npos) << lib << " in " << out;

  const fs::path root = scratch / "root";
  ASSERT_EQ(shellCommand("dpkg -x '" + deb.string() + "' '" + root.string() + "'", out), 0) << out;
  for (const char* file :
       {"usr/bin/orvantikus", "usr/lib/orvantikus/orvantikus-pdf.so", "usr/lib/orvantikus/orvantikus-terminal.so",
        "usr/share/man/man1/orvantikus.1.gz", "usr/share/applications/orvantikus.desktop",
        "usr/share/icons/hicolor/scalable/apps/orvantikus.svg", "usr/share/icons/hicolor/48x48/apps/orvantikus.png"})
    EXPECT_TRUE(fs::exists(root / file)) << file;
  EXPECT_NE(fileBytes(root / "usr/share/applications/orvantikus.desktop").find("Exec=orvantikus --ui window\n"),
            std::string::npos);
  // The program's own icon, by the name its files are installed under.
  EXPECT_NE(fileBytes(root / "usr/share/applications/orvantikus.desktop").find("Icon=orvantikus\n"),
            std::string::npos);

  const std::string program = "env -u ORV_MODULE_DIR XDG_DATA_HOME='" + (scratch / "home").string() + "' '" +
                              (root / "usr/bin/orvantikus").string() + "'";
  ASSERT_EQ(shellCommand(program + " --version", out), 0) << out;
  EXPECT_EQ(out, "ORVANTIKUS PC 3.0\n");

  // A headless invoice printed as PDF: the drawing module is found in ../lib/orvantikus.
  std::ofstream(scratch / "keys") << orv::test::documentKeys('r', orv::test::numberedLineKeys(1)) +
                                         "2{RET}{RET}{RET}{RET}{RET}";
  shellCommand(program + " --ui headless --date 14.07.1995 --time 09:00:00 --keys '" + (scratch / "keys").string() +
                   "' --printer pdf:'" + (scratch / "print").string() + "'",
               out);
  EXPECT_EQ(out.find("nicht bereit"), std::string::npos) << out;
  int pdfs = 0;
  for (auto& e : fs::directory_iterator(scratch / "print"))
    pdfs += e.path().extension() == ".pdf" && fileBytes(e.path()).rfind("%PDF-", 0) == 0;
  EXPECT_EQ(pdfs, 1) << out;
  fs::remove_all(scratch);
}

}  // namespace

// The large libraries come with the modules: a headless start (every test,
// every script) maps none of them, curses included.
TEST(Package, TheProgramItselfNeedsNoLibraryOfAModule) {
  std::string out;
  ASSERT_EQ(shellCommand("readelf -d '" ORV_BINARY "'", out), 0) << out;
  EXPECT_NE(out.find("[libc.so.6]"), std::string::npos) << out;
  for (const char* lib : {"curses", "tinfo", "cairo", "fontconfig", "SDL", "xml2", "qpdf"})
    EXPECT_EQ(out.find(lib), std::string::npos) << lib << " in " << out;
}

#pragma once
// Runs the real binary headless on a fresh installation in a temporary folder,
// with a key script; gives the snapshots, the printer bytes and the data files.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "services/frontends/headless.h"  // kExitScriptUsedUp

// The test invoices kept beside the repository (../shared/einvoice): a test
// that reads them skips where a clone stands without them; in CI they are
// always there, so their absence fails.
#define ORV_NEED_SHARED_INVOICES()                                                                         \
  do {                                                                                                     \
    const char* shared_dir = ORV_TESTS_DIR "/../../shared/einvoice/incoming";                               \
    if (!std::filesystem::exists(shared_dir)) {                                                            \
      if (std::getenv("CI")) FAIL() << "no test invoices at " << shared_dir;                               \
      GTEST_SKIP() << "no test invoices at " << shared_dir;                                                \
    }                                                                                                      \
  } while (0)


namespace orv::test {

struct Snapshot {
  int cursor_col = 0, cursor_row = 0;
  std::vector<std::string> rows;    // 25 rows of 80 glyphs, UTF-8
  std::vector<std::string> colors;  // 25 rows of 160 hex digits
  // The two-digit colour pair "fb" (text, background) of a cell, from 1.
  std::string colorAt(int col, int row) const;
  // The glyphs of row `row` from column `col`, `len` characters, UTF-8.
  std::string text(int col, int row, int len) const;
  std::string all() const;  // the 25 rows joined by LF
  // Rows `first` to `last` (from 1) joined by LF, each without its trailing
  // blanks: compare a screen area with a raw string literal.
  std::string block(int first, int last) const;
};

class E2E {
 public:
  // A new temporary installation (runs --install).
  E2E();
  ~E2E();
  E2E(const E2E&) = delete;
  E2E& operator=(const E2E&) = delete;

  std::string root() const { return root_; }
  std::string fkPath(const std::string& name) const;  // host path of C:\FK\name
  void writeFk(const std::string& name, const std::string& bytes) const;
  std::string readFk(const std::string& name) const;  // "" when missing
  bool existsFk(const std::string& name) const;
  void removeFk(const std::string& name) const;

  // Runs the program with this key script; gives its exit status.
  int run(const std::string& keys, const std::string& date = "14.07.1995", const std::string& time = "09:00:00",
          const std::vector<std::string>& extra_args = {});

  std::vector<Snapshot> snaps;  // of the last run
  std::string printer;          // bytes the printer received in the last run (code page 437)
  std::string stderr_text;

 private:
  std::string root_;
};

// Compares `actual` with the fixture file `relative` under tests/ ; with the
// environment variable ORV_UPDATE_FIXTURES=1 it rewrites the fixture instead.
void expectFixture(const std::string& relative, const std::string& actual);

// Code page 437 bytes to UTF-8 (for readable messages and fixtures).
std::string utf8(const std::string& cp437);
// UTF-8 literal to code page 437.
std::string cp437(const std::string& utf8_text);

// A file's bytes; "" when it cannot be read.
std::string fileBytes(const std::string& path);
// Runs a shell command line (paths are the test's own); its exit status (-1
// when it did not exit) and what it wrote to standard output and error.
int shellCommand(const std::string& command, std::string& output);

}  // namespace orv::test

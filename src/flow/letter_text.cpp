#include "flow/letter_text.h"

#include "services/files.h"
#include "services/text_rules.h"

namespace orv {
namespace {

// Opens the letter text file, runs `work` on its channel and closes it again on
// every way out.
template <class Work>
void withLetterFile(Work&& work) {
  int ch = freeChannel();
  openFile(FileMode::Random, ch, kLetterTextFile, kLetterLineLen);
  try {
    defineFields(ch, {{kLetterLineLen}});
    work(ch);
  } catch (...) {
    closeFile(ch);
    throw;
  }
  closeFile(ch);
}

}  // namespace

void writeLetterLine(std::int32_t n, const std::string& line) {
  withLetterFile([&](int ch) {
    setLeft(ch, 0, line);
    putRecord(ch, n);
  });
}

std::string readLetterLine(std::int32_t n) {
  std::string line;
  withLetterFile([&](int ch) {
    getRecord(ch, n);
    line = field(ch, 0);
  });
  return line;
}

bool isLetterTextEnd(const std::string& line) {
  std::string stored = padRight(line, kLetterLineLen);
  return stored == "-" + std::string(kLetterLineLen - 1, ' ');
}

}  // namespace orv

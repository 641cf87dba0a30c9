#include "flow/letterhead_file.h"

#include "services/files.h"

namespace orv {
namespace {
void openLetterhead() {
  openFile(FileMode::Random, 1, kLetterheadPath, kLetterheadRecordLen);
  defineFields(1, {{20}, {20}, {20}, {30}, {20}});
}
}  // namespace

Letterhead readLetterhead() {
  openLetterhead();
  getRecord(1, 1);
  Letterhead out;
  for (int i = 0; i < 5; ++i) out[static_cast<std::size_t>(i)] = field(1, i);
  closeFile(1);
  return out;
}

void writeLetterhead(const Letterhead& lines) {
  openLetterhead();
  setLeft(1, 0, lines[0]);
  setLeft(1, 1, lines[1]);
  setRight(1, 2, lines[2]);
  setRight(1, 3, lines[3]);
  setRight(1, 4, lines[4]);
  putRecord(1, 1);
  closeFile(1);
}

}  // namespace orv

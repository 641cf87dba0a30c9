#include "flow/working_file.h"

#include "flow/document.h"
#include "services/files.h"

namespace orv {
namespace {
void openLines(const std::string& path) {
  openFile(FileMode::Random, 1, path, kLineRecordLen);
  defineFields(1, {{10}, {50}, {9}});
}
}  // namespace

std::string documentFile() {
  return document().mode == DocumentMode::Normal ? kWorkingFile : document().loaded_file;
}

LineRecord readLineRecord(const std::string& path, std::int32_t n) {
  openLines(path);
  getRecord(1, n);
  LineRecord r{field(1, 0), field(1, 1), field(1, 2)};
  closeFile(1);
  return r;
}

void writeLineRecord(const std::string& path, std::int32_t n, const LineRecord& rec) {
  openLines(path);
  setLeft(1, 0, rec.position);
  setLeft(1, 1, rec.description);
  setRight(1, 2, rec.amount);
  putRecord(1, n);
  closeFile(1);
}

}  // namespace orv

/*
 * Reads and writes single line records. Each call opens the file through a RecordFile of its own,
 * so no opening is shared between calls.
 */
#include "flow/working_file.h"

#include "flow/document.h"
#include "services/dos/files.h"

namespace orv {
namespace {
// One layout for every opening: a line record is opened per line.
const std::vector<FieldSpec> kLineLayout = {{10}, {50}, {9}};

// The layout must add up to kLineRecordLen: 10 + 50 + 9 = 69.
RecordFile openLines(const std::string& path) { return RecordFile(path, kLineRecordLen, kLineLayout); }
}  // namespace

// Every mode other than Normal takes loaded_file.
std::string documentFile() { return document().mode == DocumentMode::Normal ? kWorkingFile : document().loaded_file; }

LineRecord readLineRecord(const std::string& path, std::int32_t n) {
  RecordFile file = openLines(path);
  const int ch = file.channel();
  getRecord(ch, n);
  return LineRecord{field(ch, 0), field(ch, 1), field(ch, 2)};
}

void writeLineRecord(const std::string& path, std::int32_t n, const LineRecord& rec) {
  RecordFile file = openLines(path);
  const int ch = file.channel();
  setLeft(ch, 0, rec.position);
  setLeft(ch, 1, rec.description);
  setRight(ch, 2, rec.amount);
  putRecord(ch, n);
}

}  // namespace orv

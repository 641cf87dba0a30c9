/*
 * Stores letter text as one fixed-length record per line, opening the file anew for each call,
 * with a lone hyphen as the end line.
 */
#include "flow/letter_text.h"

#include "services/dos/files.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

RecordFile openLetterFile() { return RecordFile(kLetterTextFile, kLetterLineLen, {{kLetterLineLen}}); }

}  // namespace

void writeLetterLine(std::int32_t n, const std::string& line) {
  RecordFile file = openLetterFile();
  setLeft(file.channel(), 0, line);
  putRecord(file.channel(), n);
}

std::string readLetterLine(std::int32_t n) {
  RecordFile file = openLetterFile();
  getRecord(file.channel(), n);
  return field(file.channel(), 0);
}

bool isLetterTextEnd(const std::string& line) {
  // Padding makes a bare "-" and its blank-filled stored form compare alike.
  std::string stored = padRight(line, kLetterLineLen);
  return stored == "-" + std::string(kLetterLineLen - 1, ' ');
}

}  // namespace orv

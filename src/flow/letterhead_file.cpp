/*
 * Keeps the five letterhead lines in one fixed-length record, opened afresh for each read or
 * write. The default of a new installation is built here as well, already in stored form.
 */
#include "flow/letterhead_file.h"

#include "services/dos/files.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {
// The widths must add up to kLetterheadRecordLen: 20 + 20 + 20 + 30 + 20 = 110.
RecordFile openLetterhead() {
  return RecordFile(kLetterheadPath, kLetterheadRecordLen, {{20}, {20}, {20}, {30}, {20}});
}
}  // namespace

// Pads on the same sides as writeLetterhead, so the result can be compared with what
// readLetterhead returns.
Letterhead installationLetterhead() {
  return {padRight(dos("Ihre Firma"), 20), padRight(dos("Inhaber Vorname Name"), 20),
          padLeft(dos("Musterstraße 1"), 20), padLeft(dos("12345 Musterstadt"), 30),
          padLeft(dos("Tel. 01234/567890"), 20)};
}

Letterhead readLetterhead() {
  RecordFile file = openLetterhead();
  const int ch = file.channel();
  getRecord(ch, 1);
  Letterhead out;
  for (int i = 0; i < 5; ++i) out[static_cast<std::size_t>(i)] = field(ch, i);
  return out;
}

void writeLetterhead(const Letterhead& lines) {
  RecordFile file = openLetterhead();
  const int ch = file.channel();
  setLeft(ch, 0, lines[0]);
  setLeft(ch, 1, lines[1]);
  setRight(ch, 2, lines[2]);
  setRight(ch, 3, lines[3]);
  setRight(ch, 4, lines[4]);
  putRecord(ch, 1);
}

}  // namespace orv

#pragma once
// The PDF print folder's journal, a hash chain that shows a changed, removed
// or inserted line. One tab-separated line per job: start time, file name,
// title, SHA-256 of the PDF, SHA-256 of the printer byte stream and, in the
// sixth column, the SHA-256 of the line before it (its bytes without the LF
// that ends it; 64 zeros for the first line). Pairs of columns may follow the
// sixth: each file that went with the job (an invoice's e-invoice), by name in
// the folder or by absolute path, and its SHA-256. Lines written without the
// sixth column are continued as they are; once a line carries it, every later
// one must.
//
// The chain shows a change to any line but the last ones only against a
// digest kept elsewhere: whoever may rewrite the folder can recompute the
// whole chain (it has no key), and deleting the last lines leaves a fitting
// journal.
#include <cstddef>
#include <string>
#include <vector>

#include "services/dos/unique_fd.h"

namespace orv {

inline constexpr const char* kJournalName = "journal.txt";
inline constexpr std::size_t kJournalChainColumn = 5;      // counted from 0
inline constexpr std::size_t kJournalLineLimit = 1 << 20;  // longer is no line of the journal

// Opens the journal of `dir` for appending, creating it when missing. Gives
// none and the cause in `why` unless it is a plain file; never blocks on a
// pipe and never follows a link.
UniqueFd openJournal(const std::string& dir, std::string& why);
// Takes the journal's lock for placing a job's files before their line: two
// programs sharing the folder take turns (not waited for longer than 2 s).
// appendJournalLine releases it.
bool lockJournal(int fd);
// Appends `columns` (the first five, without LF) with the chain column to the
// journal open as fd, in one write, flushed, and `after_chain` (tab-separated
// columns, "" for none) after it; under the journal's lock, which it releases.
// The last line is found from the end in blocks. A line that fails to be
// written or flushed is cut off again: false, and the journal as before.
bool appendJournalLine(int fd, const std::string& columns, const std::string& after_chain = "");

// A line's tab-separated columns, and whether a column is a SHA-256 in hex.
std::vector<std::string> journalColumns(const std::string& line);
bool isSha256Hex(const std::string& s);

struct JournalVerdict {
  bool fits = false;
  long lines = 0;     // lines checked
  long bad_line = 0;  // the first line that does not fit (from 1), 0 for none
  std::string why;    // German
  // Job files of the folder (NAME.pdf, NAME.xml) that no line names: a job
  // that ended before its line was written. They do not make the journal unfit.
  std::vector<std::string> unnamed;
};
// Checks the chain and each named file's digest, line by line; every file is
// read in blocks, in constant memory.
JournalVerdict verifyJournal(const std::string& dir);
// --verify-journal DIR: prints the verdict in German; 0 when all fits, else 1.
int runVerifyJournal(const std::string& dir);

}  // namespace orv

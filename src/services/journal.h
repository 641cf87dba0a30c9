#pragma once
// The PDF print folder's journal, a hash chain that shows a changed, removed
// or inserted line. One tab-separated line per job: start time, file name,
// title, SHA-256 of the PDF, SHA-256 of the printer byte stream and, in the
// sixth column, the SHA-256 of the line before it (its bytes without the LF
// that ends it; 64 zeros for the first line). Later columns may follow the
// sixth: for a job with an e-invoice, its XML file (a name in the folder or an
// absolute path) and the file's SHA-256. Lines written without the sixth
// column are continued as they are.
#include <cstddef>
#include <string>

namespace orv {

inline constexpr const char* kJournalName = "journal.txt";
inline constexpr std::size_t kJournalChainColumn = 5;  // counted from 0

// Opens the journal of `dir` for appending, creating it when missing. Gives -1
// and the cause in `why` unless it is a plain file; never blocks on a pipe and
// never follows a link.
int openJournal(const std::string& dir, std::string& why);
// Appends `columns` (the first five, without LF) with the chain column to the
// journal open as fd, in one write, flushed, and `after_chain` (tab-separated
// columns, "" for none) after it. Two programs sharing the folder take turns,
// so the chain stays one.
bool appendJournalLine(int fd, const std::string& columns, const std::string& after_chain = "");

struct JournalVerdict {
  bool fits = false;
  long lines = 0;     // lines checked
  long bad_line = 0;  // the first line that does not fit (from 1), 0 for none
  std::string why;    // German
};
// Checks the chain and each named file's digest, line by line.
JournalVerdict verifyJournal(const std::string& dir);
// --verify-journal DIR: prints the verdict in German; 0 when all fits, else 1.
int runVerifyJournal(const std::string& dir);

}  // namespace orv

#pragma once
// The inbox's journal.txt: one tab-separated line per received file (time
// received, stored name, seller, invoice number, SHA-256 of the file), chained
// in the sixth column as the print journal is (services/print/journal.h).
#include <string>
#include <vector>

#include "services/print/journal.h"

namespace orv {

struct InboxEntry {
  std::string time;  // YYYY-MM-DDTHH:MM:SS
  std::string name;  // in the inbox folder
  std::string seller, number, sha256;
};

// The lines of the journal in `dir` that have the five columns, oldest first.
std::vector<InboxEntry> readInboxJournal(const std::string& dir);
// Appends the entry; false when it could not be written.
bool appendInboxJournal(const std::string& dir, const InboxEntry& entry, std::string& why);
// Checks the chain and every stored file's digest.
JournalVerdict verifyInboxJournal(const std::string& dir);
// The verdict in German on standard output; 0 when all fits, else 1.
int reportInboxJournal(const std::string& dir);

}  // namespace orv

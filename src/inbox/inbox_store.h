#pragma once
// The inbox of received e-invoices: a host folder (platform.conf "inbox",
// else $XDG_DATA_HOME/orvantikus/eingang) where each file is kept byte for
// byte under a name of its own, never over another file, with a line in the
// folder's journal. Two programs take turns by the folder's lock.
#include <string>
#include <vector>

#include "einvoice/received_file.h"
#include "inbox/inbox_journal.h"

namespace orv {

void setInboxFolder(const std::string& host_dir);
const std::string& inboxFolder();

struct ReceiveOutcome {
  enum class Kind { Taken, AlreadyThere, Refused } kind = Kind::Refused;
  std::string name;  // the stored name (taken or already there)
  std::string why;   // German, when refused
};

// Keeps the read file in the inbox `dir` (made when missing); `now` is the
// time received, YYYY-MM-DDTHH:MM:SS.
ReceiveOutcome keepInInbox(const std::string& dir, const ReceivedReading& reading, const std::string& now);

// The received files, newest first (by the journal).
std::vector<InboxEntry> inboxEntries(const std::string& dir);

// The host clock now, YYYY-MM-DDTHH:MM:SS.
std::string hostTimeNow();

}  // namespace orv

#pragma once
// The start-up sweep of temporaries that interrupted writes left behind.
#include <string>

namespace orv {

// Notes the program's start; temporaries changed since then are never stale.
void noteProgramStart();

// Is `name` a temporary of a file replacement (or, in a print or e-invoice
// folder, of a print job or an e-invoice file)?
bool isTemporaryName(const std::string& name, bool print_folder);

// Removes the stale temporaries of the folder open as dir_fd: plain files (a
// link is never followed, nor removed) under a temporary name, last changed
// no later than the program's start, carrying no id of a process still
// running, and not locked by the print job that writes them.
void sweepTemporaries(int dir_fd, bool print_folder);
// The same for a host folder (a print or e-invoice folder, reached as its
// printer reaches it).
void sweepTemporariesIn(const std::string& host_dir);
// The data folder C:\FK\, only once it passed the drive's confinement.
void sweepDataFolder();

}  // namespace orv

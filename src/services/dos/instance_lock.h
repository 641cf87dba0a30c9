#pragma once
// One program per data folder: an exclusive lock held until the process ends.
#include <string>

namespace orv {

// Locks drive C's folder (`drive_c`, already set as drive 3) and, where it
// exists, its FK folder, for the rest of the run: a hidden file in drive C's
// folder (holding the process id) and the FK folder itself, so every path that
// reaches the same folders meets the same locks; the kernel drops them when
// the process ends, however it ends.
// Gives false when another program holds either lock; `other_pid` is then
// that program's process id where it could be read, else 0.
bool lockDataFolders(const std::string& drive_c, long& other_pid);

// The German refusal for a second program on the same folders.
std::string dataInUseMessage(const std::string& drive_c, long other_pid);

}  // namespace orv

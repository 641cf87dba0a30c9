#pragma once
// Whole-file replacement that leaves either the old or the new content.
#include <string>

namespace orv {

// Writes `content` to a temporary file beside `host_path`, flushes it to disk
// and renames it over `host_path`. Throws Failure and leaves the old file when
// any step fails.
void writeFileAtomically(const std::string& host_path, const std::string& content);
// The same for the file `name` in the folder open as `dir_fd`.
void writeFileAtomicallyAt(int dir_fd, const std::string& name, const std::string& content);

// Name of the temporary file used for `host_path` (same folder, never an 8.3 name).
std::string temporaryNameFor(const std::string& host_path);

// Writes all of `data` to fd, going on after short writes and interrupts.
bool writeAll(int fd, const std::string& data);

}  // namespace orv

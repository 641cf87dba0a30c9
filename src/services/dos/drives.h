#pragma once
// DOS drives mapped onto host folders. Paths never leave their drive folder;
// names are 8.3 and matched without regard to case.
#include <optional>
#include <string>
#include <vector>

#include "services/dos/unique_fd.h"

namespace orv {

// Drive 1 = A:, 2 = B:, 3 = C:. An empty folder means the drive is not ready.
void setDriveFolder(int drive, const std::string& host_dir);
std::string driveFolder(int drive);
void setCurrentDrive(int drive);

double freeBytes(int drive);
bool fileExists(const std::string& dos_path);
void deleteFile(const std::string& dos_path);  // never fails
void renameFile(const std::string& old_path, const std::string& new_path);

// Names (upper case, "NAME.EXT") of plain files matching the mask, in name order.
std::vector<std::string> matchingFiles(const std::string& path_with_mask);
// Names of the subfolders of a DOS folder (valid 8.3 only), in name order.
std::vector<std::string> subfolders(const std::string& dos_dir);
bool folderExists(const std::string& dos_dir);

// Is `name` a valid 8.3 file name (no wildcards)?
bool validShortName(const std::string& name);
// Does an 8.3 name match a DOS mask such as "*.RDX" or "R_?.*"?
bool maskMatches(const std::string& mask, const std::string& name);

// A file opened through the drive layer.
// It closes what it owns when it goes out of scope.
struct OpenedFile {
  UniqueFd fd;         // the file (or none)
  int dir_fd = -1;     // its folder, for atomic replacement
  UniqueFd own_dir;    // dir_fd when it is this file's own; else dir_fd is the drive layer's,
                       // valid until the next drive operation
  std::string name;    // host name in its folder (the existing one, or the new upper-case one)
  long long size = 0;  // the file's length when it was opened
};
// Opens a DOS path with open(2) flags. Throws Failure for a bad name, a drive
// that is not ready or a path that would leave the drive; gives fd -1 (and
// errno) when the file itself cannot be opened. `want_file` false opens only
// the folder (fd stays -1).
OpenedFile openDosPath(const std::string& dos_path, int flags, bool want_file = true);
// The same for a data file that is only read or written in place: an existing
// file opens by its cached path in one walk from the drive folder, and dir_fd
// may be -1. Anything else (not cached, gone, not a plain file) is looked up
// as openDosPath does.
OpenedFile openDataFile(const std::string& dos_path, int flags);
// Gives f a folder descriptor of its own, for use after later drive operations.
void keepFolder(OpenedFile& f);
// Closes the file and its own folder now.
void closeOpened(OpenedFile& f);

}  // namespace orv

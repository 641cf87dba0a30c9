#pragma once
// Host files the program reads beside its drives (settings, the clock's
// offset, the start's check) and the folders it makes for them.
#include <cstddef>
#include <string>

namespace orv {

// At most `max` bytes of a plain file; "" for anything else (missing, a FIFO,
// a device, a folder), whose opening could wait for good. A final link is
// followed only where `follow_link` says so.
std::string readPlainFile(const std::string& path, std::size_t max, bool follow_link = false);

// Makes every missing folder of `path`; false with the folder and the reason
// at the first that cannot be made.
bool makeFolderPath(const std::string& path, std::string& error);

// Flushes the folder `dir` (a name placed in it lasts); false when that fails,
// with the flush's errno.
bool syncHostFolder(const std::string& dir);

}  // namespace orv

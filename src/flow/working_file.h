#pragma once
// Line records of the working file C:\FK\inter.rdm and of saved documents:
// position 10, description 50, amount 9 characters (69 bytes).
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kWorkingFile = "C:\\FK\\inter.rdm";
inline constexpr int kLineRecordLen = 69;
inline constexpr const char* kEndMarker = "----------";
inline constexpr const char* kDeletionMark = "###       ";

struct LineRecord {
  std::string position;     // 10
  std::string description;  // 50
  std::string amount;       // 9, amount text right-aligned
};

// The file the document's lines are in: the chosen saved document in the
// loaded modes, else the working file.
std::string documentFile();
// Opens the file on channel 1, reads or writes record n, closes it again.
LineRecord readLineRecord(const std::string& dos_path, std::int32_t n);
void writeLineRecord(const std::string& dos_path, std::int32_t n, const LineRecord& rec);

}  // namespace orv

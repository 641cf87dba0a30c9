#pragma once
// The letterhead: record 1 of C:\FK\BRIEF.RDM, five fields of 20, 20, 20, 30, 20.
#include <array>
#include <string>

namespace orv {

using Letterhead = std::array<std::string, 5>;

inline constexpr const char* kLetterheadPath = "C:\\FK\\BRIEF.RDM";
inline constexpr int kLetterheadRecordLen = 110;

// Record 1 of a new installation, its fields as stored ("Ihre Firma", ...):
// a letterhead still holding it was never edited.
Letterhead installationLetterhead();

// Reads record 1 on channel 1; the fields as stored, blanks included.
Letterhead readLetterhead();
// Stores lines 1 and 2 left-aligned, 3 to 5 right-aligned, as record 1.
void writeLetterhead(const Letterhead& lines);

}  // namespace orv

#pragma once
// The letter text file C:\FK\brtex.rdm (written by letter entry, read by the
// letter printout): one line of the letter per 60-byte record, record 1
// first, the end of the text stored as a record of its own.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kLetterTextFile = "C:\\FK\\brtex.rdm";
inline constexpr int kLetterLineLen = 60;

// Stores a line as record n, left-aligned, blank padded and cut to 60 bytes.
void writeLetterLine(std::int32_t n, const std::string& line);
// Record n as stored (60 bytes); fails beyond the end of the file.
std::string readLetterLine(std::int32_t n);

// The stored form of the line that ends a letter's text: "-" alone (or with
// blanks after it). A line such as "- Termin am Montag" is text.
bool isLetterTextEnd(const std::string& line);

}  // namespace orv

#pragma once
// Text and number helpers on code page 437 texts. Positions count from 1.
#include <cstdint>
#include <string>

namespace orv {

// a-z and the code page 437 letters ä ö ü é å ç æ ñ to A-Z, Ä Ö Ü É Å Ç Æ Ñ;
// ß and everything else unchanged.
std::string upperCase(const std::string& s);
// x minus x truncated toward zero, with the sign of x (-2.5 gives -0.5).
double fractionPart(double x);

// The number at the start of a text: leading blanks, optional + or -, digits,
// optional "." and digits, optional exponent (E, e, D or d, optional sign,
// digits). Reading stops at the first other character; the comma is no decimal
// separator. Gives 0 when there are no digits; `found` tells whether there were.
// Magnitudes beyond the double range give the largest finite double.
double parseNumber(const std::string& s);
double parseNumber(const std::string& s, bool& found);

// First n characters (n <= 0: empty).
std::string leftText(const std::string& s, int n);
// Last n characters (n <= 0: empty).
std::string rightText(const std::string& s, int n);
// From position start1 on, n characters or (n < 0) to the end.
std::string midText(const std::string& s, int start1, int n = -1);
// Overwrites target from position start1 with the first n characters of src
// (n < 0: all). Copies as many as fit; never changes the target's length;
// position 0 counts as 1.
void replaceMid(std::string& target, int start1, const std::string& src, int n = -1);
// n copies of c (n <= 0: empty).
std::string repeatChar(int n, char c);
// Position of the first needle at or after start1, case-sensitive; 0 when
// absent or when either text is empty.
int findText(const std::string& hay, const std::string& needle, int start1 = 1);

// Left-aligned field: the first `width` characters, blanks after them.
std::string padRight(const std::string& s, int width);
// Right-aligned field: blanks first; a longer text keeps its first `width` characters.
std::string padLeft(const std::string& s, int width);

// Truncation toward zero into int32, saturating at the int32 limits; NaN gives 0.
std::int32_t toInt32(double v);

}  // namespace orv

#pragma once
// Screen and printer output, the way every screen of the program draws.
#include <cstdint>
#include <string>

#include "services/screen_model.h"

namespace orv {

enum class Target { Screen, Printer };

void clearScreen();
void setColors(int text, int background);
void printAt(int col, int row);
void printText(Target target, const std::string& text, bool line_end);
void printInteger(Target target, std::int32_t value, bool line_end);
void printNumber(Target target, double value, bool line_end);
void drawBox(int x1, int y1, int x2, int y2);
void drawLine(int x1, int y1, int x2, int y2);
AreaImage saveArea(int x1, int y1, int x2, int y2);
void restoreArea(int x, int y, const AreaImage& image);
void setPointerShape(int shape);

// Short forms for the screen, which nearly every caller uses.
inline void say(const std::string& cp437) { printText(Target::Screen, cp437, false); }
inline void sayLine(const std::string& cp437) { printText(Target::Screen, cp437, true); }
// Code page 437 text at (col,row).
inline void writeAt(int col, int row, const std::string& cp437) {
  printAt(col, row);
  say(cp437);
}
// n blanks at (col,row), over what stood there.
inline void blankAt(int col, int row, int n) { writeAt(col, row, std::string(static_cast<std::size_t>(n), ' ')); }
// One line to the printer, with its line end.
inline void printLine(const std::string& cp437) { printText(Target::Printer, cp437, true); }
// Writes a UTF-8 source literal at (col,row), converted to code page 437.
void sayAt(int col, int row, const char* utf8, bool line_end = false);

}  // namespace orv

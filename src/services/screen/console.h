#pragma once
// Screen and printer output, the way every screen of the program draws.
#include <cstdint>
#include <string>

#include "services/screen_model.h"
#include "services/text/cp437.h"

namespace orv {

enum class Target { Screen, Printer };

void clearScreen();
void setColors(int text, int background);
void printAt(int col, int row);
void printText(Target target, const DosText& text, bool line_end);
void printInteger(Target target, std::int32_t value, bool line_end);
void printNumber(Target target, double value, bool line_end);
void drawBox(int x1, int y1, int x2, int y2);
void drawLine(int x1, int y1, int x2, int y2);
void fillArea(int x1, int y1, int x2, int y2);
AreaImage saveArea(int x1, int y1, int x2, int y2);
void restoreArea(int x, int y, const AreaImage& image);
void setPointerShape(int shape);

// Short forms for the screen, which nearly every caller uses.
inline void say(const DosText& text) { printText(Target::Screen, text, false); }
inline void sayLine(const DosText& text) { printText(Target::Screen, text, true); }
// Writes text at (col,row).
void sayAt(int col, int row, const DosText& text, bool line_end = false);
// n blanks at (col,row), over what stood there.
inline void blankAt(int col, int row, int n) { sayAt(col, row, std::string(static_cast<std::size_t>(n), ' ')); }
// One line to the printer, with its line end.
inline void printLine(const DosText& text) { printText(Target::Printer, text, true); }

}  // namespace orv

/*
 * Passes output on to the object that screen() gives or to the printer, and keeps no state of its
 * own. printText() is the junction: integers and numbers become text first and then take the same
 * path, so the target is decided in one place.
 */
#include "services/screen/console.h"

#include "services/platform.h"
#include "services/print/printer.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"

namespace orv {

void clearScreen() { screen().clear(); }

void setColors(int text, int background) { screen().setColors(text, background); }

void printAt(int col, int row) { screen().moveCursor(col, row); }

void printText(Target target, const DosText& dos_text, bool line_end) {
  const std::string& text = dos_text;
  if (target == Target::Printer) {
    // The line end travels in the same call as the text, so a line reaches printerOutput() in one
    // piece: "AB" goes out as four bytes.
    printerOutput(line_end ? text + "\r\n" : text);
    return;
  }
  auto& s = screen();
  s.putText(text);
  if (line_end) s.lineEnd();
}

void printInteger(Target target, std::int32_t value, bool line_end) { printText(target, integerText(value), line_end); }

void printNumber(Target target, double value, bool line_end) { printText(target, numberText(value), line_end); }

void drawBox(int x1, int y1, int x2, int y2) { screen().drawBox(x1, y1, x2, y2); }
void drawLine(int x1, int y1, int x2, int y2) { screen().drawLine(x1, y1, x2, y2); }
void fillArea(int x1, int y1, int x2, int y2) { screen().fillArea(x1, y1, x2, y2); }
AreaImage saveArea(int x1, int y1, int x2, int y2) { return screen().saveArea(x1, y1, x2, y2); }
void restoreArea(int x, int y, const AreaImage& image) { screen().restoreArea(x, y, image); }

void setPointerShape(int shape) {
  // The shape is a bare field, so the change has to be counted by hand.
  screen().pointer_shape = shape;
  ++screen().revision;
}

void sayAt(int col, int row, const DosText& text, bool line_end) {
  printAt(col, row);
  printText(Target::Screen, text, line_end);
}

}  // namespace orv

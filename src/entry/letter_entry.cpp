/*
 * Takes a letter's text line by line until the end line is typed. The number of the current line
 * is kept in the document, and a typed line is written under it after the user confirms, then
 * echoed further down. The end line is written as well, before the question whether to print, go
 * on or leave, so printing finds the text closed.
 */
#include "entry/entries.h"
#include "flow/letter_text.h"

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/files.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

void showLineNumber() {
  printAt(66, 3);
  say(dos("Zeile:"));
  printAt(66, 4);
  printInteger(Target::Screen, document().letter_line, false);
}

std::string typeLine() {
  printAt(3, 8);
  say(std::string(62, '_'));
  // Back to the start of the rule, so that the ">" and the typed text go over it.
  printAt(3, 8);
  say(dos(">"));
  return inputLine();
}

// Space confirms the typed line, F discards it; the clock runs meanwhile.
bool confirmLine() {
  setColors(4, 0);
  printAt(3, 10);
  say(dos("OK = Leertaste      FEHLER = Taste 'F'"));
  setColors(15, 0);
  for (;;) {
    setColors(8, 0);
    printAt(71, 24);
    say(leftText(timeText(), 5));
    setColors(15, 0);
    std::string key = pollKey();
    if (key == " ") {
      setColors(4, 0);
      printAt(3, 10);
      say(dos(">>> Eingabe OK                               "));
      setColors(15, 0);
      return true;
    }
    if (key == "f" || key == "F") return false;
  }
}

void storeLine(const std::string& line) {
  writeLetterLine(document().letter_line, line);
  printAt(3, 16);
  say(std::string(59, ' '));
  // Clears the ">>> Eingabe OK" that confirmLine left; the blanks at its end had already covered
  // the rest of the question.
  printAt(3, 10);
  say(std::string(23, ' '));
}

void echoLine(const std::string& stored) {
  setColors(8, 0);
  tone(300, 2);
  printAt(3, 14);
  say(dos("Letzte Zeile..."));
  printAt(3, 16);
  say(stored);
  setColors(15, 0);
}

}  // namespace

void runLetterTextEntry() {
  auto& doc = document();
  printAt(3, 20);
  say(dos("Ende? bitte '-' eingeben!"));
  for (;;) {
    ++doc.letter_line;
    showLineNumber();
    std::string line;
    for (;;) {
      line = typeLine();
      if (!confirmLine()) continue;  // discarded: the same line number again
      storeLine(line);
      // Only an ordinary line leaves the inner loop. Staying inside is what keeps the line number
      // unchanged after F or WEITER.
      if (!isLetterTextEnd(line)) break;
      int answer = alert(1, dos("Abbruch, Drucken oder|weiter machen?"), 1, dos("DRUCKEN|WEITER|ABBRUCH"));
      if (answer == 1) transferTo(printStart);
      if (answer == 3) transferTo(enterMainMenu);
      // WEITER (and Escape): the next line typed replaces the stored end.
    }
    echoLine(padRight(line, kLetterLineLen));
  }
}

}  // namespace orv

#include "shell/file_utilities.h"

#include <vector>

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"
#include "shell/entries.h"

namespace orv {
namespace {

// The last free-space query; both values stay from one query to the next.
struct FreeSpaceState {
  std::string drive_text;  // "A", "B" or "C (Festpl.)"; "" before the first query
  double free_bytes = 0;
};
FreeSpaceState free_space;

constexpr const char* kSavedDocuments = "C:\\FK\\*.RDX";
constexpr const char* kDataFolder = "C:\\FK\\";

// Rows 2 to 22 hold the list, so that the two hints and the input still fit
// below it; a longer list is laid out in columns instead of scrolling away.
constexpr int kListRows = 21;
constexpr int kColumnWidth = 13;  // an 8.3 name and a blank
constexpr int kColumns = 6;

void titleBar(Utf8Literal utf8, bool line_end) {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  printText(Target::Screen, padRight(dos(utf8), 76), line_end);
}

void listSavedDocuments() {
  std::vector<std::string> names = matchingFiles(kSavedDocuments);
  if (static_cast<int>(names.size()) <= kListRows) {
    for (const auto& n : names) sayLine(n);
    return;
  }
  std::string row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    row += padRight(names[i], kColumnWidth);
    if ((i + 1) % kColumns == 0 || i + 1 == names.size()) {
      sayLine(row);
      row.clear();
    }
  }
}

void showDeleteScreen() {
  titleBar(" Rechnungs-/Angebotsdateien (***.RDX) löschen", true);
  setColors(15, 0);
  listSavedDocuments();
  setColors(4, 0);
  sayLine(dos("Bitte geben Sie den vollständigen Namen (ohne Punkt und.RDX!)"));
  sayLine(dos("der zu löschenden Datei ein NICHT LÖSCHEN=BITTE X EINGEBEN!"));
  setColors(15, 0);
}

void queryDrive() {
  int drive = alert(1, dos("Der freie Speicherplatz|soll ermittelt werden  |von Laufwerk..."), 1, dos(" A | B | C "));
  static const char* const kDriveTexts[] = {"A", "B", "C (Festpl.)"};
  // Escape keeps the drive and the bytes of the last query.
  if (drive < 1 || drive > 3) return;
  free_space.drive_text = kDriveTexts[drive - 1];
  free_space.free_bytes = freeBytes(drive);
}

void showFreeBytes() {
  sayAt(1, 8, dos("Die Diskette in Laufwerk "));
  say(free_space.drive_text);
  sayLine(dos(" verfügt derzeit"));
  sayAt(1, 10, dos("über "));
  printNumber(Target::Screen, free_space.free_bytes, false);
  sayLine(dos(" Bytes freien Speicherplatz."));
  sayAt(1, 15, dos("Weiter mit [RETURN]"), true);
}

}  // namespace

void resetFileUtilities() { free_space = FreeSpaceState{}; }

std::string savedDocumentToDelete(const std::string& typed) {
  if (typed.find_first_of("\\/:") != std::string::npos || typed.find("..") != std::string::npos) return "";
  return kDataFolder + upperCase(typed + ".RDX");
}

bool isSavedDocumentName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('\\') + 1);
  return name.size() >= 4 && upperCase(name.substr(name.size() - 4)) == ".RDX";
}

// Failures go to the global error alert, which the top-level loop runs for
// every function of the menu.
void runDeleteSavedDocuments() {
  for (;;) {
    showDeleteScreen();
    std::string typed = inputText(false);
    if (typed == "X" || typed == "x") {
      sayLine(dos(""));
      sayLine(dos("KEINE DATEI ZUM LÖSCHEN AUSGEWÄHLT !"));
      pauseTicks(15);
      toMainMenuKeepingSettings();
    }
    // An unknown name deletes nothing and the screen simply comes back.
    std::string path = savedDocumentToDelete(typed);
    if (!path.empty()) deleteFile(path);
  }
}

void runShowFreeSpace() {
  for (;;) {
    titleBar(" Freier Speicherplatz (Diskette/Festplatte)", false);
    setColors(15, 0);
    if (alert(1, dos("Freien Platz ermitteln|oder zurück zum Menue?"), 1, dos("FREIPL|MENUE")) == 2)
      toMainMenuKeepingSettings();
    queryDrive();
    showFreeBytes();
    // Invisible, as only Return is wanted. The whole line is taken, so that a
    // comma typed here leaves nothing behind for a later question.
    setColors(0, 0);
    inputLine();
  }
}

void runLoadSavedDocument() {
  clearScreen();
  document().kind = DocumentKind::Loaded;
  setColors(20, 3);
  printAt(1, 1);
  sayLine(padRight(dos(" Angebot/Rechnung laden"), 76));
  setColors(8, 0);
  document().mode = DocumentMode::Loaded;

  std::string chosen = fileSelect(kSavedDocuments, ".RDX");
  if (chosen.empty()) transferTo(enterMainMenu);
  if (chosen.back() == '\\' || !isSavedDocumentName(chosen)) {
    // Back into the menu loop, which does not redraw: this screen stays under
    // the clock, and the menu keys work at once.
    sayLine(dos("Sie haben keine Datei ausgewählt!"));
    return;
  }
  // A name that is no file would be created empty by the first read; refuse it
  // before, as the global error alert.
  if (!fileExists(chosen)) fail("saved document missing");
  document().loaded_file = chosen;
  transferTo(documentStart);
}

}  // namespace orv

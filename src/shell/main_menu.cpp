#include "shell/main_menu.h"

#include <cctype>

#include "einvoice/einvoice_output.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "flow/settings_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/dos/files.h"
#include "services/platform.h"
#include "services/print/printer.h"
#include "services/print/written_job.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/system.h"
#include "services/text/cp437.h"
#include "shell/entries.h"
#include "shell/file_utilities.h"
#include "shell/platform_stage.h"

namespace orv {
namespace {

struct ShellState {
  bool settings_current = false;  // entering the menu need not read the settings file
};
ShellState shell_state;

void quit() {
  clearScreen();
  present();
  endProgram();
}

struct MenuRow {
  char key;
  void (*function)();
};

// Matched against the upper-cased key, so the letters here must be capitals, and each may stand
// only once or one key press would run two functions.
constexpr MenuRow kMenuTable[] = {
    {'D', addressManager}, {'K', deleteSavedDocuments}, {'F', showFreeSpace},
    {'I', infoAlert},      {'E', settingsEditor},       {'R', startInvoice},
    {'A', startOffer},     {'M', dunningManagement},    {'B', startLetter},
    {'Q', quit},           {'L', loadSavedDocument},
};

// Key U and its row exist only while e-invoicing is on.
void eInvoiceMenuIfOn() {
  if (eInvoicingOn()) eInvoiceMenu();
}

void drawMenuScreen() {
  clearScreen();
  // A key typed ahead (during the title) need not wait for the tone.
  toneUnlessKey(300, 3);
  closeFile(1);
  setColors(20, 3);
  sayAt(1, 1, dos("E= Einstellung   R= Rechnung   A= Angebot   M= Mahnung   B= Brief   L= Dat.laden"), true);
  sayAt(1, 2, dos("F= Freier Platz  I= Infos      Q= Ende      D= Kundendt. K= Rechn./Angeb.löschen"), true);
  if (eInvoicingOn()) sayAt(1, 3, dos("U= E-Rechnungen"), true);
  setColors(8, 0);
  drawBox(50, 90, 590, 190);
  drawBox(55, 95, 585, 185);
  sayAt(27, 9, dos("    Korlund Software"));
  sayAt(27, 12, dos("O R V A N T I K U S  P C"));
}

}  // namespace

void resetMainMenu() { shell_state = ShellState{}; }
bool settingsCurrent() { return shell_state.settings_current; }
void runKeepSettings() { shell_state.settings_current = true; }

void runProgramStart() {
  screen().setColors(15, 0);
  clearScreen();
  showTitleScreen();
}

void runShowTitleScreen() {
  clearScreen();
  shell_state.settings_current = false;
  setPointerShape(3);
  setColors(5, 0);
  drawBox(8, 8, 632, 32);
  drawBox(10, 10, 630, 30);
  drawBox(50, 90, 590, 190);
  drawBox(55, 95, 585, 185);
  setColors(3, 0);
  sayAt(30, 2, dos("  Korlund Software"));
  sayAt(27, 9, dos("O R V A N T I K U S  P C"));
  sayAt(27, 12, dos("  V e r s i o n  3 , 0  "));
  // A key ends the title at once and is then the menu's.
  if (pauseUnlessKey(30)) transferTo(enterMainMenu);
  setColors(0, 0);
  if (pauseUnlessKey(20)) transferTo(enterMainMenu);
  // The wipe from the right: line by line where it is seen.
  auto* display = platform().display;
  if (display && display->showsFrames()) {
    for (int x = 660; x >= 1 && !keyWaiting(); --x) {
      drawLine(x, 0, x, 400);
      display->animate(screen());
    }
  } else {
    fillArea(1, 0, 660, 400);
  }
  transferTo(enterMainMenu);
}

void runEnterMainMenu() {
  offerEuroConversionAtStart();
  if (!shell_state.settings_current) {
    setCurrentDrive(3);
    openFile(FileMode::Input, 1, kSettingsPath);
  }
  mainMenu();
}

void runMainMenu() {
  if (!shell_state.settings_current) loadSettings(1);
  drawMenuScreen();
  for (;;) {
    resetEntryCounters();
    resetPrintingCounters();
    printerEndJob();
    printAt(36, 18);
    sayLine(timeText());
    printAt(35, 20);
    sayLine(dateText());
    std::string key = pollKey();
    if (key.size() != 1) continue;
    char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    for (const auto& row : kMenuTable)
      if (row.key == k) row.function();
    if (k == 'U') eInvoiceMenuIfOn();
  }
}

// The path as far as the alert shows it: its end, escaped for the alert.
std::string shownPath(const std::string& utf8) {
  std::string path = utf8AsCp437(utf8);
  if (path.size() > 60) path = "..." + path.substr(path.size() - 57);
  std::string out;
  for (char c : path) {
    if (c == '\\' || c == '|') out += '\\';
    out += c;
  }
  return out;
}

void infoAlert() {
  DosText message = dos("        ORVANTIKUS PC|    Fakturierungsprogramm| |     Version 3,00  -1995-     ");
  // Once a job was written, where it is.
  if (const auto& job = firstWrittenJob(); !job.file.empty())
    message = message + dos("|Druck: ") + shownPath(job.file);
  alert(1, message, 1, dos(" O K "));
}

void runGlobalErrorAlert() {
  // Every channel, not only channel 1: one left open would fail every later open.
  closeAllChannels(true);
  tone(300, 2);
  tone(250, 2);
  tone(300, 2);
  tone(250, 2);
  tone(300, 2);
  int answer = alert(3,
                     dos("ORVANTIKUS PC Programmfehler:|* Datei MWST.RDM fehlt oder|* Kunden/Rechnungsnummer "
                         "falsch oder|* Allgemeiner Eingabefehler oder|* Zu löschende Datei nicht vorhanden."),
                     1, dos("Neustart|Programm abbrechen  "));
  // The title screen clears settings_current, so a restart reads the settings file again. Any
  // other answer ends the program.
  if (answer == 1) transferTo(showTitleScreen);
  endProgram();
}

}  // namespace orv

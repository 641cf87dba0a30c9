// Main-menu key E: the five settings and the system date, then the letterhead,
// while e-invoicing is on the seller data of e-invoices, and last the currency
// and e-invoicing of the platform settings.
// Both stages always run; each question only decides whether its data change.
#include "einvoice/einvoice_output.h"
#include "flow/flow.h"
#include "flow/letterhead_file.h"
#include "flow/main_menu.h"
#include "flow/settings_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/files.h"
#include "services/platform.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/text_rules.h"
#include "shell/entries.h"
#include "shell/platform_stage.h"
#include "shell/seller_data_stage.h"

namespace orv {
namespace {

// The hints of the first stage, rows 16 to 23 under "Hinweise..." on row 15.
constexpr Utf8Literal kSettingsHints[] = {
    "Alle Eingaben müssen Sie als Ziffer (keine Buchstaben) eingeben.",
    "Den jeweils gültigen Mehrwertsteuersatz geben Sie bitte nur ohne",
    {},  // the fee hint, in the currency (feeHint)
    "Zu letzt geben Sie bitte ein,nach wievielen Zeilen Sie beim Aus-",
    "drucken einen Übertrag (wg.Blattlänge!) benötigen. Allgemein= 27",
    "Mahnung nach...Tagen. Hier geben Sie bitte ein, nach wieviel Ta-",
    "gen Sie Daten  ins automatische Mahnverfahren  schreiben wollen.",
    "Eingabe der Uhrzeit bitte mit Punkten: z.B.:  14.07.1985",
};

// The hints of the second stage, rows 15 to 24; they cover those of the first.
constexpr Utf8Literal kLetterheadHints[] = {
    "Geben Sie die gewünschten Daten bitte nach folgendem Muster ein.",
    "Achtung! Maximale Eingabelänge bei Name1, Name2, und Straße sind",
    "20 Zeichen inklusive Freiräume! Bei PLZ/Ort sind es 30 Zeichen!!",
    "Bei Telefon und Telefax wiederrum nur 20 Zeichen, wobei Sie bit-",
    "te die Bezeichnungen 'Telefon'oder 'Telefax'mit eintippen!!!!!!!",
    "Name(1)........= Georg Mustermann",
    "Name(2)........= Im-und Export GmbH",
    "Straße/Postf...= Im Oberen Winkel 42",
    "Ortsangabe.....= 1234 Musterstadt",
    "Telefon/Fax....= Tel.09876/5432",
};

constexpr Utf8Literal kStoredLabels[] = {
    "Bisheriger Name (1)....................... = ", "Bisheriger Name (2)....................... = ",
    "Bisherige  Straße bzw Postfachnummer...... = ", "Bisherige Ortsangabe...................... = ",
    "Bisherige Telefon/Fax Angabe.............. = ",
};

constexpr Utf8Literal kNewLineLabels[] = {
    "Neuer Name (1).............................= ", "Neuer Name (2).............................= ",
    "Neue Straße bzw Postfachnummer.............= ", "Neue PLZ und Ortsangabe....................= ",
    "Neue Telefon/Fax Angabe....................= ",
};

// Writes a prompt and blanks the rest of its row, so that the old value shown
// there does not mix with the typed answer.
void prompt(Utf8Literal utf8) {
  say(dos(utf8));
  auto& sc = screen();
  int col = sc.cursor_col, row = sc.cursor_row;
  if (col < kCols) say(std::string(static_cast<std::size_t>(kCols - col), ' '));
  printAt(col, row);
}

// The dunning fee is whole units of the currency.
DosText feeHint() {
  return dos("Prozentzeichen ein! Mahngebühr nur ganze ") + currencyLabel() + dos(" ohne ") + smallUnitName() +
         dos("!");
}

void valueRow(int row, const DosText& label, std::int32_t value) {
  sayAt(1, row, label);
  printInteger(Target::Screen, value, true);
}

// 0 means no; any other number, whatever its sign, means yes.
bool askYes(int row, Utf8Literal question) {
  setColors(15, 0);
  sayAt(1, row, dos(question));
  return inputInteger(true) != 0;
}

void showSettings() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(dos(" Einstellungen"), 76));
  setColors(8, 0);
  sayAt(1, 15, dos("Hinweise..."));
  int row = 16;
  for (Utf8Literal hint : kSettingsHints) sayAt(1, row++, hint.text() ? dos(hint) : feeHint());

  // A missing or unreadable settings file fails here, with the hints on the screen.
  setColors(7, 0);
  openFile(FileMode::Input, 1, kSettingsPath);
  loadSettings(1);
  closeFile(1);

  const Settings& s = settings();
  valueRow(2, dos("Bisherige Mahngebühr (2./3.Mahnung) je ") + currencyField() + dos(" = "), s.dunningFee);
  valueRow(3, dos("Bisheriger Mehrwertsteuersatz in Prozent   = "), s.vatPercent);
  valueRow(4, dos("Mahnung nach...Tagen (automat.Mahnverfahr.)= "), s.dunningDelayDays);
  sayAt(1, 5, dos("Bisheriges Speicher-Laufwerk (A,B,Festpl.) =  Festpl."), true);
  valueRow(6, dos("Bisher Übertrag nach...ausgedruckten Zeilen= "), s.carryOverLines);
  sayAt(1, 7, dos("Bisheriges Systemdatum Ihres Computers     = "));
  sayLine(dateText());
}

// A rate below 0 or above 100 % is refused and asked again on its row.
std::int32_t askVatPercent() {
  for (;;) {
    printAt(1, 3);
    prompt("Neuer Mehrwertsteuersatz in Prozent........= ");
    const std::int32_t percent = inputInteger(true);
    if (validVatPercent(percent)) return percent;
    alert(1, dos("Mehrwertsteuersatz ungültig!|Erlaubt sind 0 bis 100 Prozent."), 1, dos(" O K "));
  }
}

// Each answer ends with Return, so each prompt stands on the row of the value it
// replaces. Every value is taken at once and stored as typed, range untested.
void takeNewSettings() {
  Settings& s = settings();
  printAt(1, 2);
  prompt("Neuer Betrag der Mahngeb.(2./3.Mahnung) je = ");
  s.dunningFee = inputInteger(true);
  s.vatPercent = askVatPercent();
  prompt("Neuer Verzugszeitraum. Mahnung nach...Tagen= ");
  s.dunningDelayDays = inputInteger(true);
  sayLine(dos(""));  // row 5, the storage drive, stays as it is
  prompt("Neuer Übertrag nach...ausgedruckten Zeilen = ");
  s.carryOverLines = inputInteger(true);
  sayLine(padRight(dos("Neues Sytemdatum Ihres Computers, Achtung!"), 61));
  say(dos("stellt sich bei eingebauter Funkuhr selbst!= "));
  // An impossible or empty date leaves the date as it was, without a message.
  setSystemDate(inputText(true));
  saveSettings();
}

void showLetterhead() {
  setColors(8, 0);
  blankAt(1, 11, 55);
  blankAt(1, 12, 64);
  blankAt(1, 13, 64);
  printAt(1, 14);
  say(padRight(dos("Hinweise..."), 64));
  int row = 15;
  for (Utf8Literal hint : kLetterheadHints) {
    printAt(1, row++);
    say(padRight(dos(hint), 64));
  }

  // A missing or short letterhead file fails here: the editor cannot create it.
  setColors(7, 0);
  Letterhead stored = readLetterhead();
  blankAt(1, 2, 57);
  for (int i = 0; i < 5; ++i) {
    sayAt(1, 3 + i, dos(kStoredLabels[i]));
    sayLine(stored[static_cast<std::size_t>(i)]);
  }
  blankAt(1, 8, 64);
}

// Whole lines, so that a comma in an address is kept.
Letterhead takeNewLetterhead() {
  Letterhead typed;
  printAt(1, 3);
  for (int i = 0; i < 5; ++i) {
    prompt(kNewLineLabels[i]);
    typed[static_cast<std::size_t>(i)] = inputLine();
  }
  return typed;
}

}  // namespace

void runSettingsEditor() {
  showSettings();
  if (askYes(10, "Daten ändern???  (1=JA 0=NEIN) = ")) takeNewSettings();

  showLetterhead();
  const bool changed = askYes(10, "...diese Daten ändern???  (1=JA 0=NEIN) = ");
  if (changed) writeLetterhead(takeNewLetterhead());
  if (eInvoicingOn()) sellerDataStage();
  platformStage();
  transferTo(changed ? enterMainMenu : showTitleScreen);
}

}  // namespace orv

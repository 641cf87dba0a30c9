#include "dunning/dunning_management.h"

#include "dunning/entries.h"
#include "dunning/overdue.h"
#include "flow/customer_file.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "flow/settings_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/print/printer.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/document_job.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

DunningState state;

constexpr int kFirstListRow = 5;
constexpr int kLastListRow = 22;
constexpr int kPromptRow = 24;

constexpr Utf8Literal kHints[] = {
    "Hinweise...",
    "Wenn Sie die Mahnlise ausgeben wollen, können Sie dieses unter dem Punkt",
    "LISTE auf dem  Bildschirm  tuen. Wählen  Sie jedoch DRUCKER, so wird die",
    "Liste zusätzlich noch  ausgedruckt! Wenn Sie eine Rechnung aus der Datei",
    "löschen (quittieren)  möchten, geben Sie zu erst bitte DRUCKER oder LIS-",
    "TE an. Nach Aufforderung  dann die  Zahl für den  Quittiervorgang!  Die",
    "Zahl hinter M gibt an, wieviele Mahnungen bisher ausgegeben wurden.",
    "Durch Auswahl des Buttons VERZUG werden nur die Mahndaten angezeigt bzw",
    "ausgedruckt die in Zahlungsverzug sind.",
};

void noSuchItemAlert() { alert(1, dos("Mahndatenzeile existiert nicht!"), 1, dos("ZURÜCK")); }

// " DM= " before the amount column; " EUR=" takes the blank after it instead,
// so that the amount keeps its column and the customer number its blank.
std::string currencyTag() { return padRight(" " + currencyLabel() + "=", 5); }

// The common part of every line that names an item, after "Nr." and the slot;
// built in one string, as every listed line needs it.
void appendItemDetails(std::string& out, const DunningRecord& rec) {
  out += " vom ";
  out += rec.invoice_date;
  out += " Rechn.Nr.";
  out += fourDigitPrefix(rec.invoice_number);
  out += integerText(rec.invoice_number);
  out += " Kdn.Nr.";
  out += fourDigitPrefix(rec.customer_number);
  out += integerText(rec.customer_number);
  out += currencyTag();
  out += shownAmount(rec.amount);
}

// "Nr.", the slot and the item, then the dunning count in the given frame.
std::string listLine(const char* head, std::int32_t slot, const DunningRecord& rec, const char* count_head,
                     const char* count_tail) {
  std::string out;
  out.reserve(96);
  out += head;
  out += slotPrefix(slot);
  out += integerText(slot);
  appendItemDetails(out, rec);
  out += count_head;
  out += integerText(rec.dunning_count);
  out += count_tail;
  return out;
}

// Hint screen and the two questions; ENDE leaves for the main menu.
void askWhatToList() {
  clearScreen();
  setColors(8, 0);
  printAt(1, 17);
  // The line end after the last hint scrolls them up to rows 16 to 24.
  for (Utf8Literal hint : kHints) sayLine(dos(hint));
  state.current_slot = 1;
  state.list_row = kFirstListRow;
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(" Mahnverwaltung", 76));
  setColors(15, 0);
  document().kind = DocumentKind::Reminder;
  int output = alert(1, dos("Mahnverwaltung!|Wollen Sie beenden oder|die Mahnliste sehen...       "), 1,
                     dos("ENDE|LISTE|DRUCKER"));
  if (output == 1) transferTo(enterMainMenu);
  state.to_printer = output == 3;
  state.overdue_only =
      alert(1, dos("Alle Daten ausgeben oder nur die |Verzugsdaten?"), 1, dos(" ALLE |VERZUGSDATEN")) == 2;
  state.heading_pending = false;
}

void drawListScreen() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(" Mahnverwaltung", 61) + dateText());
  setColors(15, 0);
  printAt(2, 3);
  say(dos("Ihre Mahndaten..."));
  state.slot_count = listOccupiedSlotsBeyondCount();
  if (state.overdue_only) {
    printAt(2, 3);
    say(dos("Ihre Mahndaten  (Ausgabe nur Zahlungsverzug-Daten!)"));
    state.heading_pending = true;
  }
  if (state.to_printer) printerSetJobTitle("Mahnliste");
}

void printListLine(const DunningRecord& rec) {
  if (state.heading_pending) {
    printText(Target::Printer, "ORVANTIKUS PC     -Mahndatei-     Ausgabe: " + dateText() + " / " + timeText(), true);
    printText(Target::Printer, dos(""), true);
    printText(Target::Printer, dos("Ausgabe nur Zahlungsverzug-Daten!"), true);
    printText(Target::Printer, dos(""), true);
    state.heading_pending = false;
  }
  printText(Target::Printer, printerListLine(state.current_slot, rec), true);
}

// Lists from the current slot on until a page is full or the slots end.
void listSlots() {
  for (;;) {
    if (state.current_slot > state.slot_count) {
      printAt(2, state.list_row + 1);
      say(dos("DATEIENDE ERREICHT !"));
      state.list_row = kFirstListRow;
      if (state.to_printer) endDocumentJob();
      return;
    }
    DunningRecord rec = readDunningSlot(state.current_slot);
    if (state.overdue_only && !isOverdue(rec.invoice_date, dateText(), settings().dunningDelayDays)) {
      ++state.current_slot;
      continue;
    }
    setColors(0, state.list_row % 2 == 0 ? 7 : 3);
    printAt(2, state.list_row);
    say(screenListLine(state.current_slot, rec));
    if (state.to_printer) printListLine(rec);
    if (state.list_row == kLastListRow) {
      // The page is full; "1" goes on after the slot just shown.
      state.list_row = kFirstListRow;
      return;
    }
    ++state.current_slot;
    ++state.list_row;
  }
}

char promptKey() {
  setColors(15, 0);
  printAt(2, kPromptRow);
  say(dos("Weiter blättern=1   Ende=0   Mahnung schreiben=2   quittieren=5"));
  for (;;) {
    std::string key = pollKey();
    if (key == "1" || key == "0" || key == "2" || key == "5") return key[0];
  }
}

// The address of the reminder: typed for an item without a stored customer
// (nothing is stored), else the customer record's fields at full width.
void takeReminderAddress(std::int32_t customer_number) {
  auto& doc = document();
  std::string* texts[] = {&doc.anrede, &doc.name, &doc.strasse, &doc.plz_ort};
  if (customer_number < 1) {
    printAt(2, 7);
    say(dos(">>>Kunde nicht gespeichert, bitte Adresse eingeben:"));
    constexpr Utf8Literal prompts[] = {" Anrede....", " Name......", " Straße....", " PLZ/Ort..."};
    for (int i = 0; i < 4; ++i) {
      printAt(1, 9 + i);
      say(dos(prompts[i]));
      *texts[i] = inputLine();
    }
    return;
  }
  CustomerRecord customer = readCustomer(customer_number);
  doc.anrede = customer.anrede;
  doc.name = customer.name;
  doc.strasse = customer.strasse;
  doc.plz_ort = customer.plz_ort;
  for (int i = 0; i < 4; ++i) {
    printAt(1, 9 + i);
    sayLine(" " + *texts[i]);
  }
}

// Level of the next reminder from the count before it; 0 sends the user back.
int reminderLevel(std::uint16_t count_before) {
  if (count_before < 3) return count_before + 1;
  int answer = alert(3, dos("ACHTUNG!|Kunde ist bereits 3 x gemahnt."), 1, dos("ZURÜCK|nochm.3.Mahng"));
  return answer == 2 ? 3 : 0;
}

// Comes back only when the number names no open item.
void writeReminder() {
  tone(300, 3);
  printAt(2, kPromptRow);
  say(dos(">>>>>> 0=Zurück >>>>>>>>>>>>>>>>>>>>>>>>>>Gemahnt werden soll Zeile..."));
  std::int32_t slot = inputInteger(true);
  if (slot == 0) transferTo(dunningManagement);
  // Only a listed slot that holds an item can be reminded.
  bool listed = slot >= 1 && slot <= state.slot_count;
  DunningRecord rec;
  if (listed) rec = readDunningSlot(slot);
  if (!listed || isFreeSlot(rec)) {
    blankAt(2, kPromptRow, 79);
    noSuchItemAlert();
    return;
  }
  clearScreen();
  printAt(2, 3);
  say(dos("Gemahnt wird..."));
  printAt(2, 5);
  sayLine(reminderItemLine(slot, rec));
  printAt(2, 6);
  sayLine(remindedSoFarText(rec.dunning_count));
  // The count is raised before the level is decided, so it stands even when
  // the user goes back at the next question. It stops at its largest value.
  std::uint16_t count_before = rec.dunning_count;
  if (rec.dunning_count < 0xFFFF) ++rec.dunning_count;
  writeDunningSlot(slot, rec);
  sayLine(dos(""));
  sayLine(dos(""));
  takeReminderAddress(rec.customer_number);
  sayLine(dos(""));
  int level = reminderLevel(count_before);
  if (level == 0) transferTo(dunningManagement);
  pauseTicks(20);
  sayLine(dos(""));
  state.reminder_slot = slot;
  state.reminder_level = level;
  document().kind = DocumentKind::Reminder;
  document().customer_number = rec.customer_number;
  document().invoice_number = rec.invoice_number;  // for the print job's name
  transferTo(printStart);
}

void acquit() {
  for (;;) {
    setColors(4, 0);
    tone(300, 2);
    tone(250, 2);
    tone(300, 2);
    printAt(2, kPromptRow);
    say(dos("Welche Zeile soll gelöscht (quittiert werden) KEINE ÄNDERUNG MÖGLICH..."));
    std::int32_t slot = inputInteger(false);
    blankAt(2, kPromptRow, 77);
    if (slot < 0 || slot > state.slot_count) {
      noSuchItemAlert();
      continue;
    }
    if (slot >= 1) freeDunningSlot(slot);  // the line on the screen stays as it was
    return;
  }
}

}  // namespace

DunningState& dunningState() { return state; }

void resetDunningSubsystem() { state = DunningState{}; }

std::string slotPrefix(std::int32_t slot) {
  if (slot < 10) return "  ";
  if (slot < 100) return " ";
  return "";
}

std::string fourDigitNumber(std::int32_t n) { return fourDigitPrefix(n) + integerText(n); }

std::string screenListLine(std::int32_t slot, const DunningRecord& rec) {
  return listLine(" Nr.", slot, rec, "...(M=", ")");
}

std::string printerListLine(std::int32_t slot, const DunningRecord& rec) {
  return listLine("Nr.", slot, rec, "...M=", "");
}

std::string reminderItemLine(std::int32_t slot, const DunningRecord& rec) {
  std::string out = "Nr." + integerText(slot);
  appendItemDetails(out, rec);
  return out;
}

std::string remindedSoFarText(std::uint16_t dunning_count) {
  switch (dunning_count) {
    case 0: return "Bisher noch nicht gemahnt";
    case 1: return "Bisher 1.Mahnung!";
    case 2: return "Bisher 1. und 2.Mahnung!";
    default: return "Bereits 3 mal gemahnt!!";
  }
}

bool isFreeSlot(const DunningRecord& rec) { return rec.invoice_date == kFreeSlotDate; }

void runDunningManagement() {
  // A list left before its end (a reminder's slot answered with 0) is complete as printed.
  endDocumentJob();
  askWhatToList();
  drawListScreen();
  listSlots();
  for (;;) {
    switch (promptKey()) {
      case '1':
        blankAt(2, kPromptRow, 65);
        ++state.current_slot;
        listSlots();
        break;
      case '0': transferTo(enterMainMenu);
      case '2': writeReminder(); break;
      case '5': acquit(); break;
    }
  }
}

}  // namespace orv

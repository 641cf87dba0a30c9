/*
 * Runs the screens of the customer address file: changing, adding, viewing and printing addresses,
 * and taking one over from a document. runAddressManager repeats mainScreenRound, which redraws
 * the main screen, reads the address count and calls one sub-screen. The sub-screens share the
 * state struct: they set customer_number and the entry texts there before storeEntry or
 * eInvoiceDataStage uses them. Valid numbers run from 1 to address_count, and a new address gets
 * the count plus one. A failure in a round goes to managerErrorAlert, after which the loop starts
 * again.
 */
#include "customers/address_manager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "customers/einvoice_data_stage.h"
#include "customers/entries.h"
#include "einvoice/einvoice_output.h"
#include "flow/customer_file.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/files.h"
#include "services/print/printer.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/document_job.h"
#include "services/session/system.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

// Lives on between rounds. address_count is the upper bound for every number typed, so it must
// have been read before a sub-screen starts; drawMainScreen sees to that.
struct AddressManagerState {
  std::int32_t address_count = 0;              // read afresh for every main screen
  std::int32_t customer_number = 0;            // the one being changed, stored, shown or printed
  std::string anrede, name, strasse, plz_ort;  // the entry texts, as typed
  int label_empty_lines = 1;                   // between two printed labels, 1 to 5
};
AddressManagerState state;

const std::string kBlank79(79, ' ');

void fiveTones() {
  for (int hz : {300, 250, 300, 250, 300}) tone(hz, 2);
}

// Polls until one of the `allowed` keys arrives; every other key is ignored.
char waitForKey(const std::string& allowed) {
  for (;;) {
    std::string key = pollKey();
    if (key.size() == 1 && allowed.find(key[0]) != std::string::npos) return key[0];
  }
}

// The number a new address gets.
std::int32_t nextCustomerNumber() {
  // Checked before the addition, because one more than the largest 32-bit value would overflow.
  if (state.address_count == std::numeric_limits<std::int32_t>::max()) fail("customer file full");
  return state.address_count + 1;
}

[[noreturn]] void noSuchCustomer() { fail("no such customer number"); }

// Stores the entry texts under the current number. A take-over hands the new
// number back to the document, which a letter does not wait for.
void storeEntry() {
  // Needs customer_number and all four texts set by the caller. The address is written before the
  // take-over branch, since that branch leaves this program part and does not come back to the
  // caller.
  storeAddress(state.customer_number, state.anrede, state.name, state.strasse, state.plz_ort);
  DocumentState& doc = document();
  if (!doc.take_over) return;
  doc.customer_number = state.customer_number;
  clearScreen();
  // A letter goes out through restartProgram; any other document carries on at documentStart, with
  // the new customer number already in place.
  if (doc.kind == DocumentKind::Letter) restartProgram();
  transferTo(documentStart);
}

// While e-invoicing is on, the customer's e-invoice data follows the address.
void eInvoiceDataStage() {
  if (eInvoicingOn()) customerEInvoiceStage(state.customer_number);
}

void entryForm() {
  sayAt(1, 10, dos(" Anrede.....----------"));
  sayAt(1, 11, dos(" Name.......----------------------------"));
  sayAt(1, 12, dos(" Straße.....----------------------------"));
  sayAt(1, 14, dos(" PLZ/Ort....---------------------------------"));
  // Column 13 is the first one after the twelve characters of each label, so typing starts on the
  // dashes.
  printAt(13, 10);
  state.anrede = inputLine();
  printAt(13, 11);
  state.name = inputLine();
  printAt(13, 12);
  state.strasse = inputLine();
  printAt(13, 14);
  state.plz_ort = inputLine();
  sayAt(1, 20, dos(" Sind alle Angaben richtig?       1= JA  0= NEIN          "));
  // With "0" the typed texts are dropped: nothing is stored and the e-invoice stage is not offered
  // either.
  if (waitForKey("10") == '1') {
    storeEntry();
    eInvoiceDataStage();
  }
}

void changeOrNewStart() {
  sayAt(1, 2, kBlank79);
  sayAt(1, 3, dos(" Adresse ändern"));
}

void changeAddress() {
  changeOrNewStart();
  sayAt(1, 3, dos(" vorhandene Adresse ändern"));
  sayAt(1, 5, dos(" Welche Adressdatei soll geändert werden? Bitte nur"));
  sayAt(1, 6, dos(" Kundennummer eingeben, die auch abgespeichert ist!"));
  sayAt(1, 7, dos(" Nr."));
  std::int32_t n = inputInteger(true);
  // Numbers past the end get their own message and a normal return. Numbers below 1 are raised as
  // a failure instead and end in managerErrorAlert.
  if (n > state.address_count) {
    fiveTones();
    alert(1, dos("Ende Ihrer Kundenkartei erreicht!|Nummer existiert nicht!"), 1, dos("ZURÜCK"));
    return;
  }
  if (n < 1) noSuchCustomer();
  state.customer_number = n;
  CustomerRecord r = readCustomer(n);
  setColors(8, 0);
  sayAt(1, 10, " Anrede....." + r.anrede);
  sayAt(1, 11, " Name......." + r.name);
  sayAt(1, 12, dos(" Straße.....") + r.strasse);
  sayAt(1, 14, " PLZ/Ort...." + r.plz_ort);
  setColors(15, 0);
  sayAt(1, 20, dos(" Sollen die Angaben geändert werden?  1= JA  0= NEIN    "));
  // Declining still leads to the e-invoice data, so these can be edited without typing the address
  // again. Accepting reaches them through entryForm, once the address has been stored.
  if (waitForKey("10") == '1')
    entryForm();
  else
    eInvoiceDataStage();
}

void newAddress() {
  changeOrNewStart();
  sayAt(1, 3, dos(" neue Adresse eingeben"));
  // Reads the counter again, so that the number announced and used rests on the file as it is now
  // and not on the count taken for the main screen. With 41 addresses stored, the new one becomes
  // 42.
  state.address_count = readAddressCount();
  std::int32_t next = nextCustomerNumber();
  sayAt(1, 5, dos(" Die letzte gespeicherte Adressdatei war"));
  sayAt(1, 6, " die Nummer " + integerText(state.address_count) + ". Die jetzt eingegebene");
  sayAt(1, 7, " Adresse wird unter " + integerText(next) + " gespeichert.");
  state.customer_number = next;
  entryForm();
}

void takeOverScreen() {
  const DocumentState& doc = document();
  sayAt(1, 2, kBlank79);
  sayAt(1, 3, dos(" Neue Adresse in Kartei übernehmen"));
  sayAt(1, 6, dos(" Die in der Angebots-/Rechnungseingabe erfaßte Adresse soll"));
  sayAt(1, 7, dos(" in Ihre Kundenkartei aufgenommen werden. Bitte bestätigen!"));
  // Relies on the count that drawMainScreen read in the same round.
  state.customer_number = nextCustomerNumber();
  sayAt(2, 10, doc.anrede + "               KdnNr.:" + integerText(state.customer_number));
  sayAt(2, 11, doc.name);
  sayAt(2, 12, doc.strasse);
  sayAt(2, 14, doc.plz_ort);
  sayAt(2, 20, dos("1= Adresse speichern       0= nicht speichern/zurück"));
  // storeEntry writes from the shared state and not from the document, so the document's address
  // is copied there first.
  state.anrede = doc.anrede;
  state.name = doc.name;
  state.strasse = doc.strasse;
  state.plz_ort = doc.plz_ort;
  // restartProgram must not return here: the next statement would store the address the user has
  // just declined.
  if (waitForKey("10") == '0') restartProgram();
  storeEntry();
}

void viewAddresses() {
  sayAt(1, 2, kBlank79);
  sayAt(1, 3, dos(" Adressdatei auf Bildschirm ausgeben"));
  sayAt(1, 6, dos(" Ihre Kundendatei können Sie über den Bildschirm ausgeben. Ab"));
  sayAt(1, 7, dos(" welcher Kundennummer die Ausgabe erfolgen soll, geben Sie an"));
  sayAt(1, 8, dos(" der Eingabeaufforderung ein. Bitte nur eine Kundennummer an-"));
  sayAt(1, 9, dos(" geben, die auch vorhanden ist."));
  sayAt(1, 11, dos(" Ausgabe ab Nr."));
  // 64 bits wide, so that stepping past the last record cannot overflow even when the count is the
  // largest 32-bit value. The cast below is exact, as n then lies between 1 and the count.
  std::int64_t n = inputInteger(true);
  for (;; ++n) {
    if (n > state.address_count) {
      tone(300, 5);
      alert(1, dos("Ende Ihrer Kundenkartei erreicht!"), 1, dos("ZURÜCK"));
      return;
    }
    if (n < 1) noSuchCustomer();
    state.customer_number = static_cast<std::int32_t>(n);
    CustomerRecord r = readCustomer(state.customer_number);
    setColors(7, 0);
    // Blanks the four rows first, so that a short field leaves nothing of a longer one from the
    // record before.
    for (int row : {15, 16, 17, 19}) sayAt(2, row, std::string(39, ' '));
    sayAt(2, 15, r.anrede + "                  KdnNr." + integerText(state.customer_number));
    sayAt(2, 16, r.name);
    sayAt(2, 17, r.strasse);
    sayAt(2, 19, r.plz_ort);
    setColors(15, 0);
    sayAt(2, 22, dos("Leertaste= Weiter       0= Ende"));
    if (waitForKey(" 0") == '0') return;
  }
}

// One label: five lines, every field at its full width, then the empty lines.
void printLabel(const CustomerRecord& r, std::int32_t n) {
  printText(Target::Printer, r.anrede + std::string(13, ' ') + integerText(n), true);
  printText(Target::Printer, r.name, true);
  printText(Target::Printer, r.strasse, true);
  printText(Target::Printer, dos(""), true);
  printText(Target::Printer, r.plz_ort, true);
  // The distance from label to label is five lines plus these: a setting of 2 makes 7 lines, which
  // has to match the label sheet.
  for (int i = 0; i < state.label_empty_lines; ++i) printText(Target::Printer, dos(""), true);
}

// Prints labels from n on while the space bar asks for more. Gives true when
// the end of the file was reached, false when the user ended with "0".
bool printLabelsFrom(std::int64_t n) {
  // Each label is printed before the question is asked, so a valid starting number yields at least
  // one label, and "0" ends the run after the label just shown.
  for (;; ++n) {
    if (n > state.address_count) {
      fiveTones();
      alert(2, dos("Ende Ihrer Kundenkartei erreicht!|Oder Nummer existiert nicht."), 1, dos("ZURÜCK"));
      return true;
    }
    if (n < 1) noSuchCustomer();
    state.customer_number = static_cast<std::int32_t>(n);
    CustomerRecord r = readCustomer(state.customer_number);
    setColors(8, 0);
    sayAt(2, 9, r.anrede + std::string(25, ' ') + integerText(state.customer_number));
    sayAt(2, 10, r.name);
    sayAt(2, 11, r.strasse);
    sayAt(2, 13, r.plz_ort);
    printLabel(r, state.customer_number);
    setColors(15, 0);
    sayAt(1, 21, dos(" LEERTASTE= Weiter        0= Ende"));
    if (waitForKey(" 0") == '0') {
      sayAt(1, 21, dos(" ADRESSAUSDRUCK WURDE BEENDET !       "));
      pauseTicks(25);
      return false;
    }
  }
}

void printLabels() {
  for (;;) {
    sayAt(1, 2, kBlank79);
    sayAt(1, 3, dos(" Adressen ausdrucken"));
    sayAt(1, 5, dos(" Die Adressen können, zum Beispiel für Aufkleber, mittels"));
    sayAt(1, 6, dos(" Drucker ausgegeben  werden. Dazu probieren Sie die Posi-"));
    sayAt(1, 7, dos(" tionierung des Druckers vorher aus und wählen entsprech-"));
    sayAt(1, 8, dos(" end der  Größe Ihrer Aufkleber die Anzahl der Leerzeilen"));
    sayAt(1, 9, dos(" zwischen den einzelnen Adressdateien."));
    // A result of 2 is the second button, the way back; it is asked before anything is sent to the
    // printer.
    if (alert(2, dos("Alles OK zum Ausdrucken?"), 0, dos(" O K |ZURÜCK")) == 2) return;
    int lines = alert(2, dos("Wieveile Leerzeilen zwischen|den Adressausdrucken?"), 2, dos(" 1 | 2 | 3 | 4 | 5 "));
    // The buttons are labelled 1 to 5 in order, so the button's number is the number of empty
    // lines; 0, no button, counts as 1.
    state.label_empty_lines = lines == 0 ? 1 : lines;
    // Clears the explanation in rows 5 to 9, because the prompt for the number is written into row
    // 6.
    for (int row = 5; row <= 8; ++row) sayAt(1, row, std::string(58, ' '));
    sayAt(1, 9, std::string(55, ' '));
    sayAt(1, 6, dos(" Ausdruck ab Kundennummer: "));
    std::int32_t n = inputInteger(true);
    sayAt(35, 6, "...mit " + integerText(state.label_empty_lines) + " Freizeilen");
    alert(3, dos("Ist Ihr Drucker betriebsbereit und|genügend Papier eingelegt?"), 1, dos(" O K "));
    printerSetJobTitle("Adressaufkleber");
    const bool to_the_end = printLabelsFrom(n);
    // The job is ended for both results, before the loop can open another one under the same
    // title.
    endDocumentJob();
    // After the end of the file, or a number beyond it, the screen starts over for another range;
    // ending with "0" goes back to the main screen.
    if (!to_the_end) return;
  }
}

void masterDataAlert() {
  alert(1, dos("Kunden-Stammdatenverwaltung in dieser|  Version zur Zeit nicht verfügbar!"), 1, dos("ZURÜCK"));
}

void drawMainScreen() {
  clearScreen();
  // A failure to read the counter leaves the round here, before any key is asked for;
  // managerErrorAlert tests for this very case.
  state.address_count = readAddressCount();
  setColors(20, 3);
  sayAt(1, 1, padRight(" Kundenkartei -Adressenverwaltung-", 79));
  setColors(17, 3);
  sayAt(1, 2, dos(" 1=Adr ändern  2=Neue Adr  3=Adr ansehen  4=Ausdrucken  0=Beenden  6=Stammdaten"));
  setColors(8, 0);
  sayAt(1, 24,
        "Korlund Software * ORVANTIKUS PC 3.x * " + dateText() +
            " * Karteiinhalt = " + integerText(state.address_count) + " Adressen");
  sayAt(1, 23, std::string(80, '_'));
  setColors(15, 0);
}

// One round: the main screen and the sub-screen chosen there. Returning from
// it gives a fresh main screen.
void mainScreenRound() {
  // Comes before the take-over check because takeOverScreen needs the fresh address count to work
  // out the new number.
  drawMainScreen();
  if (document().take_over) {
    takeOverScreen();
    return;
  }
  switch (waitForKey("123460")) {
    case '1': changeAddress(); break;
    case '2': newAddress(); break;
    case '3': viewAddresses(); break;
    case '4': printLabels(); break;
    case '6': masterDataAlert(); break;
    // waitForKey lets only the listed keys through, so this branch is "0", the way out. A key
    // added to the list needs its own case, or it would leave the manager.
    default: restartProgram();
  }
}

// Every failure in the manager, a printer failure during labels included,
// ends here; the next round draws a fresh main screen.
void managerErrorAlert() {
  closeAllChannels(true);
  fiveTones();
  alert(3, dos("F e h l e r||Sie haben eine Kundennummer eingegeben,|die nicht vorhanden ist!"), 1, dos("ZURÜCK"));
  // Without a readable counter no main screen can be drawn, and no number
  // given out safely: back to the main menu instead of alerting without end.
  try {
    // The count itself is not used; what matters is whether reading it fails again.
    readAddressCount();
  } catch (const Failure&) {
    // Cleared before leaving, as a flag still set would send the next start of the manager
    // straight to the take-over screen.
    document().take_over = false;
    transferTo(enterMainMenu);
  }
}

}  // namespace

// Puts every field back to its default: count and number 0, entry texts empty, one empty line
// between labels.
void resetCustomerSubsystem() { state = AddressManagerState{}; }

void runAddressManager() {
  // The loop has no end of its own; the manager is left through restartProgram or transferTo,
  // called from within a round or from the error handler.
  for (;;) withHandler(mainScreenRound, managerErrorAlert);
}

}  // namespace orv

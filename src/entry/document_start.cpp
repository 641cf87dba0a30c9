#include "entry/document_start.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "einvoice/einvoice_output.h"
#include "entry/entries.h"
#include "entry/entry_state.h"
#include "flow/customer_file.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/invoice_register.h"
#include "flow/main_menu.h"
#include "flow/numbering_file.h"
#include "flow/working_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/files.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/screen_model.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

bool isOffer() { return document().kind == DocumentKind::Offer; }
bool isLetter() { return document().kind == DocumentKind::Letter; }

// Typed addresses may be of any length; on screen they stop at the row's end
// rather than wrap into the rows below.
void showToRowEnd(int col, int row, const std::string& text) {
  printAt(col, row);
  say(leftText(text, kCols - col + 1));
}

// Step 1: title bar, boxes and status row. A letter comes with its own title
// bar and a cleared screen from the menu key.
void drawEntryScreen() {
  DocumentState& d = document();
  if (isLetter()) {
    d.letter_line = 0;
  } else {
    clearScreen();
    if (d.mode == DocumentMode::Loaded) transferTo(helpMode);
    setColors(20, 3);
    printAt(1, 1);
    say(entryTitleBar());
    printAt(2, 1);
    say(kindText(d.kind));
    if (isOffer()) sayAt(2, 1, dos("Angebot oder Auftragsbestätigung"));
  }
  drawEntryBoxes(142);
  setColors(8, 0);
  sayAt(2, 24, dos("Korlund Software - ORVANTIKUS PC - Vers. 3,O "));
  printAt(49, 24);
  say("Zeile: " + numberText(entryState().line_counter));
  if (!isLetter()) sayAt(3, 22, dos("Bisheriger Angebots-/Rechnungsbetrag (ohne MWST) ") + currencyLabel() + dos("="));
  printAt(60, 24);
  say(dateText());
  printAt(71, 24);
  say(timeText().substr(0, 5));
  setColors(15, 0);
}

void takeAddress(const CustomerRecord& r) {
  DocumentState& d = document();
  d.anrede = r.anrede;
  d.name = r.name;
  d.strasse = r.strasse;
  d.plz_ort = r.plz_ort;
}

// Step 3. Numbers above the address counter are no customers, even where the
// file happens to hold a record for them.
void lookUpCustomer() {
  std::int32_t n = toInt32(document().customer_number);
  if (n > readAddressCount()) fail("customer number beyond the address counter");
  takeAddress(readCustomer(n));
}

// The record of a search candidate; nothing once the search has run past its
// limit or the end of the customer file.
std::optional<CustomerRecord> candidateRecord(std::int32_t n) {
  if (n > kNameSearchLimit) return std::nullopt;
  std::optional<CustomerRecord> rec;
  withHandler([&] { rec = readCustomer(n); }, [] {});
  return rec;
}

// Shows a match and gives the answer to "Adresse OK=1  weiter=2".
double propose(std::int32_t candidate, const CustomerRecord& r) {
  sayAt(3, 12, dos("Vorschlag..."));
  printAt(20, 12);
  say(r.anrede);
  printAt(20, 13);
  say(r.name);
  printAt(20, 14);
  say(r.strasse);
  printAt(20, 15);
  say(r.plz_ort);
  sayAt(3, 3, dos("Adresse OK=1  weiter=2"));
  printAt(66, 3);
  say("KdnNr." + integerText(candidate));
  printAt(3, 4);
  return inputNumber(true);
}

[[noreturn]] void failedSearch() {
  alert(1, dos("Adresse nicht vorhanden!"), 1, dos("ZURÜCK"));
  transferTo(showTitleScreen);
}

// Step 4.
void searchByName() {
  sayAt(3, 12, dos("Geben Sie bitte vom Namen ein, was bekannt ist."));
  printAt(3, 13);
  std::string search = inputLine();
  blankAt(3, 12, 49);
  blankAt(3, 13, 25);
  for (std::int32_t candidate = 1;; ++candidate) {
    std::optional<CustomerRecord> rec = candidateRecord(candidate);
    if (!rec) failedSearch();
    if (!nameMatches(rec->name, search)) continue;
    double answer = propose(candidate, *rec);
    if (answer == 2) continue;
    if (answer == 1) {
      document().customer_number = candidate;
      blankAt(3, 3, 22);
      blankAt(3, 4, 13);
      blankAt(3, 12, 50);
      blankAt(20, 13, 32);
      blankAt(20, 14, 31);
      blankAt(20, 15, 31);
    } else {
      // The proposed address without its number: a document for this address only.
      document().customer_number = 0;
    }
    takeAddress(*rec);
    return;
  }
}

// Step 5: a typed address, offered to the address manager for keeping.
void newAddress() {
  DocumentState& d = document();
  blankAt(3, 3, 29);
  sayAt(3, 3, dos("Anrede..."));
  d.anrede = inputLine();
  sayAt(3, 4, dos("Name....."));
  d.name = inputLine();
  sayAt(3, 3, dos("Straße............"));
  d.strasse = inputLine();
  sayAt(3, 4, dos("PLZ und Ort......."));
  d.plz_ort = inputLine();
  d.customer_number = 0;
  int choice = alert(3,
                     dos("Diese Adresse ist noch nicht gespeichert!|Soll sie in Ihre Kundennummer aufgenom-|men "
                         "werden?"),
                     1, dos("JA aufnehmen|Nicht aufnehmen"));
  if (choice == 1) {
    // The address manager stores it, sets the customer number and comes back.
    d.take_over = true;
    transferTo(addressManager);
  }
}

// Step 2: by number, by a search, or typed anew.
void establishCustomer() {
  DocumentState& d = document();
  if (d.take_over) {
    d.take_over = false;
    lookUpCustomer();
    return;
  }
  for (;;) {
    sayAt(3, 3, dos("Kundennummer eingeben..."));
    sayAt(3, 4, dos("(0= Neueingabe/suchen):"));
    double n = inputNumber(false);
    blankAt(3, 3, 24);
    blankAt(3, 4, 24);
    if (n >= 1) {
      d.customer_number = n;
      lookUpCustomer();
      return;
    }
    if (n == 0) {
      d.customer_number = 0;
      int choice = alert(1, dos("Eingabe = 0||Bitte wählen Sie aus..."), 1, dos("Adresse eingeben|Adresse suchen"));
      if (choice == 1) return newAddress();
      if (choice == 2) return searchByName();
      continue;  // Escape: the number is asked again
    }
    // Below 0, or between 0 and 1: no customer number; asked again.
    blankAt(3, 4, 41);
  }
}

// Step 6.
void showAddress() {
  const DocumentState& d = document();
  blankAt(3, 3, 41);
  blankAt(3, 4, 41);
  showToRowEnd(3, 3, d.anrede);
  showToRowEnd(25, 3, d.strasse);
  showToRowEnd(3, 4, d.name);
  showToRowEnd(25, 4, d.plz_ort);
  drawBox(10, 20, 450, 60);
}

// NEU or PLUS 1 for the last number; Escape asks again.
std::int32_t nextNumber(std::int32_t last, bool offer) {
  std::string message =
      offer ? "Letzte gespeicherte Ange-|botsnummer war die " : "Letzte gespeicherte Rech-|nungsnummer war die ";
  message += integerText(last) + ".|Neueingabe oder +1";
  int choice = 0;
  while (choice == 0) choice = alert(3, message, 2, dos("NEU|PLUS 1"));
  if (choice == 2) {
    if (last == std::numeric_limits<std::int32_t>::max()) fail("numbering at its end");
    return last + 1;
  }
  printAt(66, 3);
  say(kindText(offer ? DocumentKind::Offer : DocumentKind::Invoice));
  sayAt(66, 4, dos("Nr."));
  return inputInteger(true);
}

void alertIssued(const IssuedInvoice& issued) {
  alert(1, "Rechnungsnummer " + issued.number + " wurde bereits am " + issued.date + " vergeben", 1, dos(" O K "));
}

// The original of this number in the register as read once for the numbering.
const IssuedInvoice* issuedAs(const std::vector<IssuedInvoice>& issued, std::int32_t number) {
  const std::string text = documentNumberText(dateText(), number);
  for (const IssuedInvoice& r : issued)
    if (r.number == text && !r.copy) return &r;
  return nullptr;
}

// A saved document printed again as the invoice it was issued as: the same
// customer and the same lines.
bool reprintOf(const IssuedInvoice& issued) {
  const DocumentState& d = document();
  if (d.mode != DocumentMode::PrintLoaded) return false;
  if (issued.customer_number != (d.customer_number >= 1 ? toInt32(d.customer_number) : 0)) return false;
  std::vector<LineRecord> records;
  for (std::int32_t n = 1;; ++n) {
    records.push_back(readLineRecord(documentFile(), n));
    if (records.back().position == kEndMarker) break;
  }
  return issuedLines(records) == issued.lines;
}

// With e-invoicing on no number the register holds is issued again: a
// numbering file set back below one is raised past the highest, and NEU with
// one is asked again, but for the unchanged reprint of that invoice.
std::int32_t uniqueInvoiceNumber(std::int32_t& last) {
  DocumentState& d = document();
  d.reprint = d.credit_note_title = false;
  if (!eInvoicingOn()) return nextNumber(last, false);
  const std::vector<IssuedInvoice> register_records = readRegister();
  if (last < std::numeric_limits<std::int32_t>::max()) {
    if (const IssuedInvoice* next = issuedAs(register_records, last + 1)) {
      alertIssued(*next);
      last = std::max(last, highestIssuedNumber(dateText()));
    }
  }
  for (;;) {
    const std::int32_t number = nextNumber(last, false);
    const IssuedInvoice* issued = issuedAs(register_records, number);
    if (!issued) return number;
    if (reprintOf(*issued)) {
      d.reprint = true;
      d.credit_note_title = issued->credit_note_title;
      return number;
    }
    alertIssued(*issued);
  }
}

// Step 8: the invoice or offer number, kept in the numbering file at once.
void drawDocumentNumber() {
  DocumentState& d = document();
  bool offer = isOffer();
  std::int32_t last_invoice = 0, last_offer = 0;
  readNumbering(last_invoice, last_offer);
  std::int32_t number = offer ? nextNumber(last_offer, true) : uniqueInvoiceNumber(last_invoice);
  if (offer) {
    d.offer_number = number;
    writeNumbering(last_invoice, number);
  } else {
    d.invoice_number = number;
    // A copy issues no number: the next one follows the last issued.
    if (!d.reprint) writeNumbering(number, last_offer);
  }
  printAt(66, 3);
  say("KdnNr." + numberText(d.customer_number) + "  ");
  printAt(66, 4);
  say((offer ? "Angeb." : "Rechn.") + integerText(number) + "  ");
  drawBox(500, 20, 600, 60);
}

}  // namespace

bool nameMatches(const std::string& name_field, const std::string& search) {
  return !search.empty() && name_field.find(search) != std::string::npos;
}

void runDocumentStart() {
  drawEntryScreen();
  establishCustomer();
  showAddress();
  if (isLetter()) transferTo(letterTextEntry);
  drawDocumentNumber();
  if (document().mode == DocumentMode::PrintLoaded) transferTo(printStart);
  transferTo(positionEntry);
}

void runStartInvoice() {
  document().kind = DocumentKind::Invoice;
  transferTo(documentStart);
}

void runStartOffer() {
  document().kind = DocumentKind::Offer;
  transferTo(documentStart);
}

void runStartLetter() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(" Briefeditor", 76));
  setColors(15, 0);
  document().kind = DocumentKind::Letter;
  transferTo(documentStart);
}

std::string entryTitleBar() {
  return std::string(48, ' ') +
         (document().kind == DocumentKind::Offer ? "POS'-'= ENDE oder Hilfemodus" : "DAT'-'= ENDE oder Hilfemodus");
}

void drawEntryBoxes(int input_box_bottom) {
  setColors(15, 0);
  drawBox(10, 20, 450, 60);
  drawBox(500, 20, 600, 60);
  drawBox(10, 80, 600, input_box_bottom);
  drawBox(10, 145, 600, 310);
  drawLine(10, 290, 600, 290);
}

}  // namespace orv

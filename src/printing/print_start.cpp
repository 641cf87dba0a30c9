#include "printing/print_start.h"

#include "printing/entries.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/printing_state.h"
#include "services/clock.h"
#include "services/console.h"
#include "services/control.h"
#include "services/cp437.h"
#include "services/dialogs.h"
#include "services/number_text.h"
#include "services/printer.h"
#include "flow/letterhead_file.h"

namespace orv {
namespace {

constexpr int kProbePauseTicks = 5;
constexpr int kRuleWidth = 71;

void printLine(const std::string& cp437) { printText(Target::Printer, cp437, true); }

void printEmptyLines(int n) {
  for (int k = 0; k < n; ++k) printLine("");
}

// Asked on every page of an offer until it is printed as an order confirmation.
void askOfferOrConfirmation() {
  DocumentState& doc = document();
  if (doc.kind != kKindOffer) return;
  int answer = alert(2, cp("Ausdruck als Angebot oder Auftragsbestätigung?"), 1, "ANGEBOT|AUFTRAGSB");
  if (answer == 1) doc.kind = kKindOffer;
  if (answer == 2) doc.kind = kKindConfirmation;
}

// The first page of a document: fresh counters, a print job of its own and the
// letterhead choice that holds for all its pages.
void startDocument() {
  PrintingState& p = printing();
  clearScreen();
  p.page_number = 1;
  p.carried_total = 0;
  p.record_pointer = 1;
  p.page_lines = 0;
  p.records.clear();
  printerEndJob();
  printerSetJobTitle(printJobTitle());
  p.letterhead_choice = alert(2, "Soll der gespeicherte Briefkopf |ausgedruckt werden?", 1, "NEIN|J A");
}

// Steps that may meet a printer that is not ready.
void probePrinter() {
  sayLine("");
  sayLine(cp("Der Computer prüft, ob der Drucker betriebsbereit ist..."));
  pauseTicks(kProbePauseTicks);
  if (!printing().retry) printLine("");
}

void notReadyThenRetry() {
  alert(3, "Ihr Drucker ist nicht betriebsbereit |Bitte On-Line schalten!|Sonst wird das Programm beendet.", 1,
        " O K ");
  printing().retry = true;
  transferTo(printerCheck);
}

void printLetterhead(int choice) {
  if (choice == 1) {
    printEmptyLines(3);
    return;
  }
  if (choice != 2) return;
  const Letterhead fields = readLetterhead();
  printing().letterhead_shown = fields;
  printLine("");
  for (const std::string& line : letterheadLines(fields)) printLine(line);
}

void showLetterhead() {
  printAt(1, 1);
  for (const std::string& line : letterheadLines(printing().letterhead_shown)) sayLine(line);
  for (int k = 0; k < 10; ++k) sayLine("");
}

void printAddress() {
  const DocumentState& doc = document();
  printLine(doc.anrede);
  printLine(doc.name);
  printLine(doc.strasse);
  printLine("");
  sayLine(doc.anrede);
  sayLine(doc.name);
  sayLine(doc.strasse);
  sayLine("");
  sayLine("                                        ORVANTIKUS PC VERS.2,01");
  sayLine("                                          AUSGABE AUF DRUCKER");
  sayLine(doc.plz_ort);
  printLine(doc.plz_ort);
}

}  // namespace

std::array<std::string, 4> letterheadLines(const std::array<std::string, 5>& f) {
  return {f[0] + std::string(31, ' ') + f[2], f[1] + std::string(21, ' ') + f[3], std::string(kRuleWidth, '_'),
          std::string(51, ' ') + f[4]};
}

std::string printJobTitle() {
  const DocumentState& doc = document();
  std::string kind = doc.kind;
  while (!kind.empty() && kind.back() == ' ') kind.pop_back();
  if (doc.kind == kKindInvoice) return kind + " " + integerText(doc.invoice_number);
  if (doc.kind == kKindOffer || doc.kind == kKindConfirmation) return kind + " " + integerText(doc.offer_number);
  return kind;
}

void runPrintStart() {
  askOfferOrConfirmation();
  if (printing().page_number >= 2)
    printerNewSheet();
  else
    startDocument();
  transferTo(printerCheck);
}

void printerCheck() {
  withHandler(probePrinter, notReadyThenRetry);
  transferTo(pageTop);
}

void pageTop() {
  PrintingState& p = printing();
  p.retry = false;
  clearScreen();
  printLetterhead(p.letterhead_choice);
  printEmptyLines(4);
  clearScreen();
  printEmptyLines(4);
  showLetterhead();
  printAddress();
  const std::string& kind = document().kind;
  if (kind == kKindReminder || kind == kKindLetter) {
    printLine("");
    transferTo(letterBody);
  }
  transferTo(documentHeader);
}

}  // namespace orv

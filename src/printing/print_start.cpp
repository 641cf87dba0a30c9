#include "printing/print_start.h"

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/letterhead_file.h"
#include "printing/document_header.h"
#include "printing/entries.h"
#include "printing/invoice_particulars.h"
#include "printing/printing_state.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/print/printer.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/session/printer_alerts.h"
#include "services/session/system.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr int kProbePauseTicks = 5;
constexpr int kRuleWidth = 71;

void printEmptyLines(int n) {
  for (int k = 0; k < n; ++k) printLine(dos(""));
}

// Asked on every page of an offer until it is printed as an order confirmation.
void askOfferOrConfirmation() {
  DocumentState& doc = document();
  if (doc.kind != DocumentKind::Offer) return;
  int answer = alert(2, dos("Ausdruck als Angebot oder Auftragsbestätigung?"), 1, dos("ANGEBOT|AUFTRAGSB"));
  if (answer == 1) doc.kind = DocumentKind::Offer;
  if (answer == 2) doc.kind = DocumentKind::Confirmation;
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
  p.letterhead_choice = alert(2, dos("Soll der gespeicherte Briefkopf |ausgedruckt werden?"), 1, dos("NEIN|J A"));
}

// Steps that may meet a printer that is not ready.
void probePrinter() {
  sayLine(dos(""));
  sayLine(dos("Der Computer prüft, ob der Drucker betriebsbereit ist..."));
  pauseTicks(kProbePauseTicks);
  if (!printing().retry) printLine(dos(""));
  // A spooler still down after the alert: back to the start, as the alert
  // says, rather than into a failure of the page that blames the data files.
  else if (printerSpoolerDown())
    restartProgram();
}

void notReadyThenRetry() {
  notReadyAlert();
  printing().retry = true;
  transferTo(printerCheck);
}

void printLetterhead(int choice) {
  if (choice == 1) {
    printEmptyLines(3);
    return;
  }
  if (choice != 2) return;
  const Letterhead fields = letterheadToPrint();
  printing().letterhead_shown = fields;
  printLine(dos(""));
  for (const std::string& line : letterheadLines(fields)) printLine(line);
}

void showLetterhead() {
  printAt(1, 1);
  for (const std::string& line : letterheadLines(printing().letterhead_shown)) sayLine(line);
  for (int k = 0; k < 10; ++k) sayLine(dos(""));
}

void printAddress() {
  const DocumentState& doc = document();
  printLine(doc.anrede);
  printLine(doc.name);
  printLine(doc.strasse);
  printLine(dos(""));
  sayLine(doc.anrede);
  sayLine(doc.name);
  sayLine(doc.strasse);
  sayLine(dos(""));
  sayLine(dos("                                        ORVANTIKUS PC VERS.2,01"));
  sayLine(dos("                                          AUSGABE AUF DRUCKER"));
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
  std::string kind = kindText(doc.kind);
  while (!kind.empty() && kind.back() == ' ') kind.pop_back();
  // The number as the header prints it ("Rechnung 95-00042"); a reminder
  // carries its invoice's number as the reminder prints it.
  auto printed = [](std::int32_t n) { return documentNumber(dateText(), n); };
  if (doc.kind == DocumentKind::Invoice) return kind + " " + printed(doc.invoice_number);
  if (doc.kind == DocumentKind::Offer) return kind + " " + printed(doc.offer_number);
  if (doc.kind == DocumentKind::Confirmation)
    return std::string(dos("Auftragsbestätigung ")) + printed(doc.offer_number);
  if (doc.kind == DocumentKind::Reminder)
    return kind + " " + fourDigitPrefix(doc.invoice_number) + integerText(doc.invoice_number);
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
  const std::vector<std::string> gap = letterheadGap();
  for (int k = 0; k < kLetterheadGapLines; ++k) {
    if (k == kLetterheadGapLines / 2) clearScreen();
    printLine(gap[static_cast<std::size_t>(k)]);
  }
  showLetterhead();
  printAddress();
  const DocumentKind kind = document().kind;
  if (kind == DocumentKind::Reminder || kind == DocumentKind::Letter) {
    printLine(dos(""));
    transferTo(letterBody);
  }
  transferTo(documentHeader);
}

}  // namespace orv

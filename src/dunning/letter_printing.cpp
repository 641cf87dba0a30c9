/*
 * Prints the body of a reminder or of a free letter and then leaves through the flow control, so
 * runLetterBody never returns to its caller. The head comes first for both kinds; after it the
 * document's kind picks the branch. The text of head and reminder is built as plain lists of lines
 * without touching the printer, while a free letter is read and printed line by line. A reminder
 * relies on the slot and level that the dunning management put into its shared state before it
 * started the print chain.
 */
#include "dunning/letter_printing.h"

#include "dunning/dunning_management.h"
#include "dunning/entries.h"
#include "flow/customer_file.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/letter_text.h"
#include "flow/settings_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/session/document_job.h"
#include "services/session/system.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

const std::string kRightColumn(49, ' ');

void printLines(const std::vector<std::string>& lines) {
  for (const auto& line : lines) printText(Target::Printer, line, true);
}

const char* levelLine(int level) {
  switch (level) {
    case 1: return "Zahlungserinnerung (1.Mahnung)";
    case 2: return "2.Mahnung!";
    default: return "3.Mahnung!";
  }
}

// The item is read anew from its slot, as the shared state carries only slot and level. The job
// must be ended before transferTo, which does not come back.
[[noreturn]] void printReminder() {
  const DunningState& dunning = dunningState();
  DunningRecord rec = readDunningSlot(dunning.reminder_slot);
  printLines(reminderLines(dunning.reminder_level, rec, settings().dunningFee));
  // A number below 1 marks an item without a stored customer, whose address was typed, so there is
  // no record to count the reminder in.
  if (rec.customer_number >= 1) countReminder(rec.customer_number);
  endDocumentJob();
  transferTo(dunningManagement);
}

// Every letter prints from its first line, whatever an earlier one left, and
// stops at the record entry stored as the end of the text.
[[noreturn]] void printFreeLetter() {
  for (std::int32_t n = 1;; ++n) {
    std::string line = readLetterLine(n);
    // Tested before printing, so the end entry itself never reaches the paper; it is also the only
    // thing that ends this loop.
    if (isLetterTextEnd(line)) break;
    printText(Target::Printer, line, true);
  }
  endDocumentJob();
  alert(3, dos("Alle Daten an den|Drucker übergeben!"), 1, dos("RETURN"));
  restartProgram();
}

}  // namespace

std::vector<std::string> letterHead(DocumentKind kind, double customer_number, const std::string& date) {
  std::vector<std::string> lines{""};
  lines.push_back(kRightColumn + "Kundennummer: " + fourDigitPrefix(customer_number) + numberText(customer_number));
  if (kind == DocumentKind::Reminder)
    lines.push_back(kRightColumn + kindText(kind) + " vom: " + date);
  else
    lines.push_back(kRightColumn + "D a t u m" + "   : " + date);
  // Either kind gives eight lines in all, so the body starts at the same height.
  for (int i = 0; i < 5; ++i) lines.push_back("");
  return lines;
}

std::vector<std::string> reminderLines(int level, const DunningRecord& rec, std::int32_t dunning_fee) {
  std::vector<std::string> lines{levelLine(level), "", "Sehr geehrte Damen und Herren,", ""};
  lines.push_back(dos("sicherlich haben Sie übersehen das die unten aufgeführte Rechnung"));
  lines.push_back(dos("noch nicht beglichen wurde. Wir bitten hiermit höflichst um umge-"));
  lines.push_back("henden Zahlungsausgleich!");
  if (level == 3) {
    lines.push_back(dos("Sollten wir innerhalb  der nächsten 10 Tage noch keinen Zahlungs-"));
    lines.push_back(dos("ausgleich feststellen können, sehen wir uns  leider gezwungen die"));
    lines.push_back(dos("Außenstände  gerichtlich  einzuholen. Ersparen  Sie Sich weitere,"));
    lines.push_back(dos("unnötige Kosten, da die Zinsen zu Ihren Lasten gehen!"));
  }
  double amount = parseNumber(rec.amount);
  lines.push_back("");
  lines.push_back("Rechnung vom " + rec.invoice_date + " Rechn.Nr." + fourDigitNumber(rec.invoice_number) +
                  " Rechnungsbetrag= " + shownAmount(formatAmount(amount, 2)));
  lines.push_back("");
  if (level >= 2) {
    // With a fee of 5 and an amount of 100, level 2 charges 5 and totals 105, level 3 charges 10
    // and totals 110. The fee is a whole number, which is why ",00" can simply be appended to it.
    double fee = level == 3 ? 2.0 * dunning_fee : dunning_fee;
    const std::string currency_word = " " + currencyLabel();
    lines.push_back(dos("zuzüglich bisherige Mahngebühren in Höhe von ") + numberText(fee) + dos(",00") +
                    currency_word);
    lines.push_back("");
    lines.push_back(dos("Gesamtbetrag der Fälligkeiten = ") + shownAmount(formatAmount(amount + fee, 2)) +
                    currency_word);
  }
  lines.push_back("");
  lines.push_back("");
  lines.push_back(dos("Mit freundlichen Grüßen"));
  return lines;
}

void runLetterBody() {
  const auto& doc = document();
  printLines(letterHead(doc.kind, doc.customer_number, dateText()));
  // printReminder does not return, so the free letter is reached only for the other kinds.
  if (doc.kind == DocumentKind::Reminder) printReminder();
  printFreeLetter();
}

}  // namespace orv

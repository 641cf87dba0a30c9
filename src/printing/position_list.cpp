/*
 * Prints the document's line records, from the shared record pointer on, until the end marker
 * hands control to the totals. A full page leaves for the print start and a new sheet instead.
 * Record pointer and running total live in the printing state, so the loop takes up at the next
 * record when it is entered again.
 */
#include "printing/position_list.h"

#include "einvoice/einvoice_output.h"
#include "flow/description_layout.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/settings_file.h"
#include "printing/entries.h"
#include "printing/printing_state.h"
#include "services/core/control.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr const char* kZeroAmount = "0.00";

// Ends a full page with the total so far and starts the next sheet.
void carryOver() {
  PrintingState& p = printing();
  // From page number 2 on the print start only takes a new sheet; below that it would start the
  // document afresh and zero the total and the record pointer.
  p.page_number += 1;
  p.page_lines = 1;
  printLine(dos(""));
  printLine(carryOverLine(p.carried_total));
  alert(3, dos("Es ist ein Übertrag nötig,|da die Daten nicht alle|auf Ihr Blatt passen!|Neues Blatt einlegen!"), 1,
        dos(" OK "));
  transferTo(printStart);
}

}  // namespace

std::string carryOverLine(double carried_total) {
  return std::string(13, ' ') + dos("Ü b e r t r a g") + std::string(35, ' ') + dos(" ") +
         amountColumn(shownAmount(formatAmount(carried_total, 2)));
}

std::string positionLine(const LineRecord& rec) {
  const std::string amount = formatAmount(parseNumber(rec.amount), 2);
  std::string line = rec.position + "   " + shownDescription(rec.description);
  if (amount != kZeroAmount) line += " " + amountColumn(shownAmount(amount));
  return line;
}

bool pageFull(std::int32_t page_lines, std::int32_t carry_over_setting) {
  // In 64 bits the + 1 cannot overflow at the largest setting. With a setting of 40 the first page
  // is full after 41 lines, a later one after 40.
  return static_cast<std::int64_t>(page_lines) == static_cast<std::int64_t>(carry_over_setting) + 1;
}

void runPositionList() {
  PrintingState& p = printing();
  const std::string file = documentFile();
  const bool kept = eInvoicingOn();
  for (;;) {
    const LineRecord rec = readLineRecord(file, p.record_pointer);
    if (kept && rec.position != kEndMarker) p.records.push_back(rec);
    if (rec.position == kDeletionMark) {
      ++p.record_pointer;
      continue;
    }
    if (rec.position == kEndMarker) transferTo(printTotals);
    // The amount as stored, already cut to cents when the line was entered.
    const double amount = parseNumber(rec.amount);
    // Pointer and total must move on before the page check, as carryOver does not return:
    // otherwise the next page would repeat this record and the carried total would lack its
    // amount.
    ++p.record_pointer;
    ++p.page_lines;
    printLine(positionLine(rec));
    p.carried_total += amount;
    if (pageFull(p.page_lines, settings().carryOverLines)) carryOver();
  }
}

}  // namespace orv

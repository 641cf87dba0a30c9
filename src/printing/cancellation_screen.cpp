// The e-invoice menu's "Rechnung stornieren": the number typed, the original
// shown with "Stornieren|ZURÜCK", the reason asked, the letterhead question,
// then the cancellation printed; it returns into the e-invoice menu.
#include "printing/cancellation.h"
#include "printing/entries.h"
#include "services/core/control.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/printer_alerts.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

// Input of nothing but blanks comes back as "", so it counts as a plain RETURN at both questions.
std::string trimmedInput() {
  std::string s = inputLine();
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void say437(int col, int row, const std::string& utf8) { sayAt(col, row, utf8AsCp437(utf8)); }

// Shows the register's values so that the user can recognise the invoice before confirming. A
// customer number below 1 is left out and the name stands alone.
void showOriginal(const IssuedInvoice& r) {
  say437(2, 7, "Rechnung " + r.number + " vom " + r.date);
  say437(2, 9, "Kunde:  " + (r.customer_number >= 1 ? std::to_string(r.customer_number) + "  " : "") + r.name);
  say437(10, 10, r.street);
  say437(10, 11, r.plz_ort);
  sayAt(2, 13,
        dos("Betrag: ") + shownAmount(formatAmount(static_cast<double>(r.gross) / 100.0, 2)) + dos(" ") +
            currencyLabel());
}

}  // namespace

void runCancelInvoiceScreen() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  printText(Target::Screen, padRight(dos(" Rechnung stornieren"), 80), false);
  setColors(15, 0);
  sayAt(2, 4, dos("Nummer der Rechnung (wie gedruckt, RETURN = zurück): "));
  // The keyboard gives code page 437, while the register's numbers are compared in UTF-8.
  const std::string number = cp437ToUtf8(trimmedInput());
  if (number.empty()) return;
  IssuedInvoice original;
  // planCancellation makes this check again. It is made here first because the original must be
  // known before it can be shown and confirmed.
  if (std::string why = cancellationRefusal(number, &original); !why.empty()) {
    alert(1, utf8AsCp437(why), 1, dos(" O K "));
    return;
  }
  showOriginal(original);
  // The answer is the button's place in the list: 1 is "Stornieren", and anything else leaves with
  // nothing changed.
  if (alert(2, dos("Soll diese Rechnung|storniert werden?"), 2, dos("Stornieren|ZURÜCK")) != 1) return;
  sayAt(2, 15, dos("Grund (RETURN = keiner): "));
  const std::string reason = cp437ToUtf8(trimmedInput());
  // "J A" is the second button, hence the comparison with 2.
  const bool letterhead =
      alert(2, dos("Soll der gespeicherte Briefkopf |ausgedruckt werden?"), 1, dos("NEIN|J A")) == 2;
  // Can still refuse after the earlier check passed, for instance when the e-invoice would lack
  // particulars.
  CancellationPlan plan = planCancellation(number, reason, letterhead);
  if (!plan.refusal.empty()) {
    alert(1, utf8AsCp437(plan.refusal), 1, dos(" O K "));
    return;
  }
  bool printed = true;
  // A failure inside issueCancellation lands in the second function, which just sets the flag; the
  // message follows once the handler has been left.
  withHandler([&] { issueCancellation(plan); }, [&] { printed = false; });
  if (!printed) {
    notReadyAlert();
    return;
  }
  // The new number exists only in the plan, since the user typed the original's.
  alert(1, dos("Stornorechnung ") + utf8AsCp437(plan.page.record.number) + dos("|ist gedruckt."), 1, dos(" O K "));
}

}  // namespace orv

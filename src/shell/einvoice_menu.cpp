// The e-invoice menu (main-menu key U, only while e-invoicing is on): the
// received e-invoices, cancelling an issued invoice and the books of issued
// invoices. Each choice is another subsystem's entry; it comes back here.
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"
#include "shell/entries.h"

namespace orv {
namespace {

struct EInvoiceMenuRow {
  char key;
  Utf8Literal text;
  void (*function)();
};

constexpr EInvoiceMenuRow kEInvoiceMenuRows[] = {
    {'1', "1 = Eingang (empfangene E-Rechnungen)", inboxScreen},
    {'2', "2 = Rechnung stornieren", cancelInvoiceScreen},
    {'3', "3 = Ausgangsbuch", outgoingBook},
    {'4', "4 = Umsatz je Monat", turnoverChart},
    {'5', "5 = DATEV-Export", datevExportScreen},
};

void drawEInvoiceMenu() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  printText(Target::Screen, padRight(dos(" E-Rechnungen"), 80), false);
  setColors(8, 0);
  drawBox(50, 62, 590, 260);
  setColors(15, 0);
  int row = 7;
  for (const auto& r : kEInvoiceMenuRows) sayAt(14, row++, dos(r.text));
  setColors(4, 0);
  sayAt(14, row + 1, dos("ESC = Hauptmenü"));
  setColors(15, 0);
}

}  // namespace

void runEInvoiceMenu() {
  for (;;) {
    drawEInvoiceMenu();
    for (;;) {
      InputEvent ev = waitEvent();
      if (ev.kind != InputEvent::Kind::Key) continue;
      if (ev.ch == 27) toMainMenuKeepingSettings();
      const EInvoiceMenuRow* chosen = nullptr;
      for (const auto& r : kEInvoiceMenuRows)
        if (ev.ch == static_cast<std::uint8_t>(r.key)) chosen = &r;
      if (!chosen) continue;
      chosen->function();
      break;
    }
  }
}

}  // namespace orv

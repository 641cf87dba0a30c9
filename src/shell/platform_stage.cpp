/*
 * Shows and changes the currency and e-invoicing, and offers to convert stored DM amounts to EUR.
 * platformStage collects the answers, and applyChoices writes the changed ones to the settings
 * file, has the run take them over and then makes the offer if the run went from DM to EUR.
 * offerEuroConversionAtStart reaches the same offer from the main menu. Both paths ask only while
 * the data folder carries no euro mark. setPlatformAccess has to come before the stage, which
 * takes the file path and the apply call from it.
 */
#include "shell/platform_stage.h"

#include "einvoice/einvoice_output.h"
#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/clock.h"
#include "services/dos/platform_conf_writer.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/screen_model.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/text_rules.h"
#include "shell/euro_conversion.h"

namespace orv {
namespace {

// Wired once at start; not state of a run (a restart keeps it).
PlatformAccess platform_access;
// Cleared by the first call that finds it set, whatever that call then decides, so returning to
// the menu does not ask again.
bool euro_offer_due = false;

// The new values are asked on the rows that show the old ones, so askChoice overwrites them.
constexpr int kCurrencyRow = 3, kEInvoiceRow = 4, kQuestionRow = 10;

// Eight lines from row 15 fill rows 15 to 22; showStage then puts the file path on row 24, so a
// longer list moves the path down.
constexpr Utf8Literal kHints[] = {
    "Die Währung und die E-Rechnungen gelten ab dem nächsten Hauptmenü",
    "und bei jedem weiteren Start (eine Angabe beim Aufruf, --currency",
    "oder --einvoice, geht dann für ihren Lauf vor).",
    "E-Rechnungen (EN 16931, ZUGFeRD) gibt es nur in EUR: jede gedruckte",
    "Rechnung auch als XML-Datei, mit dem PDF-Drucker im PDF.",
    "Beim Wechsel von DM auf EUR können die gespeicherten Beträge einmal",
    "umgerechnet werden (1 EUR = 1,95583 DM); die alten Dateien werden",
    "vorher in einen Sicherungsordner neben dem Laufwerk C kopiert.",
};

std::string dateToday() { return dateText(); }


std::string eInvoiceShown() {
  if (!eInvoicingOn()) return "aus";
  return "an (" + eInvoiceFolder() + ")";
}

void showStage() {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(dos(" Währung und E-Rechnungen"), 76));
  setColors(7, 0);
  sayAt(1, kCurrencyRow, dos("Bisherige Währung (DM oder EUR)............ = "));
  say(currencyLabel());
  sayAt(1, kEInvoiceRow, dos("Bisher E-Rechnungen (an oder aus).......... = "));
  // The label takes 46 columns, so the cut ends the value one column before the right edge. It is
  // made after the conversion to code page 437, where one byte is one character; cutting UTF-8
  // could split one.
  say(utf8AsCp437(eInvoiceShown()).substr(0, kCols - 47));
  setColors(8, 0);
  sayAt(1, 14, dos("Hinweise..."));
  int row = 15;
  for (Utf8Literal hint : kHints) sayAt(1, row++, dos(hint));
  sayAt(1, row + 1, dos("Gespeichert in: "));
  say(utf8AsCp437(platform_access.conf_path).substr(0, kCols - 17));
}

// Asks on `row` until one of the two numbers is typed.
int askChoice(int row, Utf8Literal prompt, int a, int b) {
  // Each round blanks the row first, which removes the old value or the refused answer. Another
  // number is asked again without a message.
  for (;;) {
    setColors(15, 0);
    printAt(1, row);
    say(std::string(kCols - 1, ' '));
    sayAt(1, row, dos(prompt));
    const int typed = inputInteger(true);
    if (typed == a || typed == b) return typed;
  }
}

void saySaved(const std::string& what) { writeToStderr({"orvantikus: ", what, "\n"}); }

// The conversion, with its backup, and what it did in an alert.
void convertNow(const std::string& fk) {
  try {
    const EuroConversion done = convertToEuro(fk, besideDriveC(), dateToday());
    saySaved("DM-Beträge in " + fk + " in EUR umgerechnet; die alten Dateien in " + done.backup);
    // Only the last part of the path is shown, to keep the alert short; standard error gets the
    // whole path. Without a slash, rfind gives npos, npos + 1 is 0 and the whole text stays.
    std::string folder = done.backup.substr(done.backup.rfind('/') + 1);
    alert(1,
          dos("Die Beträge sind in EUR umgerechnet|(") + std::to_string(done.files.size()) +
              dos(" Dateien). Die alten Dateien liegen|im Ordner ") + utf8AsCp437(folder) +
              dos("|neben dem Laufwerk C."),
          1, dos(" O K "));
  } catch (const Failure& f) {
    saySaved(std::string("Umrechnung in EUR nicht möglich: ") + f.what());
    alert(3, dos("Die Umrechnung in EUR ist nicht möglich:|") + utf8AsCp437(f.what()).substr(0, 60) +
                 dos("|Es wurde nichts als umgerechnet markiert."),
          1, dos(" O K "));
  }
}

// The one offer for a folder nobody decided about yet.
void offerConversion(const std::string& fk) {
  const int answer = alert(2,
                           dos("Die gespeicherten Beträge sind DM-Beträge:|offene Posten, gespeicherte Rechnungen und|"
                               "Angebote, die Mahngebühr. Jetzt in EUR|umrechnen (1 EUR = 1,95583 DM)? Die alten|"
                               "Dateien werden vorher gesichert."),
                           1, dos("Umrechnen|Beibehalten"));
  // Only the first button converts; any other answer keeps the amounts and marks the folder, which
  // stops later offers.
  if (answer == 1) return convertNow(fk);
  try {
    setEuroMark(fk, EuroMark::Kept, dateToday());
  } catch (const Failure& f) {
    saySaved(std::string("Die Wahl lässt sich nicht vermerken: ") + f.what());
  }
  // Shown even when the mark could not be written, since the amounts stay unchanged either way.
  alert(1, dos("Die DM-Beträge bleiben, wie sie sind, und|werden als EUR gezeigt. Umrechnen später:|"
               "orvantikus --convert-to-eur"),
        1, dos(" O K "));
}

void applyChoices(Currency chosen, bool einvoice) {
  PlatformKeys keys;
  // Only a changed value becomes a key. An e-invoice folder set by name thus survives answering 1
  // while e-invoicing is already on, where writing "on" would replace it.
  if (chosen != currency()) keys.push_back({"currency", chosen == Currency::EUR ? "EUR" : "DM"});
  if (einvoice != eInvoicingOn()) keys.push_back({"einvoice", einvoice ? "on" : "off"});
  if (keys.empty()) return;
  std::string error;
  if (!writePlatformKeys(platform_access.conf_path, keys, error)) {
    alert(3, dos("Die Einstellung lässt sich nicht speichern:|") + utf8AsCp437(error).substr(0, 60), 1, dos(" O K "));
    return;
  }
  // Taken before apply, which may already switch currency() to EUR; tested afterwards, the change
  // from DM would go unseen.
  const bool to_euro = chosen == Currency::EUR && currency() == Currency::DM;
  if (platform_access.apply) platform_access.apply();
  const std::string fk = dataFolderOfDriveC();
  if (to_euro && !fk.empty() && euroMark(fk) == EuroMark::None) offerConversion(fk);
}

}  // namespace

void setPlatformAccess(const PlatformAccess& access) { platform_access = access; }

void platformStage() {
  showStage();
  setColors(15, 0);
  sayAt(1, kQuestionRow, dos("...diese Daten ändern???  (1=JA 0=NEIN) = "));
  if (inputInteger(true) == 0) return;
  const int money = askChoice(kCurrencyRow, "Neue Währung (1=DM 2=EUR)................. = ", 1, 2);
  const Currency chosen = money == 2 ? Currency::EUR : Currency::DM;
  bool einvoice = askChoice(kEInvoiceRow, "Neue E-Rechnungen (1=AN 0=AUS)............ = ", 0, 1) == 1;
  // The answer is turned off here, before applyChoices compares it with the run. Going from EUR
  // with e-invoicing on to DM therefore writes both currency = DM and einvoice = off.
  if (einvoice && chosen != Currency::EUR) {
    alert(1, dos("E-Rechnungen gibt es nur in EUR:|sie bleiben ausgeschaltet."), 1, dos(" O K "));
    einvoice = false;
  }
  applyChoices(chosen, einvoice);
}

void setEuroOfferDue(bool due) { euro_offer_due = due; }

void offerEuroConversionAtStart() {
  if (!euro_offer_due) return;
  euro_offer_due = false;
  if (currency() != Currency::EUR) return;
  const std::string fk = dataFolderOfDriveC();
  if (fk.empty() || euroMark(fk) != EuroMark::None) return;
  // DM data are looked for before any mark is set. A folder without them is marked as begun in
  // EUR, so amounts stored later are not taken for DM and offered for conversion.
  if (holdsDmData(fk)) return offerConversion(fk);
  try {
    setEuroMark(fk, EuroMark::StartedInEur, dateToday());
  } catch (const Failure&) {
    // Unmarked, the question comes again at a later start; nothing is lost.
  }
}

}  // namespace orv

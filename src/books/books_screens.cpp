#include "books/entries.h"
#include "services/cp437.h"
#include "services/dialogs.h"

namespace orv {

void runOutgoingBook() { alert(1, dos("Das Ausgangsbuch|ist noch nicht verfügbar."), 1, dos(" O K ")); }
void runTurnoverChart() { alert(1, dos("Der Umsatz je Monat|ist noch nicht verfügbar."), 1, dos(" O K ")); }
void runDatevExportScreen() { alert(1, dos("Der DATEV-Export|ist noch nicht verfügbar."), 1, dos(" O K ")); }

}  // namespace orv

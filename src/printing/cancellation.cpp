#include "printing/entries.h"
#include "services/cp437.h"
#include "services/dialogs.h"

namespace orv {

void runCancelInvoiceScreen() { alert(1, dos("Das Stornieren|ist noch nicht verfügbar."), 1, dos(" O K ")); }

}  // namespace orv

#include "flow/flow.h"
#include "inbox/entries.h"
#include "services/cp437.h"
#include "services/dialogs.h"

namespace orv {

void runInboxScreen() { alert(1, dos("Der Eingang der E-Rechnungen|ist noch nicht verfügbar."), 1, dos(" O K ")); }

}  // namespace orv

#include "entry/flow.h"
#include "shell/menu_functions.h"

namespace orv {
// Built with the document start.
void startInvoice() {}
void startOffer() {}
void startLetter() {}
}  // namespace orv
namespace orv {
void documentStart() {}
}  // namespace orv

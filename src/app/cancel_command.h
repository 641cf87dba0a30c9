#pragma once
// orvantikus --cancel-invoice NUMBER [--reason TEXT]: the cancellation of an
// issued invoice printed on the run's printer, without keys.
#include "app/options.h"

namespace orv {

// With the drives set and locked, the printer, currency, e-invoicing and the
// clock started: prints it and says so in one line on standard output; the
// exit status (0 issued, 1 refused with nothing written, or not issued).
int runCancelInvoiceCommand(const Options& o);

}  // namespace orv

/*
 * Cancels one invoice from the command line in two stages. The settings are loaded and a plan is
 * made first; a Failure or a refusal there ends the run before anything is issued. Only then is
 * the plan carried out, and the record in its page supplies the numbers for the closing line.
 */
#include "app/cancel_command.h"

#include <algorithm>

#include "flow/settings_file.h"
#include "printing/cancellation.h"
#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/files.h"
#include "services/print/printer.h"

namespace orv {
namespace {

// The screen's alert lines as one line.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '|', ' ');
  return text;
}

}  // namespace

int runCancelInvoiceCommand(const Options& o) {
  CancellationPlan plan;
  try {
    // The carry-over lines and the dunning delay, as the main menu reads them.
    openFile(FileMode::Input, 1, kSettingsPath);
    loadSettings(1);
    closeFile(1);
    plan = planCancellation(o.cancel_invoice, o.cancel_reason, true);
  } catch (const Failure& f) {
    writeToStderr({"orvantikus: Stornieren nicht möglich: ", f.what(), "\n"});
    return 1;
  }
  // A refusal comes back as text in the plan and not as a Failure, so it needs its own test.
  if (!plan.refusal.empty()) {
    writeToStderr({"orvantikus: ", oneLine(plan.refusal), "\n"});
    return 1;
  }
  try {
    issueCancellation(plan);
  } catch (const Failure& f) {
    writeToStderr({"orvantikus: Stornorechnung nicht ausgegeben: ", f.what(), "\n"});
    return 1;
  }
  const IssuedInvoice& r = plan.page.record;
  writeToStdout({"Stornorechnung ", r.number, " zu Rechnung ", r.cancels, " vom ", r.cancels_date, " gedruckt\n"});
  return 0;
}

}  // namespace orv

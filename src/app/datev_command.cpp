/*
 * Turns the register's documents of a period into a DATEV file. The register is read, a batch is
 * made from it and the batch is rendered to bytes, and each stage can end the run with its own
 * message. The output file is touched only in the last stage, so a refused batch leaves an
 * existing file as it was.
 */
#include "app/datev_command.h"

#include "books/datev_export.h"
#include "books/period.h"
#include "flow/invoice_register.h"
#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/atomic_file.h"
#include "services/dos/clock.h"

namespace orv {

int runDatevExportCommand(const Options& o, const PlatformSettings& conf) {
  if (!conf.error.empty()) {
    writeToStderr({"orvantikus: ", conf.error, "\n"});
    return 2;
  }
  BookPeriod period;
  // Both texts have passed parseOptions, which checks their form and their order.
  datesPeriod(o.export_from, o.export_to, period);
  std::vector<IssuedInvoice> issued;
  try {
    issued = readRegister();
  } catch (const Failure& f) {
    writeToStderr({"orvantikus: DATEV-Export: Das Rechnungsregister lässt sich nicht lesen: ", f.what(), "\n"});
    return 1;
  }
  const DatevSettings settings = datevSettingsFrom(conf.values);
  const DatevBatch batch = datevBatch(issued, period, settings, o.export_empty_ok);
  if (!batch.refusal.empty()) {
    writeToStderr({"orvantikus: DATEV-Export: ", batch.refusal, "\n"});
    return 1;
  }
  // Set by datevFile; a count above zero is added to the closing message.
  int replaced = 0;
  const std::string bytes = datevFile(batch, period, settings, clockNow(), replaced);
  try {
    writeFileAtomically(o.export_out, bytes);
  } catch (const Failure& f) {
    writeToStderr({"orvantikus: DATEV-Export: ", f.what(), "\n"});
    return 1;
  }
  std::string said = "DATEV-Export: " + bookingsText(batch.bookings.size()) + " vom " + period.from_text +
                     " bis " + period.to_text + " in " + o.export_out + " geschrieben";
  if (replaced) said += "; " + std::to_string(replaced) + " Zeichen ohne Windows-1252 als \"?\"";
  writeToStdout({said, "\n"});
  return 0;
}

}  // namespace orv

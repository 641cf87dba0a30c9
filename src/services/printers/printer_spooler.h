#pragma once
// The system print spooler as printer kind (lp, lp:QUEUE): each print job is
// handed to `lp` as UTF-8 text when the job ends.
#include <memory>
#include <string>
#include <vector>

#include "services/devices.h"

namespace orv {

// A queue name that can be handed to lp as it stands: not empty, no leading
// "-", only letters, digits and "_-.@/+:".
bool validQueueName(const std::string& queue);

// The full path of an executable `name` in a folder of $PATH; "" when none.
std::string findOnPath(const std::string& name);

// Runs the program at `path` with `args` (args[0] is its name) without a
// shell, `input` on its standard input, its output discarded. Gives true when
// it ran and exited with status 0.
bool runWithInput(const std::string& path, const std::vector<std::string>& args,
                  const std::string& input);

// The printer for "lp" (queue "") and "lp:QUEUE". A job's text is collected
// and goes to `lp [-d QUEUE] -t TITLE` when the job ends, a form feed between
// sheets. Not ready while lp is not on PATH, while `lpstat -p QUEUE` (where
// lpstat is on PATH) denies the queue, or while an earlier job lp refused is
// still refused: that job goes to lp again before the next one begins.
std::unique_ptr<PrinterDevice> makeSpoolerPrinter(const std::string& queue);

}  // namespace orv

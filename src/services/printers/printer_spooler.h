#pragma once
// The system print spooler as printer kind (lp, lp:QUEUE, lp-text,
// lp-text:QUEUE): each print job is handed to `lp` when the job ends, as the
// PDF the pdf: printer writes or as UTF-8 text.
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
bool runWithInput(const std::string& path, const std::vector<std::string>& args, const std::string& input);
// The same, with the program's standard output and error in `output` (the
// first 64 KiB); c_locale runs it with LC_ALL=C so that its words can be read.
// A program that has not ended after spoolerTimeoutSeconds() is killed (with
// what it started) and counts as failed, `output` then naming the limit.
bool runCapturing(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                  std::string& output, bool c_locale);

// How long lp and lpstat may take: $ORV_LP_TIMEOUT seconds (1 to 3600), else 30.
int spoolerTimeoutSeconds();

// The printer for "lp" (queue "") and "lp:QUEUE" (pdf: `lp -o
// document-format=application/pdf`, the job as the pdf: printer draws it) and
// for "lp-text[:QUEUE]" (UTF-8 text, a form feed between sheets); each job goes
// to `lp [-d QUEUE] -t TITLE` when it ends. Not ready while lp is not on PATH,
// while `lpstat -r` says the spooler is not running, while `lpstat -p QUEUE`
// denies the queue, or while an earlier job lp refused is still refused: that
// job goes to lp again before the next one begins. Each cause is one line on
// standard error.
std::unique_ptr<PrinterDevice> makeSpoolerPrinter(const std::string& queue, bool pdf = true);

}  // namespace orv

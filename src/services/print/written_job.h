#pragma once
// Where the first print job of a run was written (the PDF or text file, and
// its e-invoice), said once on standard error and kept for the Info alert.
#include <string>
#include <vector>

namespace orv {

// The print service's note of a job that ended: the host files it went into,
// its own first (none for a printer that writes no file).
void noteJobEnded(const std::vector<std::string>& files);

struct WrittenJob {
  std::string file, einvoice;  // host paths; "" while none
};
const WrittenJob& firstWrittenJob();

}  // namespace orv

#pragma once
// Where the first print job of a run was written (the PDF or text file, and
// its e-invoice), said once on standard error and kept for the Info alert.
#include <string>

namespace orv {

// The folder and file ending of the jobs of a printer that writes files
// ("" for one that writes none); set at start.
void setJobFiles(const std::string& folder, const std::string& ending);
// The print service's notes: the e-invoice folder of the current job, and
// the end of a job with its file name ("" when none was written).
void noteJobXmlFolder(const std::string& xml_dir);
void noteJobEnded(const std::string& job_name);

struct WrittenJob {
  std::string file, einvoice;  // host paths; "" while none
};
const WrittenJob& firstWrittenJob();

}  // namespace orv

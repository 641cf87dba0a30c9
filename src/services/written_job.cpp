/*
 * Keeps in one static state where the first job with a file name went. setJobFiles must have set a
 * folder before; noteJobXmlFolder comes before noteJobEnded, which builds the paths, reports them
 * and ignores later jobs.
 */
#include "services/written_job.h"

#include <sys/stat.h>

#include "services/messages.h"

namespace orv {
namespace {

// Of the run, not of a restart of the program.
struct WrittenJobState {
  std::string folder, ending, xml_dir;
  WrittenJob first;
} wj;

}  // namespace

void setJobFiles(const std::string& folder, const std::string& ending) {
  wj.folder = folder;
  wj.ending = ending;
}

void noteJobXmlFolder(const std::string& xml_dir) { wj.xml_dir = xml_dir; }

void noteJobEnded(const std::string& job_name) {
  // Taken and cleared before the early return, so that the folder of one job does not carry over
  // to the next.
  const std::string xml_dir = std::move(wj.xml_dir);
  wj.xml_dir.clear();
  if (job_name.empty() || wj.folder.empty() || !wj.first.file.empty()) return;
  wj.first.file = wj.folder + "/" + job_name + wj.ending;
  struct stat st {};
  const std::string xml = xml_dir + "/" + job_name + ".xml";
  if (!xml_dir.empty() && ::stat(xml.c_str(), &st) == 0) wj.first.einvoice = xml;
  if (wj.first.einvoice.empty())
    writeToStderr({"orvantikus: Der Druck steht in ", wj.first.file, "\n"});
  else
    writeToStderr({"orvantikus: Der Druck steht in ", wj.first.file, ", die E-Rechnung in ", wj.first.einvoice, "\n"});
}

const WrittenJob& firstWrittenJob() { return wj.first; }

}  // namespace orv

#include "services/print/written_job.h"

#include <cstdlib>

#include "services/core/messages.h"

namespace orv {
namespace {

// Of the run, not of a restart of the program.
struct WrittenJobState {
  WrittenJob first;
} wj;

// The path as the user can find it from anywhere.
std::string absolute(const std::string& path) {
  char* full = ::realpath(path.c_str(), nullptr);
  std::string out = full ? full : path;
  std::free(full);
  return out;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void noteJobEnded(const std::vector<std::string>& files) {
  if (files.empty() || !wj.first.file.empty()) return;
  wj.first.file = absolute(files.front());
  for (std::size_t i = 1; i < files.size(); ++i)
    if (endsWith(files[i], ".xml")) wj.first.einvoice = absolute(files[i]);
  if (wj.first.einvoice.empty())
    writeToStderr({"orvantikus: Der Druck steht in ", wj.first.file, "\n"});
  else
    writeToStderr({"orvantikus: Der Druck steht in ", wj.first.file, ", die E-Rechnung in ", wj.first.einvoice, "\n"});
}

const WrittenJob& firstWrittenJob() { return wj.first; }

}  // namespace orv

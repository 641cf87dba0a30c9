#pragma once
// The inbox from the command line: --receive FILE..., --show-einvoice FILE
// [--bt], and the inbox's part of --verify-journal.
#include <string>
#include <vector>

namespace orv {

// One German line per file; 0 when each was taken or already there, 1 when
// one was refused.
int runReceive(const std::vector<std::string>& files, const std::string& inbox);
// The invoice (a file, or a name stored in the inbox) as text or, with
// `terms`, as its business terms; 0 without findings, 1 with, 2 when it is
// no e-invoice or cannot be read.
int runShowEInvoice(const std::string& file, bool terms, const std::string& inbox);
// A file named without a folder that the inbox holds is the stored one.
std::string receivedPath(const std::string& file, const std::string& inbox);

}  // namespace orv

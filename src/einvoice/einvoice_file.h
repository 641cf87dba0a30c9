#pragma once
// Writing an e-invoice file beside the print jobs.
#include <string>

namespace orv {

// The hidden temporaries of writeNewFile begin so, then the writer's process id.
inline constexpr const char* kEInvoiceTempPrefix = ".einvoice-";

// Writes `bytes` under a hidden temporary name in `dir` (locked while it is
// written), flushes it and gives it the name `name` only when complete, then
// flushes the folder. Never replaces a file: false, with errno (EEXIST when the
// name is taken), and nothing left behind when a step fails.
bool writeNewFile(const std::string& dir, const std::string& name, const std::string& bytes);

}  // namespace orv

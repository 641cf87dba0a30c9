#pragma once
// Writing an e-invoice file beside the print jobs.
#include <string>

namespace orv {

// Writes `bytes` under a hidden temporary name in `dir`, flushes it and gives
// it the name `name` only when complete. Never replaces a file: false (and
// nothing left behind) when the name is taken or a step fails.
bool writeNewFile(const std::string& dir, const std::string& name, const std::string& bytes);

}  // namespace orv

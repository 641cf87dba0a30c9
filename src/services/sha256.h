#pragma once
// SHA-256 of a byte string, as 64 lower-case hexadecimal digits.
#include <string>

namespace orv {
std::string sha256Hex(const std::string& bytes);
}

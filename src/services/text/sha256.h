#pragma once
// SHA-256 of a byte string, as 64 lower-case hexadecimal digits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orv {

std::string sha256Hex(const std::string& bytes);

// The same for bytes that come in parts (a file read in blocks): constant memory.
class Sha256 {
 public:
  Sha256();
  void add(const char* data, std::size_t n);
  // The digest of everything added; the object is used up.
  std::string hex();

 private:
  std::array<std::uint32_t, 8> h_;
  unsigned char block_[64] = {};
  std::size_t pending_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace orv

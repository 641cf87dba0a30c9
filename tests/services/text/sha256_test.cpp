/*
 * Checks SHA-256 against known digests, then checks that feeding the same bytes piece by piece
 * gives the one-call result.
 */
#include "services/text/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room in the first block for the padding byte and the 8-byte length, so
  // a second block is needed.
  EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Bytes added in parts of every size around the 64-byte block give the digest of the whole.
TEST(Sha256, InParts) {
  std::string bytes;
  // Steps of 7 modulo 256 pass through every byte value, zero and those above 127 included.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  // With 55 or 119 bytes the padding just fits; one byte more needs another block. Length 0 takes
  // the digest without any add.
  for (std::size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 300u})
    for (std::size_t part : {1u, 3u, 63u, 64u, 65u, 200u}) {
      const std::string whole = bytes.substr(0, length);
      Sha256 sum;
      for (std::size_t at = 0; at < whole.size(); at += part)
        sum.add(whole.data() + at, std::min(part, whole.size() - at));
      EXPECT_EQ(sum.hex(), sha256Hex(whole)) << length << " in parts of " << part;
    }
}

}  // namespace
}  // namespace orv

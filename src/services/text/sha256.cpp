/*
 * Computes SHA-256 incrementally: add hashes full 64-byte blocks at once and keeps the remainder
 * in block_, and hex pads that remainder, hashes it and prints the state. Both go through blocks,
 * which picks the processor's SHA instructions or the portable block routine; the two must give
 * the same state for the same input. sha256Hex runs the whole sequence for a single string.
 */
#include "services/text/sha256.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace orv {
namespace {

// One constant per round, in round order; the instruction path loads them four at a time, so they
// must stay contiguous.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1..31, since a shift by 32 would be undefined.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void block(std::array<std::uint32_t, 8>& h, const unsigned char* p) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{p[4 * i]} << 24) | (std::uint32_t{p[4 * i + 1]} << 16) | (std::uint32_t{p[4 * i + 2]} << 8) |
           std::uint32_t{p[4 * i + 3]};
  // Each further word mixes four earlier ones: w[16] comes from w[0], w[1], w[9] and w[14].
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto v = h;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
    std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
    std::uint32_t t1 = v[7] + s1 + ch + kRound[static_cast<std::size_t>(i)] + w[i];
    std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
    std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    std::uint32_t t2 = s0 + maj;
    // The right side is built completely from the old v before the assignment, so the shift by one
    // place needs no temporaries.
    v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
  }
  for (int i = 0; i < 8; ++i) h[static_cast<std::size_t>(i)] += v[static_cast<std::size_t>(i)];
}

#if defined(__x86_64__)
// The processor's SHA instructions, where it has them: a megabyte of e-invoice
// XML in well under a millisecond instead of several.
__attribute__((target("sha,sse4.1"))) void blocksWithShaInstructions(std::array<std::uint32_t, 8>& h,
                                                                     const unsigned char* p, std::size_t count) {
  // Reverses the bytes within each 32-bit word: the message is big-endian, the loads are
  // little-endian.
  const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0])), 0xB1);     // CDAB
  __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4])), 0x1B);  // EFGH
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);                                                    // ABEF
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);                                                         // CDGH
  for (; count > 0; --count, p += 64) {
    const __m128i abef = state0, cdgh = state1;
    __m128i w[4];
    for (int i = 0; i < 16; ++i) {
      // w is a ring of the last four message vectors; from i = 4 on, m still holds the words 16
      // places back and is overwritten with the new ones.
      __m128i& m = w[i % 4];
      if (i < 4)
        m = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), swap);
      else
        m = _mm_sha256msg2_epu32(
            _mm_add_epi32(_mm_sha256msg1_epu32(m, w[(i + 1) % 4]), _mm_alignr_epi8(w[(i + 3) % 4], w[(i + 2) % 4], 4)),
            w[(i + 3) % 4]);
      __m128i wk = _mm_add_epi32(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
      // Two rounds per instruction, using the low two words of wk. The result is the new ABEF and
      // the old ABEF serves as CDGH, so the two variables swap roles here and swap back in the
      // next line.
      state1 = _mm_sha256rnds2_epu32(state1, state0, wk);
      state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(wk, 0x0E));
    }
    state0 = _mm_add_epi32(state0, abef);
    state1 = _mm_add_epi32(state1, cdgh);
  }
  tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
  state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), state1);
}
#endif

#if defined(__x86_64__)
// CPUID itself: every compiler of ours has it, not every one knows the "sha"
// name of __builtin_cpu_supports.
bool shaInstructionsPresent() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // SSE4.1 is tested as well because the blends need it, not only the SHA extensions.
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1)) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & (1u << 29)) != 0;  // SHA extensions
}
#endif

void blocks(std::array<std::uint32_t, 8>& h, const unsigned char* p, std::size_t count) {
#if defined(__x86_64__)
  // Asked once per process; later calls reuse the answer.
  static const bool sha_instructions = shaInstructionsPresent();
  if (sha_instructions) return blocksWithShaInstructions(h, p, count);
#endif
  for (std::size_t i = 0; i < count; ++i) block(h, p + 64 * i);
}

}  // namespace

Sha256::Sha256() : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::add(const char* data, std::size_t n) {
  auto p = reinterpret_cast<const unsigned char*>(data);
  length_ += n;
  if (pending_ > 0) {
    // Tops up the waiting block first. After 100 bytes 36 are pending; adding 30 takes 28 to
    // complete the block and leaves 2.
    const std::size_t take = std::min(n, sizeof block_ - pending_);
    std::memcpy(block_ + pending_, p, take);
    pending_ += take, p += take, n -= take;
    // Without this return the code below would set pending_ to 0 and lose the bytes just stored.
    if (pending_ < sizeof block_) return;
    blocks(h_, block_, 1);
    pending_ = 0;
  }
  blocks(h_, p, n / 64);
  p += n / 64 * 64, n %= 64;
  // Fewer than 64 bytes remain here, so pending_ stays below 64 between calls and hex has room for
  // its marker byte.
  std::memcpy(block_, p, n);
  pending_ = n;
}

std::string Sha256::hex() {
  const std::uint64_t bits = length_ * 8;
  unsigned char tail[128] = {};
  std::memcpy(tail, block_, pending_);
  tail[pending_] = 0x80;
  // The marker and the 8-byte length must fit behind the data: 55 pending bytes just fill one
  // block, 56 need a second.
  const std::size_t size = pending_ < 56 ? 64 : 128;
  // The bit length goes big-endian into the last 8 bytes.
  for (int k = 0; k < 8; ++k)
    tail[size - 1 - static_cast<std::size_t>(k)] = static_cast<unsigned char>(bits >> (8 * k));
  // This changes h_ while pending_ and length_ stay, so a second hex call would give a different
  // text.
  blocks(h_, tail, size / 64);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Highest four bits first, leading zeros kept: eight digits per word.
  for (std::uint32_t word : h_)
    for (int k = 28; k >= 0; k -= 4) out += hex[(word >> k) & 0xF];
  return out;
}

std::string sha256Hex(const std::string& bytes) {
  Sha256 sum;
  sum.add(bytes.data(), bytes.size());
  return sum.hex();
}

}  // namespace orv

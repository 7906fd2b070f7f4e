#include "Grundlage/hashing/twin_sha256.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define ORTVAL_SHA_EXTENSIONS 1
#endif

namespace grundlage::hashing {
namespace {

using State = std::array<std::uint32_t, 8>;

constexpr State initial_state = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

#ifdef ORTVAL_SHA_EXTENSIONS
alignas(16) constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#define ORTVAL_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// The rounds instruction wants the state as the word pairs ABEF and CDGH.
struct Lanes {
  __m128i abef, cdgh;
};

ORTVAL_SHA_TARGET Lanes load_lanes(const State& h) {
  __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0])), 0xB1);
  __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4])), 0x1B);
  return {_mm_alignr_epi8(dcba, hgfe, 8), _mm_blend_epi16(hgfe, dcba, 0xF0)};
}

ORTVAL_SHA_TARGET void store_lanes(const Lanes& l, State& h) {
  __m128i feba = _mm_shuffle_epi32(l.abef, 0x1B);
  __m128i dchg = _mm_shuffle_epi32(l.cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(dchg, feba, 8));
}

// Advances both states through the same chunks: the message schedule is computed once, and the two
// independent round chains hide each other's latency.
ORTVAL_SHA_TARGET void compress_pair(State& first, State& second, const std::uint8_t* data,
                                     std::size_t chunks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  Lanes a = load_lanes(first), b = load_lanes(second);
  for (; chunks != 0; --chunks, data += 64) {
    const Lanes a0 = a, b0 = b;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byte_swap);
    for (int group = 0; group < 16; ++group) {
      __m128i m = _mm_add_epi32(
          w[group & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(&round_constants[4 * group])));
      a.cdgh = _mm_sha256rnds2_epu32(a.cdgh, a.abef, m);
      b.cdgh = _mm_sha256rnds2_epu32(b.cdgh, b.abef, m);
      m = _mm_shuffle_epi32(m, 0x0E);
      a.abef = _mm_sha256rnds2_epu32(a.abef, a.cdgh, m);
      b.abef = _mm_sha256rnds2_epu32(b.abef, b.cdgh, m);
      if (group < 12) {
        __m128i x = _mm_sha256msg1_epu32(w[group & 3], w[(group + 1) & 3]);
        x = _mm_add_epi32(x, _mm_alignr_epi8(w[(group + 3) & 3], w[(group + 2) & 3], 4));
        w[group & 3] = _mm_sha256msg2_epu32(x, w[(group + 3) & 3]);
      }
    }
    a = {_mm_add_epi32(a.abef, a0.abef), _mm_add_epi32(a.cdgh, a0.cdgh)};
    b = {_mm_add_epi32(b.abef, b0.abef), _mm_add_epi32(b.cdgh, b0.cdgh)};
  }
  store_lanes(a, first);
  store_lanes(b, second);
}

void compress_one(State& h, const std::uint8_t* data, std::size_t chunks) {
  State unused = initial_state;
  compress_pair(h, unused, data, chunks);
}

bool has_sha_extensions() {
  // The processor does not change while the program runs: asked once.
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool sse = (c & bit_SSE4_1) && (c & bit_SSSE3);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return sse && (b & bit_SHA) != 0;
  }();
  return has;
}
#else
bool has_sha_extensions() {
  return false;
}
void compress_pair(State&, State&, const std::uint8_t*, std::size_t) {}
void compress_one(State&, const std::uint8_t*, std::size_t) {}
#endif

// Pads the last `tail_bytes` (< 64) of a message of `total` bytes and returns the digest.
Digest finish_state(State h, const std::uint8_t* tail, std::size_t tail_bytes, std::uint64_t total) {
  std::uint8_t last[128] = {};
  std::memcpy(last, tail, tail_bytes);
  last[tail_bytes] = 0x80;
  const std::size_t length = tail_bytes + 9 <= 64 ? 64 : 128;
  const std::uint64_t bits = total * 8;
  for (int i = 0; i < 8; ++i) last[length - 1 - i] = std::uint8_t(bits >> (8 * i));
  compress_one(h, last, length / 64);
  Digest d{};
  for (std::size_t i = 0; i < 8; ++i)
    for (std::size_t j = 0; j < 4; ++j) d[4 * i + j] = std::uint8_t(h[i] >> (24 - 8 * j));
  return d;
}

const std::uint8_t* bytes_of(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

}  // namespace

TwinSha256::TwinSha256(bool allow_extensions)
    : extensions_(allow_extensions && has_sha_extensions()), state_(initial_state) {}

void TwinSha256::absorb(std::string_view& piece) {
  std::size_t take = std::min(piece.size(), pending_.size() - pending_bytes_);
  std::memcpy(pending_.data() + pending_bytes_, piece.data(), take);
  pending_bytes_ += take;
  piece.remove_prefix(take);
  if (pending_bytes_ == pending_.size()) {
    compress_one(state_, pending_.data(), 1);
    pending_bytes_ = 0;
  }
}

Digest TwinSha256::update(std::string_view piece) {
  if (!extensions_) {
    running_.update(piece);
    return sha256(piece);
  }
  total_bytes_ += piece.size();
  State alone = initial_state;
  const std::size_t chunks = piece.size() / 64;
  const std::size_t tail = piece.size() % 64;
  if (pending_bytes_ == 0) {
    // Both hashes see the piece's chunks at the same offsets: one pass for the two.
    compress_pair(state_, alone, bytes_of(piece), chunks);
    std::memcpy(pending_.data(), piece.data() + 64 * chunks, tail);
    pending_bytes_ = tail;
  } else {
    compress_one(alone, bytes_of(piece), chunks);
    std::string_view rest = piece;
    absorb(rest);
    const std::size_t rest_chunks = rest.size() / 64;
    compress_one(state_, bytes_of(rest), rest_chunks);
    rest.remove_prefix(64 * rest_chunks);
    absorb(rest);
  }
  return finish_state(alone, bytes_of(piece) + 64 * chunks, tail, piece.size());
}

Digest TwinSha256::finish() {
  if (!extensions_) return running_.finish();
  Digest d = finish_state(state_, pending_.data(), pending_bytes_, total_bytes_);
  state_ = initial_state;
  pending_bytes_ = 0;
  total_bytes_ = 0;
  return d;
}

}  // namespace grundlage::hashing

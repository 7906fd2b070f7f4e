/*
 * Finds where a run of ordinary string bytes or of whitespace ends, testing whole blocks of bytes
 * at once where it can. The wide loops take only full blocks and hand the remainder to a narrower
 * one, so no load reaches past end. The preferred path sits in one process-wide atomic that starts
 * as the fastest the processor supports. The two run_end functions do not consult it: they run the
 * path they are given.
 */
#include "Grundlage/json/scan.hpp"

#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace grundlage::json {

namespace {

inline bool string_special(unsigned char c) {
  return c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
}
inline bool whitespace(unsigned char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// True when one of the 8 bytes is a quote, a backslash, below 0x20 or at least 0x80.
inline bool special8(std::uint64_t x) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t high = 0x8080808080808080ull;
  // XOR turns a matching byte into zero, and subtracting one from zero sets its top bit: 0x22 ^
  // 0x22 = 0, then 0 - 1 = 0xFF.
  std::uint64_t quote = x ^ (ones * '"');
  std::uint64_t slash = x ^ (ones * '\\');
  // 0x1F - 0x20 wraps to 0xFF, while 0x7F - 0x20 = 0x5F keeps the top bit clear. A borrow can
  // spill into the next byte, but only once some byte is special, so the yes or no is exact though
  // the position is not.
  std::uint64_t t = ((quote - ones) & ~quote) | ((slash - ones) & ~slash) | (x - ones * 0x20) | x;
  return (t & high) != 0;
}

const char* string_plain(const char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    // The word test does not say which byte matched; the byte loop below finds it.
    if (special8(x)) break;
    p += 8;
  }
  while (p < end && !string_special(static_cast<unsigned char>(*p))) ++p;
  return p;
}

const char* whitespace_plain(const char* p, const char* end) {
  while (p < end && whitespace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

#if defined(__x86_64__)

// Bytes below 0x20 or at least 0x80: as signed bytes, those below 0x20 (the high ones are negative).
inline __m128i special16(__m128i x) {
  __m128i quote = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
  __m128i slash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
  __m128i low = _mm_cmplt_epi8(x, _mm_set1_epi8(0x20));
  return _mm_or_si128(_mm_or_si128(quote, slash), low);
}

const char* string_sse2(const char* p, const char* end) {
  while (end - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(special16(x)));
    // Bit i of the mask stands for byte i, so m = 0b1000 gives p + 3. The test for zero must come
    // first, as __builtin_ctz(0) is undefined.
    if (m) return p + __builtin_ctz(m);
    p += 16;
  }
  return string_plain(p, end);
}

inline __m128i blank16(__m128i x) {
  __m128i sp = _mm_cmpeq_epi8(x, _mm_set1_epi8(' '));
  __m128i nl = _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'));
  __m128i cr = _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'));
  __m128i tab = _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'));
  return _mm_or_si128(_mm_or_si128(sp, nl), _mm_or_si128(cr, tab));
}

const char* whitespace_sse2(const char* p, const char* end) {
  while (end - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Only 16 bits come from the block. Without the 0xFFFF mask, inverting an all-blank block
    // would leave the upper bits set and end the run at p + 16.
    unsigned m = ~static_cast<unsigned>(_mm_movemask_epi8(blank16(x))) & 0xFFFFu;
    if (m) return p + __builtin_ctz(m);
    p += 16;
  }
  return whitespace_plain(p, end);
}

// The attribute allows AVX2 instructions in this function alone, so it may run only where
// has_avx2() holds.
__attribute__((target("avx2"))) const char* string_avx2(const char* p, const char* end) {
  const __m256i quote = _mm256_set1_epi8('"'), slash = _mm256_set1_epi8('\\'), low = _mm256_set1_epi8(0x20);
  while (end - p >= 32) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i s = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, quote), _mm256_cmpeq_epi8(x, slash)),
                                _mm256_cmpgt_epi8(low, x));
    unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(s));
    if (m) return p + __builtin_ctz(m);
    p += 32;
  }
  // With 61 ordinary bytes the steps are 32, 16, 8 and then 5 single ones.
  return string_sse2(p, end);
}

__attribute__((target("avx2"))) const char* whitespace_avx2(const char* p, const char* end) {
  while (end - p >= 32) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i b = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')),
                                                _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\n'))),
                                _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\r')),
                                                _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\t'))));
    // All 32 bits belong to the block here, so the inversion needs no mask.
    unsigned m = ~static_cast<unsigned>(_mm256_movemask_epi8(b));
    if (m) return p + __builtin_ctz(m);
    p += 32;
  }
  return whitespace_sse2(p, end);
}

constexpr ScanPath with_avx2[] = {ScanPath::plain, ScanPath::sse2, ScanPath::avx2};
constexpr ScanPath without_avx2[] = {ScanPath::plain, ScanPath::sse2};

bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

ScanPath best() {
  return has_avx2() ? ScanPath::avx2 : ScanPath::sse2;
}

#else

constexpr ScanPath only_plain[] = {ScanPath::plain};
ScanPath best() {
  return ScanPath::plain;
}

#endif

// Being a local static, it is initialised on first use, even from another static's initialiser.
std::atomic<ScanPath>& chosen() {
  static std::atomic<ScanPath> path{best()};
  return path;
}

}  // namespace

std::span<const ScanPath> scan_paths() {
#if defined(__x86_64__)
  if (has_avx2()) return with_avx2;
  return without_avx2;
#else
  return only_plain;
#endif
}

ScanPath scan_path() {
  // Relaxed order is enough: the value guards no other data, and every path gives the same result.
  return chosen().load(std::memory_order_relaxed);
}

// A path this processor cannot run is ignored, and the current choice stays.
void use_scan_path(ScanPath path) {
  for (ScanPath p : scan_paths())
    if (p == path) chosen().store(path, std::memory_order_relaxed);
}

const char* scan_path_name(ScanPath path) {
  switch (path) {
    case ScanPath::plain:
      return "plain";
    case ScanPath::sse2:
      return "sse2";
    case ScanPath::avx2:
      return "avx2";
  }
  return "plain";
}

// The path is not checked against the processor, so it must be one that scan_paths() lists. An
// empty range returns end.
const char* string_run_end(ScanPath path, const char* p, const char* end) {
#if defined(__x86_64__)
  switch (path) {
    case ScanPath::avx2:
      return string_avx2(p, end);
    case ScanPath::sse2:
      return string_sse2(p, end);
    case ScanPath::plain:
      break;
  }
#endif
  (void)path;
  return string_plain(p, end);
}

const char* whitespace_run_end(ScanPath path, const char* p, const char* end) {
#if defined(__x86_64__)
  switch (path) {
    case ScanPath::avx2:
      return whitespace_avx2(p, end);
    case ScanPath::sse2:
      return whitespace_sse2(p, end);
    case ScanPath::plain:
      break;
  }
#endif
  (void)path;
  return whitespace_plain(p, end);
}

}  // namespace grundlage::json

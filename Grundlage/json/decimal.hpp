#pragma once
// The usual number of a document, a plain decimal such as -12.345, read where the reader stands: inline, so
// that the reader's position stays in a register between fields. Everything else is the reader's own.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace grundlage::json::decimal {

inline constexpr double pow10_f64[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t pow10_u64[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The first n (0 to 8) bytes of x, ASCII digits, as a number. The first digit is the lowest byte: shifted to
// the top, the bytes below read as leading zeros (two shifts, so that n = 0 needs no branch). Pairs, then
// fours, then all eight.
[[gnu::always_inline]] inline std::uint64_t leading_digits(std::uint64_t x, int n) {
  int shift = 32 - 4 * n;
  x = ((x & 0x0F0F0F0F0F0F0F0Full) << shift) << shift;
  x = (x * 2561) >> 8;
  x = ((x & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  return ((x & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// The n digits (at most 8) at q as a number; the eight bytes at q must be there.
[[gnu::always_inline]] inline std::uint64_t digits_at(const char* q, int n) {
  std::uint64_t x;
  std::memcpy(&x, q, 8);
  return leading_digits(x, n);
}

// The digits that begin the eight bytes at q: how many (0 to 8), with their value in v. No branch depends on
// the count, which varies from number to number.
[[gnu::always_inline]] inline int digit_run(const char* q, std::uint64_t& v) {
  std::uint64_t x;
  std::memcpy(&x, q, 8);
  // Per byte, nonzero unless an ASCII digit. A carry from a byte above '9' + 6 spoils only the bytes after
  // it, which lie beyond the first byte that is no digit.
  std::uint64_t other = ((x & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull) |
                        (((x + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull);
  int n = other ? std::countr_zero(other) >> 3 : 8;
  v = leading_digits(x, n);
  return n;
}

// An integer token without sign of up to seven digits at q, read from one load of the eight bytes there:
// its length, with its value in m; 0 when it needs the full grammar (no digit, a leading zero, eight
// digits or more, a fraction or an exponent after it).
[[gnu::always_inline]] inline int short_integer(const char* q, std::uint64_t& m) {
  int n = digit_run(q, m);
  bool refused =
      (n == 0) | (n == 8) | ((*q == '0') & (n > 1)) | (q[n & 7] == '.') | ((q[n & 7] | 0x20) == 'e');
  return refused ? 0 : n;
}

#if defined(__x86_64__)
// The bytes window_f64 may read at q: the 16 it looks at, and the eight a part of at most eight digits that
// begins among them takes.
inline constexpr std::ptrdiff_t window_size = 24;

// A plain decimal that ends within the 16 bytes at q, followed there by a comma, a closing bracket, a blank
// or a control byte: its length, with the value in out; 0 when it is longer or needs the full grammar. The
// length is the position of that byte, found from the one load by the shortest way, so that the next read
// waits for little more than the load; the checks that the bytes before it make the token run beside it.
[[gnu::always_inline]] inline int window_f64(const char* q, double& out) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
  // ']' and '}' differ in bit 5 only; below 0x21 as a signed byte are the blanks, the control bytes and
  // those of longer UTF-8 sequences.
  __m128i comma_or_low =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(',')), _mm_cmplt_epi8(x, _mm_set1_epi8(0x21)));
  unsigned stop = mask(
      _mm_or_si128(comma_or_low, _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('}'))));
  __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  unsigned digit = mask(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d));
  unsigned dot = mask(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')));
  unsigned zero = mask(_mm_cmpeq_epi8(d, _mm_setzero_si128()));
  int negative = q[0] == '-';
  // Bits 16 and up of the complements are set, so every count below finds a bit; without a stop byte in
  // the window stop_at lies beyond every end. A minus sign counts as a digit of its own position.
  unsigned sign = static_cast<unsigned>(negative);
  int stop_at = __builtin_ctz(stop | 0x20000u);
  int end = __builtin_ctz(~(digit | dot | sign));
  int whole_end = __builtin_ctz(~(digit | sign));
  int whole = whole_end - negative;
  int has_dot = whole_end < end;  // then the byte at whole_end is a point
  int frac_begin = whole_end + has_dot;
  int fraction = end - frac_begin;
  // Digits only after the point; one to eight digits before it, and after it when it is there (both
  // counts less one at most 7, so their bits together too); no leading zero unless alone.
  int frac_end = frac_begin + __builtin_ctz(~digit >> frac_begin);
  unsigned counts = static_cast<unsigned>(whole - 1) | static_cast<unsigned>(fraction - has_dot);
  unsigned leading_zero = zero >> negative & (whole > 1);
  if ((stop_at != end) | (frac_end != end) | (counts > 7) | leading_zero) return 0;
  // At most 14 digits: the mantissa and the power of ten are exact, so the one division rounds correctly.
  std::uint64_t m =
      digits_at(q + negative, whole) * pow10_u64[fraction] + digits_at(q + frac_begin, fraction);
  double v = static_cast<double>(static_cast<std::int64_t>(m)) / pow10_f64[fraction];
  out = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | std::uint64_t(negative) << 63);
  return stop_at;
}
#endif

}  // namespace grundlage::json::decimal

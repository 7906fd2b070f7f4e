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
// By sign and place of the point in window_f64: 10^(16 - point), negative for a negative number.
inline constexpr double point_divisor[2][16] = {
    {1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1},
    {-1e16, -1e15, -1e14, -1e13, -1e12, -1e11, -1e10, -1e9, -1e8, -1e7, -1e6, -1e5, -1e4, -1e3, -1e2, -1e1}};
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
// The bytes window_f64 may read at q.
inline constexpr std::ptrdiff_t window_size = 16;

// 16 bytes 0xFF, then 16 zeros: the 16 bytes at leading_ones + 16 - n keep the first n (0 to 16) bytes of a
// register.
alignas(32) inline constexpr unsigned char leading_ones[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A plain decimal that ends within the 16 bytes at q, followed there by a comma, a closing bracket, a blank
// or a control byte: its length, with the value in out; 0 when it is longer or needs the full grammar. The
// length is the position of that byte, found from the one load by the shortest way, so that the next read
// waits for little more than the load; the checks that the bytes before it make the token run beside it.
[[gnu::always_inline]] inline int window_f64(const char* q, double& out) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
  auto first = [](int n) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(leading_ones + 16 - n)); };
  // ']' and '}' differ in bit 5 only; below 0x21 as a signed byte are the blanks, the control bytes and
  // those of longer UTF-8 sequences.
  __m128i comma_or_low =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(',')), _mm_cmplt_epi8(x, _mm_set1_epi8(0x21)));
  unsigned stop = mask(
      _mm_or_si128(comma_or_low, _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('}'))));
  __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  unsigned digit = mask(is_digit);
  unsigned dot = mask(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')));
  int negative = q[0] == '-';
  // 16 when the window holds no stop byte.
  int stop_at = __builtin_ctz(stop | 0x10000u);
  // A longer number leaves here, before the checks it would fail anyway.
  if (stop_at > 15) [[unlikely]]
    return 0;
  unsigned token = (1u << stop_at) - 1;
  unsigned dots = dot & token;
  // The point, or the stop byte where there is none.
  int point = __builtin_ctz(dots | 1u << stop_at);
  int whole = point - negative;
  // Every byte of the token a digit, the point or the leading minus; one point at most, with digits on
  // both sides; no leading zero unless alone.
  bool refused = ((digit | dot | static_cast<unsigned>(negative)) & token) != token;
  refused |= (dots & (dots - 1)) != 0;
  refused |= point + 1 == stop_at;
  refused |= whole < 1;
  refused |= (q[negative] == '0') & (whole > 1);
  if (refused) return 0;
  // The digits as byte values, the point taken out by moving the bytes after it down one, and everything
  // else zero; then pairs, fours and eights of them as numbers in the lanes.
  __m128i digits = _mm_and_si128(_mm_and_si128(d, is_digit), first(stop_at));
  __m128i before_point = first(point);
  digits = _mm_or_si128(_mm_and_si128(digits, before_point),
                        _mm_andnot_si128(before_point, _mm_srli_si128(digits, 1)));
  // Each pair of bytes a, b as 10 a + b: the product by 256 · 10 + 1 holds it in its high byte.
  __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(2561)), 8);
  __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));                           // 100, 1
  __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10000, 1
  // The 16 places hold the digits from the first on, so m is the mantissa times 10^(16 - sign - digits),
  // at most 15 digits of which the last are zeros: with those it is still exact as a double (its odd part
  // stays below 2^53), and so are its first eight places times 10^8 and 10^(16 - point) for the places
  // after the point and the zeros. The one division of exact values rounds correctly, by a negative power
  // for a negative number (-0 included).
  __m128d halves = _mm_cvtepi32_pd(eights);
  double m = _mm_cvtsd_f64(halves) * 1e8 + _mm_cvtsd_f64(_mm_unpackhi_pd(halves, halves));
  out = m / point_divisor[negative][point];
  // At least one digit: the caller needs no test of its own.
  if (stop_at < 1) __builtin_unreachable();
  return stop_at;
}
#endif

}  // namespace grundlage::json::decimal

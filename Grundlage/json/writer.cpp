#include "Grundlage/json/writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace grundlage::json {

namespace {

// Lays out shortest digits: value = digits * 10^(p - n), p the decimal-point position.
char* layout(char* out, bool negative, const char* digits, int n, int p, int plain_min, int plain_max) {
  if (negative) *out++ = '-';
  int k = p - n;
  if (k >= 0 && p <= plain_max) {
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    out += n;
    std::memset(out, '0', static_cast<std::size_t>(k));
    out += k;
    *out++ = '.';
    *out++ = '0';
  } else if (p > 0 && p <= plain_max) {
    std::memcpy(out, digits, static_cast<std::size_t>(p));
    out += p;
    *out++ = '.';
    std::memcpy(out, digits + p, static_cast<std::size_t>(n - p));
    out += n - p;
  } else if (p <= 0 && p >= plain_min) {
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(-p));
    out += -p;
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    out += n;
  } else {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
      out += n - 1;
    }
    *out++ = 'e';
    out = std::to_chars(out, out + 8, p - 1).ptr;
  }
  return out;
}

template <class F>
char* format_float(char* buf, F v, double exact_limit, int plain_min, int plain_max) {
  if (!std::isfinite(v)) {
    std::memcpy(buf, "null", 4);
    return buf + 4;
  }
  bool negative = std::signbit(v);
  F a = negative ? -v : v;
  if (a == 0) {
    char* o = buf;
    if (negative) *o++ = '-';
    std::memcpy(o, "0.0", 3);
    return o + 3;
  }
  // Whole numbers below 2^53 (2^24): their shortest digits are their integer digits.
  if (a < exact_limit && a == std::trunc(a)) {
    char* o = buf;
    if (negative) *o++ = '-';
    o = std::to_chars(o, o + 24, static_cast<std::uint64_t>(a)).ptr;
    *o++ = '.';
    *o++ = '0';
    return o;
  }
  char sci[40];
  char* e = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific).ptr;
  // sci is "d[.ddd]e±xx".
  char digits[24];
  int n = 0;
  const char* q = sci;
  while (q < e && *q != 'e') {
    if (*q != '.') digits[n++] = *q;
    ++q;
  }
  int exponent = 0;
  std::from_chars(q + 1 + (q[1] == '+' ? 1 : 0), e, exponent);
  return layout(buf, negative, digits, n, exponent + 1, plain_min, plain_max);
}

constexpr std::uint64_t pow10i[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};

constexpr auto digit_pairs = [] {
  std::array<std::uint16_t, 100> t{};
  for (int i = 0; i < 100; ++i) t[i] = static_cast<std::uint16_t>((i / 10) | (i % 10) << 8);
  return t;
}();

// The 8 decimal digits of v < 10^8 as byte values 0 to 9, the first digit in the lowest byte: two halves of
// four digits, each split into two pairs, looked up side by side.
inline std::uint64_t digit_values8(std::uint32_t v) {
  std::uint32_t hi = v / 10000, lo = v % 10000;
  return static_cast<std::uint64_t>(digit_pairs[hi / 100]) |
         static_cast<std::uint64_t>(digit_pairs[hi % 100]) << 16 |
         static_cast<std::uint64_t>(digit_pairs[lo / 100]) << 32 |
         static_cast<std::uint64_t>(digit_pairs[lo % 100]) << 48;
}

using u128 = unsigned __int128;
constexpr std::uint64_t ascii_zeros = 0x3030303030303030ull;

// The digits of 0 to 999 after a decimal point, trailing zeros left off ("0" for 0), in the first bytes and
// their count in the last one.
constexpr auto thousandths = [] {
  std::array<std::array<char, 4>, 1000> t{};
  for (int i = 0; i < 1000; ++i) {
    char d[3] = {static_cast<char>('0' + i / 100),
                 static_cast<char>('0' + i / 10 % 10),
                 static_cast<char>('0' + i % 10)};
    int n = i == 0 ? 1 : (i % 100 == 0 ? 1 : (i % 10 == 0 ? 2 : 3));
    t[i] = {d[0], d[1], d[2], static_cast<char>(n)};
  }
  return t;
}();

// 0 to 99 as one or two ASCII digits.
constexpr auto small_whole = [] {
  std::array<std::array<char, 2>, 100> t{};
  for (int i = 0; i < 100; ++i)
    t[i] = i < 10 ? std::array<char, 2>{static_cast<char>('0' + i), '0'}
                  : std::array<char, 2>{static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
  return t;
}();

// Whole millimetres in metres, as most drawn values are: a = k / 1000 as it reads back, for a from 2^-10 to
// 2^40. There the rounding interval of a is narrower than 0.001, so k / 1000 is the only decimal of at most
// three places in it, and any shorter decimal would be one of those: its digits (trailing zeros left off) are
// the shortest. a = m * 2^-e exactly, so k is 1000 m / 2^e rounded, and k / 1000 reads back as a when
// |1000 m - k 2^e| is below 500 (half a unit in the last place of a, times 1000; 250 below a power of two,
// whose lower neighbour is half as far), a tie going to the even m. nullptr when a is no such value.
[[gnu::always_inline]] inline char* format_thousandths(char* out, bool negative, std::uint64_t m, int e,
                                                       bool power_of_two) {
  if (e > 62 || e < 13) return nullptr;  // below 2^-10 or from 2^40 on
  const std::uint64_t t = 1000 * m, half = std::uint64_t{1} << (e - 1);
  const std::uint64_t sum = t + half;
  const std::uint64_t k = sum >> e;
  // 1000 m - k 2^e
  const auto diff = static_cast<std::int64_t>(sum & ((half << 1) - 1)) - static_cast<std::int64_t>(half);
  // Computed without branches, as the sign of diff is as good as random.
  const std::int64_t limit = 500 >> (static_cast<int>(diff > 0) & static_cast<int>(power_of_two));
  const std::int64_t distance = diff < 0 ? -diff : diff;
  if (distance > limit || (distance == limit && (m & 1))) return nullptr;
  const std::uint64_t whole = k / 1000;
  const auto& frac = thousandths[k % 1000];
  // The sign without a branch: the signs of drawn coordinates follow no pattern a predictor could learn.
  *out = '-';
  out += negative;
  if (whole < 100) {
    std::memcpy(out, small_whole[whole].data(), 2);
    out += 1 + (whole >= 10);
  } else {
    out = std::to_chars(out, out + 16, whole).ptr;
  }
  *out++ = '.';
  std::memcpy(out, frac.data(), 4);
  return out + frac[3];
}

// Values between 1e-5 and 1e15, the usual case of drawn dimensions, in plain form; nullptr for the rest.
// a = m * 2^-e exactly, so the decimal of n significant digits nearest to a is m * 10^s / 2^e rounded, with
// s = n - (digits before the point), in exact integer arithmetic. The rounding interval of a is narrower than
// the spacing of 15-digit decimals, so it holds at most one of them, and any shorter decimal in it is that
// one with trailing zeros; likewise the nearest decimal of 16 (17) digits is in the interval when any is.
// So the first of n = 15, 16, 17 whose nearest decimal reads back gives the shortest digits, and 17 always
// does.
[[gnu::always_inline]] inline char* format_short_f64(char* out, double v) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  bool negative = bits >> 63;
  double a = std::bit_cast<double>(bits & ~(std::uint64_t{1} << 63));  // |v| without a branch on the sign
  if (!(a >= 1e-5 && a < 1e15)) return nullptr;
  static constexpr double bounds[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                      1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t fraction_bits = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint64_t m = fraction_bits | (std::uint64_t{1} << 52);
  int e = 1075 - biased;  // 3 to 69 here
  if (char* end = format_thousandths(out, negative, m, e, fraction_bits == 0)) return end;
  // a < 10^before (digits before the point, -4 to 15), estimated from the binary exponent and corrected by
  // one comparison.
  int before = (((biased - 1023) * 78913) >> 18) + 1;
  if (a >= bounds[before + 5]) ++before;
  // Below a power of two the next double is half as far: the lower half of the interval is narrower.
  bool lower_narrow = fraction_bits == 0;
  int n = 15;
  std::uint64_t d;
  for (;; ++n) {
    int s = n - before;
    if (n > 17 || s > 19) return nullptr;
    u128 p = static_cast<u128>(m) * pow10i[s];
    u128 low = p & ((u128{1} << e) - 1);
    u128 half = u128{1} << (e - 1);
    d = static_cast<std::uint64_t>(p >> e);
    bool up = low > half || (low == half && (d & 1));
    d += up;
    // Distance to a in units of 2^-e / 10^s, against half a unit in the last place of a (ties to even).
    u128 r = up ? (u128{1} << e) - low : low;
    u128 twice = (!up && low != 0 && lower_narrow) ? 4 * r : 2 * r;
    u128 unit = pow10i[s];
    if (twice < unit || (twice == unit && (m & 1) == 0)) break;
  }
  if (d >= pow10i[n]) return nullptr;  // rounded up to 10^before: the general path lays that out
  // The last 16 digits as one 16-byte value, first digit in the lowest byte, and the one before them.
  std::uint64_t rest = n < 17 ? d : d % 10000000000000000ull;
  std::uint64_t high = digit_values8(static_cast<std::uint32_t>(rest / 100000000));
  std::uint64_t low = digit_values8(static_cast<std::uint32_t>(rest % 100000000));
  int zeros = low ? __builtin_clzll(low) / 8 : (high ? 8 + __builtin_clzll(high) / 8 : 16);
  u128 digits = (static_cast<u128>(low + ascii_zeros) << 64) | (high + ascii_zeros);
  int len = 16;
  if (n == 15) {
    digits >>= 8;  // its leading zero
    len = 15;
  }
  if (negative) *out++ = '-';
  if (before <= 0) {
    // 0.000ddd: at most four zeros after the point.
    std::memcpy(out, "0.000000", 8);
    out += 2 - before;
    if (n == 17) *out++ = static_cast<char>('0' + d / 10000000000000000ull);
    std::memcpy(out, &digits, 16);
    return out + len - zeros;
  }
  int whole = before;  // digits of `digits` before the point
  if (n == 17) {
    *out++ = static_cast<char>('0' + d / 10000000000000000ull);
    --whole;
  }
  // Whole 16-byte stores: the digits, the point after `whole` of them, then the digits after the point.
  std::memcpy(out, &digits, 16);
  out[whole] = '.';
  int fraction = len - whole - zeros;
  if (fraction <= 0) {
    out[whole + 1] = '0';
    return out + whole + 2;
  }
  u128 after = digits >> (8 * whole);
  std::memcpy(out + whole + 1, &after, 16);
  return out + whole + 1 + fraction;
}

}  // namespace

char* format_f64(char* buf, double v) {
  if (char* e = format_short_f64(buf, v)) return e;
  return format_float(buf, v, 9007199254740992.0, -4, 16);
}
char* format_f32(char* buf, float v) {
  return format_float(buf, v, 16777216.0, -5, 13);
}
char* format_f64_plain(char* buf, double v) {
  // At most 309 digits before the point, or 323 zeros and 17 digits after it.
  return format_float(buf, v, 9007199254740992.0, -400, 400);
}

Writer::Writer(std::string& out, bool pretty_output) : pretty(pretty_output), out_(out), start_(out.size()) {
  cur_ = out_.data() + out_.size();
  lim_ = cur_;
}

void Writer::grow(std::size_t n) {
  std::size_t used = static_cast<std::size_t>(cur_ - out_.data());
  // Past a few megabytes the buffer grows sixteenfold (by at most a gigabyte): a page is only backed by
  // memory once written, while each copy of what was already written touches as many fresh pages again.
  std::size_t old = out_.size();
  std::size_t step = old < (std::size_t{1} << 22) ? old : std::min(old * 15, std::size_t{1} << 30);
  reallocate(std::max({used + n, old + step, std::size_t{256}}));
}

void Writer::reallocate(std::size_t size) {
  std::size_t used = static_cast<std::size_t>(cur_ - out_.data());
  out_.resize_and_overwrite(size, [](char*, std::size_t k) { return k; });
  cur_ = out_.data() + used;
  lim_ = out_.data() + out_.size();
}

void Writer::grow_expected(std::size_t n) {
  std::size_t used = static_cast<std::size_t>(cur_ - out_.data());
  // A sixteenth more than expected covers elements a little larger than the first.
  reallocate(std::max(used + n + n / 16, out_.size() * 2));
}

void Writer::finish() {
  if (finished_) return;
  finished_ = true;
  out_.resize(static_cast<std::size_t>(cur_ - out_.data()));
}

void Writer::discard() {
  cur_ = out_.data() + start_;
  finish();
}

void Writer::newline() {
  reserve(indent_room());
  newline_unchecked();
}

void Writer::escaped_key(std::string_view k, bool first) {
  if (!first) put(',');
  if (pretty) newline();
  string(k);
  if (pretty)
    put(std::string_view(": "));
  else
    put(':');
}

namespace {
inline bool needs_escape8(std::uint64_t x) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t high = 0x8080808080808080ull;
  std::uint64_t quote = x ^ (ones * '"');
  std::uint64_t slash = x ^ (ones * '\\');
  std::uint64_t t = ((quote - ones) & ~quote) | ((slash - ones) & ~slash) | ((x - ones * 0x20) & ~x);
  return (t & high) != 0;
}
inline bool needs_escape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}
}  // namespace

void Writer::string(std::string_view s) {
  reserve(s.size() + 2);
  *cur_++ = '"';
  const char* p = s.data();
  const char* end = p + s.size();
  for (;;) {
    const char* run = p;
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      if (needs_escape8(x)) break;
      p += 8;
    }
    while (p < end && !needs_escape(static_cast<unsigned char>(*p))) ++p;
    std::size_t len = static_cast<std::size_t>(p - run);
    std::memcpy(cur_, run, len);
    cur_ += len;
    if (p == end) break;
    // One escape; the rest of s (and the closing quote) still fit after it.
    reserve(static_cast<std::size_t>(end - p) + 8);
    unsigned char c = static_cast<unsigned char>(*p++);
    *cur_++ = '\\';
    switch (c) {
      case '"':
        *cur_++ = '"';
        break;
      case '\\':
        *cur_++ = '\\';
        break;
      case '\n':
        *cur_++ = 'n';
        break;
      case '\r':
        *cur_++ = 'r';
        break;
      case '\t':
        *cur_++ = 't';
        break;
      case '\b':
        *cur_++ = 'b';
        break;
      case '\f':
        *cur_++ = 'f';
        break;
      default: {
        static constexpr char hex[] = "0123456789abcdef";
        *cur_++ = 'u';
        *cur_++ = '0';
        *cur_++ = '0';
        *cur_++ = hex[c >> 4];
        *cur_++ = hex[c & 15];
      }
    }
  }
  *cur_++ = '"';
}

void Writer::unsigned_integer(std::uint64_t v) {
  reserve(24);
  cur_ = std::to_chars(cur_, cur_ + 24, v).ptr;
}

void Writer::signed_integer(std::int64_t v) {
  reserve(24);
  cur_ = std::to_chars(cur_, cur_ + 24, v).ptr;
}

bool Writer::f32(float v) {
  if (!std::isfinite(v) && !allow_non_finite) return refuse();
  reserve(float_size);
  cur_ = format_f32(cur_, v);
  return true;
}

bool Writer::refuse() {
  if (!refused) {
    refused = true;
    refused_key.assign(key);
  }
  return false;
}

bool Writer::refuse_missing() {
  if (!refused) refused_missing = true;
  return refuse();
}

std::string Writer::refusal_text() const {
  if (refused_missing) {
    if (refused_key.empty()) return "Ein Datensatz fehlt und kann nicht gespeichert werden.";
    return "Der Wert von `" + refused_key + "` fehlt und kann nicht gespeichert werden.";
  }
  if (refused_key.empty()) return "Der Wert ist keine endliche Zahl und kann nicht gespeichert werden.";
  return "Der Wert von `" + refused_key + "` ist keine endliche Zahl und kann nicht gespeichert werden.";
}

namespace detail {

void debug_string(std::string& out, std::string_view s) {
  Writer w(out, false);
  w.string(s);
}

namespace {
template <class F>
void debug_float(std::string& out, F v, char* (*format)(char*, F)) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v < 0 ? "-inf" : "inf";
  } else {
    char buf[float_size];
    out.append(buf, format(buf, v));
  }
}
}  // namespace

void debug_f64(std::string& out, double v) {
  debug_float(out, v, &format_f64);
}

void debug_f32(std::string& out, float v) {
  debug_float(out, v, &format_f32);
}

void debug_name(std::string& out, std::string_view spelling) {
  bool start = true;
  for (char c : spelling) {
    if (c == '_') {
      start = true;
      continue;
    }
    out += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    start = false;
  }
}

}  // namespace detail

}  // namespace grundlage::json

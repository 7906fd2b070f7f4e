#include "Grundlage/json/writer.hpp"

#include <algorithm>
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

constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Values with at most 15 significant digits between 1e-5 and 1e15, the usual case of drawn dimensions. A
// decimal of 15 or fewer significant digits is the only one of its length that reads back to its double, so
// when d / 10^k reads back to v exactly, d is the shortest digit string; else nullptr.
char* format_short_f64(char* out, double v) {
  bool negative = v < 0;
  double a = negative ? -v : v;
  if (!(a >= 1e-5 && a < 1e15)) return nullptr;
  static constexpr double bounds[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                      1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // a < 10^digits_before_point, estimated from the binary exponent and corrected by one comparison.
  int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
  int digits_before_point = ((e2 * 78913) >> 18) + 1;
  if (a >= bounds[digits_before_point + 5]) ++digits_before_point;
  int scale = 15 - digits_before_point;  // 15 significant digits
  double scaled = a * pow10[scale];
  double rounded = (scaled + 0x1p52) - 0x1p52;  // to nearest, scaled < 2^52
  auto d = static_cast<std::uint64_t>(rounded);
  int k = scale;
  // Strip trailing zeros, at most k of them (15 at most: 8 + 4 + 2 + 1).
  if (k >= 8 && d % 100000000 == 0) {
    d /= 100000000;
    k -= 8;
  }
  if (k >= 4 && d % 10000 == 0) {
    d /= 10000;
    k -= 4;
  }
  if (k >= 2 && d % 100 == 0) {
    d /= 100;
    k -= 2;
  }
  if (k >= 1 && d % 10 == 0) {
    d /= 10;
    k -= 1;
  }
  if (static_cast<double>(d) / pow10[k] != a) return nullptr;
  // Plain form: the integer part, the point, k fraction digits (or "0").
  static constexpr std::uint64_t pow10i[] = {1ull,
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
  if (negative) *out++ = '-';
  // floor(a) is floor(d / 10^k): with 15 digits the fraction is too large to round over an integer.
  auto whole = static_cast<std::uint64_t>(a);
  std::uint64_t fraction = d - whole * pow10i[k];
  out = std::to_chars(out, out + 20, whole).ptr;
  *out++ = '.';
  if (k == 0) {
    *out++ = '0';
    return out;
  }
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* q = out + k;
  int left = k;
  while (left >= 2) {
    std::uint64_t two = fraction % 100;
    fraction /= 100;
    q -= 2;
    q[0] = pairs[2 * two];
    q[1] = pairs[2 * two + 1];
    left -= 2;
  }
  if (left) *--q = static_cast<char>('0' + fraction % 10);
  return out + k;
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
  std::size_t size = std::max({used + n, out_.size() * 2, std::size_t{256}});
  out_.resize_and_overwrite(size, [](char*, std::size_t k) { return k; });
  cur_ = out_.data() + used;
  lim_ = out_.data() + out_.size();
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
  reserve(1 + 2 * static_cast<std::size_t>(depth));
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

bool Writer::f64(double v) {
  if (!std::isfinite(v) && !allow_non_finite) return refuse();
  reserve(32);
  cur_ = format_f64(cur_, v);
  return true;
}

bool Writer::f32(float v) {
  if (!std::isfinite(v) && !allow_non_finite) return refuse();
  reserve(32);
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
    char buf[32];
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

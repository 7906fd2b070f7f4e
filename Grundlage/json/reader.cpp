#include "Grundlage/json/reader.hpp"

#include <locale.h>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "Grundlage/json/codec.hpp"
#include "Grundlage/json/decimal.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/json/writer.hpp"
#include "Grundlage/text/utf8.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace grundlage::json {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A number token, scanned by the JSON grammar.
struct Number {
  const char* b = nullptr;  // first byte (the minus sign included)
  const char* e = nullptr;  // one past the last byte
  bool negative = false;
  bool is_float = false;  // fraction, exponent, or an integer beyond 64 bits
  bool exact = true;      // mantissa holds every significant digit
  std::uint64_t mantissa = 0;
  int exp10 = 0;  // value = mantissa * 10^exp10 when exact
};

constexpr float pow10f_table[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// 5^q for every decimal exponent a double of at most 19 significant digits can have, each as its first 128
// bits (truncated, the top bit set) and the binary exponent of 10^q, so that m * 10^q needs no division.
constexpr int pow5_min = -342, pow5_max = 308;
struct Pow5 {
  std::uint64_t hi = 0, lo = 0;
  int e2 = 0;          // floor(log2(10^q))
  bool exact = false;  // the 128 bits are 5^q itself
};

// Made at compile time from exact multiples: 5^q as a whole number for q >= 0, and floor(2^1024 / 5^-q)
// by repeated division by 5 for q < 0 (floor division composes exactly). Each half is its own constant
// evaluation, with work per entry in whole limbs, so that every compiler's default step limit takes it.
namespace pow5_build {
constexpr int limbs = 34;  // 32-bit limbs: 1024 bits and a little room
using Big = std::array<std::uint32_t, limbs>;
constexpr int k = 1024;  // the negative half holds 2^k / 5^-q

constexpr int bit_length(const Big& b) {
  for (int i = limbs - 1; i >= 0; --i)
    if (b[static_cast<std::size_t>(i)]) return i * 32 + std::bit_width(b[static_cast<std::size_t>(i)]);
  return 0;
}
constexpr std::uint64_t limb_at(const Big& b, int i) {
  return i >= 0 && i < limbs ? b[static_cast<std::size_t>(i)] : 0;
}
constexpr std::uint32_t bits32(const Big& b, int from) {  // bits [from, from + 32), zero outside the number
  int limb = from >= 0 ? from / 32 : -((31 - from) / 32);
  int off = from - limb * 32;
  return static_cast<std::uint32_t>((limb_at(b, limb + 1) << 32 | limb_at(b, limb)) >> off);
}
// The 128 bits from the top bit of b (which has `length` bits) down, and whether they are all of b.
constexpr Pow5 top128(const Big& b, int length, bool may_be_exact) {
  Pow5 t;
  int from = length - 128;
  t.hi = std::uint64_t{bits32(b, from + 96)} << 32 | bits32(b, from + 64);
  t.lo = std::uint64_t{bits32(b, from + 32)} << 32 | bits32(b, from);
  t.exact = may_be_exact;
  if (may_be_exact && from > 0) {
    int whole = from / 32;
    for (int i = 0; i < whole; ++i)
      if (b[static_cast<std::size_t>(i)]) t.exact = false;
    if (from % 32 && (b[static_cast<std::size_t>(whole)] & ((std::uint32_t{1} << (from % 32)) - 1)))
      t.exact = false;
  }
  return t;
}

constexpr auto positive = [] {
  std::array<Pow5, pow5_max + 1> half{};
  Big b{};
  b[0] = 1;
  int used = 1;  // limbs in use, so that the product walks only those
  for (int q = 0; q <= pow5_max; ++q) {
    int length = bit_length(b);
    half[static_cast<std::size_t>(q)] = top128(b, length, true);
    half[static_cast<std::size_t>(q)].e2 = length - 1 + q;
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      std::uint64_t v = std::uint64_t{b[static_cast<std::size_t>(i)]} * 5 + carry;
      b[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) b[static_cast<std::size_t>(used++)] = static_cast<std::uint32_t>(carry);
  }
  return half;
}();

constexpr auto negative = [] {
  std::array<Pow5, -pow5_min> half{};  // half[i] for q = -1 - i
  Big b{};
  b[k / 32] = 1;
  int used = k / 32 + 1;
  for (int q = -1; q >= pow5_min; --q) {
    std::uint64_t rest = 0;
    for (int i = used - 1; i >= 0; --i) {
      std::uint64_t v = rest << 32 | b[static_cast<std::size_t>(i)];
      b[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v / 5);
      rest = v % 5;
    }
    if (!b[static_cast<std::size_t>(used - 1)]) --used;
    int length = bit_length(b);
    Pow5& t = half[static_cast<std::size_t>(-1 - q)];
    t = top128(b, length, false);  // 2^1024 / 5^-q is never whole
    t.e2 = length - 1 - k + q;
  }
  return half;
}();
}  // namespace pow5_build

constexpr auto pow5_table = [] {
  std::array<Pow5, pow5_max - pow5_min + 1> table{};
  for (int q = pow5_min; q <= pow5_max; ++q)
    table[static_cast<std::size_t>(q - pow5_min)] =
        q >= 0 ? pow5_build::positive[static_cast<std::size_t>(q)]
               : pow5_build::negative[static_cast<std::size_t>(-1 - q)];
  return table;
}();

// m * 10^q correctly rounded. The 192-bit product of m and the truncated 5^q lies below the true
// value by less than one unit of its low 64 bits, so its top bits decide the rounding unless a halfway
// point may lie in between: the rounding bit clear and every bit below it set. False then, and for results
// that are subnormal or overflow: the exact path takes those.
[[gnu::always_inline]] inline bool decimal_to_f64(std::uint64_t m, int q, bool negative, double& out) {
  // Zero digits are zero at any exponent (and leave no top bit to normalise).
  if (m == 0) {
    out = negative ? -0.0 : 0.0;
    return true;
  }
  if (q < pow5_min || q > pow5_max) return false;
  const Pow5& t = pow5_table[static_cast<std::size_t>(q - pow5_min)];
  int lz = std::countl_zero(m);
  std::uint64_t w = m << lz;
  using u128 = unsigned __int128;
  u128 low = static_cast<u128>(w) * t.lo;
  u128 high = static_cast<u128>(w) * t.hi + static_cast<std::uint64_t>(low >> 64);
  auto p2 = static_cast<std::uint64_t>(high >> 64), p1 = static_cast<std::uint64_t>(high);
  auto p0 = static_cast<std::uint64_t>(low);
  int upper = static_cast<int>(p2 >> 63);
  int shift = 9 + upper;  // p2 holds 53 bits, the rounding bit and `shift` bits below it
  std::uint64_t below_mask = (std::uint64_t{1} << shift) - 1;
  std::uint64_t below = p2 & below_mask;
  std::uint64_t m54 = p2 >> shift;
  // The true value may lie on or above the next halfway point.
  // One branch, taken almost never (the rounding bit alone is as good as random).
  if (((m54 & 1) == 0) & (below == below_mask) & (p1 == ~std::uint64_t{0})) return false;
  std::uint64_t mantissa = m54 >> 1;
  // Exactly halfway only where the product is the true value; then to even. Without branches: the rounding
  // bit is as good as random.
  std::uint64_t halfway = t.exact & ((below | p1 | p0) == 0);
  mantissa += m54 & 1 & ((halfway ^ 1) | mantissa);
  int e2 = 63 + upper - lz + t.e2;
  if (mantissa == std::uint64_t{1} << 53) {
    mantissa >>= 1;
    ++e2;
  }
  int biased = e2 + 1023;
  if (biased <= 0 || biased >= 2047) return false;
  std::uint64_t bits = std::uint64_t{negative} << 63 | static_cast<std::uint64_t>(biased) << 52 |
                       (mantissa & ((std::uint64_t{1} << 52) - 1));
  out = std::bit_cast<double>(bits);
  return true;
}

locale_t c_locale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

std::string plain(double v) {
  char buf[plain_f64_size];
  return std::string(buf, format_f64_plain(buf, v));
}

}  // namespace

std::string expect_text(const Expect& e, bool with_length) {
  std::string t;
  auto length = [&] {
    if (with_length) {
      t += " with ";
      t += std::to_string(e.n);
      t += e.n == 1 ? " element" : " elements";
    }
  };
  switch (e.form) {
    case Expect::Form::text:
      t.assign(e.a);
      break;
    case Expect::Form::record:
      t = "struct ";
      t += e.a;
      length();
      break;
    case Expect::Form::struct_variant:
    case Expect::Form::tuple_variant:
      t = e.form == Expect::Form::struct_variant ? "struct variant " : "tuple variant ";
      t += e.a;
      t += "::";
      t += e.b;
      length();
      break;
    case Expect::Form::array:
      t = "an array of length " + std::to_string(e.n);
      break;
    case Expect::Form::tuple:
      t = "a tuple of size " + std::to_string(e.n);
      break;
    case Expect::Form::tagged_enum:
      t = "internally tagged enum ";
      t += e.a;
      break;
  }
  return t;
}

std::string name_list(const std::string_view* names, std::size_t n) {
  std::string t;
  auto quoted = [&](std::string_view s) {
    t += '`';
    t += s;
    t += '`';
  };
  if (n == 1) {
    quoted(names[0]);
  } else if (n == 2) {
    quoted(names[0]);
    t += " or ";
    quoted(names[1]);
  } else if (n > 2) {
    t = "one of ";
    for (std::size_t i = 0; i < n; ++i) {
      if (i) t += ", ";
      quoted(names[i]);
    }
  }
  return t;
}

std::string Reader::error_text() const {
  const char* at = error_at ? error_at : p;
  std::size_t line = 1;
  const char* line_start = begin;
  for (const char* q = begin; q < at; ++q) {
    if (*q == '\n') {
      ++line;
      line_start = q + 1;
    }
  }
  std::size_t column = static_cast<std::size_t>(at - line_start) + (at < end && !error_after ? 1 : 0);
  return error_message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

bool Reader::fail(const char* at, std::string_view message) {
  if (!error_at) {
    error_at = at < begin ? begin : (at > end ? end : at);
    error_message.assign(message);
  }
  return false;
}

bool Reader::fail_before(std::string_view message) {
  if (!error_at) {
    error_at = p;
    error_after = true;
    error_message.assign(message);
  }
  return false;
}

bool Reader::fail_value_start() {
  if (p >= end) return fail(p, "EOF while parsing a value");
  return fail(p, "expected value");
}

bool Reader::fail_duplicate(std::string_view key) {
  return fail(p - 1, "duplicate field `" + std::string(key) + "`");
}

bool Reader::fail_missing(std::string_view key) {
  return fail(p - 1, "missing field `" + std::string(key) + "`");
}

bool Reader::fail_unknown_field(std::string_view key, const std::string_view* names, std::size_t n) {
  std::string m = "unknown field `" + std::string(key) + "`, ";
  m += n == 0 ? "there are no fields" : "expected " + name_list(names, n);
  return fail(p - 1, m);
}

bool Reader::fail_unknown_variant(std::string_view name, const std::string_view* names, std::size_t n) {
  std::string m = "unknown variant `" + std::string(name) + "`, ";
  m += n == 0 ? "there are no variants" : "expected " + name_list(names, n);
  return fail(p - 1, m);
}

bool Reader::fail_length(std::size_t n, const Expect& e) {
  return fail(p - 1, "invalid length " + std::to_string(n) + ", expected " + expect_text(e, true));
}

bool Reader::fail_unit_variant(std::string_view expected) {
  return fail(p - 1, "invalid type: unit variant, expected " + std::string(expected));
}

bool Reader::fail_untagged(std::string_view enum_name) {
  std::string m = "data did not match any variant of untagged enum " + std::string(enum_name);
  if (depth == 0) return fail(p - 1, m);
  // Inside an array or object the holder goes on to its closing bracket before the error is reported.
  skip_ws();
  if (p < end && (*p == '}' || *p == ']')) return fail(p, m);
  return fail_before(m);
}

bool Reader::end_variant_object() {
  skip_ws();
  if (p < end && *p == '}') {
    ++p;
    --depth;
    return true;
  }
  if (p >= end) return fail(p, "EOF while parsing an object");
  return fail_before("expected value");
}

bool Reader::find_tag(std::string_view tag, std::string_view& name) {
  bool have = false;
  std::string_view k;
  int s = first_key(k);
  while (s > 0) {
    if (k == tag) {
      if (have) return fail_duplicate(tag);
      have = true;
      if (!colon()) return false;
      if (*p != '"') return fail_type(Expect::text("variant identifier"));
      if (!parse_string(name, tag_text)) return false;
    } else if (!colon() || !skip_value(false)) {
      return false;
    }
    s = next_key(k);
  }
  if (s < 0) return false;
  if (!have) return fail_missing(tag);
  return true;
}

bool Reader::skip_members_except(std::string_view tag) {
  std::string_view k;
  int s = first_key(k);
  while (s > 0) {
    if (k != tag) return fail_unknown_field(k, nullptr, 0);
    if (!colon() || !skip_value(false)) return false;
    s = next_key(k);
  }
  return s == 0;
}

bool Reader::colon_failed() {
  if (p >= end) return fail(p, "EOF while parsing an object");
  return fail(p, "expected `:`");
}

int Reader::first_member() {
  skip_ws();
  if (p < end) {
    if (*p == '"') return 1;
    if (*p == '}') {
      ++p;
      --depth;
      return 0;
    }
    fail(p, "key must be a string");
    return -1;
  }
  fail(p, "EOF while parsing an object");
  return -1;
}

void Reader::skip_ws_run() {
  p = whitespace_run_end(scan, p, end);
}

int Reader::next_member_spaced() {
  skip_ws();
  if (p < end) {
    if (*p == ',') {
      ++p;
      skip_ws();
      if (p < end && *p == '"') return 1;
      if (p >= end)
        fail(p, "EOF while parsing an object");
      else if (*p == '}')
        fail(p, "trailing comma");
      else
        fail(p, "key must be a string");
      return -1;
    }
    if (*p == '}') {
      ++p;
      --depth;
      return 0;
    }
    fail(p, "expected `,` or `}`");
    return -1;
  }
  fail(p, "EOF while parsing an object");
  return -1;
}

int Reader::next_element_failed() {
  // p is at the end or at a byte other than ',' or ']'.
  fail(p, p >= end ? "EOF while parsing a list" : "expected `,` or `]`");
  return -1;
}

int Reader::element_due_failed() {
  // After a comma: the end, or the closing bracket.
  fail(p, p >= end ? "EOF while parsing a value" : "trailing comma");
  return -1;
}

bool Reader::end_fixed_array(std::size_t read) {
  skip_ws();
  if (p < end && *p == ']') {
    ++p;
    --depth;
    return true;
  }
  if (p >= end) return fail(p, "EOF while parsing a list");
  if (*p == ',' && tagged_content > 0) {
    std::size_t all = read;
    int s = 1;
    while (s > 0) {
      s = next_element();
      if (s < 0) return false;
      if (s > 0) {
        if (!skip_value(false)) return false;
        ++all;
      }
    }
    return fail(p - 1,
                "invalid length " + std::to_string(all) + ", expected " + std::to_string(read) +
                    (read == 1 ? " element in sequence" : " elements in sequence"));
  }
  if (*p == ',') {
    ++p;
    skip_ws();
    if (p < end && *p == ']') return fail(p, "trailing comma");
    if (p >= end) return fail(p, "EOF while parsing a value");
  }
  return fail(p, "trailing characters");
}

namespace {

// Scans a literal after its first letter was seen.
bool scan_literal(Reader& r, const char* word) {
  const char* w = word;
  while (*w) {
    if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a value");
    if (*r.p != *w) return r.fail(r.p, "expected ident");
    ++r.p;
    ++w;
  }
  return true;
}

// p at '-' or a digit.
bool scan_number(Reader& r, Number& n) {
  const char*& p = r.p;
  const char* end = r.end;
  n.b = p;
  if (*p == '-') {
    n.negative = true;
    ++p;
    if (p >= end) return r.fail(p, "EOF while parsing a value");
    if (!is_digit(*p)) return r.fail(p, "invalid number");
  }
  int digits = 0;  // significant digits held in the mantissa
  std::uint64_t m = 0;
  if (*p == '0') {
    ++p;
    if (p < end && is_digit(*p)) return r.fail(p, "invalid number");
  } else {
    while (p < end && is_digit(*p)) {
      if (digits < 19) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++digits;
      } else if (digits == 19) {
        // The 20th digit: still within 64 bits when m * 10 + d does not overflow.
        unsigned d = static_cast<unsigned>(*p - '0');
        if (m <= (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
          m = m * 10 + d;
          ++digits;
        } else {
          n.is_float = true;
          n.exact = false;
          digits = 21;
        }
      } else {
        n.is_float = true;
        n.exact = false;
      }
      ++p;
    }
  }
  int exp10 = 0;
  if (p < end && *p == '.') {
    n.is_float = true;
    ++p;
    if (p >= end) return r.fail(p, "EOF while parsing a value");
    if (!is_digit(*p)) return r.fail(p, "invalid number");
    while (p < end && is_digit(*p)) {
      unsigned d = static_cast<unsigned>(*p - '0');
      if (digits < 19) {
        m = m * 10 + d;
        if (m != 0) ++digits;
        --exp10;
      } else if (d != 0) {
        n.exact = false;  // a zero beyond the held digits changes nothing
      }
      ++p;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    n.is_float = true;
    ++p;
    bool neg_exp = false;
    if (p < end && (*p == '+' || *p == '-')) {
      neg_exp = *p == '-';
      ++p;
    }
    if (p >= end) return r.fail(p, "EOF while parsing a value");
    if (!is_digit(*p)) return r.fail(p, "invalid number");
    int e = 0;
    while (p < end && is_digit(*p)) {
      if (e < 100000) e = e * 10 + (*p - '0');
      ++p;
    }
    exp10 += neg_exp ? -e : e;
  }
  // Below the i64 range, and -0, which no integer holds.
  if (n.negative && !n.is_float && (m > (std::uint64_t{1} << 63) || m == 0)) n.is_float = true;
  n.e = p;
  n.mantissa = m;
  n.exp10 = exp10;
  if (digits > 20) n.exact = false;
  return true;
}

// The value of a float token, or false with "number out of range".
bool number_to_f64(Reader& r, const Number& n, double& out) {
  if (n.exact && n.mantissa <= (std::uint64_t{1} << 53) && n.exp10 >= -22 && n.exp10 <= 22) {
    double d = static_cast<double>(n.mantissa);
    d = n.exp10 < 0 ? d / decimal::pow10_f64[-n.exp10] : d * decimal::pow10_f64[n.exp10];
    out = n.negative ? -d : d;
    return true;
  }
  if (n.exact && decimal_to_f64(n.mantissa, n.exp10, n.negative, out)) return true;
  auto res = std::from_chars(n.b, n.e, out);
  if (res.ec == std::errc()) return true;
  // Out of range: an underflow reads as the nearest subnormal or zero, an overflow is refused.
  std::string text(n.b, n.e);
  double d = strtod_l(text.c_str(), nullptr, c_locale());
  if (std::isinf(d)) return r.fail(n.e - 1, "number out of range");
  out = d;
  return true;
}

bool number_to_f32(Reader& r, const Number& n, float& out) {
  if (n.exact && n.mantissa <= (std::uint64_t{1} << 24) && n.exp10 >= -10 && n.exp10 <= 10) {
    float f = static_cast<float>(n.mantissa);
    f = n.exp10 < 0 ? f / pow10f_table[-n.exp10] : f * pow10f_table[n.exp10];
    out = n.negative ? -f : f;
    return true;
  }
  auto res = std::from_chars(n.b, n.e, out);
  if (res.ec == std::errc()) return true;
  std::string text(n.b, n.e);
  float f = strtof_l(text.c_str(), nullptr, c_locale());
  if (std::isinf(f)) return r.fail(n.e - 1, "number out of range");
  out = f;
  return true;
}

std::string integer_text(const Number& n) {
  std::string t = n.negative ? "-" : "";
  return t + std::to_string(n.mantissa);
}

// "floating point `2.5`" for a float token (which must be in range).
bool found_float(Reader& r, const Number& n, std::string& found) {
  double d;
  if (!number_to_f64(r, n, d)) return false;
  found = "floating point `" + plain(d) + "`";
  return true;
}

bool invalid_type(Reader& r, const char* at, const std::string& found, const Expect& e) {
  return r.fail(at, "invalid type: " + found + ", expected " + expect_text(e, false));
}

// An integer token within [min, max] (magnitude and sign apart). p at the token.
bool read_integer(Reader& r, std::uint64_t& mag, bool& negative, std::uint64_t max_pos, std::uint64_t max_neg,
                  std::string_view name) {
  Number n;
  if (!scan_number(r, n)) return false;
  Expect e = Expect::text(name);
  if (n.is_float) {
    std::string found;
    if (!found_float(r, n, found)) return false;
    return invalid_type(r, n.e - 1, found, e);
  }
  if (n.negative ? n.mantissa > max_neg : n.mantissa > max_pos) {
    return r.fail(n.e - 1, "invalid value: integer `" + integer_text(n) + "`, expected " + std::string(name));
  }
  mag = n.mantissa;
  negative = n.negative && n.mantissa != 0;
  return true;
}

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// One UTF-8 sequence beginning at p (a byte >= 0x80); advances past it.
bool check_utf8(Reader& r) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(r.p);
  const unsigned char* e = reinterpret_cast<const unsigned char*>(r.end);
  unsigned char c = s[0];
  std::size_t len;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return r.fail(r.p, "invalid unicode code point");
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (s + i >= e) return r.fail(r.end, "EOF while parsing a string");
    if (!is_continuation(s[i])) return r.fail(r.p + i, "invalid unicode code point");
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return r.fail(r.p, "invalid unicode code point");
  r.p += len;
  return true;
}

// Four hexadecimal digits after "\u"; p at the first.
bool hex4(Reader& r, std::uint32_t& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a string");
    char c = *r.p;
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return r.fail(r.p, "invalid escape");
    v = v * 16 + d;
    ++r.p;
  }
  return true;
}

// One escape; p at the byte after the backslash.
bool escape(Reader& r, std::string& out) {
  if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a string");
  char c = *r.p++;
  switch (c) {
    case '"':
      out += '"';
      return true;
    case '\\':
      out += '\\';
      return true;
    case '/':
      out += '/';
      return true;
    case 'b':
      out += '\b';
      return true;
    case 'f':
      out += '\f';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'u':
      break;
    default:
      return r.fail(r.p - 1, "invalid escape");
  }
  std::uint32_t u;
  if (!hex4(r, u)) return false;
  // A trailing (low) unit where a leading one is due: the reader names both lone cases alike.
  if (u >= 0xDC00 && u <= 0xDFFF) return r.fail(r.p - 1, "lone leading surrogate in hex escape");
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a string");
    if (*r.p != '\\') return r.fail(r.p, "unexpected end of hex escape");
    ++r.p;
    if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a string");
    if (*r.p != 'u') return r.fail(r.p, "unexpected end of hex escape");
    ++r.p;
    std::uint32_t low;
    if (!hex4(r, low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return r.fail(r.p - 1, "lone leading surrogate in hex escape");
    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
  }
  text::append_utf8(out, u);
  return true;
}

// One escape for its syntax only, p at the backslash: a lone surrogate is no error here.
bool skip_escape(Reader& r) {
  ++r.p;
  if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a string");
  switch (*r.p++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return true;
    case 'u': {
      std::uint32_t u;
      return hex4(r, u);
    }
    default:
      return r.fail(r.p - 1, "invalid escape");
  }
}

}  // namespace

bool Reader::parse_string(std::string_view& out, std::string& buffer) {
  ++p;  // the opening quote
  const char* s = p;
  for (;;) {
    p = string_run_end(scan, p, end);
    if (p >= end) return fail(p, "EOF while parsing a string");
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      out = std::string_view(s, static_cast<std::size_t>(p - s));
      ++p;
      return true;
    }
    if (c >= 0x80) {
      if (!check_utf8(*this)) return false;
      continue;
    }
    if (c < 0x20) return fail(p, "control character (\\u0000-\\u001F) found while parsing a string");
    break;  // a backslash: decode from here on
  }
  buffer.assign(s, static_cast<std::size_t>(p - s));
  for (;;) {
    if (p >= end) return fail(p, "EOF while parsing a string");
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      ++p;
      out = buffer;
      return true;
    }
    if (c == '\\') {
      ++p;
      if (!escape(*this, buffer)) return false;
      continue;
    }
    if (c < 0x20) return fail(p, "control character (\\u0000-\\u001F) found while parsing a string");
    const char* run = p;
    if (c >= 0x80) {
      if (!check_utf8(*this)) return false;
    } else {
      ++p;
    }
    p = string_run_end(scan, p, end);
    buffer.append(run, static_cast<std::size_t>(p - run));
  }
}

bool Reader::skip_string() {
  ++p;  // the opening quote
  for (;;) {
    p = string_run_end(scan, p, end);
    if (p >= end) return fail(p, "EOF while parsing a string");
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      ++p;
      return true;
    }
    if (c >= 0x80) {
      if (!check_utf8(*this)) return false;
    } else if (c < 0x20) {
      return fail(p, "control character (\\u0000-\\u001F) found while parsing a string");
    } else if (!skip_escape(*this)) {
      return false;
    }
  }
}

bool Reader::take_null_literal() {
  ++p;
  return scan_literal(*this, "ull");
}

bool Reader::read_bool_rest(bool& out) {
  skip_ws();
  if (p < end) {
    if (*p == 't') {
      ++p;
      out = true;
      return scan_literal(*this, "rue");
    }
    if (*p == 'f') {
      ++p;
      out = false;
      return scan_literal(*this, "alse");
    }
  }
  return fail_type(Expect::text("a boolean"));
}

bool Reader::read_string_view(std::string_view& out) {
  skip_ws();
  if (p < end && *p == '"') return parse_string(out, scratch);
  return fail_type(Expect::text("a string"));
}

bool Reader::read_string_rest(std::string& out) {
  skip_ws();
  if (p < end && *p == '"') {
    std::string_view v;
    if (!parse_string(v, out)) return false;
    if (v.data() != out.data()) out.assign(v);
    return true;
  }
  return fail_type(Expect::text("a string"));
}

namespace {

using decimal::leading_digits;
using decimal::pow10_u64;

using decimal::digit_run;

// The digit run at q appended to m (which wraps beyond 19 digits); its end.
inline const char* take_digits(const char* q, const char* end, std::uint64_t& m) {
  while (end - q >= 8) {
    std::uint64_t v;
    int n = digit_run(q, v);
    m = m * pow10_u64[n] + v;
    q += n;
    if (n < 8) return q;
  }
  while (q < end && is_digit(*q)) m = m * 10 + static_cast<unsigned>(*q++ - '0');
  return q;
}

// An integer token without sign of at most 19 digits at q, the usual case: its end, with its value in m; or
// nullptr when it needs the full grammar (a leading zero, more digits, a fraction or an exponent after it).
inline const char* plain_integer(const char* q, const char* end, std::uint64_t& m) {
  if (end - q >= 8) {
    // Up to seven digits with the byte after them from one load, and one branch for every refusal.
    int n = digit_run(q, m);
    if (n < 8) {
      bool refused = (n == 0) | ((*q == '0') & (n > 1)) | (q[n] == '.') | ((q[n] | 0x20) == 'e');
      return refused ? nullptr : q + n;
    }
  }
  const char* first = q;
  const char* stop = end - q > 19 ? q + 19 : end;
  m = 0;
  while (q < stop && is_digit(*q)) m = m * 10 + static_cast<unsigned>(*q++ - '0');
  if (q == first || (*first == '0' && q - first > 1)) return nullptr;
  if (q < end && (is_digit(*q) || *q == '.' || *q == 'e' || *q == 'E')) return nullptr;
  return q;
}

}  // namespace

namespace {

// 10^0 to 10^19.
constexpr std::uint64_t pow10_u64_19[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// The n digits (at most 19) at q as a number; the 24 bytes at q must be there.
inline std::uint64_t digits_19(const char* q, int n) {
  if (n <= 8) return decimal::digits_at(q, n);
  std::uint64_t m = decimal::digits_at(q, 8);
  if (n <= 16) return m * pow10_u64_19[n - 8] + decimal::digits_at(q + 8, n - 8);
  m = m * 100000000u + decimal::digits_at(q + 8, 8);
  return m * pow10_u64_19[n - 16] + decimal::digits_at(q + 16, n - 16);
}

#if defined(__x86_64__)
// Per byte of the 32 at q, whether it is an ASCII digit.
inline std::uint32_t digit_mask_32(const char* q) {
  auto digits = [](__m128i x) {
    __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
  };
  return digits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))) |
         digits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16))) << 16;
}
#endif

// Every f64 the inline window does not take.
bool f64_rest(Reader& r, double& out) {
#if defined(__x86_64__)
  // The longer plain decimals (16 to 19 digits), where 33 bytes are left: both digit runs' lengths from the
  // digit mask of the 32 bytes after the sign, their digits eight at a time. The same value as below, by
  // the same rules; anything else goes on there.
  if (r.end - r.p >= 33) {
    const char* q = r.p;
    int negative = *q == '-';
    const char* s = q + negative;
    std::uint32_t digit = digit_mask_32(s);
    int whole = std::countr_one(digit);
    int fraction = 0;
    int length = whole;
    bool ok = (whole > 0) & (whole <= 19) & !((whole > 1) & (*s == '0'));
    if (ok && s[whole] == '.') {
      fraction = std::countr_one(digit >> (whole + 1));
      length = whole + 1 + fraction;
      ok = (fraction > 0) & (whole + fraction <= 19);
    }
    if (ok && (s[length] | 0x20) != 'e') {
      std::uint64_t m = digits_19(s, whole);
      if (fraction) m = m * pow10_u64_19[fraction] + digits_19(s + whole + 1, fraction);
      const char* e = s + length;
      // No branch between the exact division and the product: which one a mantissa of 16 or 17 digits
      // needs is as good as random, and both round correctly.
      if (decimal_to_f64(m, -fraction, negative, out) || std::from_chars(r.p, e, out).ec == std::errc()) {
        r.p = e;
        return true;
      }
    }
  }
#endif
  // Plain decimals of up to 19 digits, the usual case, in one pass; everything else by the full grammar.
  {
    const char* q = r.p;
    bool negative = q < r.end && *q == '-';
    q += negative;
    const char* first = q;
    std::uint64_t m = 0;
    q = take_digits(q, r.end, m);
    std::ptrdiff_t whole = q - first;
    std::ptrdiff_t fraction = 0;
    // Without branches where they would follow the digits: no leading zero unless alone. A minus sign may
    // be the last byte of the text, so the first digit is read only inside it.
    const char lead = first < r.end ? *first : '\0';
    bool ok = (whole > 0) & !((whole > 1) & (lead == '0'));
    if (ok && q < r.end && *q == '.') {
      const char* f = ++q;
      q = take_digits(q, r.end, m);
      fraction = q - f;
      ok = fraction > 0;
    }
    if (ok && whole + fraction <= 19 && (q >= r.end || (*q != 'e' && *q != 'E'))) {
      // Both exact, so the one division rounds correctly (and costs less than the product of the longer
      // mantissas, which takes the rest).
      if (m <= (std::uint64_t{1} << 53)) {
        double d = static_cast<double>(m) / decimal::pow10_f64[fraction];
        out = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) | std::uint64_t{negative} << 63);
        r.p = q;
        return true;
      }
      if (decimal_to_f64(m, static_cast<int>(-fraction), negative, out) ||
          std::from_chars(r.p, q, out).ec == std::errc()) {
        r.p = q;
        return true;
      }
    }
  }
  if (r.p < r.end && (is_digit(*r.p) || *r.p == '-')) {
    Number n;
    if (!scan_number(r, n)) return false;
    if (!n.is_float && n.mantissa <= (std::uint64_t{1} << 53)) {
      double d = static_cast<double>(n.mantissa);
      out = n.negative ? -d : d;
      return true;
    }
    return number_to_f64(r, n, out);
  }
  return r.fail_type(Expect::text("f64"));
}

}  // namespace

bool Reader::read_f64_rest(double& out) {
  return f64_rest(*this, out);
}

bool Reader::read_f32(float& out) {
  skip_ws();
  if (p < end && (is_digit(*p) || *p == '-')) {
    Number n;
    if (!scan_number(*this, n)) return false;
    return number_to_f32(*this, n, out);
  }
  return fail_type(Expect::text("f32"));
}

bool Reader::read_unsigned_rest(std::uint64_t& out, std::uint64_t max, std::string_view name) {
  skip_ws();
  std::uint64_t m;
  if (const char* q = p < end ? plain_integer(p, end, m) : nullptr; q && m <= max) {
    out = m;
    p = q;
    return true;
  }
  if (p < end && (is_digit(*p) || *p == '-')) {
    bool negative;
    return read_integer(*this, out, negative, max, 0, name);
  }
  return fail_type(Expect::text(name));
}

bool Reader::read_signed_rest(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name) {
  skip_ws();
  {
    // -0 is no integer (the full grammar names it a float), so a minus needs a magnitude above 0.
    bool negative = p < end && *p == '-';
    std::uint64_t m;
    const char* q = p + negative < end ? plain_integer(p + negative, end, m) : nullptr;
    if (q && (negative ? m != 0 && m - 1 <= static_cast<std::uint64_t>(-(min + 1))
                       : m <= static_cast<std::uint64_t>(max))) {
      out = negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
      p = q;
      return true;
    }
  }
  if (p < end && (is_digit(*p) || *p == '-')) {
    std::uint64_t mag;
    bool negative;
    std::uint64_t max_neg = static_cast<std::uint64_t>(-(min + 1)) + 1;
    if (!read_integer(*this, mag, negative, static_cast<std::uint64_t>(max), max_neg, name)) return false;
    out = negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
    return true;
  }
  return fail_type(Expect::text(name));
}

namespace {
// The number inside a key's quotes; p at the opening quote.
bool key_number_start(Reader& r) {
  ++r.p;
  if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a value");
  if (*r.p != '-' && !is_digit(*r.p))
    return r.fail(r.p, "invalid value: expected key to be a number in quotes");
  return true;
}
bool key_number_end(Reader& r) {
  if (r.p >= r.end) return r.fail(r.p, "EOF while parsing a value");
  if (*r.p != '"') return r.fail(r.p, "expected `\"`");
  ++r.p;
  return true;
}
}  // namespace

bool Reader::read_unsigned_key(std::uint64_t& out, std::uint64_t max, std::string_view name) {
  bool negative;
  if (!key_number_start(*this)) return false;
  // An index key (machine-word width, such as a storey index) is any run of decimal digits, so "02" names
  // index 2; keys of a fixed width keep the number form, where a leading zero is refused.
  if (name == "usize")
    while (*p == '0' && p + 1 < end && is_digit(p[1])) ++p;
  return read_integer(*this, out, negative, max, 0, name) && key_number_end(*this);
}

bool Reader::read_signed_key(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name) {
  std::uint64_t mag;
  bool negative;
  std::uint64_t max_neg = static_cast<std::uint64_t>(-(min + 1)) + 1;
  if (!key_number_start(*this) ||
      !read_integer(*this, mag, negative, static_cast<std::uint64_t>(max), max_neg, name) ||
      !key_number_end(*this))
    return false;
  out = negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return true;
}

bool Reader::fail_type(const Expect& e) {
  skip_ws();
  if (p >= end) return fail_value_start();
  std::string found;
  const char* at;
  switch (*p) {
    case 'n':
      ++p;
      if (!scan_literal(*this, "ull")) return false;
      found = "null";
      at = p - 1;
      break;
    case 't':
    case 'f': {
      bool t = *p == 't';
      ++p;
      if (!scan_literal(*this, t ? "rue" : "alse")) return false;
      found = t ? "boolean `true`" : "boolean `false`";
      at = p - 1;
      break;
    }
    case '"': {
      std::string_view s;
      if (!parse_string(s, scratch)) return false;
      found = "string \"" + std::string(s) + "\"";
      at = p - 1;
      break;
    }
    case '[':
    case '{':
      // Only looked at: the error is at the byte before the bracket.
      return fail_before("invalid type: " + std::string(*p == '[' ? "sequence" : "map") + ", expected " +
                         expect_text(e, false));
    default: {
      if (*p != '-' && !is_digit(*p)) return fail_value_start();
      Number n;
      if (!scan_number(*this, n)) return false;
      if (n.is_float) {
        if (!found_float(*this, n, found)) return false;
      } else {
        found = "integer `" + integer_text(n) + "`";
      }
      at = n.e - 1;
      break;
    }
  }
  return invalid_type(*this, at, found, e);
}

bool Reader::skip_value(bool buffered) {
  auto string = [&] {
    std::string_view s;
    return buffered ? parse_string(s, scratch) : skip_string();
  };
  // Open containers, innermost last: '[' or '{'.
  std::string open;
  int base_depth = depth;
  for (;;) {
    // A value begins here.
    skip_ws();
    if (p >= end) return fail_value_start();
    char c = *p;
    if (c == '[' || c == '{') {
      if (buffered && ++depth > max_depth) return fail(p, "recursion limit exceeded");
      open += c;
      ++p;
      skip_ws();
      if (p >= end) return fail(p, c == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
      if (*p == (c == '[' ? ']' : '}')) {
        ++p;
        open.pop_back();
        if (buffered) --depth;
      } else if (c == '{') {
        if (*p != '"') return fail(p, "key must be a string");
        if (!string() || !colon()) return false;
        continue;
      } else {
        continue;
      }
    } else if (c == '"') {
      if (!string()) return false;
    } else if (c == 't') {
      ++p;
      if (!scan_literal(*this, "rue")) return false;
    } else if (c == 'f') {
      ++p;
      if (!scan_literal(*this, "alse")) return false;
    } else if (c == 'n') {
      ++p;
      if (!scan_literal(*this, "ull")) return false;
    } else if (c == '-' || is_digit(c)) {
      Number n;
      if (!scan_number(*this, n)) return false;
      if (buffered && n.is_float) {
        double d;
        if (!number_to_f64(*this, n, d)) return false;
      }
    } else {
      return fail_value_start();
    }
    // After a value: close containers or go on to the next element or member.
    for (;;) {
      if (open.empty()) {
        if (buffered) depth = base_depth;
        return true;
      }
      skip_ws();
      if (open.back() == '[') {
        if (p < end && *p == ',') {
          ++p;
          skip_ws();
          if (p >= end) return fail(p, "EOF while parsing a value");
          if (*p == ']') return fail(p, "trailing comma");
          break;
        }
        if (p < end && *p == ']') {
          ++p;
          open.pop_back();
          if (buffered) --depth;
          continue;
        }
        return fail(p, p >= end ? "EOF while parsing a list" : "expected `,` or `]`");
      }
      if (p < end && *p == ',') {
        ++p;
        skip_ws();
        if (p >= end) return fail(p, "EOF while parsing an object");
        if (*p == '}') return fail(p, "trailing comma");
        if (*p != '"') return fail(p, "key must be a string");
        if (!string() || !colon()) return false;
        break;
      }
      if (p < end && *p == '}') {
        ++p;
        open.pop_back();
        if (buffered) --depth;
        continue;
      }
      return fail(p, p >= end ? "EOF while parsing an object" : "expected `,` or `}`");
    }
  }
}

bool read_any(Reader& r, Value& out) {
  r.skip_ws();
  if (r.p >= r.end) return r.fail_value_start();
  switch (*r.p) {
    case '{': {
      if (!r.enter()) return false;
      Object o;
      std::string_view k;
      int s = r.first_key(k);
      while (s > 0) {
        std::string key(k);
        Value v;
        if (!r.colon() || !read_any(r, v)) return false;
        o.insert_or_assign(std::move(key), std::move(v));
        s = r.next_key(k);
      }
      if (s < 0) return false;
      out = Value(std::move(o));
      return true;
    }
    case '[': {
      if (!r.enter()) return false;
      Array a;
      int s = r.first_element();
      while (s > 0) {
        if (!read_any(r, a.emplace_back())) return false;
        s = r.next_element();
      }
      if (s < 0) return false;
      out = Value(std::move(a));
      return true;
    }
    case '"': {
      std::string t;
      if (!r.read_string(t)) return false;
      out = Value(std::move(t));
      return true;
    }
    case 't':
    case 'f': {
      bool b;
      if (!r.read_bool(b)) return false;
      out = Value(b);
      return true;
    }
    case 'n':
      if (!r.take_null()) return false;
      out = Value();
      return true;
    default: {
      if (*r.p != '-' && !is_digit(*r.p)) return r.fail_value_start();
      Number n;
      if (!scan_number(r, n)) return false;
      if (!n.is_float) {
        if (!n.negative) {
          out = Value(n.mantissa);
          return true;
        }
        if (n.mantissa <= (std::uint64_t{1} << 63)) {
          out = n.mantissa == 0 ? Value(std::uint64_t{0}) : Value(static_cast<std::int64_t>(0 - n.mantissa));
          return true;
        }
      }
      double d;
      if (!number_to_f64(r, n, d)) return false;
      out = Value(d);
      return true;
    }
  }
}

Result<Value> parse_value(std::string_view text) {
  Reader r(text);
  Value v;
  if (read_any(r, v)) {
    r.skip_ws();
    if (r.p == r.end) return v;
    r.fail(r.p, "trailing characters");
  }
  return fail(r.error_text());
}

namespace detail {
Value custom_to_value(std::string text) {
  auto v = parse_value(text);
  return v ? std::move(*v) : Value();
}
}  // namespace detail

}  // namespace grundlage::json

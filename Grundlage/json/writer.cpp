#include "Grundlage/json/writer.hpp"

#include <algorithm>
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

template <class F> char* format_float(char* buf, F v, double exact_limit, int plain_min, int plain_max) {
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

}  // namespace

char* format_f64(char* buf, double v) { return format_float(buf, v, 9007199254740992.0, -4, 16); }
char* format_f32(char* buf, float v) { return format_float(buf, v, 16777216.0, -5, 13); }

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
  if (pretty) put(std::string_view(": "));
  else put(':');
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
inline bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }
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
      case '"': *cur_++ = '"'; break;
      case '\\': *cur_++ = '\\'; break;
      case '\n': *cur_++ = 'n'; break;
      case '\r': *cur_++ = 'r'; break;
      case '\t': *cur_++ = 't'; break;
      case '\b': *cur_++ = 'b'; break;
      case '\f': *cur_++ = 'f'; break;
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

}  // namespace grundlage::json

#include "ortval-study/src/store/canonical.hpp"

#include <cstring>

namespace studie::store {

namespace {

bool number_char(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
}

// One number token in the canonical layout. The core writes doubles with the same plain range but without the
// exponent's plus sign, and 32-bit floats with a plain range of its own (exponents -6 to 12); both are laid
// out anew here from their shortest digits, which stay as they are.
void lay_out(std::string_view token, std::string& out) {
  auto e = token.find('e');
  bool negative = token.front() == '-';
  std::string_view body =
      token.substr(negative ? 1 : 0, (e == std::string_view::npos ? token.size() : e) - (negative ? 1 : 0));
  if (e == std::string_view::npos) {
    // Plain: only "0.00000d…" (first digit at 10^-6) leaves the canonical plain range.
    if (!(body.starts_with("0.00000") && body.size() > 7 && body[7] != '0')) {
      out.append(token);
      return;
    }
    std::string_view digits = body.substr(7);
    if (negative) out += '-';
    out += digits[0];
    if (digits.size() > 1) (out += '.').append(digits.substr(1));
    out += "e-6";
    return;
  }
  int exponent = std::stoi(std::string(token.substr(e + 1)));
  if (exponent < -5 || exponent > 15) {
    out.append(token.substr(0, e + 1));
    if (exponent >= 0) out += '+';
    out.append(token.substr(e + 1));
    return;
  }
  std::string digits;
  for (char c : body)
    if (c != '.') digits += c;
  int point = exponent + 1;  // digits before the decimal point
  auto n = static_cast<int>(digits.size());
  if (negative) out += '-';
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  }
}

}  // namespace

std::string_view canonical_numbers(std::string_view in, std::string& scratch) {
  // Outside strings an 'e' belongs to a number ("1e16") or ends true or false; only a number's is followed
  // by a digit or a minus. A plain number needs work only when it begins "0.00000" or "-0.00000".
  const char* p = in.data();
  const char* end = p + in.size();
  const char* copied = p;
  bool changed = false;
  while (p < end) {
    char c = *p;
    if (c == '"') {
      for (++p; p < end && *p != '"'; ++p)
        if (*p == '\\') ++p;
      ++p;
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '-') {
      const char* start = p;
      bool exponent = false;
      while (p < end && number_char(*p)) exponent |= *p++ == 'e';
      std::string_view token(start, static_cast<std::size_t>(p - start));
      std::string_view body = token.substr(token.front() == '-' ? 1 : 0);
      if (!exponent && !body.starts_with("0.00000")) continue;
      if (!changed) {
        scratch.clear();
        changed = true;
      }
      scratch.append(copied, static_cast<std::size_t>(start - copied));
      lay_out(token, scratch);
      copied = p;
      continue;
    }
    ++p;
  }
  if (!changed) return in;
  scratch.append(copied, static_cast<std::size_t>(end - copied));
  return scratch;
}

namespace detail {

Streaming::Streaming(std::string& buffer, std::size_t capacity, const Drain& drain)
    : buffer_(buffer), capacity_(capacity), drain_(drain), outer_(records::flush_hook) {
  records::flush_hook = this;
}

Streaming::~Streaming() {
  records::flush_hook = outer_;
}

void Streaming::drain(std::string_view bytes) {
  if (!status_ || bytes.empty()) return;  // after a failure the rest is dropped
  status_ = drain_(canonical_numbers(bytes, laid_out_));
}

void Streaming::at_boundary(grundlage::json::Writer& w) {
  auto used = static_cast<std::size_t>(w.cursor() - buffer_.data());
  if (used < capacity_) return;
  drain(std::string_view(buffer_.data(), used));
  w.advance(buffer_.data());
}

grundlage::Result<void> Streaming::finish() {
  drain(buffer_);
  buffer_.clear();
  return status_;
}

grundlage::Result<void> refused(const grundlage::json::Writer& w) {
  if (records::refusal_text) return grundlage::fail(records::refusal_text);
  return grundlage::fail(w.refusal_text());
}

}  // namespace detail

}  // namespace studie::store

#include "ortval-study/src/canonical/canonical.hpp"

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
  // A number needs work only in two shapes: an exponent ('e' then a digit or a minus) and the 32-bit float
  // shape "0.00000d". Candidates are found with fast searches; only for a candidate is the text from the last
  // settled place walked byte by byte, to tell whether it stands inside a string.
  const char* begin = in.data();
  const char* end = begin + in.size();
  const char* settled = begin;  // outside any string here
  const char* copied = begin;
  bool changed = false;
  auto next_exponent = [&](const char* from) {
    for (const char* q = from; q < end; ++q) {
      q = static_cast<const char*>(std::memchr(q, 'e', static_cast<std::size_t>(end - q)));
      if (!q) return end;
      if (q + 1 < end && ((q[1] >= '0' && q[1] <= '9') || q[1] == '-')) return q;
    }
    return end;
  };
  auto next_small = [&](const char* from) {
    constexpr std::string_view pattern = "0.00000";
    for (const char* q = from; q < end; ++q) {
      q = static_cast<const char*>(
          ::memmem(q, static_cast<std::size_t>(end - q), pattern.data(), pattern.size()));
      if (!q) return end;
      bool starts = q == begin || !((q[-1] >= '0' && q[-1] <= '9') || q[-1] == '.');
      if (starts && q + 7 < end && q[7] >= '1' && q[7] <= '9') return q;
    }
    return end;
  };
  const char* exponent = next_exponent(begin);
  const char* small = next_small(begin);
  while (exponent < end || small < end) {
    const char* at = std::min(exponent, small);
    // Walk the strings between the settled place and the candidate.
    bool in_string = false;
    for (const char* q = settled; q < at; ++q) {
      if (in_string) {
        if (*q == '\\')
          ++q;
        else if (*q == '"')
          in_string = false;
      } else if (*q == '"') {
        in_string = true;
      }
    }
    if (in_string) {
      // Inside a string: settle after its closing quote.
      const char* q = at;
      for (; q < end && *q != '"'; ++q)
        if (*q == '\\') ++q;
      settled = q < end ? q + 1 : end;
    } else {
      const char* start = at;
      while (start > begin && number_char(start[-1])) --start;
      const char* stop = at;
      while (stop < end && number_char(*stop)) ++stop;
      if (!changed) {
        scratch.clear();
        changed = true;
      }
      scratch.append(copied, static_cast<std::size_t>(start - copied));
      lay_out(std::string_view(start, static_cast<std::size_t>(stop - start)), scratch);
      copied = settled = stop;
    }
    if (exponent < settled) exponent = next_exponent(settled);
    if (small < settled) small = next_small(settled);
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

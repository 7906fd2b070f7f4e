#include "ortval-study/src/store/canonical.hpp"

#include <cstring>

namespace studie::store {

std::string_view with_exponent_signs(std::string_view in, std::string& scratch) {
  // Outside strings an 'e' is part of a number ("1e16", "2e-7") or ends true or false; only the first kind is
  // followed by a digit. Strings are passed over with their escapes.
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
    if (c == 'e' && p + 1 < end && p[1] >= '0' && p[1] <= '9') {
      if (!changed) {
        scratch.clear();
        changed = true;
      }
      scratch.append(copied, static_cast<std::size_t>(p + 1 - copied));
      scratch += '+';
      copied = p + 1;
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
  status_ = drain_(with_exponent_signs(bytes, signed_));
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

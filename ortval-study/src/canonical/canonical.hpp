#pragma once
// The study's canonical JSON and its fingerprints. One writer (the JSON core's compact form, every non-finite
// number as null, exponents with their sign: 1e+16, 1.5e-7, the same plain range for every float) feeds three
// byte sinks that differ only in their buffer and where the bytes go: the fingerprint sink (16 KiB into
// SHA-256), the project file sink (64 KiB) and the report sink (8 KiB). The text of a long list is drained
// while it is written, never held whole.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/forms.hpp"

namespace studie::store {

inline constexpr std::size_t fingerprint_buffer = 16 * 1024;
inline constexpr std::size_t project_file_buffer = 64 * 1024;
inline constexpr std::size_t report_buffer = 8 * 1024;

// Where a sink's bytes go, in order; a failure ends the write with its text.
using Drain = std::function<grundlage::Result<void>(std::string_view)>;

namespace detail {

// Watches the writer between list elements: once the buffer holds `capacity` bytes they are drained, with
// the numbers laid out, and the writer starts over at the front of the buffer.
class Streaming final : public records::FlushHook {
 public:
  Streaming(std::string& buffer, std::size_t capacity, const Drain& drain);
  ~Streaming() override;
  void at_boundary(grundlage::json::Writer& w) override;
  // Drains what is left; the first drain failure if any.
  grundlage::Result<void> finish();

 private:
  void drain(std::string_view bytes);
  std::string& buffer_;
  std::size_t capacity_;
  const Drain& drain_;
  std::string laid_out_;  // a chunk with its numbers laid out anew
  grundlage::Result<void> status_;
  records::FlushHook* outer_;
};

grundlage::Result<void> refused(const grundlage::json::Writer& w);

}  // namespace detail

// Writes v through a sink of `capacity` bytes into `drain`. Fails only with a path that is not valid UTF-8
// ("path contains invalid UTF-8 characters") or with the drain's own failure. Given `non_finite_key`, a
// non-finite number is refused instead of written as null, and the key of its field is put there.
template <class T>
grundlage::Result<void> write_canonical(const T& v, std::size_t capacity, const Drain& drain,
                                        std::string* non_finite_key = nullptr) {
  std::string buffer;
  buffer.reserve(capacity + 4096);
  detail::Streaming stream(buffer, capacity, drain);
  {
    grundlage::json::Writer w(buffer, false);
    w.allow_non_finite = non_finite_key == nullptr;
    records::refusal_text = nullptr;
    if (!grundlage::json::write_value(w, v)) {
      if (non_finite_key && !records::refusal_text) *non_finite_key = w.refused_key;
      return detail::refused(w);
    }
  }
  return stream.finish();
}

// The fingerprint of v: SHA-256 of its canonical text as 64 lowercase hexadecimal digits. A value holding a
// path that is not valid UTF-8 is hashed with that path written as it is (its save is refused elsewhere).
template <class T>
std::string hash_canonical_json(const T& v) {
  grundlage::hashing::Sha256 h;
  Drain into = [&](std::string_view b) -> grundlage::Result<void> {
    h.update(b);
    return {};
  };
  if (!write_canonical(v, fingerprint_buffer, into)) {
    // Only an invalid path refuses; hash the text with the path's bytes as they are.
    h = grundlage::hashing::Sha256();
    records::lenient_paths = true;
    write_canonical(v, fingerprint_buffer, into);
    records::lenient_paths = false;
  }
  return grundlage::hashing::to_hex(h.finish());
}

// A tuple of values hashed as one JSON array, without copying them.
template <class... T>
std::string hash_canonical_tuple(const T&... v) {
  return hash_canonical_json(std::forward_as_tuple(v...));
}

// Lays out the numbers written outside strings in the canonical form (exponents with their sign, "1e+16";
// 32-bit floats in the plain range of doubles); `in` starts and ends between tokens. Returns `in` itself when
// nothing changes, else a view of `scratch`.
std::string_view canonical_numbers(std::string_view in, std::string& scratch);

}  // namespace studie::store

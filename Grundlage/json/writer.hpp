#pragma once
// The writer: compact or pretty (two spaces per level, ": " after keys, empty containers as {} and [], no
// line break at the end) into a growing std::string.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace grundlage::json {

// The shortest digits that read back to the same value, laid out plain for a decimal-point position from
// -4 to 16 (f64) or -5 to 13 (f32), else in exponent form ("1e16", "1.5e-7"); whole numbers end in ".0".
// buf needs float_size bytes; returns the end. Non-finite values give "null".
inline constexpr std::size_t float_size = 40;
char* format_f64(char* buf, double v);
char* format_f32(char* buf, float v);
// The same digits always laid out plain, as messages show a float found: 1.8446744073709552e19 as
// 18446744073709552000.0, 1e-7 as 0.0000001. buf needs plain_f64_size bytes.
inline constexpr std::size_t plain_f64_size = 352;
char* format_f64_plain(char* buf, double v);

class Writer {
 public:
  // Appends to out; finish() must be called before out is used.
  Writer(std::string& out, bool pretty);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { finish(); }

  bool pretty;
  // Non-finite floats and empty shared records are written as null instead of refused (debug text).
  bool allow_non_finite = false;
  int depth = 0;
  // The key of the field being written, named when a non-finite float is refused.
  std::string_view key;
  // Set when a write was refused: the key of the field whose value could not be written.
  bool refused = false;
  bool refused_missing = false;
  std::string refused_key;

  // Ends writing: out holds what was written.
  void finish();
  // Ends writing and leaves out as it was before.
  void discard();
  // The German message of a refused write.
  std::string refusal_text() const;

  void reserve(std::size_t n) {
    if (static_cast<std::size_t>(lim_ - cur_) < n) grow(n);
  }
  void put(char c) {
    reserve(1);
    *cur_++ = c;
  }
  void put(std::string_view s) {
    reserve(s.size());
    std::memcpy(cur_, s.data(), s.size());
    cur_ += s.size();
  }
  // Bytes written so far.
  std::size_t written() const { return static_cast<std::size_t>(cur_ - out_.data()) - start_; }
  // The rest of a list or map is expected to take about n more bytes (its first element times the number
  // of those left): room for them at once, so that a large document is not copied again as it grows.
  void expect(std::size_t n) {
    if (static_cast<std::size_t>(lim_ - cur_) < n) grow_expected(n);
  }
  // Writes directly: reserve(n) first, then write at most n bytes from cursor() and advance(end).
  char* cursor() { return cur_; }
  void advance(char* to) { cur_ = to; }

  void begin_object() {
    put('{');
    ++depth;
  }
  // Before each member: the separator, then the key (plain characters only, no escapes) and the colon.
  void key_of_member(std::string_view k, bool first) {
    reserve(k.size() + 8 + (pretty ? indent_room() + 2 : 0));
    if (!first) *cur_++ = ',';
    if (pretty) newline_unchecked();
    *cur_++ = '"';
    std::memcpy(cur_, k.data(), k.size());
    cur_ += k.size();
    *cur_++ = '"';
    *cur_++ = ':';
    if (pretty) *cur_++ = ' ';
  }
  // The same from a key already quoted as `"key": ` in 32 bytes (see Field::quoted).
  [[gnu::always_inline]] void quoted_key_of_member(const char* quoted, std::size_t size, bool first) {
    reserve(40 + (pretty ? indent_room() + 2 : 0));
    if (!first) *cur_++ = ',';
    if (pretty) newline_unchecked();
    std::memcpy(cur_, quoted, 32);
    cur_ += pretty ? size : size - 1;
  }
  // A key that may need escapes (map keys).
  void escaped_key(std::string_view k, bool first);
  void end_object(bool empty) {
    --depth;
    if (pretty && !empty) newline();
    put('}');
  }
  void begin_array() {
    put('[');
    ++depth;
  }
  void element(bool first) {
    if (!first) put(',');
    if (pretty) newline();
  }
  void end_array(bool empty) {
    --depth;
    if (pretty && !empty) newline();
    put(']');
  }

  void null() { put(std::string_view("null")); }
  void boolean(bool b) { put(b ? std::string_view("true") : std::string_view("false")); }
  void string(std::string_view s);
  void unsigned_integer(std::uint64_t v);
  void signed_integer(std::int64_t v);
  // false (and nothing written) when v is not finite and allow_non_finite is off.
  bool f64(double v) {
    if (!std::isfinite(v) && !allow_non_finite) return refuse();
    reserve(float_size);
    cur_ = format_f64(cur_, v);
    return true;
  }
  bool f32(float v);
  // Refuses the write (a value that would not read back): records the current key; returns false.
  bool refuse();
  // Refuses a shared record that is not there (an empty pointer); returns false.
  bool refuse_missing();

 private:
  void grow(std::size_t n);
  void grow_expected(std::size_t n);
  void reallocate(std::size_t size);
  void newline();
  // A line break and the indent: up to 16 levels as one fixed-size copy, so that reserve(indent_room()).
  std::size_t indent_room() const {
    return 1 + std::max<std::size_t>(2 * static_cast<std::size_t>(depth), 32);
  }
  void newline_unchecked() {
    *cur_++ = '\n';
    std::size_t n = 2 * static_cast<std::size_t>(depth);
    if (n <= 32)
      std::memcpy(cur_, "                                ", 32);
    else
      std::memset(cur_, ' ', n);
    cur_ += n;
  }

  std::string& out_;
  std::size_t start_;
  char* cur_;
  char* lim_;
  bool finished_ = false;
};

// Pieces of the diagnostic text (json::debug_text), appended to out.
namespace detail {
// A text in double quotes, escaped as in the written form.
void debug_string(std::string& out, std::string_view s);
// The shortest digits as in the written form; NaN, inf and -inf for non-finite values.
void debug_f64(std::string& out, double v);
void debug_f32(std::string& out, float v);
// A variant spelling in UpperCamelCase: "wall" as Wall, "too_short" as TooShort, "Metre" as it is.
void debug_name(std::string& out, std::string_view spelling);
}  // namespace detail

}  // namespace grundlage::json

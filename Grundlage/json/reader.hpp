#pragma once
// The pull reader: one pass over one contiguous UTF-8 buffer, no tree. Every call returns false after the
// first error; the error keeps its message and the byte where reading stopped, and line and column are only
// worked out from that byte when the full text is asked for.
//
// Where reading stops: the position of an error is that of the last byte the reader consumed; looking at the
// next byte to decide what comes does not consume it. A syntax error is found by consuming the byte that
// breaks the grammar and points at that byte. An error about a value read whole (wrong type, out of range,
// unknown variant) points at its last byte (closing quote, last digit, last letter). An array or object of
// the wrong type is only looked at: the error points at the byte before its opening bracket (the colon, a
// comma or a blank; column 0 when nothing of its line was consumed), and so does "expected value" where the
// closing brace of a one-member variant object is due. Errors about a key (unknown, duplicate) point at the
// key's closing quote; missing fields and short arrays point at the closing brace or bracket; the choice of
// variant of a buffered enumeration (tag missing or unknown) points at the buffered value's last byte. An
// untagged value that fits no variant inside an array or object is followed to the next byte; when that byte
// closes the enclosing array or object, the error points at it. At the end of the text the position is the
// end itself. The end of the text where a value is due (outside of any array or object, after a ":" and after
// an array's ","; also inside a number or literal) is "EOF while parsing a value"; where a key, ":", "," or a
// closing bracket is due, it names the object or the list.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Grundlage/json/decimal.hpp"
#include "Grundlage/json/scan.hpp"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace grundlage::json {

// What a value was expected to be, as messages name it; made into text only when reading fails.
struct Expect {
  enum class Form : std::uint8_t { text, record, struct_variant, tuple_variant, array, tuple, tagged_enum };
  Form form = Form::text;
  std::string_view a;  // the text itself, or the record or enumeration name
  std::string_view b;  // the variant name
  std::size_t n = 0;   // number of fields or elements

  static constexpr Expect text(std::string_view t) { return {Form::text, t, {}, 0}; }
  static constexpr Expect record(std::string_view name, std::size_t fields) {
    return {Form::record, name, {}, fields};
  }
  static constexpr Expect array(std::size_t n) { return {Form::array, {}, {}, n}; }
  static constexpr Expect tuple(std::size_t n) { return {Form::tuple, {}, {}, n}; }
  static constexpr Expect tagged_enum(std::string_view name) { return {Form::tagged_enum, name, {}, 0}; }
};

// "struct Cut" (with_length false) or "struct Cut with 3 elements" (true), and so on for every form.
std::string expect_text(const Expect& e, bool with_length);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(const std::string_view* names, std::size_t n);

inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n; ++a, ++b, --n)
    if (*a != *b) return false;
  return true;
}

// Four bytes of a literal as they lie in memory.
consteval std::uint32_t literal_word(const char (&s)[5]) {
  return std::bit_cast<std::uint32_t>(std::array<char, 4>{s[0], s[1], s[2], s[3]});
}

struct Cursor;

class Reader {
 public:
  static constexpr int max_depth = 127;

  explicit Reader(std::string_view text)
      : p(text.data()), end(text.data() + text.size()), begin(text.data()), scan(scan_path()) {}

  const char* p;
  const char* end;
  const char* begin;
  ScanPath scan;
  int depth = 0;
  // Above 0 while the content of an internally tagged variant is read: that content is judged as a
  // whole value, so an over-long array reports its length instead of the first surplus element.
  int tagged_content = 0;
  const char* error_at = nullptr;
  bool error_after = false;  // error_at is one past the last byte consumed, not that byte
  std::string error_message;
  std::string scratch;   // a key with escapes, decoded
  std::string tag_text;  // the variant name of an internally tagged enumeration

  bool failed() const { return error_at != nullptr; }
  // "{message} at line {l} column {c}".
  std::string error_text() const;
  void clear_error() {
    error_at = nullptr;
    error_after = false;
    error_message.clear();
  }

  static bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
  void skip_ws();
  // After skip_ws: the next byte, or 0 at the end.
  char peek() const { return p < end ? *p : '\0'; }
  bool at_end() const { return p >= end; }

  // Errors; each returns false.
  bool fail(const char* at, std::string_view message);
  // At the last byte consumed, the one before p (p itself was only looked at).
  bool fail_before(std::string_view message);
  // "invalid type: {found}, expected {e}", describing the value that begins at p (after skip_ws).
  bool fail_type(const Expect& e);
  // "invalid length {n}, expected {e with length}" at the byte before p (the closing bracket).
  bool fail_length(std::size_t n, const Expect& e);
  // The end of the text or a byte that cannot begin a value, where a value must begin.
  bool fail_value_start();

  // Containers. enter_* are called with p at the opening bracket.
  bool enter() {
    if (++depth > max_depth) return fail(p, "recursion limit exceeded");
    ++p;
    return true;
  }
  // Object members: 1 with p at the opening quote of the next key, 0 when the closing brace is passed, -1 on
  // error. first_member right after enter(), next_member after each member's value.
  int first_member();
  int next_member();
  // The same, with the key read (p after its closing quote; the view lives until the next key is read).
  int first_key(std::string_view& k) { return first_member() > 0 ? (key(k) ? 1 : -1) : (failed() ? -1 : 0); }
  int next_key(std::string_view& k) { return next_member() > 0 ? (key(k) ? 1 : -1) : (failed() ? -1 : 0); }
  bool key(std::string_view& out) { return parse_string(out, scratch); }
  // With p at a key's opening quote: passes the key when it is exactly `name` written without escapes (a
  // declared name has no quote, backslash or control character).
  bool match_key(std::string_view name);
  // The colon after a key, and the whitespace before the value that is then due.
  bool colon();
  // Record and enumeration messages, at the byte before p (a key's closing quote, a closing brace).
  bool fail_duplicate(std::string_view key);
  bool fail_missing(std::string_view key);
  bool fail_unknown_field(std::string_view key, const std::string_view* names, std::size_t n);
  bool fail_unknown_variant(std::string_view name, const std::string_view* names, std::size_t n);
  // "invalid type: unit variant, expected {expected}" for a bare variant name that needs content.
  bool fail_unit_variant(std::string_view expected);
  bool fail_untagged(std::string_view enum_name);
  // After the content of a one-member variant object: the closing brace.
  bool end_variant_object();
  // Internally tagged, after the opening brace: the text of the tag member (which must be there once); p ends
  // after the closing brace.
  bool find_tag(std::string_view tag, std::string_view& name);
  // The members of a variant without fields: only the tag may be there.
  bool skip_members_except(std::string_view tag);
  // An integer map key: p at the key's opening quote; the number must fill the quotes.
  bool read_unsigned_key(std::uint64_t& out, std::uint64_t max, std::string_view name);
  bool read_signed_key(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name);
  // Array elements: 1 when an element follows (p at its first byte), 0 when the closing bracket is passed,
  // -1 on error.
  int first_element();
  int next_element();
  // After the last of `read` elements a fixed-size array, tuple or record array form may hold: the closing
  // bracket, else "trailing characters" (or "trailing comma"); inside tagged content surplus elements are
  // counted and give "invalid length {all}, expected {read} elements in sequence".
  bool end_fixed_array(std::size_t read);

  // Values. Each skips the whitespace before its value. The usual forms of each (a literal, a short string
  // without escapes, a short integer, a plain decimal) are read inline (see Cursor), everything else out of
  // line.
  bool read_bool(bool& out);
  bool read_string(std::string& out);
  bool read_f64(double& out);
  bool read_f32(float& out);
  // An integer within [min, max]; name is the kind's name for messages.
  bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view name);
  bool read_signed(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name);
  // True when the next value is null, which is then passed.
  bool take_null();
  // A string value's text without copying when it has no escapes (else decoded into scratch). p ends after
  // its closing quote; the view lives until the next string is read.
  bool read_string_view(std::string_view& out);
  // Reads over one whole value. Buffered (the value of a tagged or untagged enumeration, read again after):
  // its arrays and objects count towards the nesting limit, and its numbers and escapes must make values.
  // Otherwise (the value of a skipped key, or a member already checked) it is read for its syntax only.
  bool skip_value(bool buffered);

 private:
  friend struct Cursor;
  void skip_ws_run();
  bool read_f64_rest(double& out);
  bool read_bool_rest(bool& out);
  bool read_string_rest(std::string& out);
  bool read_unsigned_rest(std::uint64_t& out, std::uint64_t max, std::string_view name);
  bool read_signed_rest(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name);
  int next_member_spaced();
  bool colon_failed();
  int next_element_failed();
  int element_due_failed();
  bool take_null_literal();
  bool parse_string(std::string_view& out, std::string& buffer);
  bool skip_string();
};

// A reader's position held apart from it, in a local the compiler keeps in a register, for code that reads
// many values in a row (a record's fields): the usual form of every token is read here, and everything else
// by the reader, with the position handed back before and taken again after (put, take). The reader's own
// inline readers are these, on a cursor of their own.
struct Cursor {
  Reader& r;
  const char* p;
  const char* const end;

  explicit Cursor(Reader& reader) : r(reader), p(reader.p), end(reader.end) {}
  [[gnu::always_inline]] void put() { r.p = p; }
  [[gnu::always_inline]] void take() { p = r.p; }
  // A reader call at the current position, the position taken again after it.
  template <class F>
  [[gnu::always_inline]] auto apart(F f) {
    put();
    auto v = f(r);
    take();
    return v;
  }

  [[gnu::always_inline]] void skip_ws() {
    if (p < end && static_cast<unsigned char>(*p) <= ' ') {
      put();
      r.skip_ws_run();
      take();
    }
  }
  [[gnu::always_inline]] bool fail(const char* at, std::string_view message) { return r.fail(at, message); }

  [[gnu::always_inline]] bool enter() {
    if (++r.depth > Reader::max_depth) return fail(p, "recursion limit exceeded");
    ++p;
    return true;
  }
  [[gnu::always_inline]] int first_member() {
    return apart([](Reader& x) { return x.first_member(); });
  }
  [[gnu::always_inline]] int next_member() {
    // The usual case: a comma right after the value and the next key's quote right after it.
    if (end - p >= 2 && p[0] == ',' && p[1] == '"') {
      ++p;
      return 1;
    }
    if (p < end && *p == '}') {
      ++p;
      --r.depth;
      return 0;
    }
    return apart([](Reader& x) { return x.next_member_spaced(); });
  }
  [[gnu::always_inline]] bool match_key(std::string_view name) {
    std::size_t n = name.size();
    if (static_cast<std::size_t>(end - p) < n + 2 || p[n + 1] != '"' ||
        __builtin_memcmp(p + 1, name.data(), n))
      return false;
    p += n + 2;
    return true;
  }
  [[gnu::always_inline]] bool colon() {
    skip_ws();
    if (p < end && *p == ':') {
      ++p;
      skip_ws();
      if (p < end) return true;
      return fail(p, "EOF while parsing a value");
    }
    return apart([](Reader& x) { return x.colon_failed(); });
  }
  [[gnu::always_inline]] int first_element() {
    skip_ws();
    if (p < end && *p == ']') {
      ++p;
      --r.depth;
      return 0;
    }
    if (p >= end) {
      fail(p, "EOF while parsing a list");
      return -1;
    }
    return 1;
  }
  [[gnu::always_inline]] int next_element() {
    skip_ws();
    if (p < end) {
      if (*p == ',') {
        ++p;
        skip_ws();
        if (p < end && *p != ']') return 1;
        return apart([](Reader& x) { return x.element_due_failed(); });
      }
      if (*p == ']') {
        ++p;
        --r.depth;
        return 0;
      }
    }
    return apart([](Reader& x) { return x.next_element_failed(); });
  }

  [[gnu::always_inline]] bool read_bool(bool& out) {
    skip_ws();
    if (end - p >= 5) {
      std::uint32_t w, w1;
      std::memcpy(&w, p, 4);
      std::memcpy(&w1, p + 1, 4);
      bool t = w == literal_word("true"), f = (*p == 'f') & (w1 == literal_word("alse"));
      if (t | f) {
        out = t;
        p += 5 - t;
        return true;
      }
    }
    return apart([&](Reader& x) { return x.read_bool_rest(out); });
  }
  [[gnu::always_inline]] bool read_string(std::string& out) {
    skip_ws();
#if defined(__x86_64__)
    if (end - p >= 17 && *p == '"') {
      // A quote, a backslash, a control character or a byte of a longer UTF-8 sequence (below 0x20 as a
      // signed byte); the string is done here when the first of them is its closing quote.
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i special = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))),
          _mm_cmplt_epi8(x, _mm_set1_epi8(0x20)));
      if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(special))) {
        int n = __builtin_ctz(m);
        if (p[1 + n] == '"') {
          out.assign(p + 1, static_cast<std::size_t>(n));
          p += n + 2;
          return true;
        }
      }
    }
#endif
    return apart([&](Reader& x) { return x.read_string_rest(out); });
  }
  // A plain decimal of the usual length inline; every other number out of line.
  // Room: the caller has made sure that the window's bytes are there.
  template <bool Room = false>
  [[gnu::always_inline]] bool read_f64(double& out) {
#if defined(__x86_64__)
    // One test for the room and one for a blank in the usual case, and one copy of the window.
    if (!((Room || end - p >= decimal::window_size) && static_cast<unsigned char>(*p) > ' ')) [[unlikely]] {
      skip_ws();
      if (end - p < decimal::window_size) return apart([&](Reader& x) { return x.read_f64_rest(out); });
    }
    if (int n = decimal::window_f64(p, out)) [[likely]] {
      p += n;
      return true;
    }
#else
    skip_ws();
#endif
    return apart([&](Reader& x) { return x.read_f64_rest(out); });
  }
  [[gnu::always_inline]] bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view name) {
    skip_ws();
    if (end - p >= 8) {
      std::uint64_t m;
      if (int n = decimal::short_integer(p, m); n && m <= max) {
        out = m;
        p += n;
        return true;
      }
    }
    return apart([&](Reader& x) { return x.read_unsigned_rest(out, max, name); });
  }
  [[gnu::always_inline]] bool read_signed(std::int64_t& out, std::int64_t min, std::int64_t max,
                                          std::string_view name) {
    skip_ws();
    if (end - p >= 9) {
      // -0 is no integer (the full grammar names it a float), so a minus needs a magnitude above 0.
      int negative = *p == '-';
      std::uint64_t m;
      int n = decimal::short_integer(p + negative, m);
      if (n && (negative ? m != 0 && m - 1 <= static_cast<std::uint64_t>(-(min + 1))
                         : m <= static_cast<std::uint64_t>(max))) {
        out = negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
        p += negative + n;
        return true;
      }
    }
    return apart([&](Reader& x) { return x.read_signed_rest(out, min, max, name); });
  }
  [[gnu::always_inline]] bool take_null() {
    skip_ws();
    if (p < end && *p == 'n') return apart([](Reader& x) { return x.take_null_literal(); });
    return false;
  }
};

// The reader's inline readers, each on a cursor of its own.
template <class F>
[[gnu::always_inline]] inline auto on_cursor(Reader& r, F f) {
  Cursor c(r);
  auto v = f(c);
  c.put();
  return v;
}

[[gnu::always_inline]] inline void Reader::skip_ws() {
  if (p < end && static_cast<unsigned char>(*p) <= ' ') skip_ws_run();
}
[[gnu::always_inline]] inline int Reader::next_member() {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.next_member(); });
}
[[gnu::always_inline]] inline bool Reader::match_key(std::string_view name) {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.match_key(name); });
}
[[gnu::always_inline]] inline bool Reader::colon() {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.colon(); });
}
[[gnu::always_inline]] inline int Reader::first_element() {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.first_element(); });
}
[[gnu::always_inline]] inline int Reader::next_element() {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.next_element(); });
}
[[gnu::always_inline]] inline bool Reader::read_bool(bool& out) {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.read_bool(out); });
}
[[gnu::always_inline]] inline bool Reader::read_string(std::string& out) {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.read_string(out); });
}
[[gnu::always_inline]] inline bool Reader::read_f64(double& out) {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.read_f64(out); });
}
[[gnu::always_inline]] inline bool Reader::read_unsigned(std::uint64_t& out, std::uint64_t max,
                                                         std::string_view name) {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.read_unsigned(out, max, name); });
}
[[gnu::always_inline]] inline bool Reader::read_signed(std::int64_t& out, std::int64_t min, std::int64_t max,
                                                       std::string_view name) {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.read_signed(out, min, max, name); });
}
[[gnu::always_inline]] inline bool Reader::take_null() {
  return on_cursor(
      *this, [&](Cursor & c) __attribute__((always_inline)) { return c.take_null(); });
}

}  // namespace grundlage::json

#pragma once
// The one include for record authors: declarations (record.hpp, enum.hpp) and the entry points below.
//
// Value kinds: bool, integers of 8 to 64 bits, json::usize, float, double, std::string, std::vector,
// std::array, std::tuple and std::pair, std::map with text or integer keys, std::optional,
// std::shared_ptr<const X> (read and written as X), json::Value, declared records and enumerations, and
// types with a hand-written json::codec<T>.
#include <string>
#include <string_view>

#include "Grundlage/json/codec.hpp"
#include "Grundlage/messages/message.hpp"

namespace grundlage::json {

// Reads a whole document: one value of type T with optional whitespace around it. The error text is
// "{message} at line {l} column {c}".
template <class T>
Result<T> read(std::string_view text) {
  Reader r(text);
  T out{};
  if (detail::read(r, out)) {
    r.skip_ws();
    if (r.p == r.end) return out;
    r.fail(r.p, "trailing characters");
  }
  return fail(r.error_text());
}

// Appends the written form to out (compact, or pretty with two spaces per level). A value that would not
// read back (a non-finite float, an empty shared record) refuses the write with a German message and leaves
// out as it was.
template <class T>
Result<void> write_into(std::string& out, const T& v, bool pretty) {
  Writer w(out, pretty);
  if (detail::write(w, v)) {
    w.finish();
    return {};
  }
  std::string text = w.refusal_text();
  w.discard();
  return fail(std::move(text));
}

// The same for forms that hold a non-finite float as null (which then does not read back as a number): only
// the output can fail.
template <class T>
void write_null_for_non_finite(std::string& out, const T& v, bool pretty) {
  Writer w(out, pretty);
  w.allow_non_finite = true;
  detail::write(w, v);
  w.finish();
}

template <class T>
Result<std::string> write(const T& v) {
  std::string out;
  if (auto ok = write_into(out, v, false); !ok) return std::unexpected(ok.error());
  return out;
}

template <class T>
Result<std::string> write_pretty(const T& v) {
  std::string out;
  if (auto ok = write_into(out, v, true); !ok) return std::unexpected(ok.error());
  return out;
}

// The value tree: the written form's keys and values, members ordered by key, f32 widened to f64,
// non-finite floats as null.
template <class T>
Value to_value(const T& v) {
  return detail::to_value(v);
}

// Reads a value that was already parsed (a member held in memory after its object was taken apart) by T's
// form. The texts are the reader's own without " at line L column C": a parsed value has no place to name.
template <class T>
Result<T> read_parsed(const Value& v) {
  Result<T> r = read<T>(write(v));
  if (!r) {
    std::string& text = r.error().text;
    if (std::size_t at = text.rfind(" at line "); at != std::string::npos) text.resize(at);
  }
  return r;
}

// Equality by the declarations; shared records compare by value.
template <class T>
bool equal(const T& a, const T& b) {
  return detail::equal(a, b);
}

// Pieces for hand-written forms (json::codec<T>) and special readers: one value by its form, and a declared
// record by its declaration (through its reading form where it names one) even where T also has a
// hand-written codec.
template <class T>
bool read_value(Reader& r, T& out) {
  return detail::read(r, out);
}
template <class T>
bool write_value(Writer& w, const T& v) {
  return detail::write(w, v);
}
template <class T>
bool read_record(Reader& r, T& out) {
  return detail::read_record(r, out, detail::record_expect<T>());
}
template <class T>
bool write_record(Writer& w, const T& v) {
  return detail::write_record(w, v);
}

// The diagnostic text of a value, for reports only (never read back): a record as its name and its fields in
// declaration order, `Axis { a: Pt { x: 0.0, y: 1.0 }, b: Pt { x: 2.0, y: 3.0 } }` (a record without fields
// as its name alone); texts quoted and escaped; lists `[a, b]`, tuples `(a, b)`, maps `{"k": v, 1: v}`;
// optional values `None` and `Some(v)`; floats in their shortest digits, NaN, inf and -inf when not finite;
// variants by their names in UpperCamelCase, with data as `Name(v)`, `Name(a, b)` or `Name { f: v }`.
// Types with only a hand-written form, and value trees, show their compact written form.
template <class T>
std::string debug_text(const T& v) {
  std::string out;
  detail::debug(out, v);
  return out;
}

}  // namespace grundlage::json

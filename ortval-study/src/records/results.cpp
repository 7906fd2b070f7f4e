#include "ortval-study/src/records/results.hpp"

namespace grundlage::json {

namespace {

using studie::records::CalculationKind;
using studie::records::Output;

constexpr Expect output_expect = Expect::text("adjacently tagged enum Output");

// The result of `kind`, read from the text at r.
bool read_result(Reader& r, CalculationKind kind, Output& out) {
  switch (kind) {
    case CalculationKind::heat:
      return read_value(r, out.emplace<0>());
    case CalculationKind::bridge:
      return read_value(r, out.emplace<1>());
    case CalculationKind::energy:
      return read_value(r, out.emplace<2>());
    case CalculationKind::light:
      return read_value(r, out.emplace<3>());
    case CalculationKind::sound:
      return read_value(r, out.emplace<4>());
    case CalculationKind::hygro:
      return read_value(r, out.emplace<5>());
  }
  return false;
}

// A result buffered as the span [from, to) of the same text: read it there with the reader's own rules and
// positions, then go on after the object.
bool read_buffered(Reader& r, const char* from, const char* to, CalculationKind kind, Output& out) {
  Reader inner(std::string_view(r.begin, static_cast<std::size_t>(r.end - r.begin)));
  inner.p = from;
  inner.depth = r.depth;
  bool ok = read_result(inner, kind, out);
  if (ok) {
    inner.skip_ws();
    if (inner.p != to) ok = inner.fail(inner.p, "trailing characters");
  }
  if (!ok) {
    r.error_at = inner.error_at;
    r.error_message = std::move(inner.error_message);
  }
  return ok;
}

}  // namespace

bool codec<Output>::read(Reader& r, Output& out) {
  r.skip_ws();
  if (r.p < r.end && *r.p == '[') {
    if (!r.enter()) return false;
    int s = r.first_element();
    if (s < 0) return false;
    if (s == 0) return r.fail_length(0, output_expect);
    r.skip_ws();
    if (r.p >= r.end || *r.p != '"') return r.fail_type(Expect::text("a string"));
    CalculationKind kind{};
    if (!read_value(r, kind)) return false;
    s = r.next_element();
    if (s < 0) return false;
    if (s == 0) return r.fail_length(1, output_expect);
    if (!read_result(r, kind, out)) return false;
    return r.end_fixed_array(2);
  }
  if (r.p >= r.end || *r.p != '{') return r.fail_type(output_expect);
  if (!r.enter()) return false;
  bool have_kind = false, have_values = false;
  CalculationKind kind{};
  const char* buffered_from = nullptr;
  const char* buffered_to = nullptr;
  std::string_view k;
  int s = r.first_key(k);
  while (s > 0) {
    if (k == "method") {
      if (have_kind) return r.fail_duplicate(k);
      if (!r.colon() || !read_value(r, kind)) return false;
      have_kind = true;
      // A result that came first is read as soon as its kind is known, before any later key.
      if (buffered_from && !read_buffered(r, buffered_from, buffered_to, kind, out)) return false;
    } else if (k == "values") {
      if (have_values) return r.fail_duplicate(k);
      if (!r.colon()) return false;
      if (have_kind) {
        if (!read_result(r, kind, out)) return false;
      } else {
        // The kind is not known yet: keep the value's span and read it once the kind is there.
        buffered_from = r.p;
        if (!r.skip_value(true)) return false;
        buffered_to = r.p;
      }
      have_values = true;
    } else {
      if (!r.colon() || !r.skip_value(false)) return false;
    }
    s = r.next_key(k);
  }
  if (s < 0) return false;
  if (!have_kind) return r.fail_missing("method");
  if (!have_values) return r.fail_missing("values");
  return true;
}

bool codec<Output>::write(Writer& w, const Output& v) {
  w.begin_object();
  w.key_of_member("method", true);
  write_value(w, v.kind());
  w.key_of_member("values", false);
  bool ok =
      std::visit([&](const auto& x) { return write_value(w, x); }, static_cast<const Output::variant&>(v));
  if (!ok) return false;
  w.end_object(false);
  return true;
}

}  // namespace grundlage::json

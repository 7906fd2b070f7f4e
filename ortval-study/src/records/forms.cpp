/*
 * Reads and writes file paths and UTC instants as JSON strings; a path is checked on writing, an
 * instant on reading.
 */
#include "ortval-study/src/records/forms.hpp"

#include "Grundlage/text/utf8.hpp"

namespace grundlage::json {

bool codec<studie::records::Path>::read(Reader& r, studie::records::Path& out) {
  return r.read_string(out.text);
}

bool codec<studie::records::Path>::write(Writer& w, const studie::records::Path& v) {
  if (!studie::records::lenient_paths && !grundlage::text::valid_utf8(v.text)) {
    // Must be set before the refusal returns, since the sink reports this text. Nothing here
    // clears it after a later success.
    studie::records::refusal_text = studie::records::invalid_path_text;
    return w.refuse();
  }
  w.string(v.text);
  return true;
}

bool codec<studie::records::UtcTime>::read(Reader& r, studie::records::UtcTime& out) {
  r.skip_ws();
  if (r.p >= r.end || *r.p != '"') return r.fail_type(Expect::text("a date-time string"));
  std::string_view text;
  if (!r.read_string_view(text)) return false;
  auto t = grundlage::dates::parse_rfc3339(text);
  // The string has been consumed by now, so `r.p - 1` puts the error on its closing quote.
  if (!t) return r.fail(r.p - 1, t.error());
  out = *t;
  return true;
}

bool codec<studie::records::UtcTime>::write(Writer& w, const studie::records::UtcTime& v) {
  w.string(grundlage::dates::format_utc(v));
  return true;
}

}  // namespace grundlage::json

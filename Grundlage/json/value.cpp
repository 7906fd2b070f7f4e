/*
 * Turns a Value tree into JSON text by one recursive walk that hands each node to a Writer, which
 * appends it to a string.
 */
#include "Grundlage/json/value.hpp"

#include "Grundlage/json/writer.hpp"

namespace grundlage::json {

void write_value(Writer& w, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::null:
      w.null();
      break;
    case Value::Kind::boolean:
      w.boolean(*v.get<bool>());
      break;
    case Value::Kind::unsigned_integer:
      w.unsigned_integer(*v.get<std::uint64_t>());
      break;
    case Value::Kind::signed_integer:
      w.signed_integer(*v.get<std::int64_t>());
      break;
    case Value::Kind::number: {
      // With the flag off, f64 refuses a NaN and writes nothing, leaving a key or comma without
      // its value. The old setting is put back for later writes through w.
      bool allow = w.allow_non_finite;
      w.allow_non_finite = true;  // the tree holds null for non-finite numbers
      w.f64(*v.get<double>());
      w.allow_non_finite = allow;
      break;
    }
    case Value::Kind::string:
      w.string(*v.get<std::string>());
      break;
    case Value::Kind::array: {
      const Array& a = *v.get<Array>();
      w.begin_array();
      for (std::size_t i = 0; i < a.size(); ++i) {
        w.element(i == 0);
        write_value(w, a[i]);
      }
      w.end_array(a.empty());
      break;
    }
    case Value::Kind::object: {
      const Object& o = *v.get<Object>();
      w.begin_object();
      bool first = true;
      for (const auto& [key, member] : o) {
        w.escaped_key(key, first);
        first = false;
        write_value(w, member);
      }
      // first is still true only if o had no members, which keeps the pretty form at {} without a
      // line break.
      w.end_object(first);
      break;
    }
  }
}

std::string write(const Value& v) {
  std::string out;
  {
    // The block ends w before the return: its destructor trims out, which grows ahead of need, to
    // the bytes written.
    Writer w(out, false);
    write_value(w, v);
  }
  return out;
}

std::string write_pretty(const Value& v) {
  std::string out;
  {
    Writer w(out, true);
    write_value(w, v);
  }
  return out;
}

}  // namespace grundlage::json

/*
 * Fills in the measures a stored item leaves out and moves items, kinds and drawings between
 * memory and JSON. Text goes straight to the record reader, which passes through InputItem and
 * item_from_input. A value already parsed first has its kind and points checked by their own
 * readers, so their error texts win over those of the item reader. Writers that append to a string
 * share one call that puts null for non-finite numbers.
 */
#include "ortval-plan/src/daten/gebaeude/item.hpp"

#include <string>

namespace ortval::gebaeude {

double default_thick(Kind) {
  return 0.24;
}

double default_height(Kind kind) {
  switch (kind) {
    case Kind::window:
      return 1.5;
    case Kind::door:
      return 2.1;
    default:
      return 3.0;
  }
}

double default_sill(Kind kind) {
  return kind == Kind::window ? 0.9 : 0.0;
}

Item item_from_input(const InputItem& in) {
  Item out;
  out.a = in.a;
  out.b = in.b;
  // The default replaces only an absent measure. A window without a sill gets 0.9, one with a sill
  // of 0 keeps 0.
  out.thick = in.thick.value_or(default_thick(in.kind));
  out.height = in.height.value_or(default_height(in.kind));
  out.sill = in.sill.value_or(default_sill(in.kind));
  out.id = in.id;
  out.host = in.host;
  out.kind = in.kind;
  out.back_swing = in.back_swing;
  return out;
}

namespace json = grundlage::json;

grundlage::Result<Item> read_input_item(std::string_view text) {
  return json::read<Item>(text);
}

namespace {

// The found value as the reader's type texts describe it.
std::string found_text(const json::Value& v) {
  // The wording is part of the error texts built below: an integer 3 reads "integer `3`", while
  // arrays and objects are named without their content.
  switch (v.kind()) {
    case json::Value::Kind::null:
      return "null";
    case json::Value::Kind::boolean:
      return *v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::Value::Kind::unsigned_integer:
    case json::Value::Kind::signed_integer:
      return "integer `" + json::write(v) + "`";
    case json::Value::Kind::number: {
      char buf[json::plain_f64_size];
      return "floating point `" + std::string(buf, json::format_f64_plain(buf, *v.get<double>())) + "`";
    }
    case json::Value::Kind::string:
      return "string " + json::write(v);
    case json::Value::Kind::array:
      return "sequence";
    case json::Value::Kind::object:
      return "map";
  }
  return "map";
}

}  // namespace

// A parsed kind is a name, or a map whose single key is the name and whose value is null or {} (the unit
// variant as a map); the texts are those of the buffered reader, not of the text reader.
grundlage::Result<Kind> read_buffered_kind(const json::Value& v) {
  // The name itself is judged by read_parsed, here and for the map form below, so both forms
  // accept the same names.
  if (v.get<std::string>()) return json::read_parsed<Kind>(v);
  if (const json::Object* o = v.get<json::Object>()) {
    // An empty map fails here too, which makes the access to the first entry below valid.
    if (o->size() != 1) return grundlage::fail("invalid value: map, expected map with a single key");
    const auto& [name, inner] = *o->begin();
    const json::Object* empty = inner.get<json::Object>();
    // Null and {} pass as the value; a 3 there fails with "invalid type: integer `3`, expected
    // unit variant".
    if (!inner.is_null() && !(empty && empty->empty()))
      return grundlage::fail("invalid type: " + found_text(inner) + ", expected unit variant");
    return json::read_parsed<Kind>(json::Value(name));
  }
  return grundlage::fail("invalid type: " + found_text(v) + ", expected string or map");
}

grundlage::Result<Pt> read_buffered_pt(const json::Value& v) {
  return json::read_parsed<Pt>(v);
}

grundlage::Result<Item> read_buffered_input_item(const json::Value& v) {
  // The kind and both points are checked by the buffered rules; everything else reads as the item does
  // from text.
  const json::Value* kind = nullptr;
  // A pointer stays null when its key or array place is absent, and its check is then skipped.
  const json::Value* ends[2] = {nullptr, nullptr};
  if (const json::Object* o = v.get<json::Object>()) {
    if (auto it = o->find("kind"); it != o->end()) kind = &it->second;
    if (auto it = o->find("a"); it != o->end()) ends[0] = &it->second;
    if (auto it = o->find("b"); it != o->end()) ends[1] = &it->second;
  } else if (const json::Array* a = v.get<json::Array>()) {
    // The array form follows the field order of InputItem: id, kind, a, b. Moving a field there
    // means changing these indexes. A shorter array is not rejected here but left to the final
    // read.
    if (a->size() >= 2) kind = &(*a)[1];
    if (a->size() >= 3) ends[0] = &(*a)[2];
    if (a->size() >= 4) ends[1] = &(*a)[3];
  }
  // The order fixes which error is reported when several parts are wrong: kind, then a, then b.
  // The values read are dropped; only their errors matter, as the item is read from the whole
  // value at the end.
  if (kind)
    if (auto k = read_buffered_kind(*kind); !k) return std::unexpected(k.error());
  for (const json::Value* end : ends)
    if (end)
      if (auto p = read_buffered_pt(*end); !p) return std::unexpected(p.error());
  return json::read_parsed<Item>(v);
}

void write_input_item(const Item& item, std::string& out) {
  // The last argument chooses the layout: false for compact text, true for indented.
  json::write_null_for_non_finite(out, item, false);
}

void write_input_item_indented(const Item& item, std::string& out) {
  json::write_null_for_non_finite(out, item, true);
}

json::Value input_item_to_value(const Item& item) {
  return json::to_value(item);
}

void write_kind(Kind kind, std::string& out) {
  json::write_null_for_non_finite(out, kind, false);
}

void write_doc_compact(const Doc& doc, std::string& out) {
  json::write_null_for_non_finite(out, doc, false);
}

json::Value doc_to_value(const Doc& doc) {
  return json::to_value(doc);
}

}  // namespace ortval::gebaeude

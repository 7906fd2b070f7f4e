#pragma once
// Partial views of stored project texts: each takes only what its caller needs and skips every other key,
// so the store can learn a project file's version and identifier, or take the building and the drawing
// items out of another project's rows, without reading a whole document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::projekt {

// Of a document only its building: in the object form its "house" key, in the array form the element at
// the house's place among the document's sections; everything else is skipped unread.
struct Part {
  std::optional<gebaeude::House> house;
  friend bool operator==(const Part&, const Part&) = default;
};
constexpr auto json_record(const Part*) {
  namespace json = grundlage::json;
  return json::fields("Part", json::skip_unknown, json::field("house", &Part::house));
}

// A project row body, of which only the document's building is taken.
struct Root {
  Part book;
  friend bool operator==(const Root&, const Root&) = default;
};
constexpr auto json_record(const Root*) {
  namespace json = grundlage::json;
  return json::fields("Root", json::skip_unknown, json::field("book", &Root::book));
}

// An object row body, of which only the drawing item is taken.
struct ObjectItem {
  gebaeude::Item item;
  friend bool operator==(const ObjectItem&, const ObjectItem&) = default;
};
constexpr auto json_record(const ObjectItem*) {
  namespace json = grundlage::json;
  return json::fields("Object", json::skip_unknown, json::field("item", &ObjectItem::item));
}

struct MetaHeader {
  std::optional<std::string> uid;
  friend bool operator==(const MetaHeader&, const MetaHeader&) = default;
};
constexpr auto json_record(const MetaHeader*) {
  namespace json = grundlage::json;
  return json::fields("MetaHeader", json::skip_unknown, json::field("uid", &MetaHeader::uid));
}

struct ContextHeader {
  std::optional<MetaHeader> meta;
  friend bool operator==(const ContextHeader&, const ContextHeader&) = default;
};
constexpr auto json_record(const ContextHeader*) {
  namespace json = grundlage::json;
  return json::fields("ContextHeader", json::skip_unknown, json::field("meta", &ContextHeader::meta));
}

bool read_document_house(grundlage::json::Reader& r, Part& out);

// A format version that may be missing but is never null.
struct FormatVersion {
  std::optional<std::uint32_t> number;
  friend bool operator==(const FormatVersion&, const FormatVersion&) = default;
};

// A stored format version that is not a JSON whole number from 0 to 4,294,967,295 (null, text, fraction,
// negative or larger number).
inline constexpr std::string_view text_invalid_format_version =
    "Ungültige Dateiversion. Erwartet wird eine ganze Zahl.";

// Reads a stored format version. A refusal keeps the reader's position but says text_invalid_format_version
// in place of the reader's own text.
bool read_format_version(grundlage::json::Reader& r, FormatVersion& out);

// The version pre-check of a JSON project file: its format version and the document's project identifier.
struct Header {
  FormatVersion format_version;
  std::optional<ContextHeader> cad_vela;
  friend bool operator==(const Header&, const Header&) = default;
};
constexpr auto json_record(const Header*) {
  namespace json = grundlage::json;
  return json::fields("Header",
                      json::skip_unknown,
                      json::field("format_version", &Header::format_version, json::empty_default),
                      json::field("cad_vela", &Header::cad_vela));
}

}  // namespace ortval::projekt

template <>
struct grundlage::json::codec<ortval::projekt::FormatVersion> {
  static bool read(Reader& r, ortval::projekt::FormatVersion& out) {
    return ortval::projekt::read_format_version(r, out);
  }
  static bool write(Writer& w, const ortval::projekt::FormatVersion& v) {
    if (v.number)
      w.unsigned_integer(*v.number);
    else
      w.null();
    return true;
  }
};

template <>
struct grundlage::json::codec<ortval::projekt::Part> {
  static bool read(Reader& r, ortval::projekt::Part& out) {
    return ortval::projekt::read_document_house(r, out);
  }
  static bool write(Writer& w, const ortval::projekt::Part& v) { return write_record(w, v); }
};

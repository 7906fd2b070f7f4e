#pragma once
// The plan book of a project (the document section "sheets"): its sheets with their placed views, the
// languages it is set in, the state of the last issue and the issue log.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::planbuch {

// A construction detail at the drawing item `id`; kind 0 sill, 1 jamb, 2 head, 3 base, 4 slab edge.
struct DetailAt {
  std::uint32_t id{};
  std::uint64_t kind{};
  friend bool operator==(const DetailAt&, const DetailAt&) = default;
};
constexpr auto json_record(const DetailAt*) {
  namespace json = grundlage::json;
  return json::fields("Detail", json::field("id", &DetailAt::id), json::field("kind", &DetailAt::kind));
}

// What a view shows, written {"Plan":n}, {"Section":n}, {"Elevation":s} or {"Detail":[id,kind]}. Plan and
// Section hold a storey number, Elevation a side (0 south, 1 west, 2 north, 3 east).
struct Source : std::variant<std::uint64_t, std::uint64_t, std::uint8_t, DetailAt> {
  using variant::variant;
  enum Index : std::size_t { plan, section, elevation, detail };
  static Source plan_of(std::uint64_t storey) { return Source(std::in_place_index<plan>, storey); }
  static Source section_of(std::uint64_t storey) { return Source(std::in_place_index<section>, storey); }
  static Source elevation_of(std::uint8_t side) { return Source(std::in_place_index<elevation>, side); }
  static Source detail_of(std::uint32_t id, std::uint64_t kind) {
    return Source(std::in_place_index<detail>, DetailAt{id, kind});
  }
};
constexpr auto json_enumeration(const Source*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Source",
                                 json::newtype_variant<std::uint64_t>("Plan"),
                                 json::newtype_variant<std::uint64_t>("Section"),
                                 json::newtype_variant<std::uint8_t>("Elevation"),
                                 json::tuple_variant<DetailAt>("Detail"));
}

// A local annotation of a view: a line with a caption, in millimetres at full size from the top-left corner
// of the view's drawing area, y downwards.
struct Addition {
  std::array<float, 2> a{};
  std::array<float, 2> b{};
  std::string text;
  std::string author;
  std::string basis;  // the view's content fingerprint when the annotation was made or last confirmed
  friend bool operator==(const Addition&, const Addition&) = default;
};
constexpr auto json_record(const Addition*) {
  namespace json = grundlage::json;
  return json::fields("Addition",
                      json::field("a", &Addition::a),
                      json::field("b", &Addition::b),
                      json::field("text", &Addition::text),
                      json::field("author", &Addition::author),
                      json::field("basis", &Addition::basis));
}

// One view placed on a sheet; x and y are the frame's top-left corner in sheet millimetres.
struct View {
  Source source;
  std::string token;  // identity token of the source object when the view was placed
  float x{};
  float y{};
  std::uint32_t scale{};  // drawn at 1:scale
  float pen{};            // line weight
  std::vector<Addition> marks;
  friend bool operator==(const View&, const View&) = default;
};
constexpr auto json_record(const View*) {
  namespace json = grundlage::json;
  return json::fields("View",
                      json::field("source", &View::source),
                      json::field("token", &View::token),
                      json::field("x", &View::x),
                      json::field("y", &View::y),
                      json::field("scale", &View::scale),
                      json::field("pen", &View::pen),
                      json::field("marks", &View::marks, json::empty_default));
}

struct Sheet {
  std::string nr;  // unique in the plan book
  std::string name;
  std::string index;        // revision index, may be empty
  std::uint64_t format{};   // landscape: 0 A3, 1 A2, 2 A1
  std::vector<View> views;  // in drawing order
  friend bool operator==(const Sheet&, const Sheet&) = default;
};
constexpr auto json_record(const Sheet*) {
  namespace json = grundlage::json;
  return json::fields("Sheet",
                      json::field("nr", &Sheet::nr),
                      json::field("name", &Sheet::name),
                      json::field("index", &Sheet::index),
                      json::field("format", &Sheet::format),
                      json::field("views", &Sheet::views));
}

// One drawing item in the issue state.
struct Part {
  std::string code;  // e.g. "Fenster 05"
  std::string hash;  // fingerprint of the part at the issue
  std::array<double, 2> center{};
  std::uint64_t floor{};  // storey position
  friend bool operator==(const Part&, const Part&) = default;
};
constexpr auto json_record(const Part*) {
  namespace json = grundlage::json;
  return json::fields("Part",
                      json::field("code", &Part::code),
                      json::field("hash", &Part::hash),
                      json::field("center", &Part::center),
                      json::field("floor", &Part::floor));
}

// One sheet in the issue state.
struct SheetState {
  std::string hash;
  std::string index;
  std::vector<std::string> views;  // the view fingerprints, in the sheet's view order
  friend bool operator==(const SheetState&, const SheetState&) = default;
};
constexpr auto json_record(const SheetState*) {
  namespace json = grundlage::json;
  return json::fields("SheetState",
                      json::field("hash", &SheetState::hash),
                      json::field("index", &SheetState::index),
                      json::field("views", &SheetState::views));
}

// The state of the plan book at the last issue.
struct Record {
  std::map<std::string, Part> parts;        // by the item's identity token
  std::map<std::string, SheetState> pages;  // by sheet number
  friend bool operator==(const Record&, const Record&) = default;
};
constexpr auto json_record(const Record*) {
  namespace json = grundlage::json;
  return json::fields("Record", json::field("parts", &Record::parts), json::field("pages", &Record::pages));
}

// One issue in the log.
struct Entry {
  std::uint64_t number{};  // 1 for the first issue, then counting up
  std::string date;        // YYYY-MM-DD
  std::string manifest;    // fingerprint of the manifest file
  std::vector<std::string> sheets;
  friend bool operator==(const Entry&, const Entry&) = default;
};
constexpr auto json_record(const Entry*) {
  namespace json = grundlage::json;
  return json::fields("Entry",
                      json::field("number", &Entry::number),
                      json::field("date", &Entry::date),
                      json::field("manifest", &Entry::manifest),
                      json::field("sheets", &Entry::sheets));
}

// The plan book. Language numbers: 0 German, 1 Italian, 2 English, 3 French; an absent one follows the
// plan's output language. Every key has a default, and every key is always written.
struct Sheets {
  std::vector<Sheet> pages;
  std::optional<std::uint64_t> secondary;  // second language of bilingual sheets
  std::uint64_t ui{};                      // language of the editor's controls
  std::optional<std::uint64_t> terms;
  std::optional<std::uint64_t> dates;
  std::optional<std::uint64_t> numbers;
  std::optional<Record> last;  // none before the first issue
  std::vector<Entry> log;      // oldest first
  friend bool operator==(const Sheets&, const Sheets&) = default;
};
constexpr auto json_record(const Sheets*) {
  namespace json = grundlage::json;
  return json::fields("Sheets",
                      json::record_default,
                      json::field("pages", &Sheets::pages),
                      json::field("secondary", &Sheets::secondary),
                      json::field("ui", &Sheets::ui),
                      json::field("terms", &Sheets::terms),
                      json::field("dates", &Sheets::dates),
                      json::field("numbers", &Sheets::numbers),
                      json::field("last", &Sheets::last),
                      json::field("log", &Sheets::log));
}

// The rule for the plan book's short texts: at most max_chars characters, none a control character; an
// empty text fits.
bool fits_plain_text(std::string_view text, std::size_t max_chars);

// The plan book check, first failing step wins: issue log, issue state, sizes and languages, then each
// sheet with its views and their annotations.
grundlage::Result<void> check_plan_book(const Sheets& book);

// Compact text appended to out; a value that would not read back is refused and out stays as it was.
inline grundlage::Result<void> write_view_json(const View& view, std::string& out) {
  return grundlage::json::write_into(out, view, false);
}
inline grundlage::Result<void> write_sheets_json(const Sheets& sheets, std::string& out) {
  return grundlage::json::write_into(out, sheets, false);
}

}  // namespace ortval::planbuch

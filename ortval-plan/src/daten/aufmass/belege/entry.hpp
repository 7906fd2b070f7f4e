#pragma once
// The receipt journal (document section "sources"): why a property of a drawn item has its value. Each
// entry names the item, the property, the value, where the item stood, what was done and a receipt
// reference or reason; entries on the same item key and property are linked by `prior`, and the journal is
// chained by digests so that a changed, removed or re-ordered entry is found. Lengths and positions are
// whole micrometres.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/grund/kind.hpp"
#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::aufmass::belege {

// The drawing item a receipt is about.
struct Subject {
  std::uint32_t id{};
  std::string key;  // "item/<id>" or a generated token
  gebaeude::Kind kind{};
  friend bool operator==(const Subject&, const Subject&) = default;
};
constexpr auto json_record(const Subject*) {
  namespace json = grundlage::json;
  return json::fields("Subject",
                      json::field("id", &Subject::id),
                      json::field("key", &Subject::key),
                      json::field("kind", &Subject::kind));
}
inline grundlage::json::Value subject_to_json_value(const Subject& subject) {
  return grundlage::json::to_value(subject);
}

// An opening cut out of an area.
struct Void {
  Subject item;  // the door or window
  std::int64_t width{};
  std::int64_t height{};
  Position position{};
  friend bool operator==(const Void&, const Void&) = default;
};
constexpr auto json_record(const Void*) {
  namespace json = grundlage::json;
  return json::fields("Void",
                      json::field("item", &Void::item),
                      json::field("width", &Void::width),
                      json::field("height", &Void::height),
                      json::field("position", &Void::position));
}

// The construction kind of the load-bearing layer, as a component build-up writes it.
using CoreMaterial = typen::aufbau::CoreSystem;

// An area of width × height less its openings.
struct Area {
  std::int64_t width{};
  std::int64_t height{};
  std::vector<Void> cuts;
  friend bool operator==(const Area&, const Area&) = default;
};
constexpr auto json_record(const Area*) {
  namespace json = grundlage::json;
  return json::fields("Area",
                      json::field("width", &Area::width),
                      json::field("height", &Area::height),
                      json::field("cuts", &Area::cuts));
}

// A length, the material of the load-bearing layer, the insulation kind (true: wood fibre) or an area.
struct Value : std::variant<std::int64_t, CoreMaterial, bool, Area> {
  using variant::variant;
};
constexpr auto json_enumeration(const Value*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Value",
                                 json::newtype_variant<std::int64_t>("size"),
                                 json::newtype_variant<CoreMaterial>("material"),
                                 json::newtype_variant<bool>("wood"),
                                 json::struct_variant<Area>("area"));
}
inline Value size_value(std::int64_t um) {
  return Value(std::in_place_index<0>, um);
}
inline Value wood_value(bool wood) {
  return Value(std::in_place_index<2>, wood);
}

enum class Property : std::uint8_t {
  length,
  height,
  thickness,
  sill,
  net,
  core,
  core_size,
  fibre,
  fibre_size,
  recess,
  gap
};
constexpr auto json_enumeration(const Property*) {
  return grundlage::json::names<Property>("Property",
                                          {{Property::length, "length"},
                                           {Property::height, "height"},
                                           {Property::thickness, "thickness"},
                                           {Property::sill, "sill"},
                                           {Property::net, "net"},
                                           {Property::core, "core"},
                                           {Property::core_size, "core_size"},
                                           {Property::fibre, "fibre"},
                                           {Property::fibre_size, "fibre_size"},
                                           {Property::recess, "recess"},
                                           {Property::gap, "gap"}});
}

// Item, property, position and value an entry is about.
struct Basis {
  Subject subject;
  Property field{};
  Position location{};
  Value value;
  std::optional<SurveyObservation> observation;  // what a measured length rests on
  friend bool operator==(const Basis&, const Basis&) = default;
};
constexpr auto json_record(const Basis*) {
  namespace json = grundlage::json;
  return json::fields(
      "Basis",
      json::field("subject", &Basis::subject),
      json::field("field", &Basis::field),
      json::field("location", &Basis::location),
      json::field("value", &Basis::value),
      json::field("observation", &Basis::observation, json::empty_default, json::omit_if_none));
}

// An assistant proposal of the construction-detail check.
struct Suggestion {
  Subject origin;
  Value before;
  Value suggested;
  std::uint64_t history{};  // state number of the detail
  std::string request;
  std::string reason;
  std::string check;
  bool shared{};        // the value belongs to a shared component type
  bool user_changed{};  // corrected by hand before it was adopted
  friend bool operator==(const Suggestion&, const Suggestion&) = default;
};
constexpr auto json_record(const Suggestion*) {
  namespace json = grundlage::json;
  return json::fields("Suggestion",
                      json::field("origin", &Suggestion::origin),
                      json::field("before", &Suggestion::before),
                      json::field("suggested", &Suggestion::suggested),
                      json::field("history", &Suggestion::history),
                      json::field("request", &Suggestion::request),
                      json::field("reason", &Suggestion::reason),
                      json::field("check", &Suggestion::check),
                      json::field("shared", &Suggestion::shared),
                      json::field("user_changed", &Suggestion::user_changed));
}

enum class Instrument : std::uint8_t { laser, tape };
constexpr auto json_enumeration(const Instrument*) {
  return grundlage::json::names<Instrument>("Instrument",
                                            {{Instrument::laser, "laser"}, {Instrument::tape, "tape"}});
}

// How a distance was measured, under the name the survey suggestion's writers give it.
using MeasureMethod = Instrument;

struct Distance {
  Instrument how{};
  std::int64_t um{};
  std::int64_t sigma{};
  friend bool operator==(const Distance&, const Distance&) = default;
};
constexpr auto json_record(const Distance*) {
  namespace json = grundlage::json;
  return json::fields("Distance",
                      json::field("how", &Distance::how),
                      json::field("um", &Distance::um),
                      json::field("sigma", &Distance::sigma));
}
// The plan adapted to a measurement; `before` is the basis as it was.
struct Adopt {
  Instrument how{};
  std::int64_t um{};
  std::int64_t sigma{};
  Basis before;
  friend bool operator==(const Adopt&, const Adopt&) = default;
};
constexpr auto json_record(const Adopt*) {
  namespace json = grundlage::json;
  return json::fields("Adopt",
                      json::field("how", &Adopt::how),
                      json::field("um", &Adopt::um),
                      json::field("sigma", &Adopt::sigma),
                      json::field("before", &Adopt::before));
}
struct Confirm {
  friend bool operator==(const Confirm&, const Confirm&) = default;
};
struct Reject {
  friend bool operator==(const Reject&, const Reject&) = default;
};
struct Unknown {  // recorded as an assumption
  friend bool operator==(const Unknown&, const Unknown&) = default;
};

// What was done with the value.
struct Evidence : std::variant<Distance, Confirm, Reject, Unknown, Suggestion, Adopt> {
  using variant::variant;
};
constexpr auto json_enumeration(const Evidence*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Evidence",
                                 json::struct_variant<Distance>("distance"),
                                 json::unit_variant<Confirm>("confirm"),
                                 json::unit_variant<Reject>("reject"),
                                 json::unit_variant<Unknown>("unknown"),
                                 json::newtype_variant<Suggestion>("agent"),
                                 json::struct_variant<Adopt>("adopt"));
}

struct Entry {
  std::uint32_t seq{};                 // position in the journal, from 1
  std::optional<std::uint32_t> prior;  // latest earlier entry on the same subject key and property
  Basis basis;
  Evidence action;
  std::string note;    // receipt reference or reason
  std::string digest;  // evidence_entry_digest over this entry and the one before
  friend bool operator==(const Entry&, const Entry&) = default;
};
constexpr auto json_record(const Entry*) {
  namespace json = grundlage::json;
  return json::fields("Entry",
                      json::field("seq", &Entry::seq),
                      json::field("prior", &Entry::prior),
                      json::field("basis", &Entry::basis),
                      json::field("action", &Entry::action),
                      json::field("note", &Entry::note),
                      json::field("digest", &Entry::digest));
}

// The document section "sources", in journal order.
using Journal = std::vector<Entry>;

inline constexpr std::size_t max_entries = 100'000;

// SHA-256 of the compact array [1, seq, prior, basis, action, note, previous digest] with the keys of every
// object in byte order, as 64 lowercase hexadecimal digits; `previous` is empty for the first entry.
std::string evidence_entry_digest(const Entry& entry, std::string_view previous);

// The rules of one entry: its basis (subject, property for the kind, value, location, observation), its
// action and its note.
grundlage::Result<void> validate_evidence_entry(const Entry& entry);
// The action's own rules against the entry's basis (the second half of validate_evidence_entry).
grundlage::Result<void> validate_evidence_action(const Entry& entry);

// Appends an entry with the next seq and the chained digest after validate_evidence_entry; returns its seq.
// The caller gives `prior`; the journal check verifies it. A refused entry leaves the journal as it was.
grundlage::Result<std::uint32_t> append_evidence_entry(Journal& journal, Basis basis, Evidence action,
                                                       std::string note, std::optional<std::uint32_t> prior);

// Every entry, its position, its prior and its digest chain.
grundlage::Result<void> check_evidence_report(const Journal& journal);

}  // namespace ortval::aufmass::belege

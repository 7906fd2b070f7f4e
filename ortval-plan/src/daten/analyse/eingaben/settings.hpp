#pragma once
// The inputs of the building analyses (the project document's section `analysis`) with the runs computed
// from them. The readers take any values; the analysis check refuses what breaks its rules.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::analyse {

// One named input value; `number` is none until it is given.
struct Value {
  std::string name;
  std::string unit;
  std::optional<double> number;
  friend bool operator==(const Value&, const Value&) = default;
};
constexpr auto json_record(const Value*) {
  namespace json = grundlage::json;
  return json::fields("Value",
                      json::field("name", &Value::name),
                      json::field("unit", &Value::unit),
                      json::field("number", &Value::number));
}

// The values of one input group in catalogue order. All three empty: the group is not yet filled.
struct Group {
  std::string source;
  std::string version;
  std::vector<Value> values;
  friend bool operator==(const Group&, const Group&) = default;
};
constexpr auto json_record(const Group*) {
  namespace json = grundlage::json;
  return json::fields("Group",
                      json::field("source", &Group::source),
                      json::field("version", &Group::version),
                      json::field("values", &Group::values));
}

// Envelope, usage, climate, sun position, network assumptions.
using Groups = std::array<Group, 5>;

// One wall, door or window as a run saw it.
struct Part {
  std::uint64_t floor{};  // storey index
  gebaeude::Item item;
  std::string detail_hash;  // of the item's build-up record
  bool outer{};             // the wall, or an opening's host wall, is an outer wall of the analysis model
  friend bool operator==(const Part&, const Part&) = default;
};
constexpr auto json_record(const Part*) {
  namespace json = grundlage::json;
  return json::fields("Part",
                      json::field("floor", &Part::floor),
                      json::field("item", &Part::item),
                      json::field("detail_hash", &Part::detail_hash),
                      json::field("outer", &Part::outer));
}

// What a run depended on: its parts by identity token, and the fingerprints of five project sections.
struct Trace {
  std::map<std::string, Part> parts;
  std::string site;
  std::string volumes;
  std::string network;
  std::string rooms;
  std::string slabs;
  friend bool operator==(const Trace&, const Trace&) = default;
};
constexpr auto json_record(const Trace*) {
  namespace json = grundlage::json;
  return json::fields("Trace",
                      json::field("parts", &Trace::parts),
                      json::field("site", &Trace::site),
                      json::field("volumes", &Trace::volumes),
                      json::field("network", &Trace::network),
                      json::field("rooms", &Trace::rooms),
                      json::field("slabs", &Trace::slabs));
}

// One stored analysis run and what it was computed from.
struct Record {
  std::string id;           // the run's own fingerprint
  std::string fingerprint;  // of the analysis model
  std::string revision;
  std::string inputs;  // fingerprint of groups and date
  Groups groups;
  std::string date;
  Trace trace;
  friend bool operator==(const Record&, const Record&) = default;
};
constexpr auto json_record(const Record*) {
  namespace json = grundlage::json;
  return json::fields("Record",
                      json::field("id", &Record::id),
                      json::field("fingerprint", &Record::fingerprint),
                      json::field("revision", &Record::revision),
                      json::field("inputs", &Record::inputs),
                      json::field("groups", &Record::groups),
                      json::field("date", &Record::date),
                      json::field("trace", &Record::trace));
}

// The analysis inputs. Every field may be absent; `history` holds the stored runs, oldest first.
struct Settings {
  Groups groups;
  std::string date;  // the sun date, YYYY-MM-DD, or empty
  std::string model_hash;
  std::string inputs_hash;
  std::vector<Record> history;
  friend bool operator==(const Settings&, const Settings&) = default;
};
constexpr auto json_record(const Settings*) {
  namespace json = grundlage::json;
  return json::fields("Settings",
                      json::record_default,
                      json::field("groups", &Settings::groups),
                      json::field("date", &Settings::date),
                      json::field("model_hash", &Settings::model_hash),
                      json::field("inputs_hash", &Settings::inputs_hash),
                      json::field("history", &Settings::history, json::omit_if_empty));
}

}  // namespace ortval::analyse

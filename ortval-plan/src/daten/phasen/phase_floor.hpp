#pragma once
// The recorded state of one storey in the document's phases, against which the design is compared.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::phasen {

// uid: the storey's identity token; z: its finished-floor level when recorded (0 without a building);
// keys: item id -> identity token of every item of doc (not checked on reading).
struct Floor {
  std::string uid;
  double z{};
  gebaeude::Doc doc;
  std::map<std::uint32_t, std::string> keys;
  friend bool operator==(const Floor&, const Floor&) = default;
};
constexpr auto json_record(const Floor*) {
  namespace json = grundlage::json;
  return json::fields("Floor",
                      json::field("uid", &Floor::uid),
                      json::field("z", &Floor::z),
                      json::field("doc", &Floor::doc),
                      json::field("keys", &Floor::keys));
}

// One record, or the list of the phases section (storey 0 first), at the reading position; false after
// r.fail(...), with out left as it was.
inline bool read_phase_floor(grundlage::json::Reader& r, Floor& out) {
  Floor f;
  if (!grundlage::json::read_value(r, f)) return false;
  out = std::move(f);
  return true;
}
inline bool read_phase_floor_list(grundlage::json::Reader& r, std::vector<Floor>& out) {
  std::vector<Floor> list;
  if (!grundlage::json::read_value(r, list)) return false;
  out = std::move(list);
  return true;
}

}  // namespace ortval::phasen

#pragma once
// The camera state of the 3D view as it is saved, and the head of a stored view snapshot. The readers check
// forms only; which cameras and payloads may be saved is the 3D view's and the snapshot writer's decision.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"

namespace ortval::raum {

// Angles in radians; level: the building's active storey when saved (0 without a building).
struct View {
  float yaw{}, pitch{}, zoom{};
  std::array<float, 2> pan{};
  float gap{};
  bool cap{}, single{};
  grundlage::json::usize level{};
  friend bool operator==(const View&, const View&) = default;
};
constexpr auto json_record(const View*) {
  namespace json = grundlage::json;
  return json::fields("View",
                      json::field("yaw", &View::yaw),
                      json::field("pitch", &View::pitch),
                      json::field("zoom", &View::zoom),
                      json::field("pan", &View::pan),
                      json::field("gap", &View::gap),
                      json::field("cap", &View::cap),
                      json::field("single", &View::single),
                      json::field("level", &View::level));
}

// The view state file: the revision shown and the camera, as a two-element array.
using RevisionAndView = std::pair<identitaet::Revision, View>;

// The JSON head of a view snapshot: format number (4 for "OPLVIEW4"), the project revision shown, the
// camera, the payload's descriptive pairs and its size in bytes before compression (raw).
struct Header {
  std::uint32_t schema{};
  identitaet::Revision revision;
  View view;
  std::vector<std::pair<float, std::uint32_t>> ranges;
  std::pair<std::uint32_t, std::uint32_t> strokes{};
  grundlage::json::usize raw{};
  friend bool operator==(const Header&, const Header&) = default;
};
constexpr auto json_record(const Header*) {
  namespace json = grundlage::json;
  return json::fields("Header",
                      json::field("schema", &Header::schema),
                      json::field("revision", &Header::revision),
                      json::field("view", &Header::view),
                      json::field("ranges", &Header::ranges),
                      json::field("strokes", &Header::strokes),
                      json::field("raw", &Header::raw));
}

}  // namespace ortval::raum

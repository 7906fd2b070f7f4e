#pragma once
// The camera state of the 3D view as it is saved. The reader checks forms only; which cameras may be saved
// is the 3D view's decision.
#include <array>

#include "Grundlage/json/json.hpp"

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

}  // namespace ortval::raum

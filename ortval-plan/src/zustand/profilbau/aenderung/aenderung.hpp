#pragma once
// A new, changed or removed profile body: checked against the model and held for review, then applied as
// one journal step once nothing it relied on has moved.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::profilbau {

using ExampleDrawings = std::vector<std::pair<std::string, profil::Drawing>>;

struct ProfileBodyChange {
  std::optional<geometriekern::Quantities> before_quantities;
  std::optional<geometriekern::Quantities> after_quantities;
  std::optional<profil::Body> before;  // none for a new body
  std::optional<profil::Body> after;   // none for a removal
  journal::ModelStamp model_stamp;
  std::string storey;
  std::string key;
  ExampleDrawings examples;  // drawings created together with the body
  std::vector<std::string> linked_results;
  std::uint64_t revision{};
  Sketches sources;  // the model drawings `before` and `after` use, as they were at check time
};

// What a prepared change would do, in the form the body check run prints into a failure text
// (json::debug_text): "Receipt { uid: …, revision: …, floor: …, key: …, before: …, after: …, result: …,
// effects: […] }".
struct Receipt {
  std::string uid;  // the project's
  std::uint64_t revision{};
  std::string floor;  // identity token of the storey
  std::string key;
  std::optional<profil::Body> before;
  std::optional<profil::Body> after;
  std::optional<geometriekern::Quantities> result;  // of `after`
  std::vector<std::string> effects;                 // the Boolean-link results of the changed model
};
constexpr auto json_record(const Receipt*) {
  namespace json = grundlage::json;
  return json::fields("Receipt",
                      json::field("uid", &Receipt::uid),
                      json::field("revision", &Receipt::revision),
                      json::field("floor", &Receipt::floor),
                      json::field("key", &Receipt::key),
                      json::field("before", &Receipt::before),
                      json::field("after", &Receipt::after),
                      json::field("result", &Receipt::result),
                      json::field("effects", &Receipt::effects));
}

Receipt change_receipt(const ProfileBodyChange& change, std::string uid);

// Reads only. `key` none: a new body under a new key; `after` none: the removal of the stored body.
grundlage::Result<ProfileBodyChange> check_profile_body_change(const app::EditorState& state,
                                                               const std::optional<std::string>& key,
                                                               const std::optional<profil::Body>& after,
                                                               const ExampleDrawings& examples);

grundlage::Result<void> apply_profile_body_change(const ProfileBodyChange& change, app::EditorState& state);

}  // namespace ortval::profilbau

#pragma once
// The saved reconstruction of a photo series: its camera path, and what later steps added to it (the
// bundle adjustment with the state before it, the track refinement with the tracks before it, the control
// distances and the depth map recipe). It lives only inside its selection.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/reading.hpp"

namespace ortval::bildserie {

namespace raumlage = duzurazoruz::raumlage;

// The camera-path records the survey core produces and takes back.
using Adjustment = raumlage::Adjustment;
using Relink = raumlage::Relink;          // one changed observation
using Refinement = raumlage::Refinement;  // one track refinement with the tracks from before it

// How the depth map of a reconstruction was computed and what it holds.
struct Recipe {
  std::uint8_t version{};
  std::string source;      // camera_path_fingerprint of the reconstruction
  std::uint64_t pivot{};   // index in the solution's poses
  std::uint64_t step{};    // grid step in pivot-image pixels
  std::uint64_t total{};   // grid cells
  std::uint64_t points{};  // cells with a depth
  std::optional<std::uint64_t> verified;
  std::uint64_t interior{};  // points inside surfaces
  std::string digest;        // of the depth map data
  friend bool operator==(const Recipe&, const Recipe&) = default;
};
constexpr auto json_record(const Recipe*) {
  namespace json = grundlage::json;
  return json::fields("Recipe",
                      json::field("version", &Recipe::version),
                      json::field("source", &Recipe::source),
                      json::field("pivot", &Recipe::pivot),
                      json::field("step", &Recipe::step),
                      json::field("total", &Recipe::total),
                      json::field("points", &Recipe::points),
                      json::field("verified", &Recipe::verified),
                      json::field("interior", &Recipe::interior),
                      json::field("digest", &Recipe::digest));
}

struct Reconstruction {
  std::uint8_t version{};
  std::string source;  // input fingerprint of the selection
  raumlage::Solution model;
  std::optional<Adjustment> adjustment;
  std::optional<Refinement> tracking;
  std::vector<Reading> measures;
  std::optional<Recipe> surface;
  friend bool operator==(const Reconstruction&, const Reconstruction&) = default;
};
constexpr auto json_record(const Reconstruction*) {
  namespace json = grundlage::json;
  return json::fields(
      "Reconstruction",
      json::field("version", &Reconstruction::version),
      json::field("source", &Reconstruction::source),
      json::field("model", &Reconstruction::model),
      json::field("adjustment", &Reconstruction::adjustment, json::empty_default, json::omit_if_none),
      json::field("tracking", &Reconstruction::tracking, json::empty_default, json::omit_if_none),
      json::field("measures", &Reconstruction::measures, json::empty_default, json::omit_if_empty),
      json::field("surface", &Reconstruction::surface, json::empty_default, json::omit_if_none));
}

// SHA-256 of "[" source "," compact model "]", which a depth recipe records; refused for a model with a
// number that is not finite.
grundlage::Result<std::string> camera_path_fingerprint(const Reconstruction& reconstruction);

}  // namespace ortval::bildserie

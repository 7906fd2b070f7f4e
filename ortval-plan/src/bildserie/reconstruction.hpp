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
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/bildserie/reading.hpp"

namespace ortval::bildserie {

namespace raumlage = duzurazoruz::raumlage;

// One bundle adjustment of the camera path; pixels for the residuals.
struct Adjustment {
  std::uint8_t version{};
  std::vector<raumlage::Pose> original_cameras;  // before, in the order of the poses
  std::vector<std::array<double, 3>> original_points;
  std::uint64_t attempts{};
  bool stabilized{};  // |unconstrained_shift| > drift_limit
  double unconstrained_shift{};
  std::optional<double> drift_limit;
  std::vector<double> costs;  // the start value, then one per accepted iteration
  std::vector<double> rms;    // in step with costs
  // Per camera before the adjustment: image number, residual count, their RMS and 95th percentile.
  std::vector<std::tuple<std::uint32_t, std::uint64_t, double, double>> before;
  friend bool operator==(const Adjustment&, const Adjustment&) = default;
};
constexpr auto json_record(const Adjustment*) {
  namespace json = grundlage::json;
  return json::fields("Adjustment",
                      json::field("version", &Adjustment::version),
                      json::field("original_cameras", &Adjustment::original_cameras),
                      json::field("original_points", &Adjustment::original_points),
                      json::field("attempts", &Adjustment::attempts),
                      json::field("stabilized", &Adjustment::stabilized),
                      json::field("unconstrained_shift", &Adjustment::unconstrained_shift),
                      json::field("drift_limit", &Adjustment::drift_limit, json::omit_if_none),
                      json::field("costs", &Adjustment::costs),
                      json::field("rms", &Adjustment::rms),
                      json::field("before", &Adjustment::before));
}

// How the depth map of a reconstruction was computed and what it holds.
struct Recipe {
  std::uint8_t version{};
  std::string source;      // reconstruction_fingerprint of the reconstruction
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

// One observation the track refinement moved.
struct Refinement {
  std::uint64_t point{};   // track index in the solution's points
  std::uint64_t camera{};  // index in its poses
  raumlage::Observation observation;
  friend bool operator==(const Refinement&, const Refinement&) = default;
};
constexpr auto json_record(const Refinement*) {
  namespace json = grundlage::json;
  return json::fields("Refinement",
                      json::field("point", &Refinement::point),
                      json::field("camera", &Refinement::camera),
                      json::field("observation", &Refinement::observation));
}

struct Relink {
  std::uint8_t version{};
  std::vector<Refinement> changes;
  std::vector<std::pair<std::uint64_t, raumlage::Track>> original;  // changed tracks as they were
  friend bool operator==(const Relink&, const Relink&) = default;
};
constexpr auto json_record(const Relink*) {
  namespace json = grundlage::json;
  return json::fields("Relink",
                      json::field("version", &Relink::version),
                      json::field("changes", &Relink::changes),
                      json::field("original", &Relink::original));
}

struct Reconstruction {
  std::uint8_t version{};
  std::string source;  // input fingerprint of the selection
  raumlage::Solution model;
  std::optional<Adjustment> adjustment;
  std::optional<Relink> tracking;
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
grundlage::Result<std::string> reconstruction_fingerprint(const Reconstruction& reconstruction);

}  // namespace ortval::bildserie

#pragma once
// One variant of a study: the building model and every input of the calculations.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Bibliothek/src/bibliothek.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-study/src/records/fabric.hpp"
#include "ortval-study/src/records/model.hpp"
#include "ortval-study/src/records/settings.hpp"

namespace studie::records {

using bibliothek::Entry;

struct Case {
  std::optional<Entry> catalogue;  // the wall type the layers were built from
  std::uint64_t energy_steps = 1;  // steps per hour of the zone energy balance
  std::string name;
  Model model;
  Fabric fabric;
  Detail detail;
  Usage usage;  // for every zone without its own profile
  Optics optics;
  Acoustics sound;
  Moisture moisture;
  std::map<std::string, Usage> per_zone;  // by zone `id`
  friend bool operator==(const Case&, const Case&) = default;
};
constexpr auto json_record(const Case*) {
  return json::fields(
      "Case",
      json::skip_unknown,
      json::field("catalogue", &Case::catalogue, json::empty_default, json::omit_if_none),
      json::field(
          "energy_steps", &Case::energy_steps, json::default_to(std::uint64_t{1}), json::omit_if_default),
      json::field("name", &Case::name),
      json::field("model", &Case::model),
      json::field("fabric", &Case::fabric),
      json::field("detail", &Case::detail),
      json::field("usage", &Case::usage),
      json::field("optics", &Case::optics),
      json::field("sound", &Case::sound),
      json::field("moisture", &Case::moisture),
      json::field("per_zone", &Case::per_zone, json::empty_default));
}

}  // namespace studie::records

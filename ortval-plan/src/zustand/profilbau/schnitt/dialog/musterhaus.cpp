/*
 * Extends the plain sample house with the shaft example's sketches, bodies and link, and finds
 * that link again by its tool body's name and its two targets.
 */
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/musterhaus.hpp"

#include <utility>

#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"
#include "ortval-plan/src/zustand/journal/ausstattung/link_check.hpp"

namespace ortval::profilbau {

grundlage::Result<wohnhaus::SampleHouse> build_sample_house_with_bodies() {
  auto house = wohnhaus::build_sample_house();
  if (!house) return house;
  auto shaft = make_shaft_example(house->model);
  if (!shaft) return std::unexpected(shaft.error());
  const journal::LinkForms forms{std::move(shaft->sketches), std::move(shaft->bodies)};
  if (auto ok = journal::insert_link_forms(forms, house->model); !ok) return std::unexpected(ok.error());
  // The key is drawn after the forms are in, so it is chosen in a model that already holds the new
  // bodies.
  house->model.cuts.emplace(new_object_key(house->model), std::move(shaft->link));
  return house;
}

std::optional<std::string> sample_shaft_link_key(const projekt::Book& model) {
  for (const auto& [key, link] : model.cuts) {
    // contains guards at, which would throw for a missing tool body.
    const bool shaft =
        model.solids.contains(link.tool) && model.solids.at(link.tool).name == "Schräger Schacht";
    if (shaft && link.targets.size() == 2) return key;
  }
  return std::nullopt;
}

}  // namespace ortval::profilbau

#pragma once
// Profile sketches as the project document keeps them (section `sketches`, a map from the sketch key), with
// the dimension order a sketch was drawn from.
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/profil/pfad.hpp"
#include "ortval-plan/src/daten/profil/platzierung.hpp"

namespace ortval::profil {

// A rectangle with an optional circular shaft, millimetres in absolute plan coordinates. The width runs in
// +X and the depth in +Y from the start corner. All seven numbers 0 is the model's answer to an order it
// could not read as such a rectangle.
struct Recipe {
  double breite{};
  double tiefe{};
  double start_x{};
  double start_y{};
  double durchmesser{};  // 0 without a shaft, and then also its centre
  double mitte_x{};
  double mitte_y{};
  std::optional<Placement> placement;  // none for an axis-parallel rectangle
  friend bool operator==(const Recipe&, const Recipe&) = default;
};
constexpr auto json_record(const Recipe*) {
  namespace json = grundlage::json;
  return json::fields("Recipe",
                      json::field("breite", &Recipe::breite),
                      json::field("tiefe", &Recipe::tiefe),
                      json::field("start_x", &Recipe::start_x),
                      json::field("start_y", &Recipe::start_y),
                      json::field("durchmesser", &Recipe::durchmesser),
                      json::field("mitte_x", &Recipe::mitte_x),
                      json::field("mitte_y", &Recipe::mitte_y),
                      json::field("placement", &Recipe::placement, json::empty_default, json::omit_if_none));
}

namespace skizze {

// The dimension order a sketch was made from.
struct Origin {
  std::string task;
  std::optional<std::string> model;  // the language model that answered, if one was asked
  Recipe recipe;
  friend bool operator==(const Origin&, const Origin&) = default;
};
constexpr auto json_record(const Origin*) {
  namespace json = grundlage::json;
  return json::fields("Origin",
                      json::field("task", &Origin::task),
                      json::field("model", &Origin::model),
                      json::field("recipe", &Origin::recipe));
}

}  // namespace skizze

// One profile sketch. `floor` is the storey's identity token (or its number as text where the identities
// map has none); two sketches lie on one storey when their floor texts are equal.
struct Drawing {
  std::string title{};
  std::string floor;
  double z{};  // bottom edge above the storey level, metres; bodies take it as their base
  geometriekern::Profile shape{};
  std::optional<skizze::Origin> source{};
  friend bool operator==(const Drawing&, const Drawing&) = default;
};
constexpr auto json_record(const Drawing*) {
  namespace json = grundlage::json;
  return json::fields(
      "Drawing",
      json::field("title", &Drawing::title),
      json::field("floor", &Drawing::floor),
      // Either zero is left out: -0.0 reads back as the same height.
      json::field("z", &Drawing::z, json::empty_default, json::omit_if([](double z) { return z == 0; })),
      json::field("shape", &Drawing::shape),
      json::field("source", &Drawing::source, json::empty_default, json::omit_if_none));
}

}  // namespace ortval::profil

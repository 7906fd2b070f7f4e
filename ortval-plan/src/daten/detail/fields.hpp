#pragma once
// The seventeen measures of a construction detail in their fixed order: key, German label and drawing
// range. Indices 0 to 3 are the wall layers, 4 to 10 the window junction, 11 to 16 the wall base and slab.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::detail {

// One numbered measure: its field, key, German label and drawing range (inclusive).
struct DetailParameter {
  float Spec::*member;
  std::string_view key, label;
  float min, max;  // millimetres, degrees for the slope
};

inline constexpr std::size_t slope_field = 10;

inline constexpr std::array<DetailParameter, 17> detail_parameters{{
    {&Spec::outside, "outside", "Außenputz", 5, 35},
    {&Spec::insulation, "insulation", "Dämmung", 40, 260},
    {&Spec::core, "core", "Tragschicht", 100, 320},
    {&Spec::inside, "inside", "Innenputz", 5, 35},
    {&Spec::frame, "frame", "Rahmentiefe", 60, 125},
    {&Spec::recess, "recess", "Einrückung außen", 20, 600},
    {&Spec::gap, "gap", "Montagefuge", 5, 30},
    {&Spec::overlap, "overlap", "Überdämmung", 0, 55},
    {&Spec::glass, "glass", "Glaspaket", 20, 60},
    {&Spec::projection, "projection", "Überstand", 20, 100},
    {&Spec::slope, "slope", "Neigung", 1, 12},
    {&Spec::finish, "finish", "Belag", 5, 35},
    {&Spec::screed, "screed", "Estrich", 35, 100},
    {&Spec::impact, "impact", "Trittschalldämmung", 10, 100},
    {&Spec::slab, "slab", "Betonplatte", 120, 350},
    {&Spec::perimeter, "perimeter", "Perimeterdämmung", 50, 250},
    {&Spec::ground, "ground", "Gelände unter FFB", 50, 350},
}};

// The value of measure 0 to 16; any other index is a programming error.
constexpr float detail_value_by_field(const Spec& spec, std::size_t index) {
  return spec.*detail_parameters.at(index).member;
}

// Indices 4 to 10 place a window, 11 to 14 are the floor build-up on the slab.
inline constexpr std::size_t first_window_field = 4, last_window_field = 10;
inline constexpr std::size_t first_slab_field = 11, last_slab_field = 14;
// The two materials follow the seventeen measures in the numbering.
inline constexpr std::size_t insulation_material_field = 17, core_material_field = 18;
inline constexpr std::string_view insulation_material_label = "Dämmstoff", core_material_label = "Kern";

// "Mauerwerk", "Stahlbeton", … for the core; "Holzfaser" or "Mineralwolle" for the insulation.
constexpr std::string_view core_material_text(const Spec& spec) {
  return typen::aufbau::core_label(core_system(spec));
}
constexpr std::string_view insulation_material_name(const Spec& spec) {
  return typen::aufbau::insulation_label(spec.wood);
}

// A storey plate's length (metres) as a detail measure: millimetres to 0.01, halves away from zero.
inline float plate_millimetres(double metres) {
  return static_cast<float>(std::round(metres * 100000.0) / 100.0);
}

// The slab measures a storey plate gives a detail: slab, screed, the covering (the plate's top) and the
// impact sound insulation, the rest of the plate's whole floor build-up.
inline void take_plate_values(const gebaeude::Plate& plate, Spec& spec) {
  spec.slab = plate_millimetres(plate.slab);
  spec.finish = plate_millimetres(plate.top);
  spec.screed = plate_millimetres(plate.screed);
  spec.impact = plate_millimetres(plate.finish - plate.top - plate.screed);
}

// Where a measure of a draft comes from, with the label the review shows.
enum class Provenance : std::uint8_t {
  template_by_thickness,
  wall_detail,
  wall_template,
  window_detail,
  storey_plate,
  direct_entry,
  local_model,
  hand_correction
};
constexpr std::string_view provenance_label(Provenance p) {
  switch (p) {
    case Provenance::template_by_thickness:
      return "Vorlage nach Wanddicke";
    case Provenance::wall_detail:
      return "Wanddetail";
    case Provenance::wall_template:
      return "Wandvorlage";
    case Provenance::window_detail:
      return "Fensterdetail";
    case Provenance::storey_plate:
      return "Geschossplatte";
    case Provenance::direct_entry:
      return "Direkteingabe";
    case Provenance::local_model:
      return "Lokale KI";
    case Provenance::hand_correction:
      return "Handkorrektur";
  }
  return {};
}

}  // namespace ortval::detail

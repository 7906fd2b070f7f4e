#pragma once
// The layer build-up that a wall type fixes, and the construction systems of a load-bearing layer. Lengths
// in millimetres, as 32-bit floats.
#include <cstdint>
#include <optional>
#include <string_view>

#include "Bibliothek/src/bibliothek.hpp"
#include "Grundlage/json/json.hpp"

namespace ortval::typen::aufbau {

// Held as its position 0 to 4.
enum class CoreSystem : std::uint8_t { masonry, reinforced, clt, steel_frame, timber_composite };
constexpr auto json_enumeration(const CoreSystem*) {
  return grundlage::json::names<CoreSystem>("CoreSystem",
                                            {{CoreSystem::masonry, "masonry"},
                                             {CoreSystem::reinforced, "reinforced"},
                                             {CoreSystem::clt, "clt"},
                                             {CoreSystem::steel_frame, "steel_frame"},
                                             {CoreSystem::timber_composite, "timber_composite"}});
}

// The label that lists and drawings show for the load-bearing layer.
constexpr std::string_view core_label(CoreSystem s) {
  switch (s) {
    case CoreSystem::masonry:
      return "Mauerwerk";
    case CoreSystem::reinforced:
      return "Stahlbeton";
    case CoreSystem::clt:
      return "Brettsperrholz";
    case CoreSystem::steel_frame:
      return "Stahlständer";
    case CoreSystem::timber_composite:
      return "Holz-Beton-Verbund";
  }
  return {};
}
constexpr std::string_view insulation_label(bool wood) {
  return wood ? "Holzfaser" : "Mineralwolle";
}

// The four layers run from the outer face inwards; recess, gap and overlap place the windows of the type.
struct Assembly {
  std::optional<bibliothek::Entry> catalogue;  // the library wall the build-up was taken from
  CoreSystem material{};
  bool wood{};  // insulation of wood fibre, else mineral wool
  float outside{}, insulation{}, core{}, inside{};
  float recess{}, gap{}, overlap{};
  friend bool operator==(const Assembly&, const Assembly&) = default;
};
// The four layers' total in millimetres, summed in f32 step by step as the detail measures are, so the
// type's thickness, the adopted wall and the checks agree on fractional layers.
inline double assembly_layer_sum(const Assembly& a) {
  return a.outside + a.insulation + a.core + a.inside;
}

constexpr auto json_record(const Assembly*) {
  namespace json = grundlage::json;
  return json::fields("Assembly",
                      json::field("catalogue", &Assembly::catalogue, json::empty_default, json::omit_if_none),
                      json::field("material", &Assembly::material),
                      json::field("wood", &Assembly::wood),
                      json::field("outside", &Assembly::outside),
                      json::field("insulation", &Assembly::insulation),
                      json::field("core", &Assembly::core),
                      json::field("inside", &Assembly::inside),
                      json::field("recess", &Assembly::recess),
                      json::field("gap", &Assembly::gap),
                      json::field("overlap", &Assembly::overlap));
}

}  // namespace ortval::typen::aufbau

#pragma once
// The layer quantities of one wall as they would be with an edited build-up, computed on copies so that
// the project stays untouched while the build-up tab is open.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/solids.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail_ui {

struct LayerQuantity {
  std::string name;
  double thickness{};  // mm
  double area{};       // m², volume / thickness
  double volume{};     // m³
  std::uint32_t wall{};
  schichten::SlabEdgeState slab_edge{schichten::SlabEdgeState::none};
  bool floor_layer{};
  friend bool operator==(const LayerQuantity&, const LayerQuantity&) = default;
};

// inside + outside + core + insulation, mm.
double buildup_total_mm(const detail::Spec& spec);

// The rows of the target wall's layers, in layer order; empty when the layer schedule has nothing for it.
// The wall is taken from the storey that holds it (the working list for the active storey), with its
// thickness set to the working build-up's total.
std::vector<LayerQuantity> layer_quantities(const gebaeude::Items& items, const projekt::Book& model,
                                            const detail::Basis& target, const detail::Spec& working);

// The texts and choices of the build-up tab around those rows.
struct BuildupFit {
  std::optional<std::string> warning;  // "Modellwand 365 mm · Entwurf 355 mm"
  std::optional<float> insulation;     // the insulation that meets the model wall, 40 … 260 mm
};
// Only while the total still is the reference's (within 0.05 mm) and misses the model wall by more.
BuildupFit buildup_fit(const detail::Spec& working, const detail::Spec& reference, double model_thickness_mm);

// "Wand 07   ·   Aufbau".
std::string wall_buildup_key(std::uint32_t wall);

// "Detail" or "Vorlage" while the working copy equals the reference, else "Entwurf".
std::string_view quantities_provenance(const detail::Spec& working, const detail::Spec& reference,
                                       bool wall_has_record);

// "12,35 m² Wandfläche an der Achse, netto".
std::string net_area_text(double area);

// "0,1234 m³".
std::string layer_volume_text(double volume);

// "{} mm" with the value in its shortest form and a decimal point.
std::string shortest_mm(double value);

struct EdgeNote {
  std::string_view text;
  bool warning{};
};
// From the first row's slab edge; none without rows or for a wall without a slab edge.
std::optional<EdgeNote> slab_edge_note(const std::vector<LayerQuantity>& rows);

// Stores a core material choice in its normal form: `concrete` exactly for code 1, `system` for 2 … 4.
void choose_core_material(detail::Spec& spec, std::uint8_t code);

}  // namespace ortval::detail_ui

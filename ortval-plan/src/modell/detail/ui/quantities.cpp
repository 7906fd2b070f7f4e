/*
 * Works out what one wall's layers amount to under an edited build-up and supplies the German
 * texts shown beside the result. layer_quantities writes the edit into local copies of the item
 * list and the project book, has the layer geometry computed from them and sums it into one row
 * per layer. slab_edge_note reads those rows; the other functions work on build-ups or plain
 * numbers alone.
 */
#include "ortval-plan/src/modell/detail/ui/quantities.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::detail_ui {

double buildup_total_mm(const detail::Spec& s) {
  return double(s.inside) + double(s.outside) + double(s.core) + double(s.insulation);
}

std::vector<LayerQuantity> layer_quantities(const gebaeude::Items& items, const projekt::Book& model,
                                            const detail::Basis& target, const detail::Spec& working) {
  const auto holds_wall = [&](const gebaeude::Items& list) {
    return std::any_of(
        list.begin(), list.end(), [&](const gebaeude::Item& i) { return i.id == target.wall; });
  };
  // The active storey's list is the working one with its unstored edits; its stored plan may be stale, and
  // another storey may use the same local number.
  gebaeude::Items copy = items;
  if (model.house)
    for (std::size_t n = 0; n < model.house->levels.size(); ++n)
      if (const gebaeude::Items* list = gebaeude::model_storey_items(model, items, n);
          list && holds_wall(*list)) {
        copy = *list;
        break;
      }
  // The build-up is in millimetres and the wall item in metres, so a total of 355 becomes 0.355.
  // Without this step the schedule would get the new layers together with the old wall thickness.
  for (gebaeude::Item& it : copy)
    if (it.id == target.wall && it.kind == gebaeude::Kind::wall)
      it.thick = buildup_total_mm(working) / 1000.0;

  // Only these three parts of the book are filled in, and store_detail_spec writes to this local
  // book, so the caller's keeps its stored build-up.
  projekt::Book state;
  state.walls = model.walls;
  state.windows = model.windows;
  state.house = model.house;  // storey plans are immutable and shared; the rest is copied
  detail::store_detail_spec(state, target, working);

  const schichten::LayerMap schedule = schichten::layer_solids_of_items(copy, state, true, target.wall);
  const auto entry = schedule.find(target.wall);
  std::vector<LayerQuantity> rows;
  if (entry == schedule.end()) return rows;
  const schichten::WallLayerSolids& solids = entry->second;
  for (const schichten::WallLayer& layer : solids.layers) {
    double volume = 0;
    for (const schichten::LayerPiece& piece : solids.pieces)
      if (piece.kind == layer.kind) volume += schichten::piece_volume(piece);
    // Area is volume over thickness in metres: 1.8 m³ at 0.12 m gives 15 m². A layer without
    // thickness gets area 0 instead of a division by zero.
    rows.push_back(LayerQuantity{std::string(layer.name),
                                 layer.thickness * 1000.0,
                                 layer.thickness > 0 ? volume / layer.thickness : 0.0,
                                 volume,
                                 target.wall,
                                 solids.slab_edge,
                                 static_cast<std::uint8_t>(layer.kind) > 4});
  }
  return rows;
}

std::string shortest_mm(double value) {
  return grundlage::text::shortest_comma(value) + " mm";
}

BuildupFit buildup_fit(const detail::Spec& w, const detail::Spec& reference, double model_mm) {
  BuildupFit fit;
  const double t = buildup_total_mm(w);
  // Both tests are negated so that a NaN total or model thickness also ends here with an empty
  // fit.
  if (!(std::abs(t - model_mm) > 0.05) || !(std::abs(buildup_total_mm(reference) - t) <= 0.05)) return fit;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Modellwand %.0f mm · Entwurf ", model_mm);
  fit.warning = buf + shortest_mm(t);
  // What the model wall leaves for insulation once the other three layers are taken off: 365 − (15
  // + 15 + 175) = 160, which is offered. Outside 40 to 260 only the warning is set.
  const double c = model_mm - (double(w.inside) + double(w.outside) + double(w.core));
  if (c >= 40 && c <= 260) fit.insulation = static_cast<float>(c);
  return fit;
}

std::string wall_buildup_key(std::uint32_t wall) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Wand %02u   ·   Aufbau", unsigned(wall));
  return buf;
}

std::string_view quantities_provenance(const detail::Spec& working, const detail::Spec& reference,
                                       bool wall_has_record) {
  if (!(working == reference)) return "Entwurf";
  return wall_has_record ? "Detail" : "Vorlage";
}

std::string net_area_text(double area) {
  return grundlage::text::decimal_comma(area, 2) + " m² Wandfläche an der Achse, netto";
}

std::string layer_volume_text(double volume) {
  return grundlage::text::decimal_comma(volume, 4) + " m³";
}

// The first row is enough, because layer_quantities gives each row of a wall the same slab edge.
std::optional<EdgeNote> slab_edge_note(const std::vector<LayerQuantity>& rows) {
  if (rows.empty()) return std::nullopt;
  switch (rows.front().slab_edge) {
    case schichten::SlabEdgeState::open:
      return EdgeNote{"Plattenrand offen. Achslage und Wandrichtung prüfen.", true};
    case schichten::SlabEdgeState::built:
      return EdgeNote{"Randstreifen von Unterkante Platte bis Fertigboden. Sockelputz bis Gelände.", false};
    default:
      return std::nullopt;
  }
}

// Codes 0 and 1 clear `system`, so a concrete core never keeps a system from an earlier choice.
void choose_core_material(detail::Spec& spec, std::uint8_t code) {
  spec.concrete = code == 1;
  if (code <= 1)
    spec.system.reset();
  else
    spec.system = static_cast<detail::CoreSystem>(code);
}

}  // namespace ortval::detail_ui

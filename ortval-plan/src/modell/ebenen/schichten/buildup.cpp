/*
 * Derives a wall's axis frame and layer build-up from its item and the model, then turns that into
 * named layers, boundary depths and plan points. evaluate_wall_build_up comes first; the other
 * functions read its result, including the item pointer it keeps. Whether the wall counts as
 * layered is decided there once, and wall_layers only follows that decision.
 */
#include "ortval-plan/src/modell/ebenen/schichten/buildup.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"

namespace ortval::schichten {

std::optional<WallBuildUp> evaluate_wall_build_up(const Item& item, const projekt::Book& model) {
  if (item.kind != gebaeude::Kind::wall) return std::nullopt;
  const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y;
  const double len = std::hypot(dx, dy);
  // Written as a negated "greater than" so that NaN in a length, thickness or height is rejected
  // too. It also keeps the division by len below away from zero.
  if (!(len > length_tolerance && item.thick > length_tolerance && item.height > length_tolerance))
    return std::nullopt;
  WallBuildUp w;
  auto stored = model.walls.find(item.id);
  const bool from_map = stored != model.walls.end();
  const float thick_mm = static_cast<float>(item.thick * 1000);
  w.spec = from_map ? stored->second : detail::template_spec_for_thickness(thick_mm);
  const detail::Spec& s = w.spec;
  // The layers must fill the wall: a stored spec adding up to 300 mm on a 365 mm wall misses by 65
  // mm, so the wall becomes unlayered.
  const bool fits = std::abs(s.outside + s.inside + s.core + s.insulation - thick_mm) < 0.05f;
  if (fits && detail::check_detail_dimensions(s)) {
    w.layering = s.wood ? Layering::wood_fibre : Layering::mineral_wool;
  } else {
    w.layering = Layering::unlayered;
    w.spec.catalogue.reset();
  }
  w.item = &item;
  w.u = {dx / len, dy / len};
  w.n = {-w.u.y, w.u.x};
  w.length = len;
  w.is_explicit = from_map && w.layered();
  return w;
}

std::vector<WallLayer> wall_layers(const WallBuildUp& w) {
  if (!w.layered()) return {{"Ungeschichtet", LayerKind::unlayered, w.item->thick}};
  auto m = [](float mm) { return static_cast<double>(mm) / 1000; };
  const detail::Spec& s = w.spec;
  return {{"Außenputz", LayerKind::outside_render, m(s.outside)},
          {w.layering == Layering::wood_fibre ? "Holzfaser" : "Mineralwolle",
           LayerKind::insulation,
           m(s.insulation)},
          {detail::core_material_text(s), LayerKind::core, m(s.core)},
          {"Innenputz", LayerKind::inside_plaster, m(s.inside)}};
}

std::vector<double> boundary_depths(const WallBuildUp& w, const std::vector<WallLayer>& layers) {
  std::vector<double> d{0.0};
  double sum = 0;
  for (std::size_t k = 0; k < layers.size(); ++k) {
    sum += layers[k].thickness;
    // The last depth is the wall thickness itself, because the layer sum may miss it by almost
    // 0.05 mm. Layers of 20, 140, 175 and 15 mm in a 0.35 m wall give 0, 0.02, 0.16, 0.335 and
    // 0.35.
    d.push_back(k + 1 == layers.size() ? w.item->thick : sum);
  }
  return d;
}

std::vector<WallBuildUp> wall_build_ups(const Items& items, const projekt::Book& model) {
  // A build-up is over a kilobyte: growing the list by doubling would move each one several times.
  std::vector<WallBuildUp> out;
  out.reserve(static_cast<std::size_t>(std::count_if(
      items.begin(), items.end(), [](const Item& i) { return i.kind == gebaeude::Kind::wall; })));
  for (const Item& it : items)
    if (auto w = evaluate_wall_build_up(it, model)) out.push_back(std::move(*w));
  return out;
}

Pt point_at(const WallBuildUp& w, double s, double d) {
  // For a 0.3 m wall from (0, 0) to (4, 0), s = 1 and d = 0.1 give an offset of -0.05 and the
  // point (1, -0.05).
  const double off = d - w.item->thick / 2;
  return {w.item->a.x + s * w.u.x + off * w.n.x, w.item->a.y + s * w.u.y + off * w.n.y};
}

}  // namespace ortval::schichten

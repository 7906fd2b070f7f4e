/*
 * Re-meshes one wall with its openings and returns the pieces as a patch for the wall's span in
 * the shown scene. The wall is built alone in an empty scene, compared with the old span, lifted
 * to its storey and renumbered to the scene's block positions. An empty result means the patch
 * cannot stand in for the old pieces; the shown scene is not changed here in either case.
 */
#include "ortval-plan/src/modell/raum/aenderung.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"

namespace ortval::raum {

std::optional<ScenePatch> apply_model_change_to_scene(const SceneSource& scene,
                                                      const gebaeude::Items& displayed,
                                                      const projekt::Book& model,
                                                      std::uint32_t selection_kind, std::uint32_t selected_id,
                                                      float spread, const PendingEdit& edit) {
  const auto& house = model.house;
  if (!house || std::uint64_t(house->active) != edit.storey) return std::nullopt;
  // Only a plate outline fixes the origin; the fallback to drawing items could move with the edit.
  std::optional<std::array<double, 2>> origin;
  // The first level with an outline decides, whichever storey is active. The origin is its first
  // corner rounded to whole units.
  for (const auto& f : house->levels)
    if (!f.plate.outline.empty()) {
      origin = std::array<double, 2>{std::round(f.plate.outline[0].x), std::round(f.plate.outline[0].y)};
      break;
    }
  if (!origin) return std::nullopt;

  const auto wall = std::find_if(displayed.begin(), displayed.end(), [&](const gebaeude::Item& it) {
    return it.id == edit.host && it.kind == gebaeude::Kind::wall;
  });
  if (wall == displayed.end()) return std::nullopt;
  // The list of hosted items below is a reference into this map, so the map has to live until the
  // wall is meshed. A wall without openings refers to the static empty list instead.
  const schichten::OpeningsMap hosted_map = schichten::openings_by_host(displayed);
  static const std::vector<const gebaeude::Item*> none;
  const auto h = hosted_map.find(wall->id);
  const std::vector<const gebaeude::Item*>& hosted = h == hosted_map.end() ? none : h->second;
  const auto build_up = compute_wall_layers(displayed, model, *wall, hosted);
  if (!build_up) return std::nullopt;

  const auto span = std::find_if(scene.wall_spans.begin(), scene.wall_spans.end(), [&](const WallSpan& s) {
    return s.wall == edit.host;
  });
  if (span == scene.wall_spans.end()) return std::nullopt;

  SceneSource fresh;
  add_wall_to_scene(fresh,
                    *wall,
                    hosted,
                    (*origin)[0],
                    (*origin)[1],
                    Marking{selection_kind == 1, std::int64_t(selected_id)},
                    *build_up);
  // Equal counts let the patch replace the span in place, without shifting the indices of later
  // walls. If the span covers blocks 10 to 14, four in number, and the wall now yields five, the
  // edit is turned down.
  if (fresh.blocks.size() != span->end_block - span->first_block ||
      fresh.openings.size() != span->end_opening - span->first_opening ||
      fresh.panes.size() != span->end_pane - span->first_pane ||
      fresh.lines.size() != span->end_line - span->first_line)
    return std::nullopt;

  // Spread pulls the storeys apart by their index, and a negative spread counts as zero. With
  // storey 2 active at elevation 5.6 and a spread of 1.5, the lift is 5.6 + 3.0 = 8.6.
  const float lift = float(bezug::storey_elevation(*house, house->active) +
                           std::max(double(spread), 0.0) * double(house->active));
  for (BlockItem& b : fresh.blocks) {
    for (Vec3& c : b.corners) c.z += lift;
    b.top += lift;
  }
  for (GlassPane& p : fresh.panes)
    for (Vec3& c : p.corners) c.z += lift;
  for (LineItem& l : fresh.lines) {
    l.start.z += lift;
    l.end.z += lift;
  }
  for (std::size_t k = 0; k < fresh.openings.size(); ++k) {
    // The fresh scene numbers its blocks from zero. With first_block 40, a range of 2 to 5 becomes
    // 42 to 45, and it must then equal the old opening's range and name.
    OpeningRef& o = fresh.openings[k];
    o.first += span->first_block;
    o.end += span->first_block;
    const OpeningRef& old = scene.openings[span->first_opening + k];
    if (o.name != old.name || o.first != old.first || o.end != old.end) return std::nullopt;
  }
  ScenePatch patch;
  patch.blocks = std::move(fresh.blocks);
  patch.openings = std::move(fresh.openings);
  patch.panes = std::move(fresh.panes);
  patch.lines = std::move(fresh.lines);
  patch.span = *span;
  return patch;
}

}  // namespace ortval::raum

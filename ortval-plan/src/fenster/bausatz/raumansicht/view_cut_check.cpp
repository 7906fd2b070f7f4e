/*
 * Checks that link result faces reach the 3D view by building the scene twice, once directly and
 * once through the pane's own build, and comparing the triangles. The number of triangles in the
 * two result colours must also match what the link evaluation counts. check_view_cuts captures the
 * inputs from the editor state and runs the comparison for the house and then for the storey.
 */
#include "ortval-plan/src/fenster/bausatz/raumansicht/view_cut_check.hpp"

#include <algorithm>

#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/number_pair.hpp"

namespace ortval::raumansicht {

namespace {

bool same_colour(raum::Rgb a, raum::Rgb b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The result faces the links give, all of them or those on the active storey.
std::size_t link_result_faces(const projekt::Book& model, ViewCutScope scope) {
  const std::size_t active = projekt::active_storey(model);
  const auto pieces = profilbau::collect_link_result_pieces(model.cuts, model, 1, false, 0);
  if (scope == ViewCutScope::house) return pieces.size();
  return static_cast<std::size_t>(std::count_if(
      pieces.begin(), pieces.end(), [&](const profilbau::LinkResultPiece& p) { return p.storey == active; }));
}

}  // namespace

grundlage::Result<std::pair<std::size_t, std::size_t>> compare_view_cut_faces(const app::Document& state,
                                                                              const SceneInputs& inputs,
                                                                              float spread, bool roof,
                                                                              ViewCutScope scope) {
  const bool storey = scope == ViewCutScope::storey;
  raum::SceneOptions options;
  options.spread = spread;
  options.roof = roof;
  options.active_only = storey;
  const raum::SceneSource direct =
      build_model_scene(inputs.items, inputs.model, options, raum::storey_scene_content);

  // The settings for the scope go into a copy, since the caller uses the same inputs again for the
  // next scope.
  SceneInputs pane = inputs;
  pane.level_only = storey;
  if (storey) pane.roof = false;
  const auto built = build_full_scene(pane, std::nullopt);
  const std::vector<raum::TriangleItem>& view = built->source.triangles;

  const std::size_t expected = link_result_faces(state.model, scope);
  std::size_t coloured = 0, shaft = 0;
  for (const raum::TriangleItem& t : view) {
    const bool is_shaft = same_colour(t.colour, raum::kShaftColour);
    // A shaft triangle counts in both numbers. Example: 10 result faces of which 4 are shaft faces
    // give the pair (10, 4).
    if (is_shaft || same_colour(t.colour, raum::kLinkResultColour)) ++coloured;
    if (is_shaft) ++shaft;
  }
  // The triangle lists must agree in order as well as in content. Without the test for 0, a
  // project whose links give no faces would pass with nothing compared.
  if (direct.triangles == view && expected != 0 && !view.empty() && coloured == expected) {
    if (shaft == 0) return grundlage::fail("Die Schachtflächen fehlen in der Gesamtansicht.");
    return std::pair{coloured, shaft};
  }
  return grundlage::fail("Abweichende Aussparung in 3D. " + std::to_string(expected) +
                         " Ergebnisflächen im Projekt, " + std::to_string(coloured) + " in der Ansicht.");
}

grundlage::Result<grundlage::json::Object> check_view_cuts(const app::EditorState& state) {
  SceneInputs inputs = capture_scene_inputs(state, false);
  inputs.selection_kind = 0;
  inputs.selection_independent = true;
  // Stops before the costly scene builds when the captured links differ from the project's, when
  // there are none, or when the inputs no longer fit the state.
  if (inputs.model.cuts != state.document.model.cuts || state.document.model.cuts.empty() ||
      !scene_inputs_are_current(inputs, state))
    return grundlage::fail("Verschneidung im Ansichtsauftrag unvollständig.");
  if (!state.document.model.house) return grundlage::fail("Das Haus fehlt.");
  grundlage::json::Object record;
  for (const auto& [scope, name] :
       {std::pair{ViewCutScope::house, "haus"}, std::pair{ViewCutScope::storey, "geschoss"}}) {
    auto counts = compare_view_cut_faces(state.document, inputs, inputs.spread, inputs.roof, scope);
    // A failure for the house ends the check before the storey is looked at, and the partly filled
    // record is dropped.
    if (!counts) return std::unexpected(counts.error());
    record[name] = journal::json_number_pair(counts->first, counts->second);
  }
  return record;
}

}  // namespace ortval::raumansicht

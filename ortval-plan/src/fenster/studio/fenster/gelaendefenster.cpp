#include "ortval-plan/src/fenster/studio/fenster/gelaendefenster.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/site_variant.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

namespace {

// A building already there: the variant then comes as free slabs beside it.
zeilen::BuildingPresence building_presence(const app::Document& s) {
  return {s.model.house && !s.model.house->levels.empty(),
          !s.items.empty(),
          !s.model.volumes.bodies.empty(),
          !s.model.volumes.turns.empty()};
}

}  // namespace

void open_terrain_variants(app::EditorState& s, HeldWindows& w) {
  if (!w.terrain) w.terrain = gelaende::new_terrain_dialog_state(s.document.items, s.document.model);
}

std::optional<std::string> adopt_terrain_variants(gelaende::TerrainDialogState& d, app::EditorState& s) {
  if (!d.start) return "Der Ausgangsstand fehlt.";
  if (!app::same_drawing(d.start->first, d.start->second, s.document.model, s.document.items))
    return "Projekt wurde geändert. Die Studie neu öffnen.";
  if (auto checked = gelaende::validate_site(d.site); !checked) return checked.error().text;
  projekt::Book model = gebaeude::clone_model(s.document.model);
  gelaende::Site site = d.site;
  app::Items items = s.document.items;
  // The existing bodies are refitted first: the variant's own slabs are placed at its base already.
  if (d.fit_bodies) {
    auto refitted = baukoerper::rebuild_bodies_on_terrain(site, items, model);
    if (!refitted) return refitted.error().text;
    items = std::move(*refitted);
  }
  if (d.adopt_variant) {
    auto placed = baukoerper::place_variant_bodies(site, s.document.items, model);
    if (!placed) return placed.error().text;
    items = std::move(*placed);
  }
  model.site = std::move(site);
  if (auto done = app::commit_model_change(s, std::move(items), std::move(model), false); !done)
    return done.error().text;
  app::invalidate_3d_scene(s.view.view3d);
  s.view.plan_picture_cached = false;
  if (d.adopt_variant || d.fit_bodies) {
    // The placed or refitted bodies are seen in 3D with the terrain under them, and new walls start at the
    // clear height of the storey now active.
    s.view.fit_pending = true;
    s.view.three_d_mode = true;
    s.view.view3d.single_storey = false;  // the whole building stands on the terrain
    s.view.default_wall_height = gebaeude::active_clear_height(s.document.model);
  }
  app::show_status_notice(s, "Gelände übernommen. Strg+Z nimmt die Änderung zurück.", 0);
  return std::nullopt;
}

bool terrain_study_changed(const gelaende::TerrainDialogState& d) {
  return gelaende::has_unreviewed_terrain_change(d) || !(d.site == d.site_at_open);
}

bool accept_terrain_close(gelaende::TerrainDialogState& d) {
  if (!terrain_study_changed(d)) return true;
  d.error = "Bitte die Vorschau übernehmen oder verwerfen.";
  d.notice.clear();
  return false;
}

bool hand_over_terrain_study(gelaende::TerrainDialogState& d, const gelaende::TerrainColumnRequests& requests,
                             app::EditorState& s, HeldWindows& held) {
  if (!requests.earthworks && !requests.survey) return false;
  // The other window would work on the project as stored, not on the study's unadopted change.
  if (!accept_terrain_close(d)) return false;
  if (requests.earthworks)
    start_earthworks_order(s, held);
  else
    open_survey_system_dialog(s, held.survey);
  return true;
}

constexpr const char* terrain_export_tag = "gelaende-ausgabe";

void show_terrain_window(app::EditorState& s, HeldWindows& w) {
  if (!w.terrain) return;
  gelaende::TerrainDialogState& d = *w.terrain;
  // "CSV exportieren" and "OBJ exportieren" ask the chooser for a new file; the export runs again with it.
  if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, terrain_export_tag)) {
    if (auto done = gelaende::export_site_geometry(d, [&](auto, auto, auto) { return path; })) {
      d.notice = *done;
      d.error.clear();
    } else {
      d.error = done.error().text;
    }
  }
  const auto start = project_folder(s.document);
  // The window follows the screen every frame.
  rahmen::screen_fitted_window({72, 536, 1180}, {260, 308, 626});
  bool adopt = false, close = false, close_request = false;
  gelaende::TerrainColumnRequests requests;
  // The site header carries the close button, so the title bar has none.
  if (ImGui::Begin("Gelände und Varianten##fenster", nullptr, ImGuiWindowFlags_NoCollapse)) {
    const bool variant_chosen = d.site.selected < d.site.variants.size();
    const bool variant_row = !d.free_mode && variant_chosen;
    const bool bodies = !s.document.model.volumes.bodies.empty();
    const bool body_row = !d.free_mode && bodies;
    // The variant row puts its box above the buttons and frames them; the body box stands above both.
    const float footer = ImGui::GetFrameHeightWithSpacing() * (1 + int(variant_row) + int(body_row)) +
                         ImGui::GetStyle().ItemSpacing.y * 2 + (variant_row ? 16 : 4);
    gelaende::show_terrain_dialog_column(
        d,
        s.session,
        requests,
        footer,
        dateiwahl::chooser_new_file_dialog(s.session.file_chooser,
                                           terrain_export_tag,
                                           d.free_mode ? "OBJ exportieren" : "CSV exportieren",
                                           start ? start->string() : ""));
    ImGui::Separator();
    const bool changed = terrain_study_changed(d);
    const auto bottom_row = [&] { stuecke::terrain_apply_close_row(changed, adopt, close); };
    gelaende::show_body_fit_box(d, bodies);
    if (variant_row)
      zeilen::show_variant_adoption_row(
          d.free_mode, variant_chosen, building_presence(s.document), d.adopt_variant, bottom_row);
    else
      bottom_row();
    // Escape asks to close as the header's close button does; "Verwerfen" below closes at once.
    if (rahmen::escape_steps_back()) close_request = true;
  }
  ImGui::End();
  if (hand_over_terrain_study(d, requests, s, w)) return;
  if (adopt) {
    if (auto refused = adopt_terrain_variants(d, s)) {
      d.error = *refused;
      d.notice.clear();
    } else {
      w.terrain.reset();
      return;
    }
  }
  if (close || ((close_request || requests.close) && accept_terrain_close(d))) w.terrain.reset();
}

}  // namespace ortval::studio

/*
 * Supplies fixed views for checking what lies under the centre of the 3D pane, and puts the editor
 * into them. A list of targets is chosen by window id: 0 means the sample house, another id means
 * that one window of an opened park. Applying a target rewrites the selection, the camera angles,
 * the part treatment and the section box together, so a view does not depend on the one shown
 * before it. The camera's focus target comes from the step that opens the model, which therefore
 * has to run first.
 */
#include "ortval-plan/src/programm/raum/messfenster/fitting_views.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/section_box.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::raum::messfenster {

namespace {

// Creates the pane state on first use, whether the outer holder or the pointer inside it is empty,
// so callers can dereference without a check.
raumansicht::SceneWindow& pane_of(studio::ShellState& shell) {
  auto& pane = shell.scene_window;
  if (!pane || !*pane) pane = raumansicht::new_view_3d_state();
  return **pane;
}

// The pane's pick state back to idle: no pick on its way, none to hand over.
void reset_interaction(raumansicht::SceneWindow& pane) {
  // A result left over from the last target would be taken for the answer to the next click,
  // because the hit run just waits for last_pick to fill.
  raumansicht::cancel_3d_pick(pane);
  pane.last_pick.reset();
}

const gebaeude::Item* shown_item(const app::EditorState& s, std::uint32_t id) {
  if (id == 0) return nullptr;
  for (const gebaeude::Item& it : app::shown_items(s))
    if (it.id == id) return &it;
  return nullptr;
}

// Id 0 and ids that are not shown clear the selection, so the previous target's selection does not
// live on.
void select_shown(app::EditorState& s, std::uint32_t id) {
  if (shown_item(s, id))
    auswahl::select_plan_element(s, id);
  else
    auswahl::select_plan_element(s, std::nullopt);
}

}  // namespace

std::vector<ViewTarget> fitting_view_targets(std::uint32_t w) {
  std::vector<ViewTarget> list;
  if (w != 0) {
    // Einbau starts with nothing selected and must hit the window; Abgeblendet selects the window,
    // makes it see-through and must hit nothing.
    list.push_back({"Einbau", 0, 0, w, 0, 0.0f, 0.11f, 0});
    list.push_back({"Abgeblendet", 0, 0, 0, w, 0.0f, 0.11f, 2});
    // Unnamed targets are measured without an image. The yaw swings within ±0.12: i = 0 gives 0, i
    // = 4 about 0.1197.
    for (int i = 0; i < 24; ++i)
      list.push_back({"", 0, 0, w, 0, 0.12f * std::sin(0.41f * float(i)), 0.11f, 0});
    return list;
  }
  // The order is part of the contract: the tour picks its stations by index 0, 1, 3 and 4, and the
  // hit run starts with the front entry.
  list = {{"Aussen", 0, 0, 122, 0, 1.05f, 0.11f, 0},
          {"Transparent", 0, 0, 127, 122, 1.05f, 0.11f, 2},
          {"Frei", 0, 0, 127, 122, 1.05f, 0.11f, 1},
          {"Laengsschnitt", 16.01, 2.5, 122, 0, 1.05f, 0.11f, 0},
          {"Laibung", 15.2, 2.5, 127, 122, 1.05f, 0.11f, 0},
          {"Quer", 14.4, 1.45, 127, 0, 1.39f, 0.11f, 0},
          {"Glas", 0, 0, 125, 0, 1.5707964f, 0.11f, 0},
          {"Leer", 15.2, 0.7, 0, 125, 1.05f, 0.11f, 0}};
  // The cut moves from x = 14.8 down to 13.765 while the yaw turns from 0.99 to 1.795.
  for (int i = 0; i < 24; ++i)
    list.push_back({"", 14.8 - 0.045 * i, 1.5, 127, 0, float(0.99 + 0.035 * i), 0.11f, 0});
  // Stays last: its hit leaves door 127 selected, and the floor plan check after the final target
  // expects exactly that door.
  list.push_back({"Tuer", 14.5, 2.5, 127, 0, 1.05f, 0.11f, 0});
  return list;
}

grundlage::Result<void> open_sample_house_view(app::EditorState& s, studio::ShellState& shell) {
  if (auto ok = app::load_sample_house(s); !ok) return ok;
  s.view.three_d_mode = true;
  s.project_view.selection = {};
  s.project_view.inspected = {};
  app::PlanOrbitView& cam = s.view.view3d.camera;
  cam.focus_target = app::OrbitFocus{12.0, 4.2, 1.04f, 4.7f, 1.0f};
  (void)pane_of(shell);
  s.project_view.status_notice.reset();
  return {};
}

void apply_fitting_view(app::EditorState& s, studio::ShellState& shell, const ViewTarget& t,
                        std::uint32_t w) {
  raumansicht::SceneWindow& pane = pane_of(shell);
  reset_interaction(pane);
  // The selection has to stand before the treatment below, which acts on the selected component.
  select_shown(s, t.vorher);
  s.view.view3d.camera.yaw = t.yaw;
  s.view.view3d.camera.pitch = t.pitch;
  pane.treatment.reset();
  pane.section.active = false;
  if (t.ausblenden == 1 || t.ausblenden == 2) raumansicht::mark_selected_in_3d(pane, s, t.ausblenden == 2);
  if (w != 0 && t.ausblenden != 0) {
    const gebaeude::Item* win = nullptr;
    for (const gebaeude::Item& it : s.document.items)
      if (it.id == w) win = &it;
    if (win && s.document.model.house) {
      // The box reaches 0.25 past both window ends and 0.26 to either side of a.y. With x from 10
      // to 11.2, y = 5 and e = 3 it spans 9.75 to 11.45, 4.74 to 5.26 and 3.7 to 5.7.
      const double e = bezug::storey_elevation(*s.document.model.house, s.document.model.house->active);
      pane.section.lo = {std::min(win->a.x, win->b.x) - 0.25, win->a.y - 0.26, e + 0.7};
      pane.section.hi = {std::max(win->a.x, win->b.x) + 0.25, win->a.y + 0.26, e + 2.7};
      pane.section.active = true;
    }
  } else if (w == 0 && t.x > 0) {
    // Only the upper x and z bounds vary by target; x = 0 leaves the box switched off.
    pane.section.lo = {10.0, 1.4, -0.01};
    pane.section.hi = {t.x, 8.35, t.oben};
    pane.section.active = true;
  }
}

grundlage::Result<void> show_tour_fitting_view(app::EditorState& s, studio::ShellState& shell, int station) {
  if (auto ok = open_sample_house_view(s, shell); !ok) return ok;
  const std::size_t index = station == 95 ? 1 : station == 96 ? 4 : station == 97 ? 3 : 0;
  const ViewTarget target = fitting_view_targets(0)[index];
  apply_fitting_view(s, shell, target, 0);
  raumansicht::SceneWindow& pane = pane_of(shell);
  // The tour shows the state after the click. At station 95 component 122 has been made
  // see-through as the earlier selection, then 127 becomes the selected one.
  reset_interaction(pane);
  select_shown(s, target.soll);
  pane.section.panel_open = station != 97;
  // The see-through station shows the box settings at their visibility tab.
  pane.section.tab = station == 95 ? 1 : 0;
  // Station 97 gives up the close view on the focus target for a steeper, freely framed one.
  if (station == 97) {
    s.view.view3d.camera.yaw = 0.93f;
    s.view.view3d.camera.pitch = 0.62f;
    s.view.view3d.camera.focus_target.reset();
    s.view.view3d.camera.zoom = 1.2f;
  }
  return {};
}

}  // namespace ortval::raum::messfenster

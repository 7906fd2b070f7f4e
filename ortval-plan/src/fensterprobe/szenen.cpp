/*
 * Puts the editor state into the scene that a numbered tour station shows. Each prepare function
 * accepts its own range of numbers, refuses others and passes on the first failure from the calls
 * it makes. Terrain and facade stations install their own project, so they can run alone; the
 * consequence stations after 48 and the measure-control stations work on the project already open.
 * Dialogs are placed in the windows held for the state.
 */
#include "ortval-plan/src/fensterprobe/szenen.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/aufmass_dialog/workspace.hpp"
#include "ortval-plan/src/aufmass_kontrollstand_dialog/window.hpp"
#include "ortval-plan/src/folgen_ansicht/ansicht.hpp"
#include "ortval-plan/src/folgen_probe/probe.hpp"
#include "ortval-plan/src/gelaende_erdarbeit_fenster/fenster.hpp"
#include "ortval-plan/src/projekt/book.hpp"
#include "ortval-plan/src/studio_fenster/fenster.hpp"
#include "ortval-plan/src/wohnhaus/sample_house.hpp"

namespace ortval::fensterprobe {

namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr double facade_thickness = 0.36;
constexpr double facade_height = 3.6;

// Closes the 3D pane, so a station that wants it open has to set three_d_mode after this call.
void tour_view_preset(app::EditorState& s) {
  s.three_d_mode = false;
  s.view3d.camera.yaw = -0.65f;
  s.view3d.camera.pitch = 0.46f;
  s.view3d.camera.focus_target.reset();
  app::invalidate_3d_scene(s.view3d);
}

// Ids follow the position in the list, starting at 1, so walls and windows share one sequence. A
// window's host must be an id that wall returned earlier.
struct SceneBuilder {
  std::vector<Item> items;
  std::uint32_t wall(Pt a, Pt b) {
    const auto id = std::uint32_t(items.size() + 1);
    items.push_back(Item{a, b, facade_thickness, facade_height, 0, id, 0, Kind::wall, false});
    return id;
  }
  void window(std::uint32_t host, Pt a, Pt b) {
    const auto id = std::uint32_t(items.size() + 1);
    items.push_back(Item{a, b, facade_thickness, 1.5, 0.9, id, host, Kind::window, false});
  }
};

}  // namespace

// A failed build returns before the open project is touched. The house is moved into the state,
// and the view is preset on top of it.
grundlage::Result<void> install_house_scene(app::EditorState& s) {
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  app::install_project(s, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
  tour_view_preset(s);
  return {};
}

// Station 48 builds the test project; 49 and 51 change whatever project is open and 50 only looks
// at it, so 48 has to come first and the changes add up in tour order.
grundlage::Result<void> prepare_consequence_tour_station(app::EditorState& s, std::size_t station) {
  studio_fenster::HeldWindows& held = studio_fenster::held_windows(s);
  // Starts out as success, which is what lets station 50 pass the check below without a change.
  grundlage::Result<void> changed;
  switch (station) {
    case 48:
      held.consequences.reset();
      if (auto ok = folgen::build_consequences_test_project(s, true); !ok) return ok;
      changed = folgen::move_window_by_tool(s);
      s.three_d_mode = false;
      break;
    case 49: changed = folgen::widen_test_window(s); break;
    case 50: break;
    case 51: changed = folgen::thicken_test_wall(s); break;
    default: return grundlage::fail("Unbekannte Ansicht.");
  }
  if (!changed) return changed;
  constexpr std::uint32_t focused_window = 125;
  // Built after the change so that it shows the consequences. The held view is replaced only once
  // this succeeds, although the change to the project stays even if it fails.
  auto view = folgen::build_consequences_view(s, folgen::ConsequenceScope{folgen::ScopeKind::Project, {}}, true,
                                              focused_window);
  if (!view) return std::unexpected(view.error());
  // Page 1 goes with the widened window and page 2 with station 50; stations 48 and 51 open on
  // page 0.
  view->tab = station == 49 ? 1 : station == 50 ? 2 : 0;
  held.consequences = std::move(*view);
  return {};
}

grundlage::Result<void> prepare_measure_control_tour_station(app::EditorState& s, std::size_t station) {
  namespace ks = aufmass::kontrollstand;
  if (station < 52 || station > 55) return grundlage::fail("Unbekannte Ansicht.");
  studio_fenster::SurveyWindows& survey = studio_fenster::held_windows(s).survey;
  // Without a survey workspace nothing counts as pending; the null test must come before the
  // dereference.
  auto opened = ks::open_measurement_control(s, std::nullopt,
                                             survey.workspace && aufmass::workspace_pending(*survey.workspace));
  if (!opened) return std::unexpected(opened.error());
  // Refers into the result, so all settings are made before the dialog is moved out at the end.
  // Station 52 shows it as opened.
  ks::ControlDialog& d = *opened;
  if (station == 53) ks::choose_control_role(d, aufmass::ObservationRole::fabrication);
  if (station == 54) {
    d.confirming = true;
    d.note = "Interner Vermerk · Prüfumfang des Rundgangs, keine Freigabe zur Fertigung.";
  }
  if (station == 55) d.view_mode = true;
  survey.control = std::make_unique<ks::ControlDialog>(std::move(d));
  return {};
}

// Reinstalls the house and reloads the wedge sample for each station, so nothing typed or adopted
// at an earlier one carries over. Station 77 stops there; 81 and 82 share the order steps after
// the switch.
grundlage::Result<void> prepare_terrain_tour_station(app::EditorState& s, std::size_t station) {
  static constexpr std::string_view order = "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent";
  if (station < 77 || station > 82) return grundlage::fail("Unbekannte Ansicht.");
  if (auto ok = install_house_scene(s); !ok) return ok;
  std::optional<gelaende::EarthworksWindow>& slot = studio_fenster::held_windows(s).earthworks;
  slot = gelaende::open_earthworks_window(s);
  gelaende::EarthworksWindow& w = *slot;
  if (auto ok = gelaende::load_wedge_sample(w); !ok) return ok;
  switch (station) {
    case 78:
      w.form.value_texts[0] = "4,5";
      w.form.lines = true;
      // The form was changed directly, so the window must be refreshed for the new value and the
      // lines to take effect.
      gelaende::refresh_earthworks(w);
      return {};
    case 79: return gelaende::try_sample_subarea(w);
    case 80:
      // Only shows the order as typed text; the same text is actually submitted for stations 81
      // and 82.
      w.order_open = true;
      w.order_text = order;
      return {};
    case 81:
    case 82: break;
    default: return {};
  }
  // The order matters: the submitted text yields a proposal, accepting it changes the form, and
  // only then is the balance checked.
  if (auto ok = gelaende::submit_earthworks_order(w, order); !ok) return ok;
  if (auto ok = gelaende::accept_order_proposal(w); !ok) return ok;
  if (station == 81) return gelaende::start_balance_check(w, s, false);
  w.form.show_land = true;
  w.form.design_3d = true;
  gelaende::refresh_earthworks(w);
  if (auto ok = gelaende::start_balance_check(w, s, false); !ok) return ok;
  // Adopting follows the balance check and writes to the editor state, which is why the window is
  // opened again below.
  if (auto ok = gelaende::adopt_earthworks(w, s); !ok) return ok;
  // The tour clears the status line after each preparation: the notice stands in the window opened anew
  // on the adopted site.
  slot = gelaende::open_earthworks_window(s);
  slot->notice_text = "Planum in 3D. Unter Grundstück die Erdarbeiten und Höhen prüfen.";
  s.three_d_mode = true;
  return {};
}

// Stations 131, 133 and 135 repeat the outlines of 130, 132 and 134 with the 6 m front split at x
// = 3. Unknown stations give an empty list, not an error.
std::vector<Item> facade_wall_scene(std::size_t station) {
  SceneBuilder b;
  // The slanted scenes turn the second wall 60 degrees off the first one's line.
  const Pt slanted_end{6 + 4 * std::cos(M_PI / 3), 4 * std::sin(M_PI / 3)};
  switch (station) {
    case 130:
      b.wall({0, 0}, {6, 0});
      b.wall({6, 0}, {6, 4});
      break;
    case 131:
      b.wall({0, 0}, {3, 0});
      b.wall({3, 0}, {6, 0});
      b.wall({6, 0}, {6, 4});
      break;
    case 132: {
      const auto front = b.wall({0, 0}, {6, 0});
      b.wall({6, 0}, {6, 4});
      // The window lies on its host's axis, from 2 m to 3.5 m along the front, and gets id 3 after
      // the two walls.
      b.window(front, {2, 0}, {3.5, 0});
      break;
    }
    case 133: {
      b.wall({0, 0}, {3, 0});
      const auto second = b.wall({3, 0}, {6, 0});
      b.wall({6, 0}, {6, 4});
      b.window(second, {3.8, 0}, {5, 0});
      break;
    }
    case 134:
      b.wall({0, 0}, {6, 0});
      b.wall({6, 0}, slanted_end);
      break;
    case 135:
      b.wall({0, 0}, {3, 0});
      b.wall({3, 0}, {6, 0});
      b.wall({6, 0}, slanted_end);
      break;
    case 136:
      // Four pieces 1.4 m long, each set back 0.44 m behind the one before, joined by short returns.
      for (int i = 0; i < 4; ++i) {
        const double x = 1.4 * i, y = 0.44 * i;
        b.wall({x, y}, {x + 1.4, y});
        // The last piece has no return, so the scene has seven walls: pieces with ids 1, 3, 5, 7
        // and returns with 2, 4, 6, ending at x = 5.6.
        if (i < 3) b.wall({x + 1.4, y}, {x + 1.4, y + 0.44});
      }
      break;
    default:
      break;
  }
  return std::move(b.items);
}

grundlage::Result<void> prepare_facade_tour_station(app::EditorState& s, std::size_t station) {
  if (station >= 130 && station <= 136) {
    app::install_project(s, facade_wall_scene(station), projekt::default_book(), "Fassadenprobe");
    tour_view_preset(s);
    s.three_d_mode = true;
    return {};
  }
  // Garden, yard and south side, then the west corner.
  static constexpr std::array<std::array<float, 2>, 4> sides{{{2.49f, 0.46f}, {0.9f, 0.4f}, {0.0f, 0.3f}, {1.95f, 0.32f}}};
  // This check also keeps the index into sides within 0 to 3: station 140 reads the last entry.
  if (station < 137 || station > 140) return grundlage::fail("Unbekannte Ansicht.");
  if (auto ok = install_house_scene(s); !ok) return ok;
  // Set after the house is installed, because the view preset in there would overwrite the pane
  // and the camera angles.
  s.three_d_mode = true;
  s.view3d.camera.yaw = sides[station - 137][0];
  s.view3d.camera.pitch = sides[station - 137][1];
  return {};
}

}  // namespace ortval::fensterprobe

/*
 * Brings the profile editor into the state that a numbered station is meant to show. Each entry
 * point opens the sample house afresh and takes the dialog's editor out of the shell's held
 * windows. The station then works on an editor outside the shell, and putting it back is the last
 * step, so a failure on the way leaves the dialog closed. Errors travel as optional text, where an
 * empty optional means the station is ready.
 */
#include "ortval-plan/src/programm/profilbau/probe/ansichten.hpp"

#include <array>
#include <variant>

#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/programm/profilbau/probe/ausformprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/uebung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"

namespace ortval::profil::probe {
namespace {

using geometriekern::Point;

// Scales by 0.68 and then shifts, so (0, 0) lands on (1.35, 1.52) and (1, 1) on (2.03, 2.20). Both
// axes share one factor, which keeps angles and lets an arc through three points remain the same
// arc, only smaller.
Point moved(Point p) {
  return {0.68 * p.x + 1.35, 0.68 * p.y + 1.52};
}

void move_path(geometriekern::Path& path) {
  // The path's start lies outside the edge list and has to be moved on its own; otherwise the
  // first edge would begin at the old place.
  path.start = moved(path.start);
  for (auto& edge : path.edges)
    std::visit(
        [](auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, geometriekern::Line>) {
            e.end = moved(e.end);
          } else if constexpr (std::is_same_v<E, geometriekern::Arc>) {
            e.through = moved(e.through);
            e.end = moved(e.end);
          } else {
            // This branch takes whatever edge type is neither line nor arc and expects two control
            // points besides the end. Moving them by the same mapping as the end keeps the curve's
            // shape.
            e.first = moved(e.first);
            e.last = moved(e.last);
            e.end = moved(e.end);
          }
        },
        edge);
}

// Expects the example already loaded into the draft, which is why station 71 has nothing left to
// do. Stations that alter the draft directly refresh the derived values afterwards, so that these
// match the new contours.
std::optional<std::string> act(bearbeitung::ProfileEditor& e, app::EditorState& s, int station) {
  using bearbeitung::refresh_derived;
  switch (station) {
    case 71:
      return std::nullopt;
    case 72:
      // Contour 0 is the outside and edges count from zero, so this selects the third outside
      // edge.
      e.draft.selection = skizze::EdgeSelection{0, 2};
      e.draft.pending_points.clear();
      e.draft.active_contour = 0;
      refresh_derived(e);
      e.side_panel_shown = true;
      return std::nullopt;
    case 73:
      if (auto ok = bearbeitung::prepare_profile_change(e, s, false); !ok) return ok.error().text;
      e.side_panel_shown = true;
      return std::nullopt;
    case 74: {
      // The order of the corners makes the outline cross itself: the edge from (0, 0) to (6, 4)
      // and the one from (0, 4) to (6, 0) meet at (3, 2). Sorting them around the rectangle would
      // remove the error this station is there to show.
      const std::array<Point, 4> corners{Point{0, 0}, Point{6, 4}, Point{0, 4}, Point{6, 0}};
      auto crossing = geometriekern::profil::make_polygon_path(corners);
      if (!crossing) return skizze::describe_profile_error(crossing.error());
      e.draft.outside = std::move(*crossing);
      // The holes belong to the example profile and would otherwise stay behind inside the new
      // outline.
      e.draft.holes.clear();
      e.draft.pending_points.clear();
      e.draft.selection = skizze::EdgeSelection{0, 0};
      e.draft.tool = skizze::SketchTool::Select;
      e.draft.active_contour = 0;
      e.draft.title = "Kanten prüfen";
      refresh_derived(e);
      return std::nullopt;
    }
    case 75: {
      e.order_text = std::string(bearbeitung::kExactExample);
      auto read = read_command_order(e.order_text);
      if (!read) return read.error().text;
      // The order is only read and offered as a proposal; the draft keeps its contours.
      e.proposal = std::move(*read);
      e.side_panel_shown = true;
      e.order_mode = true;
      return std::nullopt;
    }
    case 76: {
      geometriekern::Profile niche = skizze::example_niche_profile();
      move_path(niche.outside);
      // Holes go through the same mapping as the outside, so they keep their place within it.
      for (auto& hole : niche.holes) move_path(hole);
      e.draft.outside = std::move(niche.outside);
      e.draft.holes = std::move(niche.holes);
      e.draft.pending_points.clear();
      refresh_derived(e);
      // Preparing has to come first, because it fills the pending change that the next line
      // dereferences and applies to the project.
      if (auto ok = bearbeitung::prepare_profile_change(e, s, false); !ok) return ok.error().text;
      if (auto ok = bearbeitung::apply_profile_change(*e.pending_change, s); !ok) return ok.error().text;
      app::show_status_notice(s, "Altbaunische im Grundriss. Profile öffnet die Kanten und Maße.", 0);
      return std::nullopt;
    }
    default:
      return "Unbekannte Ansicht.";
  }
}

// Takes the editor state as const, so these stations stop at a prepared change at most and do not
// apply it to the project.
std::optional<std::string> act_point_measure(bearbeitung::ProfileEditor& e, const app::EditorState& s,
                                             int station) {
  switch (station) {
    case 91: {
      e.view_center = {2.15, 4.35};
      e.view_scale = 77;
      e.fit_view_requested = false;  // the view stays where it was put
      if (auto ok = type_measure_row(e, 0, "20 cm", "3,8 m", ""); !ok) return ok.error().text;
      // Both the call and the row itself are checked, since the lines below write through the
      // optional.
      if (!praezision::open_measure_row(e, false) || !e.measure_row) return "Maßleiste fehlt.";
      // The form decides how the texts are meant: here 4,25 m is the length and 17,5° the angle.
      // They are left as typed input and not evaluated here.
      e.measure_row->form = bearbeitung::MeasureForm::LengthAngle;
      e.measure_row->first_text = "4,25 m";
      e.measure_row->second_text = "17,5°";
      e.measure_row->height_text = "1120 mm";
      return std::nullopt;
    }
    case 92:
      if (auto ok = draw_extension_by_measure_rows(e, false); !ok) return ok.error().text;
      return std::nullopt;
    case 93: {
      e.order_text = std::string(bearbeitung::kExtensionExample);
      auto read = read_command_order(e.order_text);
      if (!read) return read.error().text;
      e.proposal = std::move(*read);
      e.side_panel_shown = true;
      e.order_mode = true;
      return std::nullopt;
    }
    case 94:
      if (auto ok = draw_extension_by_measure_rows(e, true); !ok) return ok.error().text;
      // Reference, pick and snap cycle left over from drawing are cleared before the change is
      // prepared for review.
      praezision::release_reference(e);
      e.reference_pick = {};
      e.snap_cycle = {};
      if (auto ok = bearbeitung::prepare_profile_change(e, s, false); !ok) return ok.error().text;
      return std::nullopt;
    default:
      return "Unbekannte Ansicht.";
  }
}

// The sample house as the open project and the profile dialog's editor taken out of the frame's windows.
std::optional<std::string> open_on_sample_house(app::EditorState& s, studio::Shell& shell,
                                                const char* missing,
                                                std::optional<bearbeitung::ProfileEditor>& editor) {
  if (auto opened = profilbau::lauf::open_sample_house(s, false); !opened) return opened.error().text;
  // Set up before the editor's frame: the windows of the project before end now, not over the new one.
  studio::start_project_part_over(shell, s.project_view);
  studio::HeldWindows& w = shell.project->held;
  // Emptying the slot first makes the check after opening meaningful: an editor found there can
  // only come from this call.
  w.profile.reset();
  w.profile_open = false;
  studio::open_profile_sketch_order(s, w);
  if (!w.profile) return missing;
  editor = std::move(*w.profile);
  // Moving out of an optional leaves it engaged with a moved-from editor, so it has to be reset
  // explicitly.
  w.profile.reset();
  w.profile_open = false;
  return std::nullopt;
}

void put_back(studio::Shell& shell, bearbeitung::ProfileEditor editor) {
  studio::HeldWindows& w = shell.project->held;
  // Editor and open flag are set together, mirroring how both were cleared when the editor was
  // taken out.
  w.profile = std::move(editor);
  w.profile_open = true;
}

}  // namespace

std::optional<std::string> prepare_profile_station(app::EditorState& s, studio::Shell& shell, int station) {
  std::optional<bearbeitung::ProfileEditor> editor;
  if (auto failed = open_on_sample_house(s, shell, "Profilwerkzeug fehlt.", editor)) return failed;
  bearbeitung::load_example_into_draft(*editor);
  if (auto failed = act(*editor, s, station)) return failed;
  if (station == 76) return std::nullopt;  // applied: the dialog stays closed
  put_back(shell, std::move(*editor));
  return std::nullopt;
}

std::optional<std::string> prepare_point_measure_station(app::EditorState& s, studio::Shell& shell,
                                                         int station) {
  std::optional<bearbeitung::ProfileEditor> editor;
  if (auto failed = open_on_sample_house(s, shell, "Profilmodus fehlt.", editor)) return failed;
  if (auto failed = act_point_measure(*editor, s, station)) return failed;
  put_back(shell, std::move(*editor));
  return std::nullopt;
}

std::optional<std::string> prepare_rounding_station(app::EditorState& s, studio::Shell& shell, int station) {
  // Checked before the house is opened, so an unknown number leaves the current project untouched.
  if (station < 106 || station > 108) return "Unbekannte Ansicht.";
  std::optional<bearbeitung::ProfileEditor> unused;
  // The dialog's own editor is taken out and dropped; the one shown later is built from the new
  // body's drawing.
  if (auto failed = open_on_sample_house(s, shell, "Profilwerkzeug fehlt.", unused)) return failed;
  // Only a project without an identity gets this fixed one; an existing identity is kept.
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "profil-rundung";
  auto body = profilbau::add_example_body(s, 0, "Terrasse nicht geprüft.");
  if (!body) return body.error().text;
  const auto found = s.document.model.solids.find(*body);
  if (found == s.document.model.solids.end()) return "Terrasse nicht geprüft.";
  // The body leads to the key of its drawing, and that key is what the editors below open.
  const std::string key = found->second.sketch;
  // 107 and 108 show the shaping section's own check of the measure, whatever it says.
  auto editor = station == 106   ? round_corner_by_way(s, key, "de")
                : station == 107 ? read_edge_order(s, key, 0, "Ecke runden Radius 6,48 m")
                                 : read_edge_order(s, key, 5, "Kante teilen bei 3,84 m");
  if (!editor) return editor.error().text;
  editor->side_panel_shown = true;
  put_back(shell, std::move(*editor));
  return std::nullopt;
}

}  // namespace ortval::profil::probe

/*
 * Sets up what many of the tour's stations show: it installs a house or a small wall scene as the
 * project, starts the windows over on it, and brings a dialog by direct calls to the state the
 * picture needs. The transform, shaft and grip stations build their dialog in a local value and
 * move it into the shell last, so a failed step leaves no half-filled dialog there. The view
 * preset switches 3D off, so a station shown in 3D turns it on afterwards. Stations 49 to 51 do
 * not start afresh but go on with the project of 48.
 */
#include "ortval-plan/src/programm/fensterprobe/szenen.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"
#include "ortval-plan/src/programm/aufmass/kontrollstand/probe/probe.hpp"
#include "ortval-plan/src/programm/folgen/probe/probe.hpp"
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/ansichten.hpp"
#include "ortval-plan/src/zustand/app/component_types.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/musterhaus.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"

namespace ortval::fensterprobe {

namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

// In metres, like the coordinates of the wall scenes. Walls and windows share it, so a window is
// as deep as the wall it sits in.
constexpr double facade_thickness = 0.36;
constexpr double facade_height = 3.6;

}  // namespace

// A new scene also closes the windows the stations before it left open on the old one.
void start_station_windows_over(app::EditorState& s, studio::Shell& shell) {
  studio::start_project_part_over(shell, s.project_view);
}

// The opening and transform dialogs have a holder in the shell and an open flag in the project
// view; both are cleared together, else a flag would say open with no dialog behind it. The camera
// gets its angles although 3D is switched off, ready for a caller that sets three_d_mode after
// this. Zoom and pan are not touched.
void tour_view_preset(app::EditorState& s, studio::Shell& shell) {
  studio::HeldWindows& held = shell.project->held;
  held.link.reset();
  held.transform_pick.reset();
  shell.project->shell.opening_edit.reset();
  s.project_view.dialogs.opening_open = false;
  shell.project->shell.transform_window.reset();
  s.project_view.dialogs.transform_open = false;
  s.view.three_d_mode = false;
  s.view.view3d.camera.yaw = -0.65f;
  s.view.view3d.camera.pitch = 0.46f;
  s.view.view3d.camera.focus_target.reset();
  // Drops the 3D scene built for the earlier plan, so that the next 3D view is made from the
  // current one.
  app::invalidate_3d_scene(s.view.view3d);
}

namespace {

// Numbers the items 1, 2, 3 in the order they are added, walls and windows in one series. The
// number comes from the size of the list, so nothing may be taken out in between, or an id would
// be given twice.
struct SceneBuilder {
  std::vector<Item> items;
  std::uint32_t wall(Pt a, Pt b) {
    const auto id = std::uint32_t(items.size() + 1);
    items.push_back(Item{a, b, facade_thickness, facade_height, 0, id, 0, Kind::wall, false});
    return id;
  }
  // The host is the id that wall() returned, and both points must lie on that wall's line. In
  // scene 132 the front wall is 1, the side wall 2 and the window 3 with host 1.
  void window(std::uint32_t host, Pt a, Pt b) {
    const auto id = std::uint32_t(items.size() + 1);
    items.push_back(Item{a, b, facade_thickness, 1.5, 0.9, id, host, Kind::window, false});
  }
};

}  // namespace

// A house that cannot be built leaves the present project in place, since the result is tested
// before anything is installed. Windows and view are reset only after the new project is in, and
// 3D is off when this returns.
grundlage::Result<void> install_house_scene(app::EditorState& s, studio::Shell& shell, bool bodies) {
  auto house = bodies ? profilbau::build_sample_house_with_bodies() : wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  app::install_project(s, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
  start_station_windows_over(s, shell);
  tour_view_preset(s, shell);
  return {};
}

// The rounding preparation returns a sentence only when it failed; an empty optional is its
// success.
grundlage::Result<void> prepare_rounding_tour_station(app::EditorState& s, studio::Shell& shell,
                                                      std::size_t station) {
  // The rounding order installs the house itself; the preset then applies to that scene.
  if (auto failed = profil::probe::prepare_rounding_station(s, shell, int(station)))
    return grundlage::fail(*failed);
  tour_view_preset(s, shell);
  return {};
}

// open_in_sample_room expects this folder to exist and fails without it rather than creating it.
std::filesystem::path sample_room_folder(const std::filesystem::path& base) {
  return base / "target" / "Messraum";
}

// Turns a scan held in memory into one opened from a file: its bytes are written below the sample
// room, the file is opened as a local source, and the result takes the place of the first scan.
// The source passed on to the derivation then names a file on disk. The workspace comes in by
// value, so a failure leaves nothing half changed with the caller.
grundlage::Result<laserscan::ScanWorkspace> open_in_sample_room(const std::filesystem::path& base,
                                                                const std::string& name,
                                                                laserscan::ScanWorkspace built,
                                                                const grundlage::CancelFlag& cancel) {
  const std::filesystem::path room = sample_room_folder(base);
  if (!std::filesystem::is_directory(room)) return grundlage::fail("Das Beispiel fehlt.");
  // get_if gives null when the scan's bytes come from anywhere but memory, and the workspace may
  // have no first scan at all. Both end in the same failure below.
  const auto* memory =
      built.a ? std::get_if<laserscan::MemoryScanBytes>(&built.a->source.descriptor.where) : nullptr;
  if (!memory || !memory->bytes) return grundlage::fail("Das Beispiel fehlt.");
  const std::string file = (room / name).string();
  // Has to be finished before the source is made, because the scan is opened from the file and not
  // from the bytes in memory.
  TRY(dateien::write_file_atomically(file, *memory->bytes));
  auto source = laserscan::local_source_from_path(file);
  if (!source) return std::unexpected(source.error());
  auto opened = laserscan::open_scan_source(std::move(*source), duzurazoruz::wolke::PointUnit::metre, cancel);
  if (!opened) return std::unexpected(opened.error());
  built.a = std::move(*opened);
  return built;
}

// Installs a fresh house, opens the sample apartment's scan and derives the room from it. It
// blocks its caller until the derivation ends, for up to 60 seconds, so that the stations after it
// find a finished room in the shell.
grundlage::Result<void> prepare_asbuilt_room_tour_station(app::EditorState& s, studio::Shell& shell,
                                                          const std::filesystem::path& base) {
  namespace modell = laserscan::modell;
  TRY(install_house_scene(s, shell));
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  auto built = laserscan::open_sample_apartment_scan(cancel);
  if (!built) return std::unexpected(built.error());
  auto scan = open_in_sample_room(base, "Wohnung.ply", std::move(*built), cancel);
  if (!scan) return std::unexpected(scan.error());
  if (!scan->a) return grundlage::fail("Raum fehlt.");
  auto finding = modell::base_scan_finding(*scan, 0.008, cancel);
  if (!finding) return std::unexpected(finding.error());
  // The finding is moved in, while source and state record are read from the scan, which therefore
  // has to be alive up to here.
  modell::DerivationInput input{
      std::move(*finding), {}, scan->a->source, laserscan::build_scan_state_record(*scan)};
  const modell::RepaintAfter no_repaint = [](int) {};
  // A reference to the shell's own holder, so the assignment replaces the as-built window of an
  // earlier station.
  std::unique_ptr<modell::AsBuiltWindow>& w = shell.project->held.asbuilt;
  w = modell::start_derivation_job(std::move(input), no_repaint);
  // The capture must show the derived room, not the running job.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // No frame passes while this waits, so the loop does a frame's work itself: it collects finished
  // jobs and lets the window take its result. Without these two calls the job would stay set until
  // the deadline. The pause of 5 ms keeps the loop from spinning, and the time spent here counts
  // toward the tour's own limit.
  while (w->job && std::chrono::steady_clock::now() < deadline) {
    grundlage::job_runner().take_finished();  // the runner's round of a frame
    modell::poll_asbuilt_job(*w, s, no_repaint);
    if (w->job) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Reached at the deadline as well as after the job. Without a derivation the window's notice,
  // when it has one, becomes the failure text.
  if (!w->derivation) return grundlage::fail(w->notice.empty() ? "Raum fehlt." : w->notice);
  return {};
}

// Station 38 keeps the plan it finds and only drops the type draft, while 39 starts from a fresh
// house with bodies and opens the panel on a wall type of that house.
grundlage::Result<void> prepare_wall_type_tour_station(app::EditorState& s, studio::Shell& shell,
                                                       std::size_t station) {
  if (station == 38) {
    s.project_view.type_draft.reset();
    return {};
  }
  if (station != 39) return grundlage::fail("Unbekannte Ansicht.");
  TRY(install_house_scene(s, shell, true));
  TRY(app::update_component_types(s));
  const typen::TypeBook& types = s.document.model.types;
  // Collects the types that some item refers to, so that the panel can open on one in use.
  std::set<std::uint32_t> used;
  for (const auto& [item, link] : types.links) used.insert(link.source);
  std::optional<std::uint32_t> first;
  for (const auto& [number, definition] : types.definitions) {
    if (definition.kind != Kind::wall) continue;
    if (used.contains(number)) {
      first = number;
      break;
    }
    // Remembers the first wall type as a fallback. With type 3 unused and type 5 in use, 3 is kept
    // at first, then 5 replaces it and ends the loop; if 5 were unused too, 3 would stay.
    if (!first) first = number;
  }
  if (!first) return grundlage::fail("Wandtyp fehlt.");
  typen::fenster::open_type_panel(s, Kind::wall, first);
  return {};
}

// Station 48 builds the test project and moves a window in it; 49 and 51 make a further change to
// that same project, and 50 makes none. They must therefore run in this order. The view is built
// anew from the document after each step, so it takes in the changes made so far.
grundlage::Result<void> prepare_consequence_tour_station(app::EditorState& s, studio::Shell& shell,
                                                         std::size_t station) {
  studio::HeldWindows& held = shell.project->held;
  // Starts as a success, which is what station 50 leaves it at.
  grundlage::Result<void> changed;
  switch (station) {
    case 48:
      held.consequences.reset();
      if (auto ok = folgen::build_consequences_test_project(s, true); !ok) return ok;
      changed = folgen::move_window_by_tool(s);
      s.view.three_d_mode = false;
      break;
    case 49:
      changed = folgen::widen_test_window(s);
      break;
    case 50:
      break;
    case 51:
      changed = folgen::thicken_test_wall(s);
      break;
    default:
      return grundlage::fail("Unbekannte Ansicht.");
  }
  if (!changed) return changed;
  constexpr std::uint32_t focused_window = 125;
  auto view = folgen::build_consequences_view(
      s.document, folgen::ConsequenceScope{folgen::ScopeKind::Project, {}}, true, focused_window);
  if (!view) return std::unexpected(view.error());
  // 49 shows tab 1, 50 shows tab 2, and 48 and 51 show tab 0. The new view does not know the tab
  // of the one it replaces, so it is set each time.
  view->tab = station == 49 ? 1 : station == 50 ? 2 : 0;
  held.consequences = std::move(*view);
  return {};
}

grundlage::Result<void> prepare_measure_control_tour_station(app::EditorState& s, studio::Shell& shell,
                                                             std::size_t station) {
  if (station < 52 || station > 55) return grundlage::fail("Unbekannte Ansicht.");
  // The control window's tour goes by characters instead of station numbers: 52 gives '4', 53
  // gives '5', and so on up to '7' for 55.
  return aufmass::kontrollstand::control_window_tour_station(
      s, shell.project->held.survey.control, char('4' + (station - 52)));
}

// Each of these stations loads the house and the wedge sample again, so none depends on the one
// before. 77 shows the window as loaded, 78 to 80 change one thing each, and 81 and 82 run the
// order: 81 stops at the balance check, 82 goes on to adopt the result.
grundlage::Result<void> prepare_terrain_tour_station(app::EditorState& s, studio::Shell& shell,
                                                     std::size_t station) {
  static constexpr std::string_view order = "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent";
  if (station < 77 || station > 82) return grundlage::fail("Unbekannte Ansicht.");
  if (auto ok = install_house_scene(s, shell); !ok) return ok;
  std::optional<gelaende::EarthworksWindow>& slot = shell.project->held.earthworks;
  slot = gelaende::open_earthworks_window(s.document);
  gelaende::EarthworksWindow& w = *slot;
  if (auto ok = gelaende::load_wedge_sample(w); !ok) return ok;
  switch (station) {
    case 78:
      // The form holds values as typed text with a decimal comma. The refresh must follow, else
      // the window would still show the results of the earlier value.
      w.form.value_texts[0] = "4,5";
      w.form.lines = true;
      gelaende::refresh_earthworks(w);
      return {};
    case 79:
      return gelaende::try_sample_subarea(w);
    case 80:
      // The order stands in the field but is not submitted; 81 and 82 submit the same text.
      w.order_open = true;
      w.order_text = order;
      return {};
    case 81:
    case 82:
      break;
    default:
      return {};
  }
  // Submitting only makes a proposal. It has to be accepted before the check starts, so that the
  // check works on the ordered values.
  if (auto ok = gelaende::submit_earthworks_order(w, order); !ok) return ok;
  if (auto ok = gelaende::accept_order_proposal(w); !ok) return ok;
  if (station == 81) return gelaende::start_balance_check(w, s, shell.calls, false);
  // Both switches are set before the refresh, and the check is started before the adoption, which
  // changes the document.
  w.form.show_land = true;
  w.form.design_3d = true;
  gelaende::refresh_earthworks(w);
  if (auto ok = gelaende::start_balance_check(w, s, shell.calls, false); !ok) return ok;
  if (auto ok = gelaende::adopt_earthworks(w, s, shell.calls); !ok) return ok;
  // The tour clears the status line after each preparation: the notice stands in the window opened anew
  // on the adopted site.
  slot = gelaende::open_earthworks_window(s.document);
  slot->notice_text = "Planum in 3D. Unter Grundstück die Erdarbeiten und Höhen prüfen.";
  s.view.three_d_mode = true;
  return {};
}

namespace {

// The house with its bodies installed and the link window opened on its shaft link, as the window's
// command opens the newest stored link.
grundlage::Result<profilbau::LinkEditorState> open_house_shaft_link(app::EditorState& s,
                                                                    studio::Shell& shell) {
  TRY(install_house_scene(s, shell, true));
  // The key is looked up in the house just installed; a house without the sample link gives a
  // failure here, not an editor opened on something else.
  const std::optional<std::string> key = profilbau::sample_shaft_link_key(s.document.model);
  if (!key) return grundlage::fail("Die Verknüpfung fehlt.");
  return profilbau::open_link_editor(s, key, false);
}

// The link the window shows evaluated into its preview; an evaluation's failure is the station's.
grundlage::Result<void> show_link_result(profilbau::LinkEditorState& e) {
  profilbau::refresh_link_preview(e.preview, e.model, profilbau::current_editor_link(e));
  // The evaluation is an optional that holds a result, so there are two tests: the first finds
  // that nothing was evaluated, the second that the evaluation failed, and only the second has a
  // text of its own.
  if (!e.preview.evaluation) return grundlage::fail("Die Verknüpfung fehlt.");
  if (!*e.preview.evaluation) return std::unexpected(e.preview.evaluation->error());
  return {};
}

}  // namespace

// All stations but 105 work on wall 122 of a fresh house: take a snapshot, choose an operation,
// write its values, refresh the preview and, for 99, 100 and 102, run the check. The window
// reaches the shell only after all of that has succeeded.
grundlage::Result<void> prepare_transform_tour_station(app::EditorState& s, studio::Shell& shell,
                                                       std::size_t station) {
  using umformen::OperationKind;
  if (station < 98 || station > 105) return grundlage::fail("Unbekannte Ansicht.");
  TRY(install_house_scene(s, shell, true));
  // Shows the picking of a wall, so the selection is cleared and the station ends before the code
  // that needs a selected wall.
  if (station == 105) {
    auswahl::select_plan_element(s, std::nullopt);
    studio::open_transform_pick(shell.project->held);
    return {};
  }
  constexpr std::uint32_t wall = 122;
  auswahl::select_plan_element(s, wall);
  // The selection is read back because the transform starts from what is selected; without wall
  // 122 the snapshot would be of something else.
  if (s.project_view.selection.item != wall) return grundlage::fail("Wand oder Fenster fehlt.");
  auto snapshot = umformen::start_transform(s);
  if (!snapshot) return std::unexpected(snapshot.error());
  auto w = std::make_shared<umformen::TransformWindowState>(
      umformen::new_transform_window(s.view, std::move(*snapshot)));
  umformen::TransformForm& form = w->form;
  bool check = false;
  switch (station) {
    case 98:
    case 99:
    case 100:
      umformen::choose_transform_operation(*w, OperationKind::split);
      // The fields are addressed by number, and the operation decides what a number means: field 7
      // takes the value of the split here and that of the extension at 104. The operation is
      // therefore chosen before its values are written.
      umformen::write_form_value(form.texts, 7, 0.5);
      // 100 carries the joined walls along, so the pieces meet their neighbours.
      form.carry_connections = station == 100;
      check = station != 98;
      break;
    case 101:
      umformen::choose_transform_operation(*w, OperationKind::mirror);
      umformen::write_form_value(form.texts, 1, 2.4);
      break;
    case 102:
      umformen::choose_transform_operation(*w, OperationKind::mirror);
      umformen::write_form_value(form.texts, 0, 83.5);
      check = true;
      break;
    case 103:
      umformen::choose_transform_operation(*w, OperationKind::stretch);
      // The three points start at fields 1, 3 and 5, two apart, which leaves one field for each
      // coordinate.
      umformen::write_form_point(form.texts, 1, 15.7, 1.3);
      umformen::write_form_point(form.texts, 3, 16.6, 8.5);
      umformen::write_form_point(form.texts, 5, 0.65, 0);
      break;
    case 104:
      umformen::choose_transform_operation(*w, OperationKind::extend);
      umformen::write_form_value(form.texts, 7, 0.45);
      break;
    default:
      break;
  }
  // Comes after the values are written, since the preview is made from the form, and before the
  // check.
  umformen::refresh_transform_preview(*w, s.document);
  if (check) TRY(umformen::check_change(*w, s));
  shell.project->shell.transform_window = std::move(w);
  s.project_view.dialogs.transform_open = true;
  return {};
}

// Opens the shaft link of a fresh house and runs the sample order in it. Station 113 stops there
// and shows the order; the others take it into the link and then set up one view each, by tool
// trace, mode or evaluation. The editor is filled locally and handed to the shell at the end.
grundlage::Result<void> prepare_shaft_tour_station(app::EditorState& s, studio::Shell& shell,
                                                   std::size_t station) {
  if (station < 109 || station > 117) return grundlage::fail("Unbekannte Ansicht.");
  auto opened = open_house_shaft_link(s, shell);
  if (!opened) return std::unexpected(opened.error());
  profilbau::LinkEditorState& e = *opened;
  e.order_stage = true;
  e.task = profilbau::kLinkSampleOrder;
  TRY(profilbau::run_typed_order(e));
  if (station != 113) {
    TRY(profilbau::take_order_into_link(e));
    // Offsets are text as typed. 117 gets a value so large that the tool no longer meets the
    // slabs, the others a moderate one. It is written after the order is taken over, so that it
    // replaces the order's own value.
    e.offset_texts[0] = station == 117 ? "12400" : "320";
    profilbau::LinkPreview& view = e.preview;
    switch (station) {
      case 109:
        view.tool_trace = true;
        break;
      case 110:
        view.mode = 2;
        break;
      case 111:
        view.mode = 1;
        view.selected_target = 1;  // the upper slab
        break;
      case 112:
        view.display = 2;
        break;
      case 114:
        TRY(show_link_result(e));
        break;
      case 115:
        // The evaluation comes before the proposal, so a link that cannot be evaluated ends the
        // station with its own message.
        TRY(show_link_result(e));
        TRY(profilbau::propose_link_change(e, s, false));
        view.mode = 2;
        break;
      case 116:
        view.mode = 1;
        view.dragging = true;
        view.tool_trace = true;
        break;
      // Refreshes the preview directly, because show_link_result would turn a failed evaluation
      // into a failed station, and here the failure is what the picture shows.
      case 117:
        // The tool misses both slabs: the window's status line names the problem.
        profilbau::refresh_link_preview(view, e.model, profilbau::current_editor_link(e));
        break;
      default:
        break;
    }
  }
  // Only now does the shell get the editor; e refers to the moved-from value after this line.
  shell.project->held.link = std::make_unique<profilbau::LinkEditorState>(std::move(e));
  return {};
}

// Station 125 edits opening 126 by hand. The others open 125 and run one typed order; 122 stops at
// the proposal, while the rest take it into the draft and then change, check or display it. The
// calls follow the order a user would go through, since each builds on the state left by the one
// before.
grundlage::Result<void> prepare_grip_tour_station(app::EditorState& s, studio::Shell& shell,
                                                  std::size_t station) {
  using greifen::MeasureKind;
  using greifen::ViewMode;
  static constexpr std::string_view order =
      "Fenster Brüstung 1050 mm, Breite 2600 mm, Sturz fest, Mitte halten";
  if (station < 118 || station > 127) return grundlage::fail("Unbekannte Ansicht.");
  TRY(install_house_scene(s, shell, true));
  const std::uint32_t opening = station == 125 ? 126 : 125;
  auswahl::select_plan_element(s, opening);
  auto opened = greifen::open_opening_edit(s, opening);
  if (!opened) return std::unexpected(opened.error());
  greifen::OpeningEdit& e = *opened;
  const auto handles = [&](std::uint8_t mode) { greifen::choose_grip_mode(e.view, ViewMode(mode)); };
  if (station == 125) {
    // Set directly in the draft, with no order and no check, so the picture shows only the
    // handles.
    e.values.height = 2.1;
    handles(3);
  } else {
    greifen::enter_order_mode(e);
    e.order_text = order;
    TRY(greifen::check_order_directly(e));
    // 122 shows the proposal itself, so it must not be taken into the draft there.
    if (station != 122) TRY(greifen::take_proposal_into_draft(e));
    // 123 checks the draft after its own entry; a check already shown would refuse it.
    if (station != 122 && station != 123) TRY(greifen::check_opening_edit(e, s));
    switch (station) {
      case 119:
        handles(1);
        break;
      case 120:
      case 121:
        handles(2);
        break;
      case 122:
        e.panel_shown = true;
        handles(1);
        break;
      case 123:
        greifen::start_measure_entry(e, MeasureKind::sill, true);
        // The entry carries its own unit: 108 cm against the 1050 mm of the order, so the sill is
        // raised by 3 cm. Starting, typing, applying and checking must come in this sequence,
        // because the check looks at the draft and not at the text still in the field.
        e.entry_text = "108 cm";
        TRY(greifen::apply_measure_entry(e));
        TRY(greifen::check_opening_edit(e, s));
        handles(2);
        break;
      case 124:
        greifen::start_measure_entry(e, MeasureKind::width, true);
        // Started but not applied, so the picture shows the field while a number is being typed.
        e.entry_text = "2,65 m";
        handles(1);
        break;
      case 126:
        // A head above the wall's top: the dialog shows why the values do not fit.
        e.values.height = 2.2;
        // The height was changed after the check above had run, so the fit is tested again here
        // and its message placed in the dialog. The station goes on either way.
        if (auto message = greifen::check_opening_fits(e.context, e.values)) e.error = *message;
        e.panel_shown = true;
        handles(2);
        break;
      case 127:
        // The sill dragged by its handle at (2.54, 0.56) to 1.08 m, the value the drag leaves.
        handles(1);
        e.view.hovered = greifen::label_sill;
        e.values.sill = 1.08;
        e.panel_shown = true;
        break;
      default:
        break;
    }
  }
  // Holder and open flag are set together, the counterpart of tour_view_preset, which clears both.
  shell.project->shell.opening_edit = std::make_shared<greifen::OpeningEdit>(std::move(e));
  s.project_view.dialogs.opening_open = true;
  return {};
}

// Shows the house after the shaft has been cut, with no dialog: the link editor lives only in this
// function and is gone when it returns, leaving the adopted change in the plan. 128 looks at the
// whole house, 129 at a single storey from further above.
grundlage::Result<void> prepare_breakthrough_tour_station(app::EditorState& s, studio::Shell& shell,
                                                          std::size_t station) {
  if (station != 128 && station != 129) return grundlage::fail("Unbekannte Ansicht.");
  auto opened = open_house_shaft_link(s, shell);
  if (!opened) return std::unexpected(opened.error());
  profilbau::LinkEditorState& e = *opened;
  e.offset_texts = {"320", "-80", "0"};
  // The proposal has to come first, since the adoption approves what was proposed. The offsets are
  // set before both, so they are part of it.
  TRY(profilbau::propose_link_change(e, s, false));
  TRY(profilbau::adopt_link_approval(e, s));
  app::PlanOrbitView& camera = s.view.view3d.camera;
  camera.zoom = 1.0f;
  camera.pan_x = camera.pan_y = 0;
  // Set on both stations, so that the single storey of an earlier station does not stay on at 128.
  s.view.view3d.single_storey = station == 129;
  camera.yaw = station == 129 ? -0.05f : -0.46f;
  camera.pitch = station == 129 ? 1.09f : 0.65f;
  s.view.three_d_mode = true;
  s.project_view.status_notice.reset();
  return {};
}

// Returns bare walls, and in two scenes a window, as the whole plan; a number outside 130 to 136
// gives an empty list. 131, 133 and 135 repeat the outline of the scene before them with the front
// wall in two pieces that meet at x = 3.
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
      b.window(front, {2, 0}, {3.5, 0});
      break;
    }
    case 133: {
      b.wall({0, 0}, {3, 0});
      // The window lies between x = 3.8 and 5, inside the second piece, so it needs that piece as
      // its host and not the first.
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
        // The pieces start at (0, 0), (1.4, 0.44), (2.8, 0.88) and (4.2, 1.32). Only the first
        // three get a return, because nothing follows the fourth, which makes seven walls in all.
        const double x = 1.4 * i, y = 0.44 * i;
        b.wall({x, y}, {x + 1.4, y});
        if (i < 3) b.wall({x + 1.4, y}, {x + 1.4, y + 0.44});
      }
      break;
    default:
      break;
  }
  // A member of a local object is not moved by a plain return, so without the move the list would
  // be copied.
  return std::move(b.items);
}

grundlage::Result<void> prepare_facade_tour_station(app::EditorState& s, studio::Shell& shell,
                                                    std::size_t station) {
  if (station >= 130 && station <= 136) {
    app::install_project(s, facade_wall_scene(station), projekt::default_book(), "Fassadenprobe");
    start_station_windows_over(s, shell);
    tour_view_preset(s, shell);
    // After the preset, which switches 3D off.
    s.view.three_d_mode = true;
    return {};
  }
  // Garden, yard and south side, then the west corner.
  static constexpr std::array<std::array<float, 2>, 4> sides{
      {{2.49f, 0.46f}, {0.9f, 0.4f}, {0.0f, 0.3f}, {1.95f, 0.32f}}};
  if (station < 137 || station > 140) return grundlage::fail("Unbekannte Ansicht.");
  if (auto ok = install_house_scene(s, shell); !ok) return ok;
  s.view.three_d_mode = true;
  // Station 137 is row 0 and 140 is row 3; 138 gets 0.9 and 0.4. The range check above keeps the
  // index inside the four rows, and the angles are set after the house is installed because its
  // preset writes its own.
  s.view.view3d.camera.yaw = sides[station - 137][0];
  s.view.view3d.camera.pitch = sides[station - 137][1];
  return {};
}

}  // namespace ortval::fensterprobe

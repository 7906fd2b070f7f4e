/*
 * Leads the open program through a fixed sequence of screens, each prepared for a picture, and
 * writes project copies, plan books and output packages on the way. run_architecture_scenario runs
 * once per frame and leaves the pacing to step_picture_protocol, whose callback reaches one
 * numbered action in after_architecture_picture. An action typically closes what the previous one
 * opened, brings the document into the next state and opens the next window. The actions share one
 * EditorState and one Shell and build on each other, so their order matters. Most refusals end the
 * run through fail; the site handover shows its own in the site window.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/architektur.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/baustelle/uebergabe/site.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/kontrolle/uebergabe/handover.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/gelaendefenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/vorschlag/opening.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/steuerung/steuerung.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ablage/checked.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/kontrolle/baustelle/site.hpp"
#include "ortval-plan/src/modell/netze/koordination/coordination.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/modell/raeume/raumbuch/room_book.hpp"
#include "ortval-plan/src/programm/kontrolle/beispiel/plan_book.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/paket.hpp"
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/component_types.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/group.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view flag = "--architektur";
constexpr std::uint32_t architecture_settle_frames = 17;

[[noreturn]] void fail(const CheckRunBlock& run, const std::string& text) {
  fail_run(run, "Lauf --architektur: " + text);
}

// Needs a run folder: run.folder is dereferenced unchecked, so this may be called only from
// actions that run once the folder is set.
std::string run_path(const CheckRunBlock& run, const char* name) {
  return (*run.folder / name).string();
}

void save_json_copy(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run, const char* name) {
  if (auto ok = dateien::save_project_copy(s, shell.calls, run_path(run, name), "json"); !ok)
    fail(run, std::string(name) + " nicht gespeichert: " + ok.error().text);
}

// Turns a refused reset into the end of the run, so the actions can go on without a check of their
// own.
void reset(app::EditorState& s, const app::WindowCalls& calls, const CheckRunBlock& run) {
  if (auto ok = reset_scenario_house(s, calls); !ok)
    fail(run, "Beispielhaus nicht geladen: " + ok.error().text);
}

// Action 0: the project survives its JSON form unchanged, its output package is published, the room book
// opens.
void after_floor_plan(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  if (s.document.model.rooms.records.empty()) fail(run, "das Raumbuch des Projekts ist leer.");
  save_json_copy(s, shell, run, "Architektur-Modell.json");
  auto bytes = dateien::read_file_limited(run_path(run, "Architektur-Modell.json"), std::uint64_t(1) << 30);
  if (!bytes) fail(run, "Architektur-Modell.json nicht gelesen: " + bytes.error().text);
  auto loaded = modellkern::abbild::load_project_model(*bytes);
  if (!loaded) fail(run, "Architektur-Modell.json nicht geladen: " + loaded.error().text);
  // Equal length together with a matching beginning means that both lists agree as a whole, in the
  // same order.
  if (loaded->items.size() != s.document.items.size() || !items_start_with(loaded->items, s.document.items))
    fail(run, "die gelesenen Bauteile weichen vom offenen Geschoss ab.");
  // Compared separately from the items, which the document keeps in a list beside the model.
  if (!gebaeude::models_equal(loaded->model, s.document.model))
    fail(run, "das gelesene Modell weicht vom offenen ab.");
  auto files = ausgabe_export::write_output_package(s.document.items, s.document.model);
  if (!files) fail(run, "Ausgabepaket nicht erstellt: " + files.error().text);
  (void)publish_run_package(run, flag, "Architektur", *files);
  raeume::open_room_book(s);
}

// Action 1: the bindings window with the example's fixed 1.6 m binding between walls 7 and 8 pending.
void after_room_book(app::EditorState& s, studio::Shell& shell) {
  // Closes the room book opened by the previous action, so that it does not lie over the bindings
  // window.
  s.project_view.dialogs.room_data.reset();
  auto& window = shell.project->shell.bindings_window;
  bindungen::open_dimension_bindings(s, window);
  // The window is held at two levels, and either may be empty. In that case, or when the items
  // lack the example, the stage goes on without a pending binding.
  if (!window || !*window || !bindungen::has_binding_example(s.document.items)) return;
  bindungen::PendingBinding p;
  p.a_item = 7;
  p.a_feature = bindungen::AnchorFeature::axis;
  p.b_item = 8;
  p.b_feature = bindungen::AnchorFeature::axis;
  // In millimetres, unlike the metres of the item coordinates: 1600 is the 1.6 m between the two
  // wall axes.
  p.target = 1600;
  p.offset = -2000;
  p.mode = bindungen::BindingMode::fixed;
  (*window)->pending = p;
}

// Action 3: the conversion project with its types brought up to date, door 3 moved along its wall and
// wall 2 removed, its phase view on the door and the phase comparison published.
void after_types(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  // The type draft is closed while its own project is still open; the next step replaces that
  // project.
  if (s.project_view.type_draft && *s.project_view.type_draft)
    typen::fenster::close_type_draft(s, shell.calls);
  new_project_from_items(s, conversion_items(), "Umbau · Atelier");
  if (auto ok = app::update_component_types(s); !ok)
    fail(run, "Bauteiltypen nicht aktualisiert: " + ok.error().text);
  auto changed = kern::apply_item_ops(s.document.items, {kern::MoveOp{3, 4.0, 0.0}, kern::DeleteOp{2}});
  if (!changed) fail(run, "Umbau nicht ausgeführt: " + changed.error().text);
  // Unlike the steps above, a refusal here does not end the run; it appears as a status notice and
  // the stage continues with the unchanged items.
  if (auto ok = app::apply_checked_change(s, std::move(*changed)); !ok)
    app::show_status_notice(s, ok.error().text, 1);

  studio::PhaseDialog& phases = shell.project->shell.phase_dialog;
  phases = {};
  // The phase dialog and the renovation window get the same storey, so both look at the floor that
  // was just changed.
  phases.storey = projekt::active_storey(s.document.model);
  phases.open = true;
  phases.choice = 1;
  studio::HeldWindows& held = shell.project->held;
  held.renovation.emplace();
  held.renovation->state.storey_filter = phases.storey;
  // The selection works with identity keys, not item numbers. "item/3" belongs to the door from
  // conversion_items, which is moved but kept, so it can still be looked up after the change; wall
  // 2 is gone by then.
  held.renovation->state.selected = identitaet::lookup_identity_key(s.document.model.identities, "item/3");

  (void)publish_run_package(run, flag, "Umbau", phase_comparison_files(s.document.items, s.document.model));
  save_json_copy(s, shell, run, "Architektur-Umbau.json");
}

// Action 4: the example house with its building bodies saved, the bodies window open.
void after_conversion(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  shell.project->shell.phase_dialog = {};
  shell.project->held.renovation.reset();
  reset(s, shell.calls, run);
  // Must come before the save, because the reset house may carry no bodies and the copy would then
  // lack them.
  if (auto ok = store_derived_bodies(s.document); !ok)
    fail(run, "Baukörper nicht abgeleitet: " + ok.error().text);
  save_json_copy(s, shell, run, "Architektur-Dach.json");
  studio::open_building_body_dialog_plain(s, shell.project->held);
}

// Action 5: the reference overlay on the built-in pair of IFC rooms.
void after_roofs(app::EditorState& s, studio::Shell& shell) {
  studio::HeldWindows& held = shell.project->held;
  held.bodies.reset();
  studio::open_reference_overlay(s, shell.project->held);
  // The overlay may not have opened, hence the test; the stage then simply shows no example.
  if (held.references) referenzen::load_reference_example(*held.references);
}

// Action 6: the landing-stair window in its U form on the example house.
void after_references(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  studio::HeldWindows& held = shell.project->held;
  held.references.reset();
  if (auto ok = app::load_example_house(s); !ok) fail(run, "Beispielhaus nicht geladen: " + ok.error().text);
  // The scenario's stair starts afresh on its two own slabs, not on a stored draft or a slab of the house.
  baukoerper::open_building_body_dialog(held.bodies, s, true);
  if (held.bodies && held.bodies->turn) held.bodies->turn->edited.form = baukoerper::TurnForm::U;
}

// The storey's list holding the item: the live list for the active storey, else the active one.
const app::Items& storey_list_of(const app::Document& s, std::uint32_t id) {
  // Searches the live list first and the other storeys after it. The result is a reference into
  // the document, so it must not be kept across a change to the items or the house. An id found
  // nowhere yields the live list, which leaves it to the caller to notice that the item is
  // missing.
  auto holds = [&](const app::Items& list) {
    return std::any_of(list.begin(), list.end(), [&](const app::Item& i) { return i.id == id; });
  };
  // A project without a house has no storeys to search, so the live list is the only candidate.
  if (holds(s.items) || !s.model.house) return s.items;
  for (std::size_t n = 0; n < s.model.house->levels.size(); ++n)
    if (const gebaeude::Items* list = gebaeude::model_storey_items(s.model, s.items, n); list && holds(*list))
      return *list;
  return s.items;
}

// Action 8: the networks window with its example network; the example house's output package with that
// network and its project file published as "Netzentwurf".
void after_junctions(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  studio::HeldWindows& held = shell.project->held;
  // The workshop is a window of its own here; left shown it would cover every later stage.
  if (held.window_details) held.window_details->shown = false;
  reset(s, shell.calls, run);
  studio::open_network_dialog(s, shell.project->held);
  if (!held.networks) return;  // refused: its notice is in the next picture
  netze::load_dialog_example_network(held.networks->editor, s.document.model);
  // The example network goes into a clone: the package and the project file contain it, while this
  // function does not store it in the open project.
  projekt::Book model = gebaeude::clone_model(s.document.model);
  model.network = netze::copy_network(held.networks->editor.network);
  auto files = ausgabe_export::write_output_package(s.document.items, model);
  if (!files) fail(run, "Ausgabepaket mit Netzentwurf nicht erstellt: " + files.error().text);
  auto project = dateien::encode_project_file(s.document.items, model);
  if (!project) fail(run, "Modell.json nicht erstellt: " + project.error().text);
  // The project file is appended to the package files, so both are published together under one
  // name.
  files->push_back({"Modell.json", std::move(*project)});
  (void)publish_run_package(run, flag, "Netzentwurf", *files);
}

// Action 9: the example plan book as PDF in its four languages and the house with it as JSON.
void after_network(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  shell.project->held.networks.reset();
  // Puts the example sheets into the model; the loop below renders these same sheets once per
  // language.
  open_example_plan_book(s, shell.parts());
  for (std::size_t lang = 0; lang < 4; ++lang) {
    const std::string code(ausgabe::language_code(lang));  // DE, IT, EN, FR
    projekt::Book model = gebaeude::clone_model(s.document.model);
    // Only the clone changes its language. The open project keeps its own, so the JSON copy saved
    // after the loop is not left in the last language, French.
    model.meta.lang = lang;
    auto pdf = planbuch::write_plan_book_pdf(s.document.items, model, model.sheets);
    if (!pdf) fail(run, "Planbuch " + code + " nicht erstellt: " + pdf.error().text);
    const std::string name = "Architektur-Planbuch-" + code + ".pdf";
    if (auto ok = dateien::write_file_atomically(run_path(run, name.c_str()), *pdf); !ok)
      fail(run, name + " nicht geschrieben: " + ok.error().text);
  }
  save_json_copy(s, shell, run, "Architektur-Planbuch.json");
}

// Action 10: quantities and costs of the example house, one element priced.
void after_plan_book(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  shell.project->held.plan_book.reset();
  reset(s, shell.calls, run);
  auto& view = shell.project->shell.cost_view;
  raeume::kosten::open_cost_view(s.document, view);
  // The prices go into the view's working costs, and only if the view opened at both levels.
  if (view && *view) add_synthetic_prices((*view)->quantities, (*view)->working);
}

// Actions 11 and 12: the empty project "Hofwiese" with the courtyard terrains, in the terrain study.
void open_courtyard_terrain(app::EditorState& s, studio::Shell& shell, bool free_form) {
  studio::HeldWindows& held = shell.project->held;
  // Actions 11 and 12 both come through here; dropping the window first makes the second call open
  // it anew from the site in the model.
  held.terrain.reset();
  // Only an empty site receives the example. The first call fills it, so the second finds it
  // filled and shows the same terrain in the other mode.
  if (site_is_empty(s.document.model.site))
    s.document.model.site = gelaende::build_courtyard_terrain_examples();
  studio::open_terrain_variants(s, held);
  if (held.terrain) held.terrain->free_mode = free_form;
}

// Action 13: the exercise project of nine walls with the duct route between its west and east walls.
void after_free_form(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  shell.project->held.terrain.reset();
  app::Items walls;
  // Axes in metres as ax, ay, bx, by. The first four close a rectangle of 12 by 8 m. The straight
  // line at y = 4 between the duct's end points is blocked by the walls at x = 2, 4 and 6, which
  // span y 2.2 to 5.8, and passes 0.19 m from the axis ends of the walls at x = 8 (3.81) and x =
  // 10 (4.19). Moving a wall changes what the route search has to solve.
  const std::array<std::array<double, 4>, 9> axes = {{{0, 0, 12, 0},
                                                      {12, 0, 12, 8},
                                                      {12, 8, 0, 8},
                                                      {0, 8, 0, 0},
                                                      {2, 2.2, 2, 5.8},
                                                      {4, 2.2, 4, 5.8},
                                                      {6, 2.2, 6, 5.8},
                                                      {8, 2.1, 8, 3.81},
                                                      {10, 4.19, 10, 6.3}}};
  // Incremented before use, so the walls are numbered 1 to 9 in the order of the table. The 0
  // after the id is the host, as for the free-standing walls in conversion_items.
  std::uint32_t id = 0;
  for (const auto& [ax, ay, bx, by] : axes)
    walls.push_back({{ax, ay}, {bx, by}, 0.16, 3.0, 0, ++id, 0, gebaeude::Kind::wall});
  new_project_from_items(s, std::move(walls), "Zuluft · Trassenprüfung");
  if (auto ok = route_duct_exercise(s, shell); !ok) fail(run, ok.error().text);
}

// Action 14: the office templates of the example house with the South Tyrol preset in Italian.
void after_routes(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  studio::HeldWindows& held = shell.project->held;
  held.networks.reset();
  reset(s, shell.calls, run);
  shell.parts().open_window(s, "office_templates");
  // Without an open office window there is nothing to preset. The preset and the author go into
  // the window's own meta and office values, not directly into the project.
  if (!held.office) return;
  buero::apply_region_preset(held.office->meta, held.office->office, 1);
  held.office->meta.author = "Studio Hof";
}

// The example house as loaded, with its default room book and the analysis inputs prepared.
void load_analysis_house(app::EditorState& s, const CheckRunBlock& run) {
  if (auto ok = app::load_example_house(s); !ok) fail(run, "Beispielhaus nicht geladen: " + ok.error().text);
  // The room book is filled before the analysis is refreshed, so the refresh already finds it in
  // the document.
  fill_default_room_book(s.document.model, s.document.items);
  analyse::refresh_building_analysis(s.document);
}

void show_analysis_view(app::EditorState& s, studio::Shell& shell, analyse::AnalysisTab tab) {
  studio::HeldWindows& held = shell.project->held;
  // Built once from the document as it is now; later calls only switch the tab. Actions 16 to 18
  // therefore show the house that action 15 loaded. After a change to the document the old window
  // has to be dropped first, as action 19 does before action 20 opens a new one.
  if (!held.analysis) held.analysis = analyse::open_analysis_window(s.document.items, s.document.model);
  held.analysis->tab = tab;
}

// Action 19: the spoken command on the selected window 21, read as the window would read it.
void after_flow(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  studio::HeldWindows& held = shell.project->held;
  held.analysis.reset();
  reset(s, shell.calls, run);
  shell.parts().open_window(s, "voice");
  if (!held.voice) return;
  buero::set_voice_order(*held.voice, "Dieses Fenster auf 1,80 m Breite setzen");
  // The last argument is true for language 1, which is Italian in the order DE, IT, EN, FR. The
  // order text has to be set before it is checked.
  buero::check_voice_order(*held.voice, s, s.document.model.meta.lang == 1);
}

// Action 20: window 21 made 0.2 m longer at its start, its consequences in the analysis.
void after_speech(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  shell.project->held.voice.reset();
  load_analysis_house(s, run);
  // Works on a copy: the document is changed only through apply_checked_change, after the whole
  // list has passed its check.
  app::Items items = s.document.items;
  auto window = std::find_if(items.begin(), items.end(), [](const app::Item& i) { return i.id == 21; });
  if (window == items.end()) fail(run, "Fenster 21 fehlt.");
  // The vector points from the end b to the start a, so adding a piece of it to a lengthens the
  // window outwards. With a = (3, 0) and b = (4, 0), dx is -1 and the length 1; a becomes (2.8, 0)
  // and the window 1.2 m long.
  const double dx = window->a.x - window->b.x, dy = window->a.y - window->b.y;
  const double length = std::hypot(dx, dy);
  // A window without length has no direction; the test avoids dividing by zero and leaves it as it
  // is.
  if (length > 0) window->a = {window->a.x + 0.2 * dx / length, window->a.y + 0.2 * dy / length};
  // An invalid list ends the run, whereas a refusal by the commit below only leaves a notice and
  // the analysis then shows the unchanged house.
  if (auto ok = kern::check_storey_items(items); !ok)
    fail(run, "Fenster 21 nicht verlängert: " + ok.error().text);
  if (auto ok = app::apply_checked_change(s, std::move(items)); !ok)
    app::show_status_notice(s, ok.error().text, 1);
  show_analysis_view(s, shell, analyse::AnalysisTab::changes);
}

}  // namespace

// Fills in building bodies only where the model has none; existing ones are kept and count as
// success. The derived bodies are built in a copy and reach the model after both checks have
// passed, so an error leaves the model as it was.
grundlage::Result<void> store_derived_bodies(app::Document& s) {
  if (!s.model.volumes.bodies.empty()) return {};
  baukoerper::Volumes volumes = s.model.volumes;
  volumes.bodies = baukoerper::derive_building_bodies(s.model).bodies;
  if (auto ok = baukoerper::check_volumes(volumes); !ok) return ok;
  // Run only for its verdict: bodies that cannot be resolved against the model are refused, and
  // the resolved result is dropped.
  if (auto ok = baukoerper::resolve_building_bodies(volumes, s.model); !ok) return ok;
  s.model.volumes = std::move(volumes);
  return {};
}

// Pairs a window number with a function that sets just a few fields, so that it can be applied on
// top of the values the window already has. For example, window 21 gets projection 55 and slope 5
// and keeps everything else.
std::vector<JunctionChange> scenario_junction_changes() {
  return {{21, [](detail::Spec& v) { v.projection = 55, v.slope = 5; }},
          {20, [](detail::Spec& v) { v.recess = 115, v.system.reset(), v.concrete = true; }},
          {60, [](detail::Spec& v) { v.recess = 135, v.wood = true; }}};
}

// Returns the windows whose changed values passed, in the order of the scenario list. A window
// without wall figures is skipped silently, so the result may be shorter than the list or empty.
std::vector<std::uint32_t> change_junction_values(app::Document& s) {
  std::vector<std::uint32_t> stored;
  for (const JunctionChange& c : scenario_junction_changes()) {
    const std::optional<detail::Basis> figures =
        gebaeude::wall_figures(storey_list_of(s, c.window), c.window);
    if (!figures) continue;
    // Starts from the window's looked-up record, not from an empty one, so fields the change does
    // not name keep their value.
    detail::Spec values = detail::lookup_detail_record(s.model, *figures);
    c.change(values);
    // Values the wall or its opening cannot take are not stored.
    if (detail::check_detail_against_model(s.model, *figures, values)) stored.push_back(c.window);
  }
  return stored;
}

void start_sill_series(app::EditorState& s, studio::Shell& shell) {
  // Opened first because window_details is dereferenced below to receive the series.
  studio::open_window_workshop(s, shell.project->held);
  anschlussserie::JunctionSeries order = new_window_sill_order();
  order.template_window = 21;
  // The template window 21 is marked as well. Windows 20, 21 and 60 are also the ones
  // change_junction_values works on, so in action 7 the series meets details that were already
  // changed.
  order.marked = {18, 19, 20, 21, 22, 24, 54, 55, 56, 57, 58, 60};
  order.input.gap = 15;
  order.input.overlap = 35;
  order.input.recess = 145;
  order.reveal_and_lintel = true;
  shell.project->held.window_details->series = std::move(order);
  studio::open_window_workshop(s, shell.project->held);
  (void)studio::show_window_detail_input(s, shell.project->held, false);
}

namespace {

// The number is that of the picture just taken, and the action prepares the one after it: action 0
// opens the room book that the next picture shows. Inserting a stage shifts the numbers that
// follow, so the cases and architecture_stage_names have to change together. An action relies on
// its predecessor's state, such as the analysis window kept from 15 to 18.
void after_architecture_picture(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                                std::uint8_t pictured) {
  switch (pictured) {
    case 0:
      return after_floor_plan(s, shell, run);
    case 1:
      return after_room_book(s, shell);
    case 2:
      shell.project->shell.bindings_window.reset();
      // The open flag is kept apart from the window object, so both have to be cleared.
      s.project_view.dialogs.bindings_open = false;
      reset(s, shell.calls, run);
      studio::open_type_editor(s);
      return fill_courtyard_window_type(s.project_view);
    case 3:
      return after_types(s, shell, run);
    case 4:
      return after_conversion(s, shell, run);
    case 5:
      return after_roofs(s, shell);
    case 6:
      return after_references(s, shell, run);
    case 7: {
      shell.project->held.bodies.reset();
      reset(s, shell.calls, run);
      change_junction_values(s.document);
      // The reset already took a baseline, but one without the junction values. Cloning again
      // after change_junction_values makes them part of the baseline, so they do not count as
      // differences from it.
      s.document.baseline_model = gebaeude::clone_model(s.document.model);
      return start_sill_series(s, shell);
    }
    case 8:
      return after_junctions(s, shell, run);
    case 9:
      return after_network(s, shell, run);
    case 10:
      return after_plan_book(s, shell, run);
    case 11:
      // The cost view was opened on the example house, so it is closed before the empty project
      // replaces that house.
      shell.project->shell.cost_view.reset();
      new_project_from_items(s, {}, "Hofwiese");
      return open_courtyard_terrain(s, shell, false);
    case 12:
      return open_courtyard_terrain(s, shell, true);
    case 13:
      return after_free_form(s, shell, run);
    case 14:
      return after_routes(s, shell, run);
    case 15:
      shell.project->held.office.reset();
      load_analysis_house(s, run);
      return show_analysis_view(s, shell, analyse::AnalysisTab::zones);
    case 16:
      return show_analysis_view(s, shell, analyse::AnalysisTab::envelope);
    case 17:
      return show_analysis_view(s, shell, analyse::AnalysisTab::sun);
    case 18:
      return show_analysis_view(s, shell, analyse::AnalysisTab::networks);
    case 19:
      return after_flow(s, shell, run);
    case 20:
      return after_speech(s, shell, run);
    case 21:
      // Drops the analysis from action 20, which shows the lengthened window, before the house is
      // reset.
      shell.project->held.analysis.reset();
      reset(s, shell.calls, run);
      shell.window->shell.keyboard_help_open = true;
      return;
    case 22:
      shell.window->shell.keyboard_help_open = false;
      return run_site_handover_exercise(s, shell);
    // A number past the last action ends the run.
    default:
      return close_run(run);
  }
}

}  // namespace

// Walls 1, 4, 5 and 6 form a closed outline of 8 by 5 m; walls 2 and 7 divide off a corner of 4 by
// 3 m. Door 3 lies in wall 1, its host, from x = 1 to x = 2. The ids are part of the contract:
// after_types moves item 3, deletes item 2 and selects "item/3", so renumbering here requires the
// same change there.
app::Items conversion_items() {
  using gebaeude::Kind;
  // a, b, thick, height, sill, id, host, kind.
  return {{{0, 0}, {8, 0}, 0.24, 3.0, 0, 1, 0, Kind::wall},
          {{4, 0}, {4, 3}, 0.12, 3.0, 0, 2, 0, Kind::wall},
          {{1, 0}, {2, 0}, 0.24, 2.1, 0, 3, 1, Kind::door},
          {{8, 0}, {8, 5}, 0.24, 3.0, 0, 4, 0, Kind::wall},
          {{8, 5}, {0, 5}, 0.24, 3.0, 0, 5, 0, Kind::wall},
          {{0, 5}, {0, 0}, 0.24, 3.0, 0, 6, 0, Kind::wall},
          {{4, 3}, {8, 3}, 0.12, 3.0, 0, 7, 0, Kind::wall}};
}

void fill_courtyard_window_type(app::ProjectView& s) {
  // Does nothing when no type draft is open, at either level of the holder.
  if (!s.type_draft || !*s.type_draft) return;
  typen::entwurf::TypeDraft& d = **s.type_draft;
  constexpr double width = 1050;
  d.name = d.definition.name = "Hoffenster";
  d.definition.mm = {width, 1450, 900};
  for (typen::entwurf::DraftRow& row : d.rows) {
    // A row is marked unless it is item 49 or 3000 mm or wider.
    const bool fits = row.item.id != 49 && row.values[0] < 3000;
    row.marked = fits;
    // A marked window of 900 mm gets 1 and keeps its width; one of 1200 mm gets 0 and follows the
    // type's 1050 mm. Unmarked rows get 0 as well.
    row.local = fits && row.values[0] < width ? 1 : 0;  // the width column stays the window's own
  }
}

// The common starting state of many stages: section line, plan view, window 21 selected. If
// loading the house is refused, none of this is applied and the error goes to the caller.
grundlage::Result<void> reset_scenario_house(app::EditorState& s, const app::WindowCalls& calls) {
  if (auto ok = reset_to_example_house(s, calls); !ok) return ok;
  s.document.model.section = gebaeude::Axis{{10.65, 9.1}, {10.65, 1.02}};
  s.view.three_d_mode = false;
  auswahl::select_plan_element(s, 21);
  // Taken last, after the section has been set, so the section is part of the baseline. With
  // saved_items copied as well, a stage starts without differences between the open and the stored
  // state.
  s.document.baseline_model = gebaeude::clone_model(s.document.model);
  s.document.saved_items = s.document.items;
  return {};
}

// Prices one element only: the first row that is not an opening decides its number, and the
// remaining rows of that element follow. Other elements stay without a price, so the view shows
// priced and unpriced ones side by side. With no such row, nothing is changed.
void add_synthetic_prices(const std::vector<raeume::kosten::Quantity>& rows, raeume::kosten::Costs& prices) {
  using raeume::kosten::QuantityGroup;
  auto first = std::find_if(
      rows.begin(), rows.end(), [](const auto& q) { return q.group != QuantityGroup::Openings; });
  if (first == rows.end()) return;
  const std::uint32_t element = first->nr;
  int k = 0;
  for (const raeume::kosten::Quantity& q : rows) {
    if (q.nr != element || q.group == QuantityGroup::Openings) continue;
    // The index operator creates the entry if the key is new. Rows sharing a key share the rate,
    // and the last of them sets its price.
    raeume::kosten::Rate& rate = prices.rates[q.key];
    // Defaults are filled in only for an untouched rate; one that already has a currency or a unit
    // price keeps its other fields.
    if (rate.currency.empty() && !rate.unit) rate = raeume::kosten::default_rate();
    // k counts priced rows only, because skipped rows leave the loop body earlier: the first gets
    // 88, the second 102, the third 116.
    rate.unit = 88.0 + 14.0 * k++;
    rate.currency = "EUR";
    rate.date = "2026-12-12";
    rate.source = "Synthetischer Übungspreis";
  }
}

// A single filled part, even just a datum other than 0, makes the site count as used, and
// open_courtyard_terrain then leaves it alone.
bool site_is_empty(const gelaende::Site& site) {
  return !site.land && site.variants.empty() && !site.work && site.datum == 0 && !site.free;
}

// Sets up a supply duct between two points in the network dialog and computes its route variants.
// The network is the dialog's draft, not the one in the project's model. An error is returned as
// text for the caller, and points already added stay in the draft.
grundlage::Result<void> route_duct_exercise(app::EditorState& s, studio::Shell& shell) {
  studio::open_network_dialog(s, shell.project->held);
  studio::HeldWindows& held = shell.project->held;
  if (!held.networks) return grundlage::fail("Leitungsnetze nicht geöffnet.");
  netze::NetworkDialogState& panel = *held.networks;
  netze::Network& n = panel.editor.network;
  const std::uint32_t a = netze::push_network_node(
      n, netze::Medium::supply, 1, netze::PointRole::source, 0, s.document.model, 0.8, 4.0, 2.45);
  const std::uint32_t b = netze::push_network_node(
      n, netze::Medium::supply, 1, netze::PointRole::terminal, 0, s.document.model, 11.2, 4.0, 2.45);
  // push_network_node returns only the point's number, so the outlet is looked up again to receive
  // its load. This happens before the end points are checked and the search starts, so both see
  // the load.
  auto outlet = n.points.find(b);
  if (outlet == n.points.end()) return grundlage::fail("Luftauslass B fehlt im Netzentwurf.");
  outlet->second.load = 160;
  auto request = netze::check_route_endpoints(n, a, b, s.document.model);
  if (!request) return std::unexpected(request.error());
  panel.editor.selection = b;
  panel.editor.view = 3;  // "Trassen"
  netze::start_route_search(
      panel.coordination, panel.route, *request, n, s.document.items, s.document.model, panel.taken_from);
  // Here a filled optional is the error text, the reverse of the Result checks above, where a
  // filled value means success.
  if (auto failed = netze::compute_route_variants(panel.route, n, s.document.items, s.document.model, false))
    return grundlage::fail("Trassen nicht berechnet: " + *failed);
  return {};
}

namespace {

// The plan book issued and installed, and its site package built; the first refusal's message.
grundlage::Result<baustelle::SitePackage> issue_and_package(app::Document& s) {
  auto issued = issue_plan_book(s.model, s.items);
  if (!issued) return std::unexpected(issued.error());
  // The issued sheets must be in the model before the site package is written, because the package
  // is built from that model and the issued files together. Only the sheets are moved out; the
  // files remain usable for the next line.
  s.model.sheets = std::move(issued->sheets);
  return baustelle::write_site_package(issued->files, s.items, s.model);
}

}  // namespace

void run_site_handover_exercise(app::EditorState& s, studio::Shell& shell) {
  open_example_plan_book(s, shell.parts());
  shell.project->held.plan_book.reset();  // the example plan book stays in the model
  hand_over_twice(s, shell);
}

// Plays a reply that arrives late: a first package is issued and registered, the door then moves,
// and a second package is issued. The window finally shows the second package with the reply to
// the first. A refusal on the way stops the exercise with its text in the site window; changes
// made up to that point stay in the document.
void hand_over_twice(app::EditorState& s, studio::Shell& shell) {
  // The site window as its own command finds it: a closed one opens empty, an open one keeps its lines.
  const auto site_window = [&shell]() -> baustelle::SiteDialogState& {
    studio::HeldWindows& held = shell.project->held;
    bool& open = shell.project->shell.site_dialog.open;
    // A site state left over from a closed window is replaced, so old lines do not reappear when
    // the window opens again.
    if (!open || !held.site) held.site = std::make_unique<baustelle::SiteDialogState>();
    open = true;
    return *held.site;
  };
  // Opens the window if necessary, so the message has a place even when the first step already
  // fails.
  const auto refuse = [&](std::string text) { site_window().error = std::move(text); };

  s.document.model.meta.door_mm = 950;
  s.document.model.meta.date = "2026-12-10";
  // Added before the first issue, so the topic is in the model for both packages.
  add_door_check_topic(s.document.model.references, element_guid(s.document.model, 13, "DOOR"));
  auto first = issue_and_package(s.document);
  if (!first) return refuse(first.error().text);
  // Derived from the first package's index on purpose: this ties the reply to the drawing before
  // the door moved. Taking it from the second would remove the mismatch the exercise shows.
  const baustelle::Reply reply = baustelle::sample_site_reply(first->index);
  // Registered before the door is moved, so the model's field data know the first handover when
  // the second package is built.
  if (auto ok = baustelle::register_site_handover(s.document.model.field, first->index); !ok)
    return refuse(ok.error().text);

  auto door = std::find_if(
      s.document.items.begin(), s.document.items.end(), [](const app::Item& i) { return i.id == 13; });
  if (door == s.document.items.end()) return refuse("Mustertür fehlt.");
  // Moved in the live list without an undo step: the drawing changes after the first handover.
  door->a.x += 0.1;
  // Both ends move by the same 0.1 m, so the door keeps its width and only its position differs
  // between the packages.
  door->b.x += 0.1;
  auto second = issue_and_package(s.document);
  if (!second) return refuse(second.error().text);
  baustelle::SiteDialogState& dialog = site_window();
  dialog.package = std::move(*second);
  dialog.incoming = reply;
  dialog.status = "Übung · Tür 13 ist um 10 cm verschoben. Die Rückmeldung gilt für die frühere Zeichnung.";
}

void run_architecture_scenario(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                               const fs::path& base) {
  // Frames may still be drawn after the last stage; they must not start another action or reset
  // the house.
  if (run.check_closing || run.check_stage >= architecture_stage_names.size()) return;
  // The first picture shows the reset example house with its room book, whatever the window opened.
  if (run.check_stage == 0 && run.check_frames == 0) reset(s, shell.calls, run);
  step_picture_protocol(run,
                        base,
                        flag,
                        "Architektur",
                        architecture_stage_names,
                        architecture_settle_frames,
                        55ms,
                        [&](std::size_t stage) {
                          after_architecture_picture(s, shell, run, static_cast<std::uint8_t>(stage));
                        });
}

}  // namespace ortval::kontrolle

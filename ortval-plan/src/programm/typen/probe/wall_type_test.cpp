/*
 * Takes one editor through a chain of commits on the sample house, and saves, rereads and compares
 * the plan after opening the sample, after each commit of the setup and after the final redo.
 * Between setup and final commit, five core constructions are evaluated from one captured state,
 * without the editor, and their figures collected. One of them is then committed, undone and
 * redone, with the captures from either side of that commit as the reference. The drawings, lists
 * and comparison come last. The first failing step ends the run and leaves the files written so
 * far in the run folder.
 */
#include "ortval-plan/src/programm/typen/probe/wall_type_test.hpp"
#include "Grundlage/messages/system_error.hpp"

#include <imgui.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/blatt/serie/output.hpp"
#include "ortval-plan/src/modell/blatt/serie/series_svg.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/src/modell/typen/entwurf/probe.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"
#include "ortval-plan/src/programm/typen/probe/probe.hpp"
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::typen::probe {
namespace {

namespace json = grundlage::json;
namespace fs = std::filesystem;
using grundlage::fail;
using umformen::require;

// The position in the table below matters as much as the names: the same index picks the
// construction in make_probe_wall_type_draft, so both must keep one order. The code becomes the
// name of the IFC file, for example "CLT.ifc"; the label goes into the message about wrong counts.
struct Construction {
  const char* code;
  const char* label;
};
constexpr Construction constructions[] = {{"MASONRY", "Mauerwerk"},
                                          {"REINFORCED_CONCRETE", "Stahlbeton"},
                                          {"CLT", "Brettsperrholz"},
                                          {"STEEL_STUD_WALL", "Stahlständer"},
                                          {"TIMBER_CONCRETE_COMPOSITE", "Holz-Beton-Verbund"}};
// Index into constructions: 2 is "CLT". This is the one construction that reaches the editor; the
// others are only evaluated.
constexpr int committed_construction = 2;
constexpr const char* plan_file = "Wandtypen.oplan";
constexpr const char* languages[] = {"DE", "IT", "EN", "FR"};
constexpr std::uint32_t document_elements[] = {121, 122, 124, 125};

// What every construction must change on the sample house: the walls of the type, those among them whose
// layers differ from the type before, the changed build-ups, the own window details kept, the storeys.
struct Counts {
  // The members share one type and are filled by position in counts_of and expected_counts, so a
  // changed order would still compile. Swapping changed and buildups in one place would not even
  // show in the comparison, because 5 is expected for both.
  std::size_t assigned, changed, buildups, windows, storeys;
  bool operator==(const Counts&) const = default;
};
// Describes the step from the state with the north-wall type and the exceptions already committed,
// which is the state run_wall_type_test captures before it evaluates the constructions.
constexpr Counts expected_counts{6, 5, 5, 1, 3};

// Marked walls whose drawn thickness or axis the application changed.
std::size_t changed_walls(const std::vector<entwurf::DraftRow>& rows, const entwurf::TypeApplication& a) {
  std::size_t n = 0;
  for (const entwurf::DraftRow& r : rows) {
    if (!r.marked || r.item.kind != gebaeude::Kind::wall) continue;
    // The row holds the wall as it was and the application holds it as it became, so the
    // counterpart is looked up in the applied lists of the same storey. A storey without a list
    // adds nothing to the count.
    const gebaeude::Items* list = gebaeude::model_storey_items(a.model, a.items, std::size_t(r.storey));
    if (!list) continue;
    for (const gebaeude::Item& it : *list)
      if (it.id == r.item.id && (it.thick != r.item.thick || !(it.a == r.item.a) || !(it.b == r.item.b))) ++n;
  }
  return n;
}

// Only the second number is worked out here, by comparing the rows with the result; the others are
// read from the application. The rows must come from the draft that produced the application, or
// old and new walls do not belong together.
Counts counts_of(const std::vector<entwurf::DraftRow>& rows, const entwurf::TypeApplication& a) {
  return {a.total.assigned,
          changed_walls(rows, a),
          a.total.changed_buildups,
          a.total.own_window_details,
          a.storeys.size()};
}

// Saves the open project as a copy and reads it back: the same items and the same model, or why not.
grundlage::Result<void> check_save_and_reopen(app::EditorState& s, const fs::path& plan) {
  const std::string path = plan.string();
  TRY(dateien::save_project_copy(s, app::WindowCalls{}, path, "oplan"));
  // Reads into a value of its own and not into the editor, so the open document stays as it is and
  // serves as the reference.
  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  return require(umformen::same_list(loaded->items, s.document.items) &&
                     gebaeude::models_equal(loaded->model, s.document.model),
                 "Modell nach erneutem Öffnen verändert.");
}

grundlage::Result<void> write_ifc(const fs::path& run, const std::string& name, const gebaeude::Items& items,
                                  const projekt::Book& model) {
  // The export is complete in memory before a file is written, so a failed export creates no file.
  auto text = ifc::export_ifc4_step(items, model, model.meta);
  if (!text) return std::unexpected(text.error());
  return write_run_file(run, name, *text);
}

// One construction's line of "Vergleich.json"; a record, so that its members keep this order (a value
// tree orders them by key).
struct Comparison {
  std::string code;
  std::string typ;
  std::uint64_t geaendert{};
  double volumen_delta_m3{};
  double flaeche_delta_m2{};
  std::vector<entwurf::ChangedWall> waende;
};
// The pointer only carries the type and is not read. The strings are the keys in the file:
// renaming a member leaves the format alone, changing a string does not.
constexpr auto json_record(const Comparison*) {
  return json::fields("Comparison",
                      json::field("code", &Comparison::code),
                      json::field("typ", &Comparison::typ),
                      json::field("geaendert", &Comparison::geaendert),
                      json::field("volumen_delta_m3", &Comparison::volumen_delta_m3),
                      json::field("flaeche_delta_m2", &Comparison::flaeche_delta_m2),
                      json::field("waende", &Comparison::waende));
}

grundlage::Result<void> write_layer_lists(const fs::path& run, const gebaeude::Items& items,
                                          const projekt::Book& model) {
  for (std::size_t k = 0; k < std::size(languages); ++k) {
    // A copy, because the language is part of the project data and must not change in the model. k
    // is both the language number and the index into languages, so the two orders must agree: k =
    // 1 gives meta.lang 1 and "Schichten-IT.csv".
    ausgabe::Meta meta = model.meta;
    meta.lang = k;
    const mengen::LayerSchedule schedule = mengen::build_layer_schedule(model, items, meta);
    TRY(write_run_file(run,
                       std::string("Schichten-") + languages[k] + ".csv",
                       ausgabe_export::write_list_csv(schedule.table, meta)));
  }
  return {};
}

}  // namespace

grundlage::Result<void> write_wall_type_documents(const fs::path& run, const gebaeude::Items& items,
                                                  const projekt::Book& model) {
  for (std::uint32_t id : document_elements) {
    auto sheet = detail_serie::prepare_detail_series(items, model, "Wohnhaus", id);
    if (!sheet) return fail("Bauteil fehlt.");
    const detail::Basis& basis = sheet->detail.basis;
    // For a wall the basis names itself as its wall, so 121 becomes "Wand 121"; for 125 the two
    // ids differ and the label is "Fenster 125".
    const std::string label = (basis.id == basis.wall ? "Wand " : "Fenster ") + std::to_string(id);
    TRY(write_run_file(
        run,
        "Detail-" + std::to_string(id) + ".svg",
        detail_serie::write_detail_series_svg(
            "Wohnhaus · " + label, basis, sheet->detail.spec, "Entwurf · Testprojekt", sheet->kinds)));
  }
  // The cut line runs at constant x from y = 0 to y = 9. The picture needs the cut and the items
  // it was computed from, so both must come from the same state.
  const kontrolle::SectionCut cut = kontrolle::compute_section_cut(items, {13.45, 0}, {13.45, 9.0});
  const schnittbild::SectionPicture section =
      schnittbild::draw_building_section(items, model, cut, own_detail_wall);
  // The section picture is 1000 units wide and leaves its lowest texts above 530.
  TRY(write_run_file(run, "Schnitt.svg", detail_ui::write_svg_document(section.items, 1000, 530)));
  return write_layer_lists(run, items, model);
}

grundlage::Result<fs::path> make_run_folder(const fs::path& folder) {
  // The test folder must be there already: only the run folder itself is made.
  auto run = pruefordner::claim_run_folder(folder, pruefordner::stem_then_numbered("0.9.9"), 1000);
  // Failure has two causes with different messages: a set error code means that the system
  // refused, an empty one that all the names tried were taken.
  if (run) return *run;
  return fail(run.error() ? grundlage::folder_error_text(run.error()) : "Kein freier Ordner.");
}

grundlage::Result<void> write_run_file(const fs::path& folder, const std::string& name,
                                       const std::string& text) {
  // The file name goes in front of the error, as in "Schnitt.svg · …", because a run writes many
  // files and the system's text alone need not tell which one failed.
  auto ok = dateien::write_file_atomically((folder / name).string(), text);
  if (!ok) return fail(name + " · " + ok.error().text);
  return {};
}

grundlage::Result<void> write_step_report(const fs::path& folder, const std::string& name,
                                          const std::string& text) {
  return dateien::write_file_atomically((folder / name).string(), text);
}

grundlage::Result<void> write_comparison_file(const fs::path& folder, const std::string& text) {
  return write_run_file(folder, "Vergleich.json", text);
}

grundlage::Result<void> run_wall_type_test(const fs::path& folder) {
  auto made = make_run_folder(folder);
  if (!made) return std::unexpected(made.error());
  const fs::path run = *made;

  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  // The editor as the program starts it; the toolkit's context only serves that start, no window opens.
  ImGuiContext* gui = ImGui::CreateContext();
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  app::EditorState& s = *started;
  laserscan::modell::open_sample_house_for_test(s, std::move(*sample));
  TRY(check_save_and_reopen(s, run / plan_file));
  TRY(write_ifc(run, "Vorher.ifc", s.document.items, s.document.model));

  {
    // The edit is evaluated into a result of its own and its wall count checked before the commit,
    // so a wrong count ends the run with the type not applied to the editor.
    auto evaluated = entwurf::apply_type_edit(
        build_north_wall_type_change(s.document.items, s.document.model), s.document.items, s.document.model);
    if (!evaluated) return std::unexpected(evaluated.error());
    TRY(require(evaluated->total.assigned == 6, "Sechs Außenwände erwartet."));
    TRY(app::commit_model_change(s, std::move(evaluated->items), std::move(evaluated->model), false));
    TRY(check_save_and_reopen(s, run / plan_file));
  }
  {
    auto excepted = build_exception_change(s.document.items, s.document.model);
    if (!excepted) return std::unexpected(excepted.error());
    // The exceptions come as a changed model only, but a commit takes items and model together, so
    // the current items go along as an explicit copy.
    TRY(app::commit_model_change(s, gebaeude::Items(s.document.items), std::move(*excepted), false));
    TRY(check_save_and_reopen(s, run / plan_file));
  }
  // The reference for what follows: each construction is evaluated from it, and the later undo
  // must lead back to it. It is taken after the exceptions, so that undo has to keep them.
  const umformen::Capture before = umformen::capture(s.document);
  TRY(write_ifc(run, "Ausnahmen.ifc", s.document.items, s.document.model));

  std::vector<Comparison> comparison;
  for (int k = 0; k < int(std::size(constructions)); ++k) {
    const Construction& c = constructions[k];
    auto draft = entwurf::make_probe_wall_type_draft(before.items, before.model, k);
    if (!draft) return std::unexpected(draft.error());
    // Starts from the capture and not from the previous result, so the constructions do not build
    // on one another and their volume and area differences can be compared.
    auto applied = entwurf::apply_type_edit(*draft, before.items, before.model);
    if (!applied) return std::unexpected(applied.error());
    const Counts counts = counts_of(draft->rows, *applied);
    TRY(require(counts == expected_counts,
                std::string("Anzahl der Änderungen für ") + c.label + " abweichend."));
    // The IFC file is written from what comes back out of the image, not from the evaluated lists,
    // so the export also depends on the round trip.
    auto image = modellkern::abbild::roundtrip_model_image(applied->items, applied->model);
    if (!image) return std::unexpected(image.error());
    TRY(write_ifc(run, std::string(c.code) + ".ifc", image->working, image->model));
    auto records = entwurf::change_records(draft->rows, applied->items, applied->model);
    if (!records) return std::unexpected(records.error());
    comparison.push_back({c.code,
                          c.label,
                          std::uint64_t{counts.changed},
                          applied->total.volume_delta,
                          applied->total.area_delta,
                          std::move(*records)});
  }

  // The loop kept only figures and records, so the chosen construction is evaluated again from the
  // same capture. The loop left the editor alone, so it still stands at that state when the result
  // is committed.
  auto draft = entwurf::make_probe_wall_type_draft(before.items, before.model, committed_construction);
  if (!draft) return std::unexpected(draft.error());
  auto applied = entwurf::apply_type_edit(*draft, before.items, before.model);
  if (!applied) return std::unexpected(applied.error());
  TRY(app::commit_model_change(s, std::move(applied->items), std::move(applied->model), false));
  const umformen::Capture after = umformen::capture(s.document);
  // The last argument gives the direction: false is undo, true is redo. A single undo must restore
  // the whole capture, so the type change has to be one step in the journal.
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(umformen::unchanged_against(s.document, before), "Rücknahme unvollständig."));
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(umformen::unchanged_against(s.document, after), "Wiederholung unvollständig."));
  TRY(check_save_and_reopen(s, run / plan_file));

  TRY(write_wall_type_documents(run, s.document.items, s.document.model));
  auto text = json::write_pretty(comparison);
  if (!text) return std::unexpected(text.error());
  // Written last, so a run folder that holds this file has passed all the steps before it.
  return write_comparison_file(run, *text);
}

int run_wall_type_entry(const fs::path& folder) {
  auto done = run_wall_type_test(folder);
  if (done) return 0;
  std::string message = done.error().text;
  // The report goes into the test folder, because making the run folder may be the very step that
  // failed. If the report cannot be written either, the error stream shows that second message in
  // place of the first.
  if (auto written = write_step_report(folder, "Fehler.txt", message); !written)
    message = written.error().text;
  std::cerr << message << '\n';
  return 1;
}

}  // namespace ortval::typen::probe

/*
 * Takes example bodies through their whole life in the editor: order, review, adoption, output
 * files, saving and reopening, undo and redo, and a change to a profile that two bodies share. The
 * long check works on one editor state and one project file, and its steps build on each other,
 * since snapshots taken earlier are compared later and saves are numbered in sequence. A second
 * editor then opens the file and must match. The last functions reuse the same examples to set up
 * numbered window views, reporting a failure as text and success as an empty optional.
 */
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/raum/profile_bodies.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

namespace ortval::profilbau {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

using lauf::kVersion;
using lauf::require;
using lauf::Snapshot;
using lauf::snapshot;

bool equals(const app::Document& s, const Snapshot& c) {
  return lauf::equals(s.items, s.model, c);
}

// A failed save or load returns its own error; a project that reopens but differs returns the
// sentence. Callers pass 1 to 6 for the saves to one path in order, so adding or dropping a save
// means renumbering those after it.
grundlage::Result<void> save_and_reopen_check(app::EditorState& s, const std::string& path,
                                              std::uint64_t revision) {
  auto same = dateien::copy_reopens_as_saved(s, app::WindowCalls{}, path, revision);
  if (!same) return std::unexpected(same.error());
  return require(*same, "Erneut geöffnetes Projekt weicht ab.");
}

// A change that must be refused now; one that goes through ends the run with its receipt after the sentence.
grundlage::Result<void> require_refused(const ProfileBodyChange& change, app::EditorState& s,
                                        const char* sentence) {
  // Failure is the wanted outcome. If the change does go through, the receipt is built from the
  // model as it then stands.
  if (!apply_profile_body_change(change, s)) return {};
  return fail(std::string(sentence) + " " +
              json::debug_text(change_receipt(change, s.document.model.meta.uid)));
}

// Review of the page; the prepared change taken out of it.
grundlage::Result<ProfileBodyChange> review(ProfileBodyEditor& e, const app::EditorState& s,
                                            const char* missing) {
  if (auto ok = preview_body_change(e, s, false); !ok) return std::unexpected(ok.error());
  if (!e.change) return fail(missing);
  // Moving out of the optional leaves it engaged with a spent value, so the reset is what really
  // empties the page.
  ProfileBodyChange c = std::move(*e.change);
  e.change.reset();
  return c;
}

// An empty string means the change was accepted; callers therefore require a non-empty text, which
// they also put into the record.
std::string expect_refusal(const grundlage::Result<profil::bearbeitung::ProfileChange>& check) {
  return check ? std::string() : check.error().text;
}

}  // namespace

grundlage::Result<std::string> add_example_body(app::EditorState& s, std::size_t n, const char* missing,
                                                std::optional<std::pair<Measure, const char*>> edit) {
  auto e = open_body_dialog(s, std::nullopt);
  if (!e) return std::unexpected(e.error());
  // The order matters: loading fills the page with the example, so an edited text has to be set
  // afterwards. In this code n = 0 gives the terrace, 1 the ring and 2 the body along a path.
  load_example_body(*e, s.document, n);
  if (edit) e->inputs.texts[edit->first] = edit->second;
  auto change = review(*e, s, missing);
  if (!change) return std::unexpected(change.error());
  TRY(apply_profile_body_change(*change, s));
  return change->key;
}

grundlage::Result<BodyOutputRecord> write_body_outputs(const std::filesystem::path& folder,
                                                       const projekt::Book& model, const std::string& key,
                                                       const std::string& label, double height_share) {
  const auto found = model.solids.find(key);
  if (found == model.solids.end()) return fail("Körper fehlt.");
  const profil::Body& body = found->second;
  // Three geometries come from one body: this view for the files, prepared with `height_share` and
  // 0.0002, the solid whose volume is the reference, and a coarser mesh built with 0.01. The
  // record holds the volumes of the last two side by side, so the loss from meshing can be read
  // off.
  auto view = prepare_profile_body_export(
      body,
      model.sketches,
      [&model](const profil::Drawing& sketch) { return bezug::sketch_elevation(model, sketch); },
      height_share,
      0.0002);
  if (!view) return std::unexpected(view.error());
  auto solid = build_body_solid(body, model.sketches);
  if (!solid) return std::unexpected(solid.error());
  auto coarse = geometriekern::koerper::mesh_form(solid->checked, 0.01, kBodyPieceBudget);
  if (!coarse) return fail(describe_geometry_error(coarse.error()));
  for (const char* extension : {"svg", "obj", "csv", "json"}) {
    const std::string path = (folder / (label + "." + extension)).string();
    auto text = write_profile_body_quantities(*view, extension);
    if (!text) return std::unexpected(text.error());
    TRY(write_export_file(path, *text));
    // The second write must fail, which proves that an export does not replace a file. As a
    // consequence a label can be used only once per folder; "Ring" takes Ring.svg, Ring.obj,
    // Ring.csv and Ring.json.
    TRY(require(!write_export_file(path, "Zweitfassung"), "Vorhandene Datei ersetzt."));
  }
  return BodyOutputRecord{label,
                          static_cast<std::uint64_t>(coarse->triangles.size()),
                          geometriekern::koerper::compute_mesh_volume(*coarse),
                          height_share,
                          key,
                          body.guide,
                          body.sketch,
                          solid->checked.quantities.volume};
}

json::Object to_json(const BodyOutputRecord& r) {
  return json::Object{
      {"datei", r.label},
      {"grob_dreiecke", r.coarse_triangles},
      {"grob_m3", r.coarse_volume},
      {"hoehenanteil", r.height_share},
      {"id", r.key},
      {"leitweg", r.guide ? json::Value(*r.guide) : json::Value(nullptr)},
      {"querschnitt", r.sketch},
      {"volumen_m3", r.volume},
  };
}

grundlage::Result<TerraceBody> add_example_terrace_body(app::EditorState& s) {
  auto body = add_example_body(s, 0, "Terrasse nicht geprüft.");
  if (!body) return std::unexpected(body.error());
  const auto found = s.document.model.solids.find(*body);
  if (found == s.document.model.solids.end()) return fail("Terrasse nicht geprüft.");
  return TerraceBody{*body, found->second.sketch};
}

grundlage::Result<profil::bearbeitung::ProfileChange> replace_terrace_profile_with_circle(
    const app::EditorState& s, const std::string& key) {
  const auto found = s.document.model.sketches.find(key);
  if (found == s.document.model.sketches.end()) return fail("Das Terrassenprofil fehlt.");
  auto circle = geometriekern::profil::make_circle_path(2.8, 10.5, 0.825);
  if (!circle) return fail(profil::skizze::describe_profile_error(circle.error()));
  // Works on a copy and only checks: the new outline is a circle of radius 0.825 around (2.8,
  // 10.5) without holes, while title and height stay. Adopting the returned change is left to the
  // caller.
  profil::Drawing changed = found->second;
  changed.shape = geometriekern::Profile{*circle, {}};
  return profil::bearbeitung::check_profile_change(s, key, changed);
}

grundlage::Result<BodyProjectCounts> project_body_summary(const projekt::Book& model) {
  // The meshes are counted for all storeys, for the active one and for the one above. With the
  // active storey 0, storey 0 must supply all of them and storey 1 none; 40 or fewer in total also
  // fails, so a nearly empty model cannot pass.
  const std::size_t all = raum::mesh_profile_bodies(model, 0).size();
  const std::size_t active = projekt::active_storey(model);
  const std::size_t own = raum::mesh_profile_bodies(model, 0, active).size();
  const std::size_t above = raum::mesh_profile_bodies(model, 0, active + 1).size();
  if (all <= 40 || own != all || above != 0) return fail("Geschossdarstellung nicht getrennt.");
  return BodyProjectCounts{model.sketches.size(), model.solids.size(), all};
}

bool model_test_requested(std::span<const std::string> arguments) {
  return std::ranges::find(arguments, std::string_view("--profilbau-ki-test")) != arguments.end();
}

grundlage::Result<void> run_profile_body_check(const std::filesystem::path& test_folder, bool model_variant) {
  // The variant names both the folder and the note at the end: Koerper gives 0.9.9-Koerper-NN and
  // Letzter-Koerper.txt, so the two kinds of run do not overwrite each other's note.
  const std::string variant = model_variant ? "Lokal" : "Koerper";
  auto run = lauf::measuring_folder(test_folder, variant, "Kein Messordner.");
  if (!run) return std::unexpected(run.error());
  const std::string path = (*run / "Gartenhaus.oplan").string();

  // Both editors start as the program starts them.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& s = *started;
  if (auto opened = lauf::open_sample_house(s, false); !opened) return std::unexpected(opened.error());
  // A project opened by the user always has an identifier; the saves below need one too.
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "profilbau-probe";
  // The baseline for two later checks: the preview must leave it untouched, and undoing the
  // terrace must lead back to it. The items are compared with it once more after reopening.
  const Snapshot start = snapshot(s.document);

  auto page = open_body_dialog(s, std::nullopt);
  if (!page) return std::unexpected(page.error());
  ProfileBodyEditor& e = *page;
  load_example_body(e, s.document, 0);
  // The measured time covers just the reading of the order, by the local model or by the typed
  // rules, and not the hand comparison after it.
  const auto clock = std::chrono::steady_clock::now();
  if (model_variant) {
    e.order_text = kBodyFreeSample;
    auto body = show_decimal_input(e.inputs);
    if (!body) return std::unexpected(body.error());
    auto answer =
        run_body_model_order(body->form, s.session.local_model, e.order_text, grundlage::new_cancel_flag());
    if (!answer) return std::unexpected(answer.error());
    s.session.local_model = answer->service;
    TRY(accept_body_order_result(e, answer->origin));
  } else {
    e.order_text = kBodySampleOrders[body_kind(e.inputs.body.form)];
    TRY(read_typed_body_order(e));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clock).count();
  TRY(require(e.proposal.has_value(), "Vorschlag fehlt."));
  // Copied, because the page is adopted, corrected and reviewed below while the record at the end
  // needs the proposal as it was.
  const profil::koerper::Origin proposal = *e.proposal;

  // The copy is taken before adoption, so `hand` holds the example with four texts typed over it.
  // Matching the proposal's form shows that the order was read as the same numbers; adopting it
  // must then change nothing, and the same correction to 560 must lead both inputs to one form.
  BodyInputs hand = e.inputs;
  hand.texts[unterkante] = "-80";
  hand.texts[hoehe] = "320";
  hand.texts[mx] = "120";
  hand.texts[my] = "35";
  auto by_hand = show_decimal_input(hand);
  if (!by_hand) return std::unexpected(by_hand.error());
  TRY(require(by_hand->form == proposal.request, "Vorschlag und Handeingabe weichen ab."));
  TRY(adopt_body_proposal(e));
  auto taken = show_decimal_input(e.inputs);
  if (!taken) return std::unexpected(taken.error());
  TRY(require(taken->form == proposal.request, "Vorschlag wurde geändert."));
  e.inputs.texts[hoehe] = "560";
  hand.texts[hoehe] = "560";
  auto corrected = show_decimal_input(e.inputs);
  auto corrected_by_hand = show_decimal_input(hand);
  if (!corrected) return std::unexpected(corrected.error());
  if (!corrected_by_hand) return std::unexpected(corrected_by_hand.error());
  TRY(require(corrected->form == corrected_by_hand->form, "Korrektur weicht ab."));

  auto terrace_change = review(e, s, "Terrassenprüfung fehlt.");
  if (!terrace_change) return std::unexpected(terrace_change.error());
  TRY(require(equals(s.document, start), "Vorschau verändert das Modell."));
  const std::string terrace = terrace_change->key;
  TRY(apply_profile_body_change(*terrace_change, s));
  TRY(require_refused(*terrace_change, s, "Änderung zweimal übernommen."));
  TRY(save_and_reopen_check(s, path, 1));
  const Snapshot after_terrace = snapshot(s.document);
  json::Array outputs;
  auto out = write_body_outputs(*run, s.document.model, terrace, "Terrasse", 0.5);
  if (!out) return std::unexpected(out.error());
  outputs.emplace_back(to_json(*out));
  // False undoes, true redoes. One undo must take away the body together with the profile it
  // brought along; the redo is compared by model only.
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(equals(s.document, start), "Körper samt Quelle nicht rücknehmbar."));
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(gebaeude::models_equal(s.document.model, after_terrace.model), "Wiederholung fehlerhaft."));

  auto ring = add_example_body(s, 1, "Ringprüfung fehlt.");
  if (!ring) return std::unexpected(ring.error());
  out = write_body_outputs(*run, s.document.model, *ring, "Ring", 0.625);
  if (!out) return std::unexpected(out.error());
  outputs.emplace_back(to_json(*out));
  TRY(save_and_reopen_check(s, path, 2));

  auto full = open_body_dialog(s, *ring);
  if (!full) return std::unexpected(full.error());
  // The page was opened on the existing ring's key, so this edits that body instead of adding one.
  // After its files and save 3 the full turn is undone, so the following steps and save 4 have the
  // ring as it was first.
  full->inputs.texts[drehwinkel] = "-360";
  auto full_change = review(*full, s, "Vollringprüfung fehlt.");
  if (!full_change) return std::unexpected(full_change.error());
  TRY(apply_profile_body_change(*full_change, s));
  out = write_body_outputs(*run, s.document.model, *ring, "Vollring", 0.625);
  if (!out) return std::unexpected(out.error());
  outputs.emplace_back(to_json(*out));
  TRY(save_and_reopen_check(s, path, 3));
  journal::undo_redo_command(s, app::WindowCalls{}, false);

  auto sweep = add_example_body(s, 2, "Wegprüfung fehlt.", std::pair{versatz, "120"});
  if (!sweep) return std::unexpected(sweep.error());
  const auto swept = s.document.model.solids.find(*sweep);
  TRY(require(swept != s.document.model.solids.end() && swept->second.guide, "Der Wegkörper fehlt."));
  const std::string guide = *swept->second.guide;
  out = write_body_outputs(*run, s.document.model, *sweep, "Gartenkante", 0.625);
  if (!out) return std::unexpected(out.error());
  outputs.emplace_back(to_json(*out));
  TRY(save_and_reopen_check(s, path, 4));

  const auto terrace_body = s.document.model.solids.find(terrace);
  TRY(require(terrace_body != s.document.model.solids.end(), "Der Terrassenkörper fehlt."));
  const std::string shared = terrace_body->second.sketch;
  // The cover starts as a copy of the terrace and keeps its `sketch`, which is the point: two
  // bodies now stand on one profile. Guide and origin are cleared, because the cover follows no
  // path and came from no order.
  profil::Body cover = terrace_body->second;
  cover.name = "Abdeckung";
  cover.guide.reset();
  cover.origin.reset();
  cover.form = {0.28, geometriekern::Extrude{0.065, {}}};
  auto cover_change = check_profile_body_change(s, std::nullopt, cover, {});
  if (!cover_change) return std::unexpected(cover_change.error());
  const std::string cover_key = cover_change->key;
  TRY(apply_profile_body_change(*cover_change, s));
  TRY(save_and_reopen_check(s, path, 5));

  const Snapshot before_profile = snapshot(s.document);
  // Checked now but held back: after the profile changes, this removal rests on an older model and
  // must be refused.
  auto removal = check_profile_body_change(s, terrace, std::nullopt, {});
  if (!removal) return std::unexpected(removal.error());
  const std::string in_use =
      expect_refusal(profil::bearbeitung::check_profile_change(s, shared, std::nullopt));
  TRY(require(!in_use.empty(), "Profil noch in Verwendung"));
  const auto guide_drawing = s.document.model.sketches.find(guide);
  TRY(require(
      guide_drawing != s.document.model.sketches.end() && !guide_drawing->second.shape.outside.edges.empty(),
      "Der Leitweg fehlt."));
  profil::Drawing kinked = guide_drawing->second;
  // Only the first edge is swapped for a straight line, which makes the path bend sharply where it
  // meets the next edge; the check has to refuse such a guide.
  kinked.shape.outside.edges.front() = geometriekern::Line{{12.0, 10.9}};
  const std::string kink = expect_refusal(profil::bearbeitung::check_profile_change(s, guide, kinked));
  TRY(require(!kink.empty(), "Knick im Weg"));

  auto circle = replace_terrace_profile_with_circle(s, shared);
  if (!circle) return std::unexpected(circle.error());
  // Two consequences are expected, the terrace and the cover, because both use the shared profile.
  TRY(require(circle->consequences.size() == 2 && equals(s.document, before_profile),
              "Folgen am gemeinsamen Profil fehlen."));
  TRY(profil::bearbeitung::apply_profile_change(*circle, s));
  TRY(require_refused(*removal, s, "Veraltete Freigabe am neuen Profil."));
  // The bodies hold only the profile's key, so a new outline changes their geometry but not their
  // entries.
  TRY(require(s.document.model.solids == before_profile.model.solids,
              "Die Profiländerung hat Bauteilkennungen verändert."));
  for (const auto& [key, label] : {std::pair{terrace, "Korrektur"}, std::pair{cover_key, "Abdeckung"}}) {
    out = write_body_outputs(*run, s.document.model, key, label, 0.5);
    if (!out) return std::unexpected(out.error());
    outputs.emplace_back(to_json(*out));
  }
  TRY(save_and_reopen_check(s, path, 6));
  const Snapshot corrected_state = snapshot(s.document);
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(gebaeude::models_equal(s.document.model, before_profile.model),
              "Abhängige Geometrie nicht wiederhergestellt."));
  // After the redo the model is again what save 6 put in the file, so the reopened project can be
  // measured against the same snapshot.
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(gebaeude::models_equal(s.document.model, corrected_state.model),
              "Korrektur nicht wiederholbar."));

  const std::unique_ptr<app::EditorState> second = studio::new_editor_state(nullptr);
  app::EditorState& fresh = *second;
  studio::Shell fresh_shell;  // the windows of the second editor
  const auto opened = studio::carry_out_open_request(
      fresh, fresh_shell.parts(), {app::OpenSource::Kind::project_file, path}, false);
  TRY(require(opened && gebaeude::models_equal(fresh.document.model, corrected_state.model) &&
                  gebaeude::same_items(fresh.document.items, start.items) && fresh.document.current_file &&
                  std::filesystem::path(fresh.document.current_file->path) == std::filesystem::path(path),
              "Dateieinstieg nicht gleich."));
  auto counts = project_body_summary(fresh.document.model);
  if (!counts) return std::unexpected(counts.error());

  // `hand_gleich` can be a plain true, since a deviation has already ended the run above.
  json::Object record{
      {"folgen", json::to_value(circle->consequences)},
      {"hand_gleich", true},
      {"modelle", std::move(outputs)},
      {"projekt",
       json::Object{{"bodies", static_cast<std::uint64_t>(counts->bodies)},
                    {"faces", static_cast<std::uint64_t>(counts->faces)},
                    {"profiles", static_cast<std::uint64_t>(counts->profiles)}}},
      {"sperren", json::Array{in_use, kink}},
      {"version", kVersion},
      {"vorschlag", json::to_value(proposal)},
      {"zeit_s", seconds},
  };
  TRY(write_export_file((*run / "Pruefung.json").string(),
                        json::write_pretty(json::Value(std::move(record)))));
  return dateien::write_file_atomically((test_folder / ("Letzter-" + variant + ".txt")).string(),
                                        run->filename().string());
}

std::optional<std::string> open_changed_profile(app::EditorState& s, studio::Shell& shell,
                                                const std::string& key,
                                                const profil::bearbeitung::ProfileChange& change) {
  auto editor = profil::bearbeitung::open_profile_editor(s, key);
  if (!editor) return editor.error().text;
  if (!change.after) return "Das geänderte Profil fehlt.";
  editor->draft.outside = change.after->shape.outside;
  editor->draft.holes = change.after->shape.holes;
  editor->draft.title = change.after->title;
  // The draft was filled from outside the editor's own commands, so the derived values have to be
  // rebuilt before the change is prepared.
  profil::bearbeitung::refresh_derived(*editor);
  if (auto ok = profil::bearbeitung::prepare_profile_change(*editor, s, false); !ok) return ok.error().text;
  // The editor must reach the same consequences as the change passed in. Until then the held
  // windows are untouched; the adoption itself is left open.
  if (!editor->pending_change || editor->pending_change->consequences != change.consequences)
    return "Änderungsfolgen abweichend.";
  studio::HeldWindows& w = shell.project->held;
  w.profile = std::move(*editor);
  w.profile_open = true;
  return std::nullopt;
}

std::optional<std::string> show_profile_body_window_view(app::EditorState& s, studio::Shell& shell,
                                                         int station) {
  if (auto opened = lauf::open_sample_house(s, false); !opened) return opened.error().text;
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "profilbau-ansicht";
  studio::HeldWindows& w = shell.project->held;
  if (station < 89) {
    studio::start_profile_body_order(s, w);
    if (!w.profile_body) return "Körperwerkzeug fehlt.";
    // The page is taken out while it is set up and returned only when complete; an error on the
    // way destroys it and leaves no body window held.
    std::unique_ptr<ProfileBodyEditor> e = std::move(w.profile_body);
    // Stations 84 and 86 load example 1, 85 loads 2, and 83, 87 and 88 load 0.
    load_example_body(*e, s.document, station == 84 || station == 86 ? 1 : station == 85 ? 2 : 0);
    if (station < 83 || station > 88) return "Unbekannte Ansicht.";
    if (station >= 84 && station <= 86) e->view.section_fraction = 0.625;
    if (station == 84 || station == 85) e->view.section_switch = true;
    if (station == 86) e->view.mode = 2;
    // 87 stops at the proposal that was read; 88 also adopts it, corrects the height to 560 and
    // prepares the change, the same correction as in the long check.
    if (station >= 87) {
      e->order_mode = true;
      e->order_text = kBodySampleOrders[body_kind(e->inputs.body.form)];
      if (auto ok = read_typed_body_order(*e); !ok) return ok.error().text;
    }
    if (station == 88) {
      if (auto ok = adopt_body_proposal(*e); !ok) return ok.error().text;
      e->inputs.texts[hoehe] = "560";
      if (auto ok = preview_body_change(*e, s, false); !ok) return ok.error().text;
    }
    w.profile_body = std::move(e);
    return std::nullopt;
  }
  if (station > 90) return "Unbekannte Ansicht.";
  // Stations 89 and 90 remain. Both need the three examples adopted; the first key is kept because
  // it belongs to the terrace.
  std::optional<std::string> first;
  for (std::size_t n = 0; n < 3; ++n) {
    auto key = add_example_body(s, n, "Das Beispiel wurde nicht geprüft.");
    if (!key) return key.error().text;
    if (!first) first = *key;
  }
  // 90 ends with the 3D view; 89 goes on to open the circle change in the profile editor without
  // adopting it.
  if (station == 90) {
    s.view.three_d_mode = true;
    w.profile_body.reset();
    return std::nullopt;
  }
  const auto terrace = s.document.model.solids.find(*first);
  if (terrace == s.document.model.solids.end()) return "Der Terrassenkörper fehlt.";
  auto change = replace_terrace_profile_with_circle(s, terrace->second.sketch);
  if (!change) return change.error().text;
  return open_changed_profile(s, shell, terrace->second.sketch, *change);
}

}  // namespace ortval::profilbau

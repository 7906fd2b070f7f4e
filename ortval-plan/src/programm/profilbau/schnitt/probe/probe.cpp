/*
 * Runs one shaft link on the sample house through a fixed story and stops at the first condition
 * that does not hold. The link editor produces a proposal, its adoption changes the document, and
 * the document is saved as numbered revisions 1 to 7 at one path, so a save cannot be added or
 * dropped without renumbering the ones after it. Snapshots taken between the steps serve as the
 * expected states for undo, redo and release. Expected refusals are collected as sentences and go
 * into the returned record beside the exported geometry. The caller writes that record, or the
 * failure sentence, into the run folder.
 */
#include "ortval-plan/src/programm/profilbau/schnitt/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "Geometriekern/src/koerper/form.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/src/verschneiden/rand.hpp"
#include "Geometriekern/src/verschneiden/schnitt.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/view_cut_check.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/ausgabe.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"
#include "ortval-plan/src/programm/typen/probe/probe.hpp"
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/zustand.hpp"

namespace ortval::profilbau::schacht {
namespace {

namespace json = grundlage::json;
namespace fs = std::filesystem;
using grundlage::fail;

using lauf::require;
using lauf::Snapshot;
using lauf::snapshot;
// Compares items and model together, so a step that must leave the document alone is caught in
// either of them.
bool equals(const app::Document& s, const Snapshot& c) {
  return lauf::equals(s.items, s.model, c);
}

// The refusal sentence of an action that must be refused; none when it was accepted.
template <class T>
std::optional<std::string> refusal(const grundlage::Result<T>& outcome) {
  // The refused steps turn the usual test round: a missing sentence is the failure there, and a
  // present one is kept for the record.
  if (outcome) return std::nullopt;
  return outcome.error().text;
}

// Applies `move` to the start of a path and to the points its edges carry. An edge holds no start
// of its own, so a shared corner is moved once and neighbouring edges stay joined. The profile is
// taken by value, so the caller's copy keeps its shape unless it is moved in.
geometriekern::Profile map_points(geometriekern::Profile profile, auto&& move) {
  auto path = [&](geometriekern::Path& p) {
    p.start = move(p.start);
    for (geometriekern::Edge& e : p.edges)
      std::visit(
          [&](auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, geometriekern::Line>) {
              k.end = move(k.end);
            } else if constexpr (std::is_same_v<K, geometriekern::Arc>) {
              k.through = move(k.through);
              k.end = move(k.end);
            } else {
              // The remaining edge kind has two inner points before its end. They go through the
              // same mapping, otherwise the curve would keep its old form between moved ends.
              k.first = move(k.first);
              k.last = move(k.last);
              k.end = move(k.end);
            }
          },
          e);
  };
  path(profile.outside);
  for (geometriekern::Path& h : profile.holes) path(h);
  return profile;
}

json::Value point_value(double x, double y) {
  return json::Object{{"x", x}, {"y", y}};
}

// The ring areas keep their sign, while the total area and perimeter are taken from the section as
// computed and not summed up here.
json::Value section_value(const geometriekern::verschneiden::SolidSection& section) {
  json::Array rings;
  for (const auto& loop : section.loops) {
    json::Array points;
    for (const geometriekern::Point& p : loop.points) points.push_back(point_value(p.x, p.y));
    rings.push_back(json::Object{{"points", std::move(points)}, {"signed_area", loop.area}});
  }
  return json::Object{{"area", section.area}, {"perimeter", section.length}, {"rings", std::move(rings)}};
}

// Hands out a copy, not a reference into the book, so the link stays usable after later steps
// change or remove the stored one.
grundlage::Result<profil::Link> stored_link(const projekt::Book& model, const std::string& key) {
  const auto found = model.cuts.find(key);
  if (found == model.cuts.end()) return fail("Die Verknüpfung fehlt.");
  return found->second;
}

// Follows the chain from the link's tool to its solid and from there to the solid's sketch. `key`
// is written only when both were found; the caller needs it to submit a changed drawing for the
// same sketch.
grundlage::Result<profil::Drawing> tool_drawing(const projekt::Book& model, const profil::Link& link,
                                                std::string& key) {
  const auto body = model.solids.find(link.tool);
  if (body == model.solids.end()) return fail("Der Schachtkörper fehlt.");
  const auto sketch = model.sketches.find(body->second.sketch);
  if (sketch == model.sketches.end()) return fail("Das Schachtprofil fehlt.");
  key = sketch->first;
  return sketch->second;
}

// Works the result out anew from the stored link and the given model, so the same call serves the
// open document and the project read back from disk.
grundlage::Result<LinkResult> evaluate_stored(const projekt::Book& model, const std::string& key) {
  auto link = stored_link(model, key);
  if (!link) return std::unexpected(link.error());
  return evaluate_body_link(*link, model);
}

// Proposal and approval in one go, for a step that tests nothing in between. The steps that check
// the state between the two, or let an approval go stale, call them separately.
grundlage::Result<void> adopt(LinkEditorState& e, app::EditorState& s, bool release) {
  TRY(propose_link_change(e, s, release));
  return adopt_link_approval(e, s);
}

}  // namespace

std::optional<double> result_mid_height(const geometriekern::Solid& solid) {
  // The minimum and maximum below need at least one vertex, so an empty solid leaves here.
  if (solid.points.empty()) return std::nullopt;
  // Takes the two extremes and not the average of the vertices: a slab from 2.5 to 2.8 m gives
  // 2.65 m however many extra vertices the opening adds on one face.
  const auto [low, high] = std::ranges::minmax(solid.points, {}, &geometriekern::Point3::z);
  return (low.z + high.z) / 2;
}

geometriekern::Profile widen_profile(geometriekern::Profile profile) {
  return map_points(std::move(profile), [](geometriekern::Point p) {
    // Scales about x = 21 and then shifts by 0.1: 21.0 becomes 21.1 and 22.2 becomes 22.6, so the
    // width grows from 1.2 to 1.5 m. y stays as it is. The length check of the tracked edge in
    // run_shaft_steps rests on the factor 1.25.
    p.x = (p.x - 21) * 1.25 + 21.1;
    return p;
  });
}

geometriekern::Profile shift_profile(geometriekern::Profile profile) {
  return map_points(std::move(profile), [](geometriekern::Point p) {
    // Far enough to take the example shaft from 21.0–22.2 m to 41.0–42.2 m, where the change check
    // has to refuse it.
    p.x += 20;
    return p;
  });
}

grundlage::Result<geometriekern::EdgeKey> find_upper_cut_edge(const LinkResult& result) {
  if (!result.targets.empty()) {
    // The flag tells the tool's faces (true) from the target's own (false). Both are named by kind
    // and index and not by position, which lets the same edge be found again after the shape
    // changes.
    const geometriekern::Source side{true, {geometriekern::SurfaceKind::Edge, 0, 0}};
    const geometriekern::Source top{false, {geometriekern::SurfaceKind::Top, 0, 0}};
    for (const geometriekern::Segment& edge : result.targets.front().solid.edges) {
      const auto& [a, b] = edge.key.pair;
      // The pair is accepted in either order, so the search does not depend on which face is named
      // first.
      if ((a == side && b == top) || (a == top && b == side)) return edge.key;
    }
  }
  return fail("Obere Schnittkante fehlt.");
}

grundlage::Result<wohnhaus::SampleHouse> prepare_sample_house_with_details() {
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  // The result is looked at for its error alone. The exceptions are built after this step from the
  // same sample, and the model they return replaces the sample's.
  auto typed = typen::probe::make_sample_wall_type(sample->working, sample->model);
  if (!typed) return std::unexpected(typed.error());
  auto excepted = typen::probe::build_exception_change(sample->working, sample->model);
  if (!excepted) return std::unexpected(excepted.error());
  sample->model = std::move(*excepted);
  return sample;
}

// Exports one state of the link and returns its record. `label` is the stem of the file names, so
// each call within a run folder needs its own; a repeated label fails because the exporter must
// not replace a file.
grundlage::Result<json::Object> write_link_step_outputs(const app::Document& editor,
                                                        const fs::path& run_folder, const std::string& label,
                                                        const std::string& link_key) {
  auto link = stored_link(editor.model, link_key);
  if (!link) return std::unexpected(link.error());
  auto result = evaluate_body_link(*link, editor.model);
  if (!result) return std::unexpected(result.error());
  // The three data formats are written for target 0 at that target's middle height. Without a
  // target, or with an empty solid, there is no height and the step fails.
  const std::optional<double> cut =
      result->targets.empty() ? std::nullopt : result_mid_height(result->targets.front().solid);
  if (!cut) return fail("Erste Decke fehlt.");
  for (const char* extension : {"json", "obj", "csv"}) {
    auto text = export_link_result(*link, *result, 0, *cut, extension);
    if (!text) return std::unexpected(text.error());
    const std::string path = (run_folder / (label + "." + extension)).string();
    TRY(write_export_file(path, *text));
    // The second write to the same path has to fail. Its success would mean that an export can
    // overwrite an existing file.
    TRY(require(!write_export_file(path, "Zweite Ausgabe"), "Vorhandene Datei ersetzt."));
  }
  // Exported from the whole document and not from the link result, so the file shows what the
  // stored model yields with the link in it.
  auto ifc = ifc::export_ifc4_step(editor.items, editor.model, editor.model.meta);
  if (!ifc) return std::unexpected(ifc.error());
  TRY(umformen::write_test_bytes_file(run_folder, label + ".ifc", *ifc));

  auto tool = place_link_tool(*link, editor.model);
  if (!tool) return std::unexpected(tool.error());
  auto properties = geometriekern::profil::compute_profile_properties(tool->profile);
  if (!properties) return fail(profil::skizze::describe_profile_error(properties.error()));
  // The section below needs the direction of the extrusion, so a tool with another kind of motion
  // ends the step.
  const auto* extrusion = std::get_if<geometriekern::Extrude>(&tool->motion);
  if (!extrusion) return fail("Schacht ist keine Extrusion.");
  const geometriekern::Point centre = properties->center;

  json::Array cuts;
  bool closed = true;
  double volume = 0;
  // The files count from 1 and the results from 0: for "Eingesetzt" the first target goes to
  // "Eingesetzt-1.svg".
  for (std::size_t n = 0; n < result->targets.size(); ++n) {
    const TargetResult& target = result->targets[n];
    const std::optional<double> z = result_mid_height(target.solid);
    if (!z) return fail("Leeres Ziel.");
    auto svg = export_link_result(*link, *result, n, *z, "svg");
    if (!svg) return std::unexpected(svg.error());
    TRY(write_export_file((run_folder / (label + "-" + std::to_string(n + 1) + ".svg")).string(), *svg));
    // Cut from the profile's centre and the x and y parts of the extrusion offset, not from z. The
    // height z is for the drawing above and the record.
    auto section = geometriekern::verschneiden::compute_section_at(
        target.solid, centre.x, centre.y, extrusion->offset.x, extrusion->offset.y);
    if (!section) return fail(describe_link_geometry_error(section.error()));
    cuts.push_back(json::Object{{"geschossebene", static_cast<std::uint64_t>(target.storey_index)},
                                {"schnitt", section_value(*section)},
                                {"z_m", *z},
                                {"ziel", target.target}});
    // One open solid makes the flag false for the whole step. It is recorded and does not stop the
    // run.
    closed = closed && geometriekern::verschneiden::is_closed(target.solid);
    volume += target.volume_after;
  }
  return json::Object{{"geschlossene_koerper", closed},
                      {"name", label},
                      {"profilpunkt", point_value(centre.x, centre.y)},
                      {"schnitte", std::move(cuts)},
                      {"versatz", point_value(extrusion->offset.x, extrusion->offset.y)},
                      {"volumen_m3", volume}};
}

// Plays the whole sequence on one editor state. Each step starts from what the step before left
// behind, so reordering them changes what the snapshots and revision numbers mean.
grundlage::Result<json::Object> run_shaft_steps(const fs::path& run_folder, bool model_flag) {
  using umformen::save_and_verify_revision;
  const std::string path = (run_folder / "Schacht.oplan").string();
  // The editor starts as the program starts it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& s = *started;
  auto sample = prepare_sample_house_with_details();
  if (!sample) return std::unexpected(sample.error());
  app::install_project(s, std::move(sample->working), std::move(sample->model), "Wohnhaus mit Anbau");
  // A project opened by the user always has an identifier; the saves below need one too.
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "schacht-probe";
  TRY(save_and_verify_revision(s, path, 1));
  // Taken after the identifier is set and the first revision saved, so neither can count as a
  // difference when the document is compared with this state later.
  const Snapshot start = snapshot(s.document);

  auto opened = open_link_editor(s, std::nullopt, true);
  if (!opened) return std::unexpected(opened.error());
  // A reference into `opened`, which therefore has to live as long as the editor is used.
  LinkEditorState& e = *opened;
  e.order_stage = true;
  const auto clock = std::chrono::steady_clock::now();
  // Both branches end in a pending order and meet the same checks from there on. The model branch
  // hands the session's local model over and stores the service that comes back with the answer.
  if (model_flag) {
    e.task = kLinkSampleFreeOrder;
    auto answer =
        run_link_offset_order(s.session.local_model, e.task, e.link.offset, grundlage::new_cancel_flag());
    if (!answer) return std::unexpected(answer.error());
    s.session.local_model = answer->service;
    TRY(accept_order_offset(e, answer->order));
  } else {
    e.task = kLinkSampleOrder;
    TRY(run_typed_order(e));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clock).count();
  TRY(require(e.pending_order.has_value(), "Angebot fehlt."));
  // Copied now, so the record at the end does not depend on what the editor still holds by then.
  const profil::Order order = *e.pending_order;

  profil::Link manual = e.link;
  // The position the order has to lead to, entered directly. Both links are evaluated and their
  // results compared exactly, without a tolerance, so the ordered path must arrive at the same
  // numbers as the manual one.
  manual.offset = {0.24, -0.08, 0};
  auto by_hand = evaluate_body_link(manual, e.model);
  if (!by_hand) return std::unexpected(by_hand.error());
  auto current = current_editor_link(e);
  if (!current) return std::unexpected(current.error());
  auto by_order = evaluate_body_link(*current, e.model);
  if (!by_order) return std::unexpected(by_order.error());
  TRY(require(*by_hand == *by_order, "Abweichung zur manuellen Lage."));

  // With the previous view switched on, the editor's link must still show offset 0, 0, 0 although
  // an order is pending. The switch goes back before the order is taken over.
  e.show_previous = true;
  auto previous = current_editor_link(e);
  if (!previous) return std::unexpected(previous.error());
  TRY(require(previous->offset == std::array<double, 3>{0, 0, 0}, "Vorheransicht falsch."));
  e.show_previous = false;
  TRY(take_order_into_link(e));

  e.offset_texts[0] = "320";
  auto corrected = build_link_from_inputs(e.link, e.offset_texts);
  if (!corrected) return std::unexpected(corrected.error());
  auto corrected_result = evaluate_body_link(*corrected, e.model);
  if (!corrected_result) return std::unexpected(corrected_result.error());
  auto edge = find_upper_cut_edge(*corrected_result);
  if (!edge) return std::unexpected(edge.error());
  // The edge is found on the corrected result, not on the ordered one, and its key is kept as
  // `remembered` for the comparison after the widening.
  TRY(remember_link_edge(e, *edge));
  const geometriekern::EdgeKey remembered = *edge;

  // Proposing must not touch the document; only the adoption further down may.
  TRY(propose_link_change(e, s, false));
  TRY(require(equals(s.document, start), "Entwurf verändert das Modell."));

  json::Array refused;
  // Changes an input after the proposal was made. The approval belongs to the inputs it was shown
  // for, so adopting now has to be refused and the document must still equal the start.
  e.offset_texts[0] = "340";
  auto stale = refusal(adopt_link_approval(e, s));
  TRY(require(stale.has_value(), "Freigabe trotz Korrektur."));
  refused.emplace_back(*stale);
  TRY(require(equals(s.document, start), "Geänderte Freigabe wurde gespeichert."));

  e.offset_texts[0] = "320";
  // Proposes again with the restored text instead of relying on the earlier approval.
  TRY(propose_link_change(e, s, false));
  // The key under which the link is looked up in the steps after the adoption.
  const std::string key = e.key;
  TRY(adopt_link_approval(e, s));
  TRY(save_and_verify_revision(s, path, 2));
  {
    std::error_code ec;
    // Keeps the state of revision 2 under its own name, because the later saves go on writing to
    // `path`.
    fs::copy_file(path, run_folder / "Durchbruch.oplan", fs::copy_options::overwrite_existing, ec);
    if (ec) return fail(grundlage::system_error_text(ec, "Die Datei lässt sich nicht kopieren."));
  }

  const Snapshot adopted = snapshot(s.document);
  json::Array steps;
  auto inserted = write_link_step_outputs(s.document, run_folder, "Eingesetzt", key);
  if (!inserted) return std::unexpected(inserted.error());
  steps.emplace_back(std::move(*inserted));
  // The link is stored beside its sources and does not replace them: the items are unchanged and
  // the three solids and three sketches are still there.
  TRY(require(gebaeude::same_items(s.document.items, start.items) && s.document.model.solids.size() == 3 &&
                  s.document.model.sketches.size() == 3,
              "Ausgangskörper fehlen."));

  // False undoes and true redoes. The undo must bring back the start in items and model, the redo
  // the adopted model. Both states are saved, as revisions 3 and 4.
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(equals(s.document, start), "Rücknahme unvollständig."));
  TRY(save_and_verify_revision(s, path, 3));
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(gebaeude::models_equal(s.document.model, adopted.model), "Wiederholen verändert Geometrie."));
  TRY(save_and_verify_revision(s, path, 4));

  // A second editor on the stored link with a proposal left open. The sketch changes underneath it
  // next, which is what makes its approval outdated.
  auto waiting = open_link_editor(s, key, false);
  if (!waiting) return std::unexpected(waiting.error());
  waiting->offset_texts[1] = "155";
  TRY(propose_link_change(*waiting, s, false));

  auto link = stored_link(s.document.model, key);
  if (!link) return std::unexpected(link.error());
  std::string sketch_key;
  auto before_widening = tool_drawing(s.document.model, *link, sketch_key);
  if (!before_widening) return std::unexpected(before_widening.error());
  // A copy, since the unwidened drawing is needed again for the attempt to move the shaft outside.
  profil::Drawing widened = *before_widening;
  widened.shape = widen_profile(widened.shape);
  auto widening = profil::bearbeitung::check_profile_change(s, sketch_key, widened);
  if (!widening) return std::unexpected(widening.error());
  // Two storeys and the tracked edge are affected, so fewer than four consequences would mean that
  // the check overlooked a dependent. The change is applied only after this.
  TRY(require(widening->consequences.size() >= 4,
              "Folgen in beiden Geschossen und an der Bezugskante erwartet."));
  TRY(profil::bearbeitung::apply_profile_change(*widening, s));

  auto outdated = refusal(adopt_link_approval(*waiting, s));
  TRY(require(outdated.has_value(), "Veraltete Freigabe angenommen."));
  refused.emplace_back(*outdated);
  TRY(save_and_verify_revision(s, path, 5));
  auto wider = write_link_step_outputs(s.document, run_folder, "Verbreitert", key);
  if (!wider) return std::unexpected(wider.error());
  steps.emplace_back(std::move(*wider));

  const Snapshot widened_state = snapshot(s.document);
  auto kept = evaluate_stored(s.document.model, key);
  if (!kept) return std::unexpected(kept.error());
  TRY(require(kept->tracked.has_value(), "Bezug verloren."));
  // Refers into `kept`, which must stay alive and unchanged until the record is built at the end.
  const geometriekern::Segment& tracked = *kept->tracked;
  const double length = geometriekern::norm(tracked.end - tracked.start);
  // The length must be 1.2 m · 1.25 = 1.5 m to within 1e-8, while piece and face pair equal those
  // remembered before the widening. Together this shows the same edge at a new length and not a
  // different edge of fitting length.
  TRY(require(std::abs(length - 1.5) <= 1e-8 && tracked.key.piece == remembered.piece &&
                  tracked.key.pair == remembered.pair,
              "Bezugskante blieb nicht erhalten."));

  profil::Drawing outside = *before_widening;
  // Starts from the drawing before the widening. The change is only checked and never applied, so
  // the state in `widened_state` still holds for the release below.
  outside.shape = shift_profile(outside.shape);
  auto moved_out = refusal(profil::bearbeitung::check_profile_change(s, sketch_key, outside));
  TRY(require(moved_out.has_value(), "Außenliegendes Werkzeug bestätigt."));
  refused.emplace_back(*moved_out);

  auto releasing = open_link_editor(s, key, false);
  if (!releasing) return std::unexpected(releasing.error());
  // True asks for the release of the link instead of a new position.
  TRY(adopt(*releasing, s, true));
  // Releasing removes the link alone: sketches and solids must equal the state after the widening,
  // and the widened shape stays.
  TRY(require(s.document.model.cuts.empty() && s.document.model.sketches == widened_state.model.sketches &&
                  s.document.model.solids == widened_state.model.solids,
              "Lösen verändert die Quellen."));
  TRY(save_and_verify_revision(s, path, 6));
  auto released_ifc = ifc::export_ifc4_step(s.document.items, s.document.model, s.document.model.meta);
  if (!released_ifc) return std::unexpected(released_ifc.error());
  TRY(umformen::write_test_bytes_file(run_folder, "Geloest.ifc", *released_ifc));

  // Undoing the release brings the link back, so revision 7, which is read back next, contains it
  // again.
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(gebaeude::models_equal(s.document.model, widened_state.model), "Rücknahme nach Lösen."));
  TRY(save_and_verify_revision(s, path, 7));

  auto reread = modellkern::speicher::load_project_file(path);
  if (!reread) return std::unexpected(reread.error());
  auto reread_result = evaluate_stored(reread->model, key);
  if (!reread_result) return std::unexpected(reread_result.error());
  // Exact comparison with the result from before saving. A number that loses digits on its way
  // through the file would show up here.
  TRY(require(*reread_result == *kept, "Ergebnis beim Lesen verändert."));

  // The window check runs on an editor started as the program starts it, holding the project read back.
  const std::unique_ptr<app::EditorState> viewer = studio::new_editor_state(nullptr);
  // Moves items and model out of `reread`. The comparison above needed them and had to come first;
  // afterwards only the revision number is read from it.
  app::install_project(*viewer, std::move(reread->items), std::move(reread->model), "Wohnhaus mit Anbau");
  auto window = raumansicht::check_view_cuts(*viewer);
  if (!window) return std::unexpected(window.error());

  // `link` dates from before the widening, so "korrigiert_m" is the adopted first offset.
  // "sekunden" covers just the order itself, not the evaluations after it.
  return json::Object{
      {"abgewiesen", std::move(refused)},
      {"auftrag", json::to_value(order)},
      {"bezug",
       json::Object{{"end", json::to_value(tracked.end)},
                    {"key", json::to_value(tracked.key)},
                    {"start", json::to_value(tracked.start)}}},
      {"direkt_gleich", true},
      {"fenster3d", std::move(*window)},
      {"folgen", json::to_value(widening->consequences)},
      {"kennung", key},
      {"korrigiert_m", link->offset[0]},
      {"querschnitt", sketch_key},
      {"revisionen", reread->revision.number},
      {"schritte", std::move(steps)},
      {"sekunden", seconds},
      {"werkzeug", link->tool},
  };
}

grundlage::Result<void> run_shaft_check(const fs::path& test_folder,
                                        const std::vector<std::string>& arguments) {
  // Looks for the whole argument, so a longer argument that merely contains the flag does not
  // select the model run.
  const bool model_flag = std::ranges::find(arguments, "--schacht-ki-test") != arguments.end();
  auto run = lauf::measuring_folder(test_folder, model_flag ? "Lokal" : "Schacht", "Kein Messordner.");
  if (!run) return std::unexpected(run.error());
  auto record = run_shaft_steps(*run, model_flag);
  if (!record) {
    // The files written up to the failure stay in the folder beside the sentence. If the sentence
    // cannot be written, that write error is returned in place of the original one.
    TRY(umformen::write_test_bytes_file(*run, "Fehler.txt", record.error().text));
    return std::unexpected(record.error());
  }
  return umformen::write_test_bytes_file(
      *run, "Schritte.json", json::write_pretty(json::Value(std::move(*record))));
}

}  // namespace ortval::profilbau::schacht

/*
 * Plays a chain of edits on the sample house and checks what the comparison of wall states reports
 * after them. The steps share the document in the editor state: a helper edits it, fresh_view
 * computes rows from it, and the rows are written as a report, confirmed or compared. A view is a
 * snapshot, so the run computes a new one after a change. The steps build on one another and
 * cannot be reordered; the first failure is returned through Result and ends the run.
 */
#include "ortval-plan/src/programm/folgen/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/costs.hpp"
#include "ortval-plan/src/modell/folgen/berechnung/fenster.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/bericht.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::folgen {
namespace {

using grundlage::fail;
using grundlage::Result;
namespace fs = std::filesystem;

// Ids from the sample house. The run depends on both: building the project fails without wall 122,
// and run_consequences_test stops without figures for window 125.
constexpr std::uint32_t window_id = 125, wall_id = 122;
constexpr const char* move_order = "Fenster 125 um 125 mm in Richtung B verschieben.";
// A fixed reply, parsed like an answer from the agent. Lengths are in metres: dy 0.125 is the 125
// mm of the order text, and move_window_by_tool must use the same shift.
constexpr const char* move_answer = R"({"ops":[{"op":"move","id":125,"dx":0,"dy":0.125}]})";

Result<ConsequencesView> fresh_view(const app::Document& s) {
  auto rows = compute_wall_consequences(s.items, s.model, {});
  if (!rows) return std::unexpected(rows.error());
  ConsequencesView v;
  v.rows = std::move(*rows);
  return v;
}

Result<void> check(bool condition, const std::string& message) {
  if (!condition) return fail(message);
  return {};
}

// A view without rows passes as well; build_consequences_test_project has by then made sure that
// wall 122 has a row.
bool none_calculated(const ConsequencesView& v) {
  return std::none_of(v.rows.begin(), v.rows.end(), [](const auto& r) { return r.calculated; });
}

// Two views count as equal when their report records give the same JSON text; a difference that
// the record leaves out does not show here.
std::string view_fingerprint(const ConsequencesView& v) {
  return grundlage::hashing::sha256_hex(
      grundlage::json::write(grundlage::json::to_value(consequence_report_record(v))));
}

// Drops the value of a successful confirmation and keeps the error. The key goes through
// unchanged; the run passes one once, the identity of wall 122.
Result<void> confirm_all(app::EditorState& s, const ConsequencesView& v,
                         const std::optional<std::string>& key = {}) {
  auto n = confirm_wall_states(s, v, key);
  if (!n) return std::unexpected(n.error());
  return {};
}

}  // namespace

// Needs identities for the ids beforehand, because the assignment goes by element reference and
// not by item number. An error midway leaves the nodes added so far in the model, so call it on a
// copy that can be dropped, as build_consequences_test_project does.
Result<void> add_neighbour_plot(projekt::Book& model, const std::vector<std::uint32_t>& ids) {
  auto plot = gliederung::add_structure_node(model.structure, std::nullopt, "Nebengrundstück");
  if (!plot) return std::unexpected(plot.error());
  auto house = gliederung::add_structure_node(model.structure, *plot, "Gartenhaus");
  if (!house) return std::unexpected(house.error());
  for (std::uint32_t id : ids)
    TRY(gliederung::assign_to_structure_node(
        model.structure, identitaet::item_element_ref(model.identities, id), *house));
  return {};
}

// Works on local items and a local model until install_project, so an error before that leaves the
// editor state untouched. Prices come last, since their keys are taken from the rows computed for
// the installed document.
Result<void> build_consequences_test_project(app::EditorState& state, bool garden_house) {
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  projekt::Book model = std::move(sample->model);
  gebaeude::Items items = std::move(sample->working);
  if (garden_house) {
    // Copied before the two items are added, because update_identity_tokens takes the old and the
    // new state. The wall runs from x 22 to 28, which is 6 m; the door from 23 to 24 lies within
    // it and names 9111 as its wall.
    const gebaeude::Items old_items = items;
    const projekt::Book old_model = model;
    gebaeude::Item wall{{22, 4}, {28, 4}, 0.32, 2.6, 0, 9111, 0, gebaeude::Kind::wall, false};
    gebaeude::Item door{{23, 4}, {24, 4}, 0.32, 2.1, 0, 9112, 9111, gebaeude::Kind::door, false};
    items.push_back(wall);
    items.push_back(door);
    app::update_identity_tokens(old_items, old_model, items, model);
    TRY(add_neighbour_plot(model, {9111, 9112}));
  }
  // Comes after the garden house so that the sheets are built from the complete structure.
  model.sheets = blatt::build_sample_plan_book(model);
  app::install_project(state, std::move(items), std::move(model), "Wohnhaus mit Anbau");
  if (std::any_of(state.document.items.begin(), state.document.items.end(), [](const auto& it) {
        return it.id == window_id;
      }))
    state.project_view.selection.item = window_id;
  auto view = fresh_view(state.document);
  if (!view) return std::unexpected(view.error());
  const auto row = std::find_if(view->rows.begin(), view->rows.end(), [](const auto& r) {
    return consequence_state(r).shape.wall.id == wall_id;
  });
  if (row == view->rows.end()) return fail("Wand 122 fehlt.");
  projekt::Book priced = state.document.model;
  // The opening flag is tested before the label: openings get 750, other positions labelled
  // Mauerwerk 285, the rest 125. The rates go into a copy, and the document receives them in one
  // commit.
  for (const auto& p : consequence_state(*row).prices)
    set_test_rate(priced.costs.rates, p.key, p.opening ? 750 : p.label == "Mauerwerk" ? 285 : 125);
  return app::commit_model_change(state, state.document.items, std::move(priced), false);
}

// Replaces the whole entry, so an existing rate loses its other details along with its amount.
void set_test_rate(std::map<std::string, raeume::kosten::Rate>& rates, const std::string& key, double unit) {
  rates[key] = raeume::kosten::Rate{unit, "EUR", "2026-12-12", "Interne Rechenprobe", 2.5};
}

std::optional<raeume::kosten::Position> find_masonry_position(const State& state) {
  for (const auto& p : state.prices)
    if (p.label == "Mauerwerk") return p;
  return std::nullopt;
}

// Empty in two cases: the token has no entry, or its entry holds nothing. The state is returned as
// a copy and does not depend on the results afterwards.
std::optional<State> confirmed_state_for(const analyse::folgen::Results& results, const std::string& token) {
  auto it = results.find(token);
  if (it == results.end() || !it->second) return std::nullopt;
  return it->second->data;
}

std::size_t count_open_consequences(const ConsequencesView& view) {
  return std::size_t(std::count_if(
      view.rows.begin(), view.rows.end(), [](const auto& r) { return consequence_differs(r); }));
}

Result<void> propose_window_move(app::EditorState& state, bool accept) {
  auto reply = agent::parse_ops_reply(move_answer);
  if (!reply) return std::unexpected(reply.error());
  const auto* ops = std::get_if<std::vector<agent::Op>>(&*reply);
  if (!ops) return fail("Vorschlag abgewiesen.");
  // The moved geometry is computed into separate items; the document keeps its own until
  // finish_proposal_review decides by `accept`.
  auto items = umformen::update_dependent_geometry(
      state.document.items, agent::edit_ops(*ops), state.view.keep_wall_joints);
  if (!items) return std::unexpected(items.error());
  app::PlanProposal proposal;
  proposal.order_text = move_order;
  proposal.items = std::move(*items);
  proposal.original_commands = move_answer;
  proposal.focus = window_id;
  state.project_view.open_proposal = std::move(proposal);
  studio::finish_proposal_review(state, accept);
  // Confirms just that no proposal stays open, after a rejection as after an acceptance. Whether
  // the document changed is left for the caller to check.
  return check(!state.project_view.open_proposal, "Vorschlag abgewiesen.");
}

Result<void> move_window_by_tool(app::EditorState& state) {
  // The inspector's edit path, as a direct edit in the editor takes it.
  const gebaeude::Items before = state.document.items;
  // An edit reported as done that leaves the items as they were counts as a failure too.
  if (!app::apply_plan_ops(state, {kern::MoveOp{window_id, 0, 0.125}}) || state.document.items == before)
    return fail("Das Fenster konnte nicht verschoben werden.");
  return {};
}

namespace {
// Alters a copy and hands it in as a SetOp, so the edit goes through apply_plan_ops like the one
// in move_window_by_tool. The iterator points into the copy `before`, which the edit does not
// touch.
Result<void> change_item(app::EditorState& state, std::uint32_t id, void (*change)(gebaeude::Item&)) {
  const gebaeude::Items before = state.document.items;
  auto it = std::find_if(before.begin(), before.end(), [&](const auto& x) { return x.id == id; });
  if (it == before.end()) return fail("Wand oder Fenster fehlt.");
  gebaeude::Item changed = *it;
  change(changed);
  if (!app::apply_plan_ops(state, {kern::SetOp{changed}}) || state.document.items == before)
    return fail("Maßänderung gescheitert.");
  return {};
}
}  // namespace

// End b moves by 0.2 m while end a stays, so the window grows instead of shifting.
Result<void> widen_test_window(app::EditorState& state) {
  return change_item(state, window_id, [](gebaeude::Item& it) { it.b.y += 0.2; });
}

// Sets a fixed thickness, so a second call in a row would find nothing to change and be reported
// as failed.
Result<void> thicken_test_wall(app::EditorState& state) {
  return change_item(state, wall_id, [](gebaeude::Item& it) { it.thick = 0.36; });
}

Result<void> write_step_report(const fs::path& run, const std::string& name, const ConsequencesView& view) {
  auto files = build_consequence_report(view);
  if (!files) return std::unexpected(files.error());
  std::vector<studio::paket::PackageFile> package;
  for (auto& f : *files) package.push_back({f.name, std::move(f.text)});
  auto published = studio::paket::publish_file_package(run.string(), name, package);
  if (!published) return std::unexpected(published.error());
  return {};
}

// Keeps two outcomes apart: an error when saving or opening did not work, and false when the
// reopened state differs, which becomes the message with the revision.
Result<void> save_and_reopen_check(app::EditorState& state, const std::string& path, std::uint64_t revision) {
  auto same = dateien::copy_reopens_as_saved(state, app::WindowCalls{}, path, revision);
  if (!same) return std::unexpected(same.error());
  return check(*same, "Stand " + std::to_string(revision) + " weicht nach dem Öffnen ab.");
}

Result<void> run_consequences_test(const fs::path& test_folder) {
  // An error value of zero means that no numbered folder was free; other values are system errors
  // with a text of their own.
  auto run = pruefordner::claim_run_folder(test_folder, pruefordner::numbered_only("0.9.9"), 999);
  if (!run) return fail(run.error() ? grundlage::folder_error_text(run.error()) : "Kein freier Prüfordner.");

  // A fresh editor on a UI context of its own, as the editor starts; no window is opened.
  plattform::gui::HeadlessGui gui(1440, 900);
  // The context is declared before the state, so it is destroyed after it.
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  TRY(build_consequences_test_project(*s, true));
  const std::string plan = (*run / "Wandvergleich.oplan").string();

  auto base = fresh_view(s->document);
  if (!base) return std::unexpected(base.error());
  TRY(write_step_report(*run, "Ausgang", *base));
  TRY(confirm_all(*s, *base));
  TRY(save_and_reopen_check(*s, plan, 1));
  TRY(check(gebaeude::wall_figures(s->document.items, window_id).has_value(), "Fenster fehlt."));
  // Recorded before the first move, as the reference for the check after move_window_by_tool.
  const WindowContext window_context = record_window_context(s->document.items, s->document.model, window_id);

  auto v = fresh_view(s->document);
  if (!v) return std::unexpected(v.error());
  TRY(check(count_open_consequences(*v) == 0 && none_calculated(*v), "Erster Vergleich verworfen."));

  TRY(propose_window_move(*s, false));
  v = fresh_view(s->document);
  if (!v) return std::unexpected(v.error());
  TRY(check(count_open_consequences(*v) == 0, "Ablehnung veränderte das Projekt."));

  // View a is kept beyond the undo below, to be compared with view b once the tool has made the
  // same shift. The undo leads back to the confirmed state, hence zero open rows.
  TRY(propose_window_move(*s, true));
  auto a = fresh_view(s->document);
  if (!a) return std::unexpected(a.error());
  TRY(write_step_report(*run, "Vorschlag", *a));
  journal::undo_redo_command(*s, app::WindowCalls{}, false);
  v = fresh_view(s->document);
  if (!v) return std::unexpected(v.error());
  TRY(check(count_open_consequences(*v) == 0, "Rücknahme unvollständig."));

  TRY(move_window_by_tool(*s));
  auto b = fresh_view(s->document);
  if (!b) return std::unexpected(b.error());
  TRY(check(view_fingerprint(*a) == view_fingerprint(*b) &&
                !window_context_changed(window_context, s->document.items, s->document.model),
            "Gleichwertigkeit oder Detailbezug prüfen."));
  TRY(write_step_report(*run, "Verschoben", *b));
  TRY(save_and_reopen_check(*s, plan, 2));

  TRY(widen_test_window(*s));
  // View b predates the widening, so confirming it must be refused. The move was saved but not
  // confirmed, so view c differs from the last confirmed state by the move and the widening
  // together.
  TRY(check(!confirm_wall_states(*s, *b, std::nullopt), "Veraltete Sicht übernommen."));
  auto c = fresh_view(s->document);
  if (!c) return std::unexpected(c.error());
  TRY(write_step_report(*run, "Breiter", *c));
  TRY(confirm_all(*s, *c, schichten::lookup_identity_i32(s->document.model, wall_id)));
  TRY(save_and_reopen_check(*s, plan, 3));

  TRY(thicken_test_wall(*s));
  auto d = fresh_view(s->document);
  if (!d) return std::unexpected(d.error());
  TRY(write_step_report(*run, "Dicker", *d));
  TRY(confirm_all(*s, *d));
  TRY(save_and_reopen_check(*s, plan, 4));

  projekt::Book priced = s->document.model;
  // The key comes from the state of wall 122 confirmed just above, so this needs the preceding
  // confirm_all. The masonry rate goes from 285 to 302.5, and the other rates stay.
  const auto state = confirmed_state_for(priced.results, schichten::lookup_identity_i32(priced, wall_id));
  const auto masonry = state ? find_masonry_position(*state) : std::nullopt;
  TRY(check(masonry.has_value(), "Mauerwerk fehlt."));
  set_test_rate(priced.costs.rates, masonry->key, 302.5);
  TRY(app::commit_model_change(*s, s->document.items, std::move(priced), false));
  auto e = fresh_view(s->document);
  if (!e) return std::unexpected(e.error());
  TRY(write_step_report(*run, "Preise", *e));
  TRY(confirm_all(*s, *e));
  TRY(save_and_reopen_check(*s, plan, 5));

  // Takes back the confirmation of the new prices, not the prices themselves, so exactly one row
  // must show as open again; the redo closes it.
  journal::undo_redo_command(*s, app::WindowCalls{}, false);
  v = fresh_view(s->document);
  if (!v) return std::unexpected(v.error());
  TRY(check(count_open_consequences(*v) == 1, "Rücknahme der Preisprüfung fehlgeschlagen."));
  journal::undo_redo_command(*s, app::WindowCalls{}, true);
  v = fresh_view(s->document);
  if (!v) return std::unexpected(v.error());
  TRY(check(count_open_consequences(*v) == 0 && none_calculated(*v), "Restliche ungeprüfte Wandstände."));
  TRY(write_step_report(*run, "Ergebnis", *v));

  // The marker of the last run; a failure is reported in the system's own words.
  errno = 0;
  std::ofstream last(test_folder / "Letzter-Test.txt", std::ios::binary | std::ios::trunc);
  if (last) last << run->filename().string();
  // Closing before the last check makes a failed flush count as an error; EIO stands in when errno
  // was not set.
  if (last) last.close();
  if (!last) return fail(grundlage::system_error_text(errno ? errno : EIO));
  return {};
}

}  // namespace ortval::folgen

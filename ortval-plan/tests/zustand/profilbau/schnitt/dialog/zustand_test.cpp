// The link window's state: the shaft example, the offset inputs, the order stages, the proposal and its
// adoption as one journal step, the background order's answers and the requests that leave the work.
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/zustand.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
using fixtures::message;

// The literal is split after the escapes because a hex escape swallows the hex digits that follow
// it: `\x92` and `80` in one piece would be read as a single number. The escaped bytes are read as
// a minus, so this text gives {0.24, −0.08, 0}.
constexpr const char* kTyped =
    "Schacht abziehen, X 240 mm, Y \xE2\x88\x92"
    "80 mm, Z 0 mm";
// Names the same offset in prose, but in the order height, x, y: 0, 240, −80. The model answers
// used below refer to that order of numbers, so rewording this text changes what they mean.
constexpr const char* kFree =
    "Ziehe den Schacht von den gewählten Decken ab. Setze den Versatz in der Höhe auf 0 mm, waagrecht auf "
    "240 mm und in der zweiten Grundrissrichtung auf \xE2\x88\x92"
    "80 mm.";
// Shared by two refusals: a link edited since it was proposed, and a result that no longer equals
// the one computed again.
constexpr const char* kMoved =
    "Ein Körper oder eine Eingabe hat sich seit der Prüfung geändert. Erneut prüfen.";

// The project uid is set before the model is moved in, because the outside request's selection
// begins with it.
app::EditorState house_editor(std::size_t storeys = 2, std::size_t active = 0) {
  app::EditorState s;
  auto f = fixtures::house_of(storeys, active);
  f.model.meta.uid = "projekt-1";
  app::install_project(s, std::move(f.working), std::move(f.model), "Haus");
  return s;
}

// A change by another tool: one journal step that leaves the links alone.
void other_change(app::EditorState& s) {
  // Works on a copy of the items and a clone of the model, so the document changes through the
  // commit alone.
  gebaeude::Items items = s.document.items;
  items.push_back(fixtures::wall(900, {1, 1}, {2, 1}));
  ASSERT_TRUE(app::commit_model_change(s, std::move(items), gebaeude::clone_model(s.document.model), false));
}

// The example's bodies live in the window at this point; nothing has been proposed and the project
// is as before.
LinkEditorState example_editor(const app::EditorState& s) {
  auto e = open_link_editor(s, std::nullopt, true);
  EXPECT_TRUE(e) << message(e);
  return std::move(*e);
}

// The example link adopted into the model; returns its key.
std::string adopt_example(app::EditorState& s) {
  // Adoption needs a proposal first. Afterwards the link stands in the model under the key the
  // editor already carried.
  LinkEditorState e = example_editor(s);
  EXPECT_TRUE(propose_link_change(e, s, false)) << e.status;
  auto ok = adopt_link_approval(e, s);
  EXPECT_TRUE(ok) << message(ok);
  return e.key;
}

TEST(ShaftExample, StoreysHeightsAndCut) {
  struct Row {
    const char* name;
    std::optional<std::pair<std::size_t, std::size_t>> house;  // storeys, active
    std::size_t lower, upper;
    double upper_base, shaft_height;
  };
  // With no house or one storey both slabs go on storey 0 and the upper one starts at 3.11. With a
  // neighbour the upper slab gets its own storey and its base is −0.22 there. When the top storey
  // is active there is none above, so the pair moves down: active 2 gives 1 and 2.
  const Row rows[] = {
      {"no house", std::nullopt, 0, 0, 3.11, 3.33 + 1.2},
      {"one storey", std::pair<std::size_t, std::size_t>{1, 0}, 0, 0, 3.11, 3.33 + 1.2},
      {"active and the one above", std::pair<std::size_t, std::size_t>{3, 1}, 1, 2, -0.22, 2.83 + 1.2},
      {"top storey active", std::pair<std::size_t, std::size_t>{3, 2}, 1, 2, -0.22, 2.83 + 1.2},
  };
  for (const Row& r : rows) {
    projekt::Book m;
    if (r.house) m = fixtures::house_of(r.house->first, r.house->second).model;
    auto ex = make_shaft_example(m);
    ASSERT_TRUE(ex) << r.name << message(ex);
    // Position carries the role in both lists: 0 is the lower slab, 1 the upper, 2 the shaft.
    ASSERT_EQ(ex->bodies.size(), 3u);
    EXPECT_EQ(ex->sketches[0].second.floor, std::to_string(r.lower)) << r.name;
    EXPECT_EQ(ex->sketches[1].second.floor, std::to_string(r.upper)) << r.name;
    EXPECT_EQ(ex->bodies[1].second.form.base, r.upper_base) << r.name;
    EXPECT_EQ(ex->sketches[1].second.z, r.upper_base) << r.name;
    const auto& shaft = std::get<geometriekern::Extrude>(ex->bodies[2].second.form.motion);
    // The height is compared with a tolerance because it is a sum, whose last bits depend on how
    // it was added up.
    EXPECT_NEAR(shaft.height, r.shaft_height, 1e-12) << r.name;
    EXPECT_EQ(ex->sketches[2].second.title, "Schräger Schacht · Kontur");
    // Names ending in "Decke" make floor slabs.
    EXPECT_EQ(ex->bodies[0].second.purpose, profil::Purpose::floor);
    EXPECT_EQ(ex->bodies[1].second.purpose, profil::Purpose::floor);
    EXPECT_EQ(ex->bodies[2].second.purpose, profil::Purpose::custom);
    EXPECT_EQ(ex->link.tool, ex->bodies[2].first);
    EXPECT_EQ(ex->link.targets, (std::vector<std::string>{ex->bodies[0].first, ex->bodies[1].first}));
    // Every key is new and none repeats.
    std::set<std::string> keys;
    for (const auto& [k, _] : ex->sketches) keys.insert(k);
    for (const auto& [k, _] : ex->bodies) keys.insert(k);
    EXPECT_EQ(keys.size(), 6u);
    // The shaft cuts through both slabs.
    for (const auto& [k, d] : ex->sketches) m.sketches.emplace(k, d);
    for (const auto& [k, b] : ex->bodies) m.solids.emplace(k, b);
    auto result = evaluate_body_link(ex->link, m);
    ASSERT_TRUE(result) << r.name << message(result);
    for (const TargetResult& t : result->targets) {
      EXPECT_GT(t.common_volume, 0.1) << r.name;
      EXPECT_NEAR(t.volume_after, t.volume_before - t.common_volume, 1e-9) << r.name;
    }
  }
  projekt::Book flat = fixtures::house_of(2).model;
  // A clear height of 0.2 in the lower storey is too little, and the example is refused instead of
  // being built.
  flat.house->levels[0].clear = 0.2;
  EXPECT_EQ(message(make_shaft_example(flat)), "Für das Schachtbeispiel zwei benachbarte Geschosse wählen.");
  // The building bodies' key form: "K-", time, process and counter in decimal.
  const std::string key = new_object_key(flat);
  // The search starts at position 2, behind the prefix; finding nothing other than digits and
  // hyphens means the rest has the expected form.
  EXPECT_TRUE(key.starts_with("K-") && key.find_first_not_of("0123456789-", 2) == std::string::npos) << key;
}

TEST(LinkInputs, OffsetTexts) {
  profil::Link link;
  // The first value has far more digits than a whole millimetre. Reading its text back must still
  // give the identical double, or opening and storing a link would move the tool without an edit.
  link.offset = {0.123456789012345, 0.0, -0.5};
  const OffsetTexts opened{
      offset_text(link.offset[0]), offset_text(link.offset[1]), offset_text(link.offset[2])};
  EXPECT_EQ(opened[2], "-500");
  auto same = build_link_from_inputs(link, opened);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->offset, link.offset);  // untouched texts keep every bit
  struct Row {
    OffsetTexts texts;
    std::optional<Offset> offset;
    const char* text;
  };
  // Texts are in millimetres; a decimal comma and blanks around the number are allowed.
  // −1000000000 mm is still accepted as −1,000,000 m, while 1000000001 is refused. The message
  // names the axis whose text failed.
  const Row rows[] = {
      {{"240,0", "0", "-500"}, Offset{0.24, 0, -0.5}, ""},
      {{" 240 ",
        "\xE2\x88\x92"
        "80",
        "0"},
       Offset{0.24, -0.08, 0},
       ""},
      {{"1e10", "0", "0"}, std::nullopt, "X in mm angeben."},
      {{"0", "", "0"}, std::nullopt, "Y in mm angeben."},
      {{"0", "0", "1000000001"}, std::nullopt, "Z in mm angeben."},
      {{"0", "1,2,3", "0"}, std::nullopt, "Y in mm angeben."},
      {{"0", "0", "-1000000000"}, Offset{0, 0, -1'000'000}, ""},
  };
  for (const Row& r : rows) {
    auto got = build_link_from_inputs(link, r.texts);
    if (r.offset) {
      ASSERT_TRUE(got) << r.texts[0] << message(got);
      // Leaves room for rounding in the last places, since a typed value passes through the
      // conversion from millimetres to metres.
      for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(got->offset[k], (*r.offset)[k]) << r.texts[k];
    } else {
      EXPECT_EQ(message(got), r.text) << r.texts[0] << r.texts[1] << r.texts[2];
    }
  }
}

TEST(LinkEditor, OrderStagesProposalAndAdoption) {
  app::EditorState s = house_editor();
  // Baseline for two things: the project stays untouched until adoption, and the undo at the end
  // restores it.
  const projekt::Book before = gebaeude::clone_model(s.document.model);
  LinkEditorState e = example_editor(s);
  // The new bodies are put into the window's own model and also listed as added, so that they can
  // travel with the proposal.
  EXPECT_EQ(e.added.bodies.size(), 3u);
  EXPECT_EQ(e.model.solids.size(), 3u);
  EXPECT_TRUE(s.document.model.solids.empty());

  e.task = kTyped;
  ASSERT_TRUE(run_typed_order(e)) << e.status;
  ASSERT_TRUE(e.pending_order);
  EXPECT_EQ(e.pending_order->offset, (Offset{0.24, -0.08, 0}));
  // While an order is pending its offset is what the editor shows, 240 mm as 0.24 m, though the
  // input texts still hold 0. `show_previous` switches back for comparison without dropping the
  // order.
  EXPECT_EQ(current_editor_link(e)->offset, (Offset{0.24, -0.08, 0}));
  e.show_previous = true;
  EXPECT_EQ(current_editor_link(e)->offset, (Offset{0, 0, 0}));  // a pending order is no edit
  e.show_previous = false;
  EXPECT_EQ(message(propose_link_change(e, s, false)), "Zuerst den Auftrag abgleichen.");

  // An order derived before the task text or the offset changed no longer fits.
  const profil::Order order = *e.pending_order;
  e.task += " ";
  // Even a trailing blank counts as a change of the task. The refusal leaves the order pending, so
  // it can still be taken over below once the text is restored.
  EXPECT_EQ(message(take_order_into_link(e)), "Die Eingabe hat sich geändert. Auftrag erneut prüfen.");
  EXPECT_EQ(message(accept_order_offset(e, order)), "Auftrag oder Ausgangsstand geändert.");
  e.task = kTyped;
  e.offset_texts[0] = "5";
  EXPECT_EQ(message(accept_order_offset(e, order)), "Auftrag oder Ausgangsstand geändert.");
  e.offset_texts[0] = "0";

  ASSERT_TRUE(take_order_into_link(e)) << e.status;
  // Taking the order over writes its offset into the texts in millimetres, records the origin in
  // the link and uses the order up, so a second attempt has nothing to take.
  EXPECT_EQ(e.offset_texts, (OffsetTexts{"240", "-80", "0"}));
  EXPECT_EQ(e.hint, "Versatz im Entwurf. Die Werte lassen sich noch korrigieren.");
  EXPECT_TRUE(e.link.origin);
  EXPECT_EQ(message(take_order_into_link(e)), "Zuerst einen Auftrag prüfen.");

  // The correction after the order stays part of the link.
  e.offset_texts[0] = "320";
  ASSERT_TRUE(propose_link_change(e, s, false));
  ASSERT_TRUE(e.proposal && e.proposal->proposed);
  // The proposal is built from the texts as they stand: 320 mm replaces the 240 the order had set.
  EXPECT_EQ(e.proposal->proposed->offset[0], 0.32);
  EXPECT_EQ(e.proposal->forms.bodies.size(), 3u);
  EXPECT_TRUE(grundlage::json::equal(s.document.model, before));  // a proposal is no change

  // A correction after the proposal withdraws the approval; back to the proposed text it passes.
  e.offset_texts[0] = "340";
  // The approval covers 0.32 m, so 0.34 is refused. The proposal itself survives the refusal,
  // which is why restoring 320 is enough.
  EXPECT_EQ(message(adopt_link_approval(e, s)), kMoved);
  EXPECT_TRUE(grundlage::json::equal(s.document.model, before));
  e.offset_texts[0] = "320";
  ASSERT_TRUE(adopt_link_approval(e, s)) << e.status;
  EXPECT_TRUE(e.finished);
  ASSERT_EQ(s.document.model.cuts.size(), 1u);
  EXPECT_EQ(s.document.model.cuts.begin()->first, e.key);
  // Link, bodies and sketches arrive together; a link alone would refer to keys the model does not
  // have.
  EXPECT_EQ(s.document.model.solids.size(), 3u);
  EXPECT_EQ(s.document.model.sketches.size(), 3u);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_TRUE(s.project_view.status_notice->text.starts_with("Durchbruch in zwei Decken · "))
      << s.project_view.status_notice->text;
  EXPECT_TRUE(
      s.project_view.status_notice->text.ends_with(" m³ netto · Strg+Z nimmt die ganze Änderung zurück."));

  // One step: one undo takes the link, the bodies and the sketches back together.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(grundlage::json::equal(s.document.model, before));
}

TEST(LinkEditor, Refusals) {
  app::EditorState s = house_editor();
  EXPECT_EQ(message(open_link_editor(s, "K-weg", false)), "Die Verknüpfung fehlt.");

  LinkEditorState fresh = *open_link_editor(s, std::nullopt, false);
  EXPECT_EQ(fresh.link.name, "Verschneidung");
  EXPECT_EQ(fresh.offset_texts, (OffsetTexts{"0", "0", "0"}));
  EXPECT_EQ(message(remember_link_edge(fresh, {})), "Ziel auswählen.");
  EXPECT_EQ(message(adopt_link_approval(fresh, s)), "Zuerst den Stand prüfen.");
  // With neither tool nor targets the order and the outside request are refused before there is a
  // job or a request.
  EXPECT_EQ(message(start_link_order_job(fresh, s)), "Ziele und Werkzeug wählen.");
  EXPECT_EQ(message(build_outside_check_request(fresh, s)), "Ziele und Werkzeug wählen.");

  // Any change by another tool, even one away from the bodies, ends what the window may do.
  LinkEditorState e = example_editor(s);
  ASSERT_TRUE(propose_link_change(e, s, false));
  other_change(s);
  // Proposing and adopting both check the state the window was opened on, so a proposal made
  // before the change does not help.
  EXPECT_EQ(message(propose_link_change(e, s, false)), "Stand geändert. Körper erneut öffnen.");
  EXPECT_EQ(message(adopt_link_approval(e, s)), "Geänderter Stand. Freigabe zurückgenommen.");
  EXPECT_TRUE(s.document.model.cuts.empty());

  // A proposal that no longer equals the one built again now fails even though the markers agree.
  LinkEditorState late = example_editor(s);
  ASSERT_TRUE(propose_link_change(late, s, false));
  // A difference of 1e-9 in one volume is enough: the commit demands equality with the result
  // built again, not nearness.
  late.proposal->proposed_result->targets[0].volume_after += 1e-9;
  EXPECT_EQ(message(commit_link_approval(*late.proposal, s, late.proposal->proposed)), kMoved);
  EXPECT_TRUE(s.document.model.cuts.empty());
}

TEST(LinkEditor, StoreySwitchStaysChanged) {
  app::EditorState s = house_editor(2, 0);
  LinkEditorState e = example_editor(s);
  // False means that no job is still at work. A change of the model is reported separately,
  // through `model_changed`.
  EXPECT_FALSE(poll_link_dialog(e, s));
  EXPECT_FALSE(e.model_changed);
  ASSERT_TRUE(app::set_active_storey(s, app::WindowCalls{}, 1));
  // Polled while storey 1 is active, so the window notices the switch. Returning to storey 0 does
  // not clear the flag again.
  poll_link_dialog(e, s);
  ASSERT_TRUE(app::set_active_storey(s, app::WindowCalls{}, 0));
  poll_link_dialog(e, s);
  EXPECT_TRUE(e.model_changed);
  EXPECT_FALSE(link_dialog_still_valid(e, s));
}

TEST(LinkEditor, ReleaseAndRememberedEdge) {
  app::EditorState s = house_editor();
  const std::string key = adopt_example(s);
  // What undoing the release has to bring back, link included.
  const projekt::Book adopted = gebaeude::clone_model(s.document.model);

  auto e = open_link_editor(s, key, false);
  ASSERT_TRUE(e) << message(e);
  auto result = evaluate_body_link(e->link, e->model);
  ASSERT_TRUE(result);
  // An edge where the tool's first side face meets a slab's top.
  const auto top_edge_of = [&](std::size_t target) {
    // Takes the first segment whose first source is a top face and whose second comes from the
    // tool; stays empty when the target has none.
    std::optional<geometriekern::EdgeKey> found;
    for (const auto& seg : result->targets[target].solid.edges)
      if (!found && seg.key.pair[0].surface.kind == geometriekern::SurfaceKind::Top && seg.key.pair[1].tool)
        found = seg.key;
    return found;
  };
  const std::optional<geometriekern::EdgeKey> edge = top_edge_of(0);
  ASSERT_TRUE(edge);
  ASSERT_TRUE(remember_link_edge(*e, *edge)) << e->status;
  ASSERT_TRUE(e->link.reference);
  EXPECT_EQ(e->link.reference->target, e->link.targets[0]);
  // With the upper slab chosen under "Material" its own edge is remembered, not the lower one's.
  e->preview.selected_target = 1;
  const std::optional<geometriekern::EdgeKey> upper = top_edge_of(1);
  ASSERT_TRUE(upper);
  ASSERT_TRUE(remember_link_edge(*e, *upper)) << e->status;
  EXPECT_EQ(e->link.reference->target, e->link.targets[1]);

  // Opened anew from the project: the edges remembered in the other editor were not adopted and
  // are not part of it.
  LinkEditorState release = *open_link_editor(s, key, false);
  // `true` proposes taking the link away. Until adoption the editor still shows the link under its
  // name.
  ASSERT_TRUE(propose_link_change(release, s, true)) << release.status;
  EXPECT_EQ(current_editor_link(release)->name, "Durchbruch in zwei Decken");
  ASSERT_TRUE(adopt_link_approval(release, s));
  EXPECT_TRUE(s.document.model.cuts.empty());
  EXPECT_EQ(s.document.model.solids.size(), 3u);  // the sources stay
  EXPECT_EQ(s.project_view.status_notice->text,
            "Verknüpfung gelöst. Alle Ausgangskörper sind wieder einzeln sichtbar.");
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(grundlage::json::equal(s.document.model, adopted));

  // A link that was never stored has nothing to release.
  LinkEditorState none = *open_link_editor(s, std::nullopt, false);
  EXPECT_EQ(message(propose_link_change(none, s, true)), "Die Verknüpfung ist unverändert.");
}

// The job's answer is handed in by hand: what the poll keeps and what it drops.
// The window's own dictation replaces the task text; without one started here the panel's stays untouched.
TEST(LinkEditor, TheDictationItStartedEndsInTheTaskText) {
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  e.task = "Schacht abziehen";
  // Puts a running dictation into the session that this window did not start; the first call must
  // leave it for its owner.
  fixtures::TestDictation dictation{s.session};
  take_link_dictation(e, s.session);
  EXPECT_TRUE(s.session.dictation) << "not this window's";

  // The flag marks the dictation as this window's. While it runs the call changes nothing; once it
  // has ended, its text replaces the task, and the flag and the session's entry are both cleared.
  e.dictation = true;
  take_link_dictation(e, s.session);
  EXPECT_TRUE(e.dictation);
  dictation.end(std::string("X 240 mm"));
  take_link_dictation(e, s.session);
  EXPECT_FALSE(e.dictation);
  EXPECT_FALSE(s.session.dictation);
  EXPECT_EQ(e.task, "X 240 mm");
  EXPECT_EQ(e.hint, "Diktat prüfen. Die Lage bleibt noch unverändert.");

  // The flag is set but the session no longer holds a dictation, so the window stops waiting and
  // keeps the task as it was.
  e.dictation = true;  // the channel went elsewhere
  take_link_dictation(e, s.session);
  EXPECT_FALSE(e.dictation);
  EXPECT_EQ(e.status, "Diktat unterbrochen.");
  EXPECT_EQ(e.task, "X 240 mm");
}

TEST(LinkEditor, PolledAnswers) {
  app::EditorState s = house_editor();
  auto with_job = [&](grundlage::Job<LinkOrderResult> job, bool edit_task) {
    LinkEditorState e = example_editor(s);
    e.task = kTyped;
    // The job keeps the link and the task it was started with, and the poll compares them with the
    // editor. The task is therefore edited after the job is stored, not before.
    e.order_job = LinkOrderJob{std::move(job), e.link, e.task, {}};
    if (edit_task) e.task = "Schacht abziehen, X 1 mm";
    return e;
  };
  // The typed text yields a valid order without running a model; it serves as the answer of the
  // jobs below.
  auto order = read_link_order_axes(kTyped, {0, 0, 0});
  ASSERT_TRUE(order);
  using grundlage::testing::finished_job;

  grundlage::testing::Release release;
  LinkEditorState waiting = with_job(
      grundlage::testing::held_job(release, LinkOrderResult(LinkOrderOutcome{nullptr, *order})), false);
  // The job is held until `release` is called, which separates running from finished: true from
  // the poll means the window is still waiting.
  EXPECT_TRUE(poll_link_dialog(waiting, s));
  release();
  grundlage::testing::until_finished(waiting.order_job->result);
  EXPECT_FALSE(poll_link_dialog(waiting, s));
  EXPECT_FALSE(waiting.order_job);
  ASSERT_TRUE(waiting.pending_order) << waiting.status;
  EXPECT_EQ(waiting.pending_order->offset, order->offset);

  LinkEditorState edited = with_job(finished_job(LinkOrderResult(LinkOrderOutcome{nullptr, *order})), true);
  poll_link_dialog(edited, s);
  EXPECT_FALSE(edited.pending_order);
  EXPECT_EQ(edited.status, "Modell oder Auftrag geändert. Die Antwort wurde verworfen.");

  // A job that ends without an answer gets a text of its own, while a failed answer passes its
  // message through to the status.
  LinkEditorState ended = with_job(grundlage::testing::interrupted_job<LinkOrderResult>(), false);
  poll_link_dialog(ended, s);
  EXPECT_EQ(ended.status, "Der lokale Auftrag wurde unterbrochen.");

  LinkEditorState failed =
      with_job(finished_job(LinkOrderResult(grundlage::fail("Auftrag verworfen."))), false);
  poll_link_dialog(failed, s);
  EXPECT_EQ(failed.status, "Auftrag verworfen.");

  // Dropping a running order cancels it.
  grundlage::testing::Release held;
  LinkEditorState dropped =
      with_job(grundlage::testing::held_job(held, LinkOrderResult(LinkOrderOutcome{nullptr, *order})), false);
  // Fetched before the drop, which gives up the job; the flag is shared, so the cancellation can
  // still be read afterwards.
  const grundlage::CancelFlag dropped_flag = dropped.order_job->result.cancel_flag();
  drop_link_order_job(dropped);
  EXPECT_TRUE(dropped_flag->cancelled);
}

TEST(LinkEditor, LocalOrderOnTheStandIn) {
  fixtures::StandIn standin("verschneiden");
  // The answer holds places, not measures. Counted from 1, the numbers in the task are 0, 240 and
  // −80: x takes the second, 0.24 m, y the third, −0.08 m, and z the first, 0.
  standin.answer({R"({"x":2,"y":3,"z":1})"});
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  e.task = kFree;
  ASSERT_TRUE(start_link_order_job(e, s));
  // A running order blocks a second one, a proposal and an outside request, since its answer may
  // still change the offset they would start from.
  EXPECT_EQ(message(start_link_order_job(e, s)), "Einen aktuellen freien Auftrag verwenden.");
  EXPECT_EQ(message(propose_link_change(e, s, false)), "Zuerst den Auftrag abgleichen.");
  EXPECT_EQ(message(build_outside_check_request(e, s)), "Einen aktuellen freien Auftrag verwenden.");
  grundlage::testing::until_finished(e.order_job->result);
  EXPECT_FALSE(poll_link_dialog(e, s));
  ASSERT_TRUE(e.pending_order) << e.status;
  EXPECT_EQ(e.pending_order->offset, (Offset{0.24, -0.08, 0}));
  EXPECT_TRUE(e.pending_order->model);
  EXPECT_TRUE(s.session.local_model);  // kept for the next order
  ASSERT_TRUE(take_order_into_link(e));
  ASSERT_TRUE(propose_link_change(e, s, false)) << e.status;
  ASSERT_TRUE(adopt_link_approval(e, s));
  // The wording of the order is stored with the link, so the model still tells where the offset
  // came from.
  EXPECT_EQ(s.document.model.cuts.begin()->second.origin->task, kFree);
  s.session.local_model.reset();
}

TEST(LinkEditor, OutsideCheckRequest) {
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  e.task = kFree;
  auto request = build_outside_check_request(e, s);
  ASSERT_TRUE(request) << message(request);
  EXPECT_NE(request->input.find("240 mm"), std::string::npos) << request->input;
  // The selection ties the request to this project and, through the key, to this link.
  EXPECT_TRUE(request->selection.starts_with("[\"projekt-1\",")) << request->selection;
  EXPECT_NE(request->selection.find(e.key), std::string::npos);
  // A running dictation may still replace the task, so its text cannot count as final.
  e.dictation = true;
  EXPECT_EQ(message(build_outside_check_request(e, s)), "Einen aktuellen freien Auftrag verwenden.");
}

konto::AccountState ready_account() {
  konto::AccountState a;
  // The passed test names the same account key and the first model in the list. That match is what
  // lets a check start; picking the second model breaks it.
  a.accounts = {konto::AccountSummary{{"client-1", "g1"}, "Büro", true, true}};
  a.models = {{"gpt-test", "GPT Test"}, {"gpt-other", "GPT Other"}};
  a.chatgpt_chosen = true;
  a.passed_test = konto::PassedTest{{"client-1", "g1"}, "gpt-test"};
  return a;
}

TEST(LinkEditor, OutsideCheck) {
  app::EditorState s = house_editor();
  LinkEditorState e = example_editor(s);
  e.task = kFree;
  EXPECT_EQ(message(start_outside_check(e, s, konto::AccountState{})),
            "Unter KI und Konto ChatGPT wählen und den Testauftrag ausführen.");
  EXPECT_FALSE(outside_check_open(e));

  const konto::AccountState account = ready_account();
  ASSERT_TRUE(start_outside_check(e, s, account));
  EXPECT_TRUE(outside_check_open(e));
  EXPECT_EQ(message(start_link_order_job(e, s)), "Einen aktuellen freien Auftrag verwenden.");
  EXPECT_EQ(message(propose_link_change(e, s, false)), "Zuerst den Auftrag abgleichen.");
  EXPECT_FALSE(link_editor_untouched(e));

  // One character more in the order withdraws the approval; so does another model.
  e.task += ".";
  poll_link_dialog(e, s, &account);
  EXPECT_FALSE(outside_check_open(e));
  EXPECT_EQ(e.status, "Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.");
  e.task = kFree;
  ASSERT_TRUE(start_outside_check(e, s, account));
  konto::AccountState other = account;
  other.selected_model = 1;
  poll_link_dialog(e, s, &other);
  EXPECT_FALSE(outside_check_open(e));

  // The answer of a sent request becomes the pending order, named after its route.
  ASSERT_TRUE(start_outside_check(e, s, account));
  grundlage::testing::Release answer;
  // The job is put in by hand in place of a real request, so the answer arrives when the test lets
  // it.
  e.outside.job =
      grundlage::testing::held_job(answer, konto::ReleaseResult(std::string(R"({"x":2,"y":3,"z":1})")));
  EXPECT_TRUE(poll_link_dialog(e, s, &account));  // still at work
  answer();
  grundlage::testing::until_finished(e.outside.job);
  EXPECT_FALSE(poll_link_dialog(e, s, &account));
  EXPECT_FALSE(outside_check_open(e));
  ASSERT_TRUE(e.pending_order) << e.status;
  // The places 2, 3, 1 are read just as in a local order and give the same offset.
  EXPECT_EQ(e.pending_order->offset, (Offset{0.24, -0.08, 0}));
  EXPECT_EQ(e.pending_order->model, "ChatGPT · gpt-test");
}

TEST(LinkPage, ChangeRequests) {
  app::EditorState s = house_editor();
  const std::string key = adopt_example(s);
  LinkEditorState e = *open_link_editor(s, std::nullopt, false);
  // Untouched: at once.
  request_link_page_change(e, s, {LinkPageChange::Kind::open_link, key});
  EXPECT_EQ(e.key, key);
  EXPECT_FALSE(e.pending_action);
  // A typed blank task in the order stage holds nothing back; one typed character does.
  e.order_stage = true;
  e.task = "  ";
  EXPECT_TRUE(link_editor_untouched(e));
  // This one digit gives the editor work to lose, so the new link has to wait for confirmation and
  // the open key stays.
  e.offset_texts[1] = "1";
  request_link_page_change(e, s, {LinkPageChange::Kind::new_link, {}});
  ASSERT_TRUE(e.pending_action);
  EXPECT_EQ(e.key, key);
  // A failed open keeps the editor and says why.
  perform_link_page_change(e, s, {LinkPageChange::Kind::open_link, "K-weg"});
  EXPECT_EQ(e.key, key);
  // Performing a change skips the question a request would raise and clears the pending one, even
  // though this open failed.
  EXPECT_FALSE(e.pending_action);
  EXPECT_EQ(e.status, "Die Verknüpfung fehlt.");
  perform_link_page_change(e, s, {LinkPageChange::Kind::shaft_example, {}});
  EXPECT_EQ(e.added.bodies.size(), 3u);
  EXPECT_FALSE(link_editor_untouched(e));  // the example's bodies are work to keep
  perform_link_page_change(e, s, {LinkPageChange::Kind::new_body, {}});
  // New bodies are made in another window: this one finishes and leaves the wish to open that one
  // behind.
  EXPECT_TRUE(e.finished && e.open_bodies_window);
}

}  // namespace

// The 3D pane's bookkeeping without a window: which edits make the scene stale, when the picture counts as
// current, and what a full build gives with and without a GPU.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/jobs.hpp"

#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raumansicht;

// The pane builds on detached threads: the test process ends only after them, as the program does.
struct SceneThreads : ::testing::Environment {
  // GoogleTest runs this once, after the last test, so a single wait covers the builds of the
  // whole run. A build still going after 30 seconds turns the run red instead of letting it hang.
  void TearDown() override { EXPECT_TRUE(wait_for_scene_jobs(std::chrono::seconds(30))); }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// only so that its initialiser registers the environment before main runs the tests.
[[maybe_unused]] ::testing::Environment* const scene_threads =
    ::testing::AddGlobalTestEnvironment(new SceneThreads);

// Stand-in scene jobs on the runner. `answered` gives a job finished with `value`, as the frame's runner
// leaves it for the pane's poll; `idle` one that never answers until its handle is dropped; `silent` one that
// ends without an answer.
template <class T>
grundlage::Job<T> answered(T value) {
  // The closure is not mutable, so it returns a copy of the captured value: T has to be copyable
  // as well as movable.
  auto job = grundlage::job_runner().start("Test-3D", [value = std::move(value)] { return value; });
  EXPECT_TRUE(job);
  // Waiting here takes timing out of the tests: the pane's next poll finds the answer instead of
  // perhaps a running job.
  grundlage::testing::until_finished(*job);
  return std::move(*job);
}
template <class T>
grundlage::Job<T> idle() {
  // The flag is read about once a millisecond, so the job ends shortly after it is cancelled
  // without keeping a core busy meanwhile.
  auto job = grundlage::job_runner().start("Test-3D", [](const grundlage::CancelFlag& cancel) {
    while (!cancel->cancelled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached only after cancellation. It also gives the lambda its return type, so that the job
    // is a Job<T> like the others.
    return T{};
  });
  EXPECT_TRUE(job);
  return std::move(*job);
}
template <class T>
grundlage::Job<T> silent() {
  // The return type has to be spelled out: a body that only throws would be deduced as void, and
  // the job would not be a Job<T>.
  auto job = grundlage::job_runner().start("Test-3D", []() -> T { throw std::runtime_error("gone"); });
  EXPECT_TRUE(job);
  grundlage::testing::until_finished(*job);
  return std::move(*job);
}

// A house from fixtures::house_of(2) plus one window with id 50, running from x = 2 to x = 3.5.
// The window is appended last on purpose: tests move it through items.back() and select it by its
// id, so anything added after it would redirect their edits.
app::EditorState house_state() {
  app::EditorState s;
  auto f = fixtures::house_of(2);
  s.document.model = f.model;
  s.document.items = f.working;
  s.document.items.push_back(fixtures::window(50, {2, 0}, {3.5, 0}, 1));
  return s;
}

// Each row applies one edit to a fresh state and asks two snapshots whether they still match it.
// Only the selection tells them apart: it outdates the snapshot that includes it and leaves the
// other one current. The remaining edits outdate both.
TEST(PaneInputs, WhatMakesTheSceneStale) {
  struct Case {
    const char* what;
    void (*edit)(app::EditorState&);
    bool stale_gpu, stale_cpu;  // inputs without and with the selection
  } cases[] = {
      {"nothing", [](app::EditorState&) {}, false, false},
      {"selection", [](app::EditorState& s) { s.project_view.selection.item = 50; }, false, true},
      {"window moved", [](app::EditorState& s) { s.document.items.back().a.x += 0.1; }, true, true},
      {"storey spread", [](app::EditorState& s) { s.view.view3d.storey_spacing_m = 2; }, true, true},
      {"roof switch",
       [](app::EditorState& s) { s.view.view3d.show_roof = !s.view.view3d.show_roof; },
       true,
       true},
      {"level-only switch", [](app::EditorState& s) { s.view.view3d.single_storey = true; }, true, true},
      {"storey height",
       [](app::EditorState& s) { s.document.model.house->levels[1].clear = 3.1; },
       true,
       true},
  };
  for (const Case& c : cases) {
    app::EditorState s = house_state();
    // Both snapshots have to be taken before the edit; taken afterwards they would match the
    // edited state and no row could come out stale.
    const SceneInputs gpu = capture_scene_inputs(s, false), cpu = capture_scene_inputs(s, true);
    c.edit(s);
    EXPECT_EQ(!scene_inputs_are_current(gpu, s), c.stale_gpu) << c.what;
    EXPECT_EQ(!scene_inputs_are_current(cpu, s), c.stale_cpu) << c.what;
  }
}

// The same house is built three times: without a GPU state, with the default buffer limit, and
// with a limit of 64 that it does not fit into. Only the second build gets a handle, but all three
// return a scene, which is why the result is read without a null check.
TEST(PaneBuild, HandleOnlyWithAGpuThatHoldsTheScene) {
  app::EditorState s = house_state();
  s.project_view.selection.item = 50;
  const SceneInputs marked = capture_scene_inputs(s, true);
  auto cpu = build_full_scene(marked, std::nullopt);
  EXPECT_FALSE(cpu->handle);
  ASSERT_EQ(cpu->source.panes.size(), 1u);
  // The snapshot includes the selection, so the selected window's pane is marked in the scene
  // itself. The snapshot without it, further down, leaves the same pane unmarked although the
  // window is still selected.
  EXPECT_TRUE(cpu->source.panes[0].marked);

  const SceneInputs plain = capture_scene_inputs(s, false);
  auto gpu = build_full_scene(plain, raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(gpu->handle);
  EXPECT_FALSE(gpu->source.panes[0].marked);
  EXPECT_TRUE(gpu->handle->packed);
  // Too small a buffer limit costs the full scene its handle, not the scene. build_quick_scene
  // differs: under the same limit it returns nothing at all.
  EXPECT_FALSE(build_full_scene(plain, raum::SharedGpuState{64, false, true})->handle);
}

// Each row puts a new pane into one situation and reads the worker status from it. Ready needs a
// built scene that is neither provisional nor failed, outside CPU mode. A provisional scene counts
// as uploading, since the full one is still to come. The failed and cpu_mode flags are passed on
// as the pane holds them.
TEST(PaneStatus, WorkerStatusFollowsBuildUploadFailureAndCpuMode) {
  const app::EditorState s = house_state();
  const std::shared_ptr<const BuiltScene> uploaded = build_full_scene(
      capture_scene_inputs(s, false), raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(uploaded->handle);
  struct Case {
    const char* what;
    void (*set)(SceneWindow&, const std::shared_ptr<const BuiltScene>&);
    bool ready, uploading;
  } cases[] = {
      {"empty", [](SceneWindow&, const auto&) {}, false, false},
      {"building", [](SceneWindow& p, const auto&) { p.full_build = idle<BuildMessage>(); }, false, true},
      {"uploaded", [](SceneWindow& p, const auto& b) { p.built = b; }, true, false},
      {"provisional",
       [](SceneWindow& p, const auto& b) {
         p.built = b;
         p.provisional = true;
       },
       false,
       true},
      {"failed",
       [](SceneWindow& p, const auto& b) {
         p.built = b;
         p.failed = true;
       },
       false,
       false},
      {"cpu",
       [](SceneWindow& p, const auto& b) {
         p.built = b;
         // The running build is there to show that CPU mode outranks it: without cpu_mode a
         // running build reports uploading, as in the second row.
         p.full_build = idle<BuildMessage>();
         p.cpu_mode = true;
       },
       false,
       false},
  };
  for (const Case& c : cases) {
    // The pane goes out of scope with each turn of the loop and takes its idle job's handle along,
    // which lets that job end.
    SceneWindow pane;
    c.set(pane, uploaded);
    const GpuWorkerStatus status = read_gpu_worker_status(pane);
    EXPECT_EQ(status.ready, c.ready) << c.what;
    EXPECT_EQ(status.uploading, c.uploading) << c.what;
    EXPECT_EQ(status.failed, pane.failed) << c.what;
    EXPECT_EQ(status.cpu_mode, pane.cpu_mode) << c.what;
  }
}

// Images are offered to a pane whose wanted view is fixed, to see which ones it takes. After that
// the CPU switch is flipped with and without a scene it can keep, and last comes the navigation
// scene that previews are drawn from.
TEST(PanePreview, PreviewsCountAndTimeTheMovingView) {
  SceneWindow p;
  p.requested.revision = p.revision;
  p.requested.width = 100;
  p.requested.height = 50;
  p.requested.yaw = 0.4f;
  p.requested.mode = 1;
  // Has to come before the first image is taken, because the frame times read further down are
  // recorded from here on.
  raum::gpu::start_frame_times(*p.stats);
  ViewKey lagging = p.requested;
  // Differs from the wanted view in the yaw alone, 0.1 against 0.4. The revision stays the same,
  // so it is an older view of the same model.
  lagging.yaw = 0.1f;
  EXPECT_TRUE(take_rendered_image(p, lagging, {}, true));    // a preview may lag behind the view
  EXPECT_FALSE(take_rendered_image(p, lagging, {}, false));  // a detail image may not
  EXPECT_TRUE(take_rendered_image(p, p.requested, {}, false));
  EXPECT_FALSE(take_rendered_image(p, p.requested, {}, true));  // the current view stands already
  ViewKey stale = p.requested;
  // Another revision means another model, and there the leeway for previews ends: the image is
  // refused although its view matches.
  stale.revision += 1;
  EXPECT_FALSE(take_rendered_image(p, stale, {}, true));
  // Five images were offered and two taken, the lagging preview and the matching detail image.
  // Only the first of them counts as a preview.
  EXPECT_EQ(p.previews_shown, 1u);
  EXPECT_EQ(raum::gpu::take_frame_times(*p.stats).size(), 1u);  // only the preview times the motion

  // The CPU switch starts the scene anew only when it changes.
  p.built = std::make_shared<BuiltScene>();
  const std::uint64_t revision = p.revision;
  set_cpu_mode(p, false);
  EXPECT_EQ(p.revision, revision);
  set_cpu_mode(p, true);
  EXPECT_TRUE(p.cpu_mode);
  EXPECT_EQ(p.revision, revision + 1);
  // The scene at hand came without inputs that mark it as made for the CPU path, so switching to
  // the CPU drops it and raises the revision.
  EXPECT_FALSE(p.built);
  // A scene made for the CPU path (the selection drawn into it) is kept when the switch returns to the CPU;
  // only the view is asked for anew. Towards the GPU it is built again.
  const auto cpu_scene = [&] {
    // Called before each switch below, so that both directions start from the same kind of scene
    // and the same requested view.
    p.inputs = std::make_shared<SceneInputs>();  // selection_independent false
    p.built = std::make_shared<BuiltScene>();
    p.requested.mode = 1;
  };
  cpu_scene();
  set_cpu_mode(p, false);
  // Leaving the CPU path costs the scene even though it was just set: the revision goes from +1 to
  // +2 and the pane has to build again.
  EXPECT_EQ(p.revision, revision + 2);
  EXPECT_FALSE(p.built);
  cpu_scene();
  set_cpu_mode(p, true);
  EXPECT_EQ(p.revision, revision + 2);
  EXPECT_TRUE(p.built);
  // Mode 2 means that no view is requested. The kept scene therefore gets a new image in the next
  // frame, while the revision stays at +2.
  EXPECT_EQ(p.requested.mode, 2);

  // A GPU scene's previews draw the panes its GPU-mode navigation scene leaves out.
  const app::EditorState s = house_state();
  auto gpu = build_full_scene(capture_scene_inputs(s, false),
                              raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(gpu->handle);
  EXPECT_TRUE(gpu->navigation.panes.empty());
  // The house has one window, so the preview scene has one pane where the scene's own navigation
  // has none.
  EXPECT_EQ(preview_navigation(*gpu).panes.size(), 1u);
  EXPECT_EQ(&preview_navigation(*gpu), &preview_navigation(*gpu));  // made once
  auto cpu = build_full_scene(capture_scene_inputs(s, true), std::nullopt);
  // A scene built for the CPU already has its panes in the navigation scene, so that very object
  // is returned and no second one is made.
  EXPECT_EQ(&preview_navigation(*cpu), &cpu->navigation);
}

// A pick that waits for its answer is tied to the moment it was started. The first row changes
// nothing, the others change one thing each; only the step to the directly following frame is
// tolerated.
TEST(PanePick, PendingPickLivesOnlyWhileNothingChanged) {
  const app::EditorState base = house_state();
  SceneWindow p;
  p.inputs = std::make_shared<const SceneInputs>(capture_scene_inputs(base, false));
  p.requested.mode = 1;
  p.requested.width = 200;
  p.frame_stamp = 7;
  const std::array<float, 4> rect{10, 10, 210, 160};
  PendingPick pick;
  // The pick records the same values the pane and the frame have now: view key, stamp 7, rect,
  // frame 40 and 2 pixels per point. The unchanged first row is valid because of that.
  pick.key = p.requested;
  pick.frame_stamp = 7;
  pick.rect = rect;
  pick.last_frame = 40;
  pick.pixels_per_point = 2;
  struct Case {
    const char* what;
    void (*change)(SceneWindow&, app::EditorState&, std::array<float, 4>&, int&, float&);
    bool valid;
  } cases[] = {
      {"nothing", [](SceneWindow&, app::EditorState&, std::array<float, 4>&, int&, float&) {}, true},
      {"next frame",
       [](SceneWindow&, app::EditorState&, std::array<float, 4>&, int& f, float&) { f = 41; },
       true},
      {"a frame skipped",
       [](SceneWindow&, app::EditorState&, std::array<float, 4>&, int& f, float&) { f = 42; },
       false},
      {"model",
       [](SceneWindow&, app::EditorState& s, std::array<float, 4>&, int&, float&) {
         s.document.items.back().a.x += 1;
       },
       false},
      {"selection",
       [](SceneWindow&, app::EditorState& s, std::array<float, 4>&, int&, float&) {
         // The inputs were captured without the selection and stay current here. The pick is
         // refused because it was started with nothing selected.
         s.project_view.selection.item = 50;
       },
       false},
      {"frame stamp",
       [](SceneWindow& w, app::EditorState&, std::array<float, 4>&, int&, float&) { w.frame_stamp = 8; },
       false},
      {"view",
       [](SceneWindow& w, app::EditorState&, std::array<float, 4>&, int&, float&) { w.requested.yaw = 0.5f; },
       false},
      {"no view",
       [](SceneWindow& w, app::EditorState&, std::array<float, 4>&, int&, float&) { w.requested.mode = 2; },
       false},
      {"rect",
       [](SceneWindow&, app::EditorState&, std::array<float, 4>& r, int&, float&) { r[2] = 211; },
       false},
      {"display scale",
       [](SceneWindow&, app::EditorState&, std::array<float, 4>&, int&, float& ppp) { ppp = 1; },
       false},
      {"full detail",
       [](SceneWindow& w, app::EditorState&, std::array<float, 4>&, int&, float&) {
         w.stats->full_detail.store(1);
       },
       false},
  };
  for (const Case& c : cases) {
    // Window, state, rect, frame number and scale are set up anew for each row, so a change made
    // by one row does not carry over into the next.
    SceneWindow w;
    w.inputs = p.inputs;
    w.requested = p.requested;
    w.frame_stamp = p.frame_stamp;
    app::EditorState s = base;
    std::array<float, 4> r = rect;
    int frame = 40;
    float ppp = 2;
    c.change(w, s, r, frame, ppp);
    EXPECT_EQ(pick_request_still_valid(pick, w, s, r, frame, ppp), c.valid) << c.what;
  }
  // Started with the item selected: valid only while that item stays selected.
  app::EditorState selected = base;
  selected.project_view.selection.item = 50;
  pick.selection_kind = 1;
  pick.selected_id = 50;
  // Captured without the selection, these inputs fit both states below. The refusal for `base`
  // therefore comes from the selection noted in the pick, not from stale inputs.
  p.inputs = std::make_shared<const SceneInputs>(capture_scene_inputs(selected, false));
  EXPECT_TRUE(pick_request_still_valid(pick, p, selected, rect, 40, 2));
  EXPECT_FALSE(pick_request_still_valid(pick, p, base, rect, 40, 2));
}

// A journal step is turned into an edit of one opening when both sides hold exactly one entry and
// these agree in row, token, host and kind. The second argument reads the step backwards, which
// swaps before and after. Each refused row breaks one of these conditions or adds something else
// to the step.
TEST(PaneEdit, JournalStepGivesAnEditOnlyForOneOpeningInPlace) {
  gebaeude::Item before = fixtures::window(50, {2, 0}, {3.5, 0}, 1), after = before;
  // The window's start moves from x = 2 to x = 2.2; id, host and kind stay, which is what makes it
  // a change in place.
  after.a.x += 0.2;
  auto step_of = [](const gebaeude::Item& a, const gebaeude::Item& b) {
    journal::JournalStep step;
    journal::StoreyChange c;
    c.level = 1;
    c.count = {4, 4};
    // Index 0 holds the entries before the step and index 1 those after it. Row 3 is the last of
    // the 4 items that the count gives for both sides.
    c.changes = {std::vector{journal::ItemEntry{3, "tok", a}}, std::vector{journal::ItemEntry{3, "tok", b}}};
    step.storey_changes.push_back(c);
    return step;
  };
  const auto forward = pending_edit_from_journal(step_of(before, after), false);
  ASSERT_TRUE(forward);
  // Level 1 and row 3 come from the step, the host from the item itself.
  EXPECT_EQ(*forward, (raum::PendingEdit{1, 3, before, after, before.host}));
  const auto back = pending_edit_from_journal(step_of(before, after), true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->before, after);
  EXPECT_EQ(back->after, before);

  struct Case {
    const char* what;
    void (*spoil)(journal::JournalStep&);
  } refused[] = {
      {"other token", [](journal::JournalStep& s) { s.storey_changes[0].changes[1][0].token = "new"; }},
      {"other row", [](journal::JournalStep& s) { s.storey_changes[0].changes[1][0].row = 4; }},
      {"other host", [](journal::JournalStep& s) { s.storey_changes[0].changes[1][0].part.host += 1; }},
      {"became a door",
       [](journal::JournalStep& s) { s.storey_changes[0].changes[1][0].part.kind = gebaeude::Kind::door; }},
      {"a second item",
       [](journal::JournalStep& s) {
         // One entry before and two after: refused even though the second is a plain copy of the
         // first.
         s.storey_changes[0].changes[1].push_back(s.storey_changes[0].changes[1][0]);
       }},
      {"added", [](journal::JournalStep& s) { s.storey_changes[0].changes[0].clear(); }},
      {"a wall spec too", [](journal::JournalStep& s) { s.walls.push_back({}); }},
  };
  for (const Case& c : refused) {
    // Built anew for each row, since the spoiling edit changes the step in place.
    journal::JournalStep step = step_of(before, after);
    c.spoil(step);
    EXPECT_FALSE(pending_edit_from_journal(step, false)) << c.what;
  }
  gebaeude::Item wall = before;
  wall.kind = gebaeude::Kind::wall;
  // A wall that keeps its row, token and host still gives no edit.
  EXPECT_FALSE(pending_edit_from_journal(step_of(wall, wall), false));
}

// Three positions of one window, x = 2, 2.2 and 2.4, are linked by two steps, s0 to s1 and s1 to
// s2. The edit is found only if a step leads from what the pane shows to what the plan now holds,
// whichever of the two history lists it is on.
TEST(PaneEdit, HistoryStepLeadingFromThePaneToThePlanGivesTheEdit) {
  gebaeude::Item s0 = fixtures::window(50, {2, 0}, {3.5, 0}, 1), s1 = s0, s2 = s0;
  s1.a.x += 0.2;
  s2.a.x += 0.4;
  auto step_of = [](const gebaeude::Item& a, const gebaeude::Item& b) {
    journal::JournalStep step;
    journal::StoreyChange c;
    c.count = {1, 1};
    c.changes = {std::vector{journal::ItemEntry{0, "tok", a}}, std::vector{journal::ItemEntry{0, "tok", b}}};
    step.storey_changes.push_back(c);
    return step;
  };
  app::EditorState s;
  s.document.items = {s2};
  SceneWindow p;
  // The pane has captured s2 and keeps showing it while the history and the plan below go back to
  // s1.
  p.inputs = std::make_shared<const SceneInputs>(capture_scene_inputs(s, false));

  // An undo of the second move: its step waits on the redo list and is read backwards.
  s.document.history.undo.push_back(step_of(s0, s1));
  // After the undo, s0 to s1 is the newest step left on the undo list and s1 to s2 the newest on
  // the redo list. Read backwards, the latter leads from the pane's 2.4 to the plan's 2.2.
  s.document.history.redo.push_back(step_of(s1, s2));
  s.document.items = {s1};
  const auto undone = pending_edit_of_history(p, s, 50, false);
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->before, s2);
  EXPECT_EQ(undone->after, s1);
  // Read as a commit, the newest step does not start from what the pane shows; nor does another opening.
  EXPECT_FALSE(pending_edit_of_history(p, s, 50, true));
  EXPECT_FALSE(pending_edit_of_history(p, s, 51, false));

  // A redo (and a commit) leaves its step on top of the undo list, read forwards.
  p.inputs = std::make_shared<const SceneInputs>(capture_scene_inputs(s, false));
  s.document.history.undo.push_back(step_of(s1, s2));
  s.document.history.redo.clear();
  s.document.items = {s2};
  // With the redo list empty, a commit and a redo leave the same history behind, so the flag must
  // make no difference to the edit.
  for (bool committed : {false, true}) {
    const auto redone = pending_edit_of_history(p, s, 50, committed);
    ASSERT_TRUE(redone) << committed;
    EXPECT_EQ(redone->before, s1);
    EXPECT_EQ(redone->after, s2);
  }
}

// While only a provisional scene stands, a click is answered by the CPU ray, but only in a plain
// view. A section box, a treated part, or edges or shading switched off give the preparing text
// instead. None of the rows leaves a pending pick behind.
TEST(PanePick, CpuRayStandsInUnlessTheQuickSceneIsCutOrStyled) {
  const app::EditorState s = house_state();
  const std::array<float, 4> rect{0, 0, 200, 100};
  struct Case {
    const char* what;
    bool section, treated, edges, shading, preparing;
  };
  const Case cases[] = {{"plain view: the CPU ray answers", false, false, true, true, false},
                        {"section box on", true, false, true, true, true},
                        {"part treated", false, true, true, true, true},
                        {"edges off", false, false, false, true, true},
                        {"shading off", false, false, true, false, true}};
  for (const Case& c : cases) {
    SceneWindow p;
    auto built = std::make_shared<BuiltScene>();
    // An empty handle is enough here: its presence alone makes the pane count as one with a GPU
    // scene.
    built->handle = std::make_shared<raum::SceneHandle>();
    p.built = built;
    p.provisional = true;
    p.requested.mode = 1;
    p.section.active = c.section;
    p.section.edges = c.edges;
    p.section.shading = c.shading;
    if (c.treated) p.treatment = PartTreatment{"Wand", "t", 7, 1};
    // The point (100, 50) is the middle of the 200 by 100 rect.
    const PickOutcome out = start_3d_pick(p, s, rect, 100, 50);
    const auto* text = std::get_if<std::string>(&out);
    // The outcome is either a text or a hit. For a hit `text` is null, which counts as not
    // preparing.
    EXPECT_EQ(text && *text == preparing_text, c.preparing) << c.what;
    EXPECT_FALSE(p.pending_pick) << c.what;
  }
  // A failed pane keeps its CPU picture, and the CPU ray answers for it: here it meets nothing.
  SceneWindow failed;
  failed.built = std::make_shared<BuiltScene>();
  failed.failed = true;
  failed.requested.mode = 1;
  // Meeting nothing is still a PaneHit and not a text: the empty scene was asked and has answered.
  EXPECT_TRUE(std::holds_alternative<PaneHit>(start_3d_pick(failed, s, rect, 100, 50)));
}

// One pane is walked through both rules. With a GPU scene the picture is current once the painted
// generation equals the frame stamp; in CPU mode it is current once the shown key equals the
// requested one. The steps build on each other, so their order matters.
TEST(PaneCurrent, GpuPathNeedsThePaintedStampCpuPathTheShownKey) {
  SceneWindow p;
  EXPECT_FALSE(is_3d_view_current(p));
  auto built = std::make_shared<BuiltScene>();
  built->handle = std::make_shared<raum::SceneHandle>();
  p.built = built;
  p.requested.mode = 1;
  EXPECT_FALSE(is_3d_view_current(p));  // frame stamp 0: never painted
  p.frame_stamp = 4;
  p.stats->last_painted_generation = 3;
  // The last painted frame is 3 and the pane is at 4, so what is on screen is one frame behind.
  EXPECT_FALSE(is_3d_view_current(p));
  p.stats->last_painted_generation = 4;
  EXPECT_TRUE(is_3d_view_current(p));
  // Stamp and painted generation still agree at 4; being provisional is enough to make the picture
  // not current.
  p.provisional = true;
  EXPECT_FALSE(is_3d_view_current(p));
  p.provisional = false;

  EXPECT_FALSE(scene_has_detail_levels(p));
  p.stats->frame_record[12] = 1;
  EXPECT_TRUE(scene_has_detail_levels(p));

  p.cpu_mode = true;  // the same scene on the CPU path compares image keys
  // The record still has its entry set from above; CPU mode alone turns the answer to false.
  EXPECT_FALSE(scene_has_detail_levels(p));
  p.shown = p.requested;
  EXPECT_TRUE(is_3d_view_current(p));
  // The smallest step a float can take already makes the keys differ: they are compared exactly,
  // with no tolerance for the angle.
  p.shown.yaw = std::nextafter(p.shown.yaw, 1.0f);
  EXPECT_FALSE(is_3d_view_current(p));
  p.shown = p.requested;
  // The keys are equal again, yet a preview does not count as the finished picture of that view.
  p.shown_is_preview = true;
  EXPECT_FALSE(is_3d_view_current(p));

  const std::uint64_t revision = p.revision;
  reset_3d_scene(p);
  // A reset drops the scene, raises the revision and withdraws the requested view. Build answers
  // that carry the old revision no longer fit after that.
  EXPECT_EQ(p.revision, revision + 1);
  EXPECT_FALSE(p.built);
  EXPECT_EQ(p.requested.mode, 2);
}

}  // namespace

namespace {

using namespace ortval;
using namespace ortval::raumansicht;

// The focus measurement is checked against an extent whose centre is known, then the zoom against
// the focus distance. Focus points are given relative to their storey; the expected heights
// therefore contain the elevation of storey 1.
TEST(PaneFocus, TargetAtTheCentreAndNoneWithoutTheSwitch) {
  app::EditorState s;
  auto f = fixtures::house_of(2, 1);
  s.document.model = f.model;
  s.document.items = f.working;
  SceneWindow p;
  auto built = std::make_shared<BuiltScene>();
  // Two opposite corners span an extent of 10 by 10 by 6, so its centre is (5, 5, 3). The checks
  // below aim at that point.
  for (raum::Vec3 v : {raum::Vec3{0, 0, 0}, raum::Vec3{10, 10, 6}})
    built->navigation.preview.symbols.push_back({v, 0, false});
  p.built = built;
  // The view is 800 by 600 pixels, which matches the 400 by 300 points at 2 pixels per point
  // handed to the measurement.
  p.requested = ViewKey{1, 0, 0, 800, 600, -0.65f, 0.69f, 1, 1};
  EXPECT_FALSE(measure_focus_target(p, s, 400, 300, 2));  // the focus switch is off
  // The target in scene coordinates: the origin is the plate's first point, the height lifted by the storey.
  const raum::Vec3 q = focus_target_point({5, 5, 1}, s);
  EXPECT_FLOAT_EQ(q.x, 5);
  EXPECT_FLOAT_EQ(q.z, float(1 + bezug::storey_elevation(*s.document.model.house, 1)));
  // The middle of the fitted extent lands in the middle of the pane; 50 metres off it lands far off.
  const double base = bezug::storey_elevation(*s.document.model.house, 1);
  // The storey's elevation is added again later, so it is taken off here: (3 - base) + base gives
  // the centre height 3.
  s.view.view3d.camera.focus_target = app::OrbitFocus{5, 5, float(3 - base)};
  const auto m = measure_focus_target(p, s, 400, 300, 2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->zoom, 1.0f);
  EXPECT_NEAR(m->offset_px, 0, 1);
  EXPECT_GT(m->px_per_m, 0);
  // The view frames the focus distance: twice the distance, half the zoom; scale 0 leaves the overview.
  app::OrbitFocus near{5, 5, 1, 2.0f, 1.0f}, far = near;
  // Going from 2 to 4 metres doubles the framed distance, so the expected zoom is z_near / 2.
  far.distance = 4.0f;
  const float z_near = focus_view_on_target(near, s, built->navigation, 800, 600).zoom;
  EXPECT_GT(z_near, 1.0f);
  EXPECT_FLOAT_EQ(focus_view_on_target(far, s, built->navigation, 800, 600).zoom, z_near / 2);
  far.scale = 0;
  EXPECT_FLOAT_EQ(focus_view_on_target(far, s, built->navigation, 800, 600).zoom, 1.0f);
  s.view.view3d.camera.focus_target = app::OrbitFocus{55, 5, float(3 - base)};
  // The target lies 50 metres from the centre along x, and a turned view shows that length
  // shortened. The check therefore asks for only half of it, 25 metres' worth of pixels.
  EXPECT_GT(measure_focus_target(p, s, 400, 300, 2)->offset_px, 0.5f * 50 * m->px_per_m);
}

}  // namespace

namespace {

// The house's own storeys plus as many dimensions in the displayed list as make `objects`.
SceneInputs inputs_of(std::size_t objects) {
  auto f = fixtures::house_of(3);
  SceneInputs in;
  in.model = f.model;
  in.items = f.working;
  // Both lists count towards the total: the displayed items and those in each storey's own plan.
  // Only the rest up to `objects` is filled up with dimensions.
  std::size_t count = in.items.size();
  for (const auto& level : in.model.house->levels) count += level.plan->items.size();
  // If the house already has enough objects the loop adds none, so inputs_of(0) gives the plain
  // house.
  for (std::uint32_t id = 1000; count < objects; ++id, ++count)
    in.items.push_back(gebaeude::Item{.a = {0, 0}, .b = {1, 0}, .id = id, .kind = gebaeude::Kind::dim});
  return in;
}

// First the decision whether a quick scene is wanted, with one condition broken per row, then what
// building one gives. All conditions have to hold together: a GPU state, an interactive view, no
// CPU mode, a house, all storeys shown and at least 60,000 objects.
TEST(PaneQuickScene, OnlyForVeryLargeHousesOnTheInteractiveGpuPath) {
  const std::optional<raum::SharedGpuState> gpu =
      raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true};
  // The two inputs are one object apart, which pins the limit: 60,000 is already large enough,
  // 59,999 is not.
  const SceneInputs big = inputs_of(60000), below = inputs_of(59999);
  SceneInputs level_only = big, no_house = big;
  level_only.level_only = true;
  no_house.model.house.reset();
  struct Case {
    const char* what;
    std::optional<raum::SharedGpuState> gpu;
    bool interactive, cpu_mode;
    const SceneInputs* inputs;
    bool wanted;
  } cases[] = {
      {"60,000 objects", gpu, true, false, &big, true},
      {"59,999 objects", gpu, true, false, &below, false},
      {"no GPU state", std::nullopt, true, false, &big, false},
      {"static", gpu, false, false, &big, false},
      {"CPU mode", gpu, true, true, &big, false},
      {"level only", gpu, true, false, &level_only, false},
      {"no house", gpu, true, false, &no_house, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wants_quick_scene(c.gpu, c.interactive, c.cpu_mode, *c.inputs), c.wanted) << c.what;

  // A house without any door or window still gives a quick scene; without a house or room on the GPU none.
  const SceneInputs small = inputs_of(0);
  auto quick = build_quick_scene(small, *gpu);
  ASSERT_TRUE(quick);
  EXPECT_TRUE(quick->handle);
  EXPECT_TRUE(quick->source.openings.empty());
  // One slab for each of the three storeys from house_of(3).
  EXPECT_EQ(quick->source.slabs.size(), 3u);
  EXPECT_FALSE(build_quick_scene(no_house, *gpu));
  EXPECT_FALSE(build_quick_scene(small, raum::SharedGpuState{64, false, true}));
}

// The pane is led frame by frame through the answers of its two builds. A quick answer is taken
// only if it carries the pane's revision and a scene; it shows as provisional until the full scene
// replaces it. Assigning a job to the pane decides what the next frame finds, so each assignment
// has to come before its show_3d_window call.
TEST(PaneQuickScene, StandsInUntilTheFullBuildAnswers) {
  int gui_key = 0;
  // The address serves as the key under which the GPU state is stored. No ImGui context stands
  // behind the pointer, so it must not be dereferenced.
  auto* gui = reinterpret_cast<ImGuiContext*>(&gui_key);
  const raum::SharedGpuState gpu{raum::gpu::default_max_buffer_size, false, true};
  gpu::store_shared_gpu_state(gui, gpu);
  app::EditorState s = house_state();
  SceneWindow p;
  show_3d_window(p, gui, s, 400, 300, true, 0);  // captures the inputs and starts the build
  // Copied out, so that both scenes below are built from exactly the inputs the pane captured in
  // its first frame.
  const SceneInputs in = *p.inputs;
  auto quick = build_quick_scene(in, gpu);
  auto full = build_full_scene(in, gpu);
  ASSERT_TRUE(quick && full->handle);
  // Stand-in jobs for the two builds: each has answered when the test hands it to the pane.
  auto answer = [&](grundlage::Job<BuildMessage>& job,
                    std::uint64_t revision,
                    std::shared_ptr<const BuiltScene>
                        scene) {
    // The job has already finished when the pane gets it, so the very next frame polls its answer.
    job = answered(BuildMessage{revision, std::move(scene)});
  };

  // The real full build is set aside for one that answers only when told.
  p.full_build = idle<BuildMessage>();
  answer(p.quick_build, p.revision + 1, quick);  // an older or newer model: dropped
  show_3d_window(p, gui, s, 400, 300, true, 0.01);
  EXPECT_FALSE(p.built);
  answer(p.quick_build, p.revision, nullptr);  // no quick scene: the pane waits for the full one
  show_3d_window(p, gui, s, 400, 300, true, 0.02);
  EXPECT_FALSE(p.built);
  EXPECT_FALSE(p.failed);

  answer(p.quick_build, p.revision, quick);
  const PaneStatus shown = show_3d_window(p, gui, s, 400, 300, true, 0.03);
  // The same object, not an equal one: the pane shows the scene from the message without building
  // its own.
  EXPECT_EQ(p.built, quick);
  EXPECT_TRUE(p.provisional);
  EXPECT_TRUE(shown.gpu);
  EXPECT_EQ(shown.text, std::string(provisional_text));
  // Makes the stamps agree, so that being provisional is the one thing left that can keep the view
  // from being current.
  p.stats->last_painted_generation = p.frame_stamp;
  EXPECT_FALSE(is_3d_view_current(p));  // painted, but only the stand-in

  answer(p.full_build, p.revision, full);
  answer(p.quick_build, p.revision, quick);  // late: not taken in the frame the full build answers
  const PaneStatus done = show_3d_window(p, gui, s, 400, 300, true, 0.04);
  EXPECT_EQ(p.built, full);
  EXPECT_FALSE(p.provisional);
  // The quick job is let go together with its answer; otherwise a later frame could put the
  // coarser scene over the full one.
  EXPECT_FALSE(p.quick_build);
  EXPECT_FALSE(done.text);

  reset_3d_scene(p);
  // The reset pane starts its builds anew in this frame; the two assignments below then replace
  // them.
  show_3d_window(p, gui, s, 400, 300, true, 0.05);
  p.full_build = idle<BuildMessage>();
  p.quick_build = silent<BuildMessage>();  // a quick build that ends without an answer
  show_3d_window(p, gui, s, 400, 300, true, 0.06);
  // One build that dies is enough to fail the pane, even while the full build is still running.
  // Compare the empty quick answer above, which is a proper answer and does not count as a
  // failure.
  EXPECT_TRUE(p.failed);
}

// A finished CPU picture is put into the pane, and a second frame asks for the same or another
// view. Only the same mode and width keep the picture; otherwise the pane shows the building text
// and no texture.
TEST(PaneStatus, AnotherModeOrSizeDropsTheCpuPicture) {
  int gui_key = 0;
  auto* gui = reinterpret_cast<ImGuiContext*>(&gui_key);  // no GPU state: the CPU path
  const app::EditorState s = house_state();
  struct Case {
    const char* what;
    bool interactive;
    float width;
    bool dropped;
  } cases[] = {
      {"the same key", false, 400, false},
      {"static to interactive", true, 400, true},
      {"another width", false, 500, true},
  };
  for (const Case& c : cases) {
    SceneWindow p;
    // Stand-in jobs that never answer, so that only the key decides.
    p.full_build = idle<BuildMessage>();
    // This first frame captures the inputs and sets the requested key, both of which the lines
    // below rely on.
    show_3d_window(p, gui, s, 400, 300, false, 0);
    p.built = build_full_scene(*p.inputs, std::nullopt);
    p.texture = plattform::gui::Texture{7, nullptr};
    // Makes the picture count as the one for the requested view; the second frame then compares
    // against this key.
    p.shown = p.requested;
    p.preview_image = idle<ImageMessage>();
    p.detail_image = idle<ImageMessage>();
    const PaneStatus status = show_3d_window(p, gui, s, c.width, 300, c.interactive, 1);
    EXPECT_EQ(status.texture.has_value(), !c.dropped) << c.what;
    EXPECT_EQ(status.text, c.dropped ? std::optional<std::string>(building_text) : std::nullopt) << c.what;
  }
}

// The phase measurement is opened before the frame and read after it, so it holds this frame's
// laps alone. The comparison is booked exactly once, even in the first frame of a new pane.
TEST(PaneFrame, BooksTheModelComparisonLap) {
  int gui_key = 0;
  auto* gui = reinterpret_cast<ImGuiContext*>(&gui_key);
  const app::EditorState s = house_state();
  SceneWindow p;
  p.full_build = idle<BuildMessage>();
  zeitmessung::start_frame_phase();
  show_3d_window(p, gui, s, 400, 300, false, 0);
  const grundlage::json::Value laps = zeitmessung::take_frame_phases();
  const auto* o = laps.get<grundlage::json::Object>();
  ASSERT_TRUE(o && o->contains("Modellvergleich"));
  EXPECT_EQ(o->find("Modellvergleich")->second.get<grundlage::json::Array>()->size(), 1u);
}

// The label depends on two things: whether a GPU state is stored for the context, and, if a pane
// is given, whether that pane has a scene. Without a pane the state alone decides. The second half
// reads the target format from the same stored state.
TEST(PaneBadge, AdapterLabelNeedsAGpuStateAndTheScene) {
  int gui_a = 0, gui_b = 0, none = 0;
  auto* software = reinterpret_cast<ImGuiContext*>(&gui_a);
  auto* hardware = reinterpret_cast<ImGuiContext*>(&gui_b);
  // The two states differ in the last flag alone, which decides between the software label and
  // plain GPU. The middle flag, set further down, selects the sRGB target format.
  gpu::store_shared_gpu_state(software, {1 << 20, false, true});
  gpu::store_shared_gpu_state(hardware, {1 << 20, false, false});
  SceneWindow without_scene, with_scene;
  auto built = std::make_shared<BuiltScene>();
  built->handle = std::make_shared<raum::SceneHandle>();
  with_scene.built = built;
  struct Case {
    const SceneWindow* pane;
    ImGuiContext* gui;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {nullptr, reinterpret_cast<ImGuiContext*>(&none), std::nullopt},  // no GPU state
      {nullptr, software, "OpenGL · Software"},                         // no pane
      {&without_scene, software, std::nullopt},
      {&with_scene, software, "OpenGL · Software"},
      {&with_scene, hardware, "GPU"},
  };
  for (const Case& c : cases) EXPECT_EQ(adapter_label(c.pane, c.gui), c.label);

  int gui_c = 0;
  auto* srgb = reinterpret_cast<ImGuiContext*>(&gui_c);
  gpu::store_shared_gpu_state(srgb, {1 << 20, true, false});
  EXPECT_EQ(ortval::gpu::load_shared_target_format(srgb), ortval::gpu::TargetFormat::rgba8_unorm_srgb);
  EXPECT_EQ(ortval::gpu::load_shared_target_format(hardware), ortval::gpu::TargetFormat::rgba8_unorm);
  EXPECT_EQ(ortval::gpu::load_shared_target_format(reinterpret_cast<ImGuiContext*>(&none)), std::nullopt);
  // The keys are addresses of local variables, which may be used again after this test. Removing
  // the entries keeps a later context at the same address from finding these states.
  for (ImGuiContext* gui : {software, hardware, srgb}) ortval::gpu::forget_shared_gpu_state(gui);
}

}  // namespace

// The open screen's preview: what the loader's messages leave in it, how it is turned, and the timing
// record of the opening.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/open_preview.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::einstieg;
namespace speicher = ortval::modellkern::speicher;

speicher::OpenPreview progress_of_a_house() {
  auto f = fixtures::house_of(2);
  speicher::OpenPreview p;
  p.revision = {3, "d3"};
  p.preview = speicher::build_preview(f.working, f.model);
  p.objects = 8;
  p.elapsed_ms = 4.5;
  return p;
}

const raum::SharedGpuState gpu{raum::gpu::default_max_buffer_size, false, true};

TEST(OpenPreview, PictureSizeOfThePanel) {
  struct Case {
    float w, h;
    std::array<std::uint64_t, 2> size;
  } cases[] = {{3000, 2000, {2800, 2200}}, {800, 600, {1000, 750}}, {0, 0.5f, {1, 1}}, {801, 3, {1001, 3}}};
  for (const Case& c : cases) EXPECT_EQ(open_preview_size(c.w, c.h), c.size) << c.w << " × " << c.h;
}

TEST(OpenPreview, InputTurnsPansAndZoomsAboutThePointer) {
  PreviewCamera c{6.2f, 1.5f, 2, {0.1f, 0}};
  apply_preview_input(c, {.dx = 20, .dy = 10}, 400, 200);
  EXPECT_NEAR(c.yaw, 6.2f + 0.18f - 2 * std::numbers::pi, 1e-5);  // kept within one turn
  EXPECT_FLOAT_EQ(c.pitch, 1.56f);
  apply_preview_input(c, {.dx = 40, .dy = -20, .pan_drag = true}, 400, 200);
  EXPECT_FLOAT_EQ(c.pan[0], 0.2f);
  EXPECT_FLOAT_EQ(c.pan[1], -0.1f);
  EXPECT_FLOAT_EQ(c.pitch, 1.56f);  // a pan does not turn
  // The point under the pointer stays put: pan − p scales with the zoom.
  const PreviewCamera before = c;
  apply_preview_input(c, {.scroll = 100, .pointer = {0.25f, -0.5f}}, 400, 200);
  const float k = std::exp(0.35f);
  EXPECT_FLOAT_EQ(c.zoom, 2 * k);
  EXPECT_NEAR(c.pan[0], (before.pan[0] - 0.25f) * k + 0.25f, 1e-6);
  EXPECT_NEAR(c.pan[1], (before.pan[1] + 0.5f) * k - 0.5f, 1e-6);
  apply_preview_input(c, {.scroll = -100000}, 400, 200);
  EXPECT_FLOAT_EQ(c.zoom, 0.15f);
  apply_preview_input(c, {.dx = 1e9f, .pan_drag = true}, 400, 200);
  EXPECT_FLOAT_EQ(c.pan[0], 1000);
  apply_preview_input(c, {.double_click = true}, 400, 200);
  EXPECT_EQ(c.zoom, 1);
  EXPECT_EQ(c.pan, (std::array<float, 2>{0, 0}));
}

TEST(OpenPreview, ProgressGivesThePreviewAndTheTimingFacts) {
  const speicher::OpenPreview progress = progress_of_a_house();
  ASSERT_TRUE(progress.preview);
  ProjectOpening without_gpu, too_small, shown, from_saved;
  take_open_progress(without_gpu, progress, std::nullopt);
  EXPECT_FALSE(without_gpu.scene);
  EXPECT_TRUE(without_gpu.timing.disk);
  EXPECT_EQ(without_gpu.timing.revision, 3u);
  EXPECT_EQ(without_gpu.timing.objects, 8u);
  EXPECT_EQ(without_gpu.timing.decode_ms, 4.5);
  EXPECT_EQ(without_gpu.identity, progress.revision);
  take_open_progress(too_small, progress, raum::SharedGpuState{64, false, true});
  EXPECT_FALSE(too_small.scene);

  take_open_progress(shown, progress, gpu);
  ASSERT_TRUE(shown.scene && shown.handle && shown.stats);
  EXPECT_FLOAT_EQ(shown.camera.yaw, progress.preview->view.yaw);
  EXPECT_FALSE(shown.timing.yaw_start);
  from_saved.saved_view = raum::View{1.0f, 0.5f, 2.0f, {0, 0}, 0, false, false, 0};
  take_open_progress(from_saved, progress, gpu);
  EXPECT_FLOAT_EQ(from_saved.camera.yaw, 1.0f);
  EXPECT_FLOAT_EQ(from_saved.camera.zoom, 2.0f);
  EXPECT_EQ(from_saved.timing.yaw_start, 1.0f);
}

TEST(OpenPreview, TimingMarksOfTheFirstAndTheTurnedPicture) {
  ProjectOpening s;
  s.started = std::chrono::steady_clock::now();
  take_open_progress(s, progress_of_a_house(), gpu);
  ASSERT_TRUE(s.scene);
  const float yaw = s.camera.yaw;
  count_open_poll(s, s.started + std::chrono::milliseconds(5));
  turn_for_view_check(s);
  EXPECT_FALSE(s.timing.first_ms);  // nothing painted yet: no turn either
  EXPECT_FLOAT_EQ(s.camera.yaw, yaw);

  s.stats->last_painted_generation = 1;
  s.stats->painted_frames = 1;
  count_open_poll(s, s.started + std::chrono::milliseconds(20));
  EXPECT_DOUBLE_EQ(*s.timing.first_ms, 20);
  EXPECT_EQ(s.timing.preview_frames, 1u);
  turn_for_view_check(s);
  EXPECT_NEAR(s.camera.yaw, std::fmod(yaw + 0.19f + 2 * std::numbers::pi, 2 * std::numbers::pi), 1e-5);
  EXPECT_EQ(s.frame_target, 2u);
  count_open_poll(s, s.started + std::chrono::milliseconds(30));  // the turned frame is not painted yet
  EXPECT_FALSE(s.timing.rotated_ms);
  s.stats->last_painted_generation = 2;
  count_open_poll(s, s.started + std::chrono::milliseconds(40));
  EXPECT_DOUBLE_EQ(*s.timing.rotated_ms, 40);
  EXPECT_EQ(s.timing.yaw_rotated, s.camera.yaw);
  EXPECT_DOUBLE_EQ(*s.timing.first_ms, 20);  // set once
  const float turned = s.camera.yaw;
  turn_for_view_check(s);
  EXPECT_NEAR(s.camera.yaw, turned + 0.0015f, 1e-6);
}

TEST(OpenPreview, OnlyTheReportedProjectStateIsHandedOn) {
  const auto at = std::chrono::steady_clock::now();
  auto project = [](std::uint64_t number) {
    speicher::LoadedProject p;
    p.revision = {number, "d3"};
    return speicher::OpenOutcome(std::move(p));
  };
  ProjectOpening s;
  s.started = at;
  EXPECT_EQ(settle_open(s, project(3), at).error().text, open_changed_text);  // no progress came
  s.identity = identitaet::Revision{3, "d3"};
  EXPECT_EQ(settle_open(s, project(4), at).error().text, open_changed_text);
  EXPECT_EQ(settle_open(s, std::nullopt, at).error().text, open_interrupted_text);
  EXPECT_EQ(settle_open(s, speicher::OpenOutcome(grundlage::fail("kaputt")), at).error().text, "kaputt");
  auto opened = settle_open(s, project(3), at + std::chrono::milliseconds(70));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->revision.number, 3u);
  EXPECT_DOUBLE_EQ(*s.timing.checked_ms, 70);
}

// A plan that answers before its preview has turned: while the saved-view check runs, the open screen (and
// with it the preview the check captures) stays until the poll after the one that noted the turn; the
// project then comes with the time its answer arrived. Without the check the answer is taken at once.
TEST(OpenPreview, CheckKeepsTheOpenScreenUntilThePreviewHasTurned) {
  for (const bool check : {true, false}) {
    SCOPED_TRACE(check ? "check" : "no check");
    plattform::testing::HeadlessWindow gui({1280, 800});
    gpu::store_shared_gpu_state(ImGui::GetCurrentContext(), gpu);
    ProjectOpening s;
    s.started = std::chrono::steady_clock::now();
    speicher::OpenChannels channels;
    channels.preview.sender().send(progress_of_a_house());
    speicher::LoadedProject project;
    project.revision = {3, "d3"};
    // The loader's job has answered, and the runner has finished it as the frame does.
    auto job = grundlage::job_runner().start("Test-Öffnen", [project = std::move(project)]() mutable {
      return speicher::OpenOutcome(std::move(project));
    });
    ASSERT_TRUE(job);
    grundlage::testing::until_finished(*job);
    std::optional<speicher::OpenPreview> progress;
    std::optional<speicher::OpenOutcome> opened;
    int polls = 0;
    while (!opened && polls < 8) {
      ++polls;
      gui.bare([&] {
        opened = poll_project_open(s, channels, *job, progress, ImGui::GetCurrentContext(), check, {});
      });
      if (s.stats) s.stats->last_painted_generation = s.polls;  // each frame's picture is painted
    }
    ASSERT_TRUE(opened);
    ASSERT_TRUE(*opened);
    EXPECT_EQ((*opened)->revision.number, 3u);
    if (!check) {
      EXPECT_EQ(polls, 1);
      continue;
    }
    ASSERT_TRUE(s.timing.first_ms && s.timing.rotated_ms && s.rotated_poll);
    EXPECT_EQ(s.polls, *s.rotated_poll + 1);
    EXPECT_LE(*s.timing.checked_ms, *s.timing.first_ms);  // when the answer came, not when it was taken
  }
}

// The open screen draws its strip in every stage of an opening: before the loader reported, with the state
// but no preview (the check placeholder) and with the preview.
TEST(OpenPreview, OpenScreenFramesBeforeAndAfterTheLoadersReport) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  ProjectOpening waiting, without_preview, with_preview;
  take_open_progress(without_preview, progress_of_a_house(), std::nullopt);
  take_open_progress(with_preview, progress_of_a_house(), gpu);
  ASSERT_TRUE(with_preview.scene);
  EXPECT_FALSE(without_preview.scene);
  for (ProjectOpening* s : {&waiting, &without_preview, &with_preview}) {
    for (int frame = 0; frame < 2; ++frame) {
      gui.bare([&] { show_open_screen(*s, false); });
    }
    const ImGuiWindow* screen = ImGui::FindWindowByName("Projekt wird geprüft");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->WasActive);
  }
  EXPECT_EQ(without_preview.timing.objects, 8u);
  EXPECT_EQ(without_preview.identity->number, 3u);
}

// At 1280 × 800 the title row and the progress strip fit the 60-point top panel, a long plan name cut to
// one line: the cancel button sits in it and the preview takes the wheel right below it.
TEST(OpenPreview, OpenScreenKeepsItsRowsInTheTopPanel) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  ProjectOpening s;
  s.project = "Bürogebäude am Hang, Sanierung und Erweiterung 2026.oplan";
  take_open_progress(s, progress_of_a_house(), gpu);
  ASSERT_TRUE(s.scene);
  const auto draw = [&] { show_open_screen(s, false); };
  gui.pointer({100, 18});
  for (int frame = 0; frame < 2; ++frame) gui.bare(draw);
  ImGuiWindow* screen = ImGui::FindWindowByName("Projekt wird geprüft");
  ASSERT_TRUE(screen);
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, screen->GetID("Öffnen abbrechen"));
  // Nothing of the two rows below the panel's edge (the preview's badge begins 14 points under it) or in
  // its 16-point side margins.
  const auto outside = std::find_if(
      screen->DrawList->VtxBuffer.begin(), screen->DrawList->VtxBuffer.end(), [](const ImDrawVert& v) {
        const ImVec2 p = v.pos;
        return (p.y > 60 && p.y < 60 + 13) || (p.y > 0 && p.y < 60 && (p.x < 15 || p.x > 1265));
      });
  EXPECT_EQ(outside, screen->DrawList->VtxBuffer.end()) << outside->pos.x << ", " << outside->pos.y;
  for (const float y : {66.0f, 100.0f}) {
    s.camera.zoom = 1;
    gui.pointer({640, y});
    gui.bare(draw);
    gui.wheel(1);
    gui.bare(draw);
    gui.wheel(0);
    EXPECT_GT(s.camera.zoom, 1) << "the preview begins below the 60-point panel, y " << y;
  }
}

// The bottom panel's bar: "Abbrechen" sets the cancel flag; "Übersicht", only with a preview, turns the
// preview back to the overview.
TEST(OpenPreview, OpeningBarCancelsAndTurnsThePreviewBack) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  ProjectOpening waiting, shown;
  take_open_progress(shown, progress_of_a_house(), gpu);
  ASSERT_TRUE(shown.scene);
  for (ProjectOpening* s : {&waiting, &shown}) {
    const auto draw = [&] { show_open_screen(*s, false); };
    gui.bare(draw);
    ImGuiWindow* screen = ImGui::FindWindowByName("Projekt wird geprüft");
    ASSERT_TRUE(screen);
    s->camera = {2, 0.3f, 4, {0.2f, -0.1f}};
    gui.activate(screen->GetID("Übersicht"));
    gui.bare(draw);
    gui.bare(draw);
    if (s == &waiting) {
      EXPECT_EQ(s->camera.zoom, 4) << "no overview without a preview";
    } else {
      EXPECT_FLOAT_EQ(s->camera.yaw, -0.65f);
      EXPECT_FLOAT_EQ(s->camera.pitch, 0.69f);
      EXPECT_EQ(s->camera.zoom, 1);
      EXPECT_EQ(s->camera.pan, (std::array<float, 2>{0, 0}));
    }
    EXPECT_FALSE(s->cancel);
    gui.activate(screen->GetID("Abbrechen"));
    gui.bare(draw);
    gui.bare(draw);
    EXPECT_TRUE(s->cancel);
    // The bar lies in the 38-point bottom panel, within its side margins.
    const auto outside = std::find_if(
        screen->DrawList->VtxBuffer.begin(), screen->DrawList->VtxBuffer.end(), [](const ImDrawVert& v) {
          return v.pos.y > 762 && v.pos.y < 800 && (v.pos.x < 15 || v.pos.x > 1265);
        });
    EXPECT_EQ(outside, screen->DrawList->VtxBuffer.end()) << outside->pos.x << ", " << outside->pos.y;
  }
}

}  // namespace

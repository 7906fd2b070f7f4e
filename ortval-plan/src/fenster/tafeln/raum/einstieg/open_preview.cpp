/*
 * Runs the screen shown while a plan is loaded in the background and hands over the loader's
 * result at the end. poll_project_open drives a frame: it takes the early scene once, counts the
 * poll, collects the job's answer, then draws the screen or returns the settled outcome. The state
 * lives in ProjectOpening, whose poll counter also numbers the painted pictures; count_open_poll
 * compares these numbers to learn when a picture was really drawn. The counter must therefore go
 * up before the drawing. Mouse input moves the preview's own camera, and the scene is fitted to
 * the panel anew in each frame that draws it.
 */
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/open_preview.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/bodies.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/cad_view.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::raum::einstieg {

namespace {

constexpr float turn = float(2 * std::numbers::pi);

// The result lies in [0, 2π): −0.1 becomes about 6.183, and a value so close below zero that the
// sum rounds to a whole turn becomes 0.
float wrap_yaw(float yaw) {
  float y = std::fmod(yaw, turn);
  if (y < 0) y += turn;
  return y >= turn ? 0.0f : y;
}

float within_thousand(float v) {
  return std::clamp(v, -1000.0f, 1000.0f);
}

}  // namespace

// Whole seconds and the remaining nanoseconds are converted separately: 1,250,000,000 ns gives (1
// + 0.25) × 1000 = 1250 ms.
double ms_since(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now) {
  const auto d = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
  return (double(d / 1000000000) + double(d % 1000000000) / 1e9) * 1000;
}

void take_open_progress(ProjectOpening& s, const modellkern::speicher::OpenPreview& progress,
                        const std::optional<SharedGpuState>& gpu) {
  s.identity = progress.revision;
  s.timing.disk = !progress.from_cache;
  s.timing.revision = progress.revision.number;
  s.timing.objects = progress.objects;
  s.timing.decode_ms = progress.elapsed_ms;
  // The identity and timing above are kept even when no scene can be shown, since settle_open
  // needs the identity to accept the project.
  if (!gpu || !progress.preview) return;
  auto prepared = modellkern::speicher::prepared_from_preview(*progress.preview);
  if (!prepared) return;
  // Read before the next line moves `prepared` away.
  const View start = s.saved_view.value_or(prepared->view);
  auto finished = finish_prepared_scene(std::move(*prepared), *gpu);
  if (!finished) return;
  s.scene = std::move(finished->first);
  s.handle = std::move(finished->second);
  // Fresh statistics, so that pictures painted for an earlier scene do not count for this one.
  s.stats = std::make_shared<gpu::GpuFrameStats>();
  s.camera = {start.yaw, start.pitch, start.zoom, start.pan};
  s.frame_target.reset();
  s.timing.yaw_start.reset();
  if (s.saved_view) s.timing.yaw_start = s.saved_view->yaw;
}

void count_open_poll(ProjectOpening& s, std::chrono::steady_clock::time_point now) {
  ++s.polls;
  if (!s.scene || !s.stats) return;
  s.timing.preview_frames = s.stats->painted_frames.load();
  const std::uint64_t painted = s.stats->last_painted_generation.load();
  // Generation 0 means nothing has been painted: the counter is raised before the first drawing,
  // so real pictures start at 1 or later. The time is noted once.
  if (!s.timing.first_ms && painted != 0) s.timing.first_ms = ms_since(s.started, now);
  // If the turn was made in poll 7, its picture has generation 7 and poll 8 is the earliest to
  // note it. keeps_open_screen then holds the screen through poll 8 and lets go at poll 9. The yaw
  // is read before turn_for_view_check starts its slow turn in this frame.
  if (!s.timing.rotated_ms && s.frame_target && painted >= *s.frame_target) {
    s.timing.rotated_ms = ms_since(s.started, now);
    s.timing.yaw_rotated = s.camera.yaw;
    s.rotated_poll = s.polls;
  }
}

modellkern::speicher::OpenOutcome settle_open(ProjectOpening& s,
                                              std::optional<modellkern::speicher::OpenOutcome> outcome,
                                              std::chrono::steady_clock::time_point now) {
  s.timing.checked_ms = ms_since(s.started, now);
  if (!outcome) return grundlage::fail(std::string(open_interrupted_text));
  if (!*outcome) return std::move(*outcome);
  // Without a reported identity there is nothing to compare with, so the project is refused just
  // as if its revision differed.
  if (!s.identity || !(*s.identity == (*outcome)->revision))
    return grundlage::fail(std::string(open_changed_text));
  return std::move(*outcome);
}

bool keeps_open_screen(const ProjectOpening& s, bool view_check_running) {
  return view_check_running && s.scene && s.handle && s.stats &&
         (!s.rotated_poll || s.polls <= *s.rotated_poll);
}

void turn_for_view_check(ProjectOpening& s) {
  if (!s.scene) return;
  if (s.timing.first_ms && !s.frame_target) {
    // Runs before the frame is drawn, so the picture numbered with the current poll already shows
    // the new yaw. From 6.2 the turn goes past 2π and gives about 0.107.
    s.camera.yaw = wrap_yaw(s.camera.yaw + 0.19f);
    s.frame_target = s.polls;
  }
  if (s.timing.rotated_ms) s.camera.yaw = wrap_yaw(s.camera.yaw + 0.0015f);
}

void apply_preview_input(PreviewCamera& c, const PreviewInput& in, float width, float height) {
  const float w = std::max(width, 1.0f), h = std::max(height, 1.0f);
  // A double click wins over a drag in the same frame and leaves yaw and pitch alone; scrolling
  // below still applies after it.
  if (in.double_click) {
    c.zoom = 1;
    c.pan = {0, 0};
  } else if (in.dx != 0 || in.dy != 0) {
    if (in.pan_drag) {
      // Pan is a fraction of the panel, so a drag of 80 points across a width of 800 adds 0.1 and
      // the picture keeps its place when the panel is resized.
      c.pan = {within_thousand(c.pan[0] + in.dx / w), within_thousand(c.pan[1] + in.dy / h)};
    } else {
      c.yaw = wrap_yaw(c.yaw + 0.009f * in.dx);
      // 100 points of drag turn by 0.9 rad. The pitch stops just short of level and of straight
      // down (about 1.571).
      c.pitch = std::clamp(c.pitch + 0.009f * in.dy, 0.06f, 1.56f);
    }
  }
  if (in.scroll != 0 || in.pinch != 1) {
    const float old = c.zoom;
    // Exponential, so equal scrolling gives equal ratios: 50 points enlarge by exp(0.175), about
    // 1.19, and 50 points back undo it, except at the limits.
    const float zoom = std::clamp(old * std::exp(0.0035f * in.scroll) * in.pinch, 0.15f, 1024.0f);
    // Keeps the point under the pointer in place: with pan 0, pointer 0.25 and zoom going from 1
    // to 2, the pan becomes (0 − 0.25) × 2 + 0.25 = −0.25. The clamped zoom is used, so at the
    // limit the picture does not drift. The old zoom must not be 0.
    for (std::size_t i = 0; i < 2; ++i)
      c.pan[i] = within_thousand((c.pan[i] - in.pointer[i]) * zoom / old + in.pointer[i]);
    c.zoom = zoom;
  }
}

std::array<std::uint64_t, 2> open_preview_size(float width, float height) {
  // The sides are limited separately: 1000 × 600 points give 1250 × 750, while a width of 2400
  // would give 3000 and is cut to 2800.
  return {std::uint64_t(std::clamp(1.25f * width, 1.0f, 2800.0f)),
          std::uint64_t(std::clamp(1.25f * height, 1.0f, 2200.0f))};
}

void show_open_preview(ProjectOpening& s, bool view_check_running, float x, float y, float width,
                       float height) {
  if (!s.scene || !s.handle || !s.stats) return;
  if (view_check_running) turn_for_view_check(s);
  const float w = std::max(width, 1.0f), h = std::max(height, 1.0f);
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  ImGui::InvisibleButton("vorschau_3d",
                         ImVec2(w, h),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const ImGuiIO& io = ImGui::GetIO();
  PreviewInput in;
  in.double_click = ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  // The frame of the press is left out, because its mouse delta still belongs to the movement
  // before the button went down.
  if (ImGui::IsItemActive() && !ImGui::IsItemActivated()) {
    in.dx = io.MouseDelta.x;
    in.dy = io.MouseDelta.y;
    in.pan_drag =
        io.KeyShift || io.MouseDown[ImGuiMouseButton_Right] || io.MouseDown[ImGuiMouseButton_Middle];
  }
  if (ImGui::IsItemHovered() && io.MouseWheel != 0) {
    // A wheel notch counts as 50 points of scrolling.
    in.scroll = plattform::gui::wheel_points(io.MouseWheel);
    // In a panel 800 wide starting at x = 0, a mouse at 600 gives (600 − 400) / 800 = 0.25.
    in.pointer = {(io.MousePos.x - x - w / 2) / w, (io.MousePos.y - y - h / 2) / h};
  }
  apply_preview_input(s.camera, in, w, h);

  const auto [pw, ph] = open_preview_size(w, h);
  // Fitted to the picture size, not the panel size; zoom and pan are then applied on top of this
  // fit.
  OrthoView camera = fit_view_bounds(*s.scene, s.camera.yaw, s.camera.pitch, pw, ph);
  apply_view_zoom_pan(camera, float(pw), float(ph), s.camera.zoom, s.camera.pan[0], s.camera.pan[1]);
  gpu::SceneCallback cb;
  cb.scene = s.handle;
  cb.stats = s.stats;
  cb.view = gpu::make_scene_view(
      camera, pw, ph, s.handle->radius, s.handle->gpu.srgb_target, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 3});
  cb.slot = 1;
  // The number count_open_poll later finds as the last painted generation.
  cb.generation = s.polls;
  cb.rect = {x, y, x + w, y + h};
  ImDrawList* draw = ImGui::GetWindowDrawList();
  ortval::gpu::new_scene_paint_callback(draw, std::move(cb));
  const ImVec2 a(x + 16, y + 14), b(x + 196, y + 44);
  // Added after the paint callback, so the badge lies over the picture.
  draw->AddRectFilled(a, b, look::col32(look::dark_ink), 5.0f);
  const char* badge = "Vorschau · nur Ansicht";
  ImFont* semi = plattform::gui::fonts().semi;
  if (!semi) semi = ImGui::GetFont();
  const ImVec2 size = semi->CalcTextSizeA(13, FLT_MAX, 0, badge);
  draw->AddText(
      semi, 13, ImVec2((a.x + b.x - size.x) / 2, (a.y + b.y - size.y) / 2), look::col32(look::white), badge);
}

std::optional<modellkern::speicher::OpenOutcome> poll_project_open(
    ProjectOpening& screen, modellkern::speicher::OpenChannels& channels,
    grundlage::Job<modellkern::speicher::OpenOutcome>& job,
    std::optional<modellkern::speicher::OpenPreview>& progress, ImGuiContext* gui, bool view_check_running,
    const SavedViewLookup& saved_view) {
  using modellkern::speicher::OpenOutcome;
  using modellkern::speicher::OpenPreview;
  const auto now = std::chrono::steady_clock::now();
  std::optional<OpenPreview> preview;
  // Once `progress` is filled the channel is not polled again, so the scene and its start
  // direction are taken once per opening.
  if (!progress && channels.preview.poll(preview) == grundlage::OneShot<OpenPreview>::Poll::received &&
      preview) {
    progress = std::move(preview);
    // The preview and the project start from the direction saved for this very state of the plan.
    if (saved_view) screen.saved_view = saved_view(progress->revision);
    // The saved view must be looked up before this call, which sets the camera from it.
    take_open_progress(screen, *progress, ortval::gpu::load_shared_gpu_state(gui));
  }
  count_open_poll(screen, now);
  if (!screen.answer && job) {
    std::optional<OpenOutcome> outcome;
    if (job.poll(outcome) != grundlage::JobPoll::running)
      screen.answer = ProjectOpening::Answer{std::move(outcome), now};
  }
  if (!screen.answer || keeps_open_screen(screen, view_check_running)) {
    show_open_screen(screen, view_check_running);
    return std::nullopt;
  }
  // Taken out of the screen state, so the answer is given once. Its own time is passed on, because
  // the screen may have stayed open after the job finished.
  ProjectOpening::Answer answer = std::move(*std::exchange(screen.answer, std::nullopt));
  return settle_open(screen, std::move(answer.outcome), answer.at);
}

void show_opening_bar(bool& cancel, PreviewCamera* camera) {
  if (look::semi_choice_button(111, "Abbrechen", false).clicked) cancel = true;
  if (!camera) return;
  ImGui::SameLine();
  if (look::semi_choice_button(107, "Übersicht", false).clicked) {
    // The preview returns to the default direction without touching the saved view.
    const View overview = default_saved_view();
    *camera = {overview.yaw, overview.pitch, overview.zoom, overview.pan};
  }
}

void show_open_screen(ProjectOpening& s, bool view_check_running) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float top = 60, bottom = 38, margin = 16;
  const ImVec2 origin = vp->WorkPos, size = vp->WorkSize;
  ImGui::SetNextWindowPos(origin);
  ImGui::SetNextWindowSize(size);
  // The window's padding is the two white panels' margins: 16 points left and right, none above or below.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look::col32(look::pale_grey_blue));
  ImGui::Begin("Projekt wird geprüft",
               nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  // The screen stands over the editor's windows while the plan is read, though it is drawn after them.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  // The panels and the preview reach the window's edges; the padding only places the rows.
  ImGui::PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), false);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + top), look::col32(look::white));
  draw->AddRectFilled(ImVec2(origin.x, origin.y + size.y - bottom),
                      ImVec2(origin.x + size.x, origin.y + size.y),
                      look::col32(look::white));
  // The title row and the progress strip stay inside the top panel, even with a long project name.
  ImGui::PushClipRect(
      ImVec2(origin.x + margin, origin.y), ImVec2(origin.x + size.x - margin, origin.y + top), true);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + margin, origin.y));
  rahmen::project_open_header_row([&] { netz::show_open_cancel_row(s.project, s.cancel, {}); });
  // The strip names the state being verified once the loader reported it, with the preview's controls.
  ImGui::SetCursorScreenPos(ImVec2(origin.x + margin, ImGui::GetCursorScreenPos().y));
  rahmen::project_open_progress_strip([&] {
    const std::optional<std::uint64_t> revision =
        s.identity ? std::optional<std::uint64_t>(s.identity->number) : std::nullopt;
    rahmen::project_open_progress_row(revision, s.timing.objects, [&] {
      rahmen::project_open_navigation_hint(s.scene && s.handle, size.x - 2 * margin);
    });
  });
  ImGui::PopClipRect();
  // The bar of the bottom panel, its buttons centred on the panel's height.
  ImGui::SetCursorScreenPos(ImVec2(origin.x + margin, origin.y + size.y - bottom + (bottom - 34) / 2));
  show_opening_bar(s.cancel, s.scene && s.handle ? &s.camera : nullptr);
  // A window 800 points high leaves 800 − 60 − 38 = 702; a very low one still gets 1, so the size
  // never drops to zero.
  const float preview_height = std::max(size.y - top - bottom, 1.0f);
  if (!s.scene || !s.handle) {
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + top));
    rahmen::project_check_placeholder(size.x, preview_height);
  }
  show_open_preview(s, view_check_running, origin.x, origin.y + top, size.x, preview_height);
  ImGui::PopClipRect();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  // first_ms is found by polling, so frames come quickly until it is noted; the view check needs
  // them quick as well, since its turn advances frame by frame.
  const bool slow = s.timing.first_ms && !view_check_running;
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(slow ? 65 : 8));
}

}  // namespace ortval::raum::einstieg

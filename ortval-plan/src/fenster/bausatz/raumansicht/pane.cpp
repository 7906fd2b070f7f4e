/*
 * Keeps a 3D pane in step with the editor's model and turns clicks in it into plan items. Each
 * call of show_3d_window compares the captured inputs with the model, collects finished jobs,
 * derives the requested view and starts the next job. Inputs pass through a build job into a
 * BuiltScene, which is painted on the GPU or rendered to images on the CPU. The revision ties a
 * job's answer to the inputs it was started from; the frame stamp ties GPU paints and picks to the
 * requested view. An edit of one opening may patch the scene in place, and whatever does not match
 * exactly ends in reset_3d_scene and a rebuild.
 */
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/background_build.hpp"

#include "ortval-plan/src/modell/raum/navigation_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/section_box.hpp"
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/modell/raum/pick_ray.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::raumansicht {

using namespace std::chrono_literals;

namespace {

std::uint32_t selected_id(const app::ProjectView& s) {
  return s.selection.item.value_or(0);
}
std::uint32_t selection_kind(const app::ProjectView& s) {
  return s.selection.item ? 1 : 0;
}

// The editor's level-only switch: "Zur Auswahl" turns it on, "Nur Geschoss" toggles it, a double click on
// the pane turns it off.
bool level_only(const app::EditorView& s) {
  return s.view3d.single_storey;
}

// The "CAD-3D" jobs still running; the program waits for them before it ends.
std::atomic<int> running_jobs{0};

// Starts a "CAD-3D" job on the runner whose value is the work's answer; `job` holds it. False when it cannot
// start.
template <class T, class Work>
bool start_job(grundlage::Job<T>& job, Work work) {
  // Counted before the start, so that wait_for_scene_jobs cannot see zero between the start and
  // the thread's first step. A failed start takes the count back below.
  running_jobs.fetch_add(1, std::memory_order_acq_rel);
  auto started = grundlage::job_runner().start("CAD-3D", [work = std::move(work)]() mutable -> T {
    struct Counted {
      // The destructor lowers the count both when the work returns and when it throws; without it,
      // a throwing job would keep wait_for_scene_jobs waiting until its limit.
      ~Counted() { running_jobs.fetch_sub(1, std::memory_order_acq_rel); }
    } counted;
    return work();
  });
  if (!started) {
    running_jobs.fetch_sub(1, std::memory_order_acq_rel);
    return false;
  }
  job = std::move(*started);
  return true;
}

// An image thread's input: the scene and the view to render.
struct SceneJob {
  // Shared ownership keeps the scene alive while an image thread reads it, even if the pane is
  // reset meanwhile. The extra owner also makes apply_pending_edit rebuild instead of writing into
  // a scene that is being read.
  std::shared_ptr<const BuiltScene> scene;
  ViewKey key;
};

// The four jobs of the pane; each answers true when its thread could not be started.
bool start_full_build_job(SceneWindow& p, std::uint64_t revision, std::shared_ptr<const SceneInputs> inputs,
                          std::optional<raum::SharedGpuState> gpu) {
  // The revision travels with the answer, so that show_3d_window can drop a scene whose inputs a
  // reset has replaced since.
  return !start_job(p.full_build, [inputs = std::move(inputs), gpu, revision] {
    return BuildMessage{revision, build_full_scene(*inputs, gpu)};
  });
}

bool start_quick_build_job(SceneWindow& p, std::uint64_t revision, std::shared_ptr<const SceneInputs> inputs,
                           raum::SharedGpuState gpu) {
  return !start_job(p.quick_build, [inputs = std::move(inputs), gpu, revision] {
    return BuildMessage{revision, build_quick_scene(*inputs, gpu)};
  });
}

bool start_preview_job(SceneWindow& p, SceneJob job) {
  return !start_job(p.preview_image, [job = std::move(job)] {
    const ViewKey& k = job.key;
    // The preview's picture may have another size than the key, but the message carries the full
    // key: take_rendered_image compares the requested size and not the size of the picture.
    const auto [w, h] = raum::navigation_image_size(double(k.width), double(k.height));
    return raumansicht::ImageMessage{
        k,
        raum::render_navigation_view(
            raumansicht::preview_navigation(*job.scene), k.yaw, k.pitch, w, h, k.zoom, k.pan_x, k.pan_y)};
  });
}

bool start_detail_job(SceneWindow& p, SceneJob job) {
  return !start_job(p.detail_image, [job = std::move(job)] {
    const ViewKey& k = job.key;
    return raumansicht::ImageMessage{
        k,
        raum::render_cpu_preview(
            job.scene->source, k.yaw, k.pitch, k.width, k.height, k.zoom, k.pan_x, k.pan_y)};
  });
}

// A scene job's poll gives its message once the frame's runner has finished it, and empties the handle;
// interrupted: the work threw.
using grundlage::JobPoll;

}  // namespace

// True at once when no job runs, even with a limit of zero. The count is looked at every 2 ms, so
// the wait can pass the limit by about one sleep.
bool wait_for_scene_jobs(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (running_jobs.load(std::memory_order_acquire) > 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Zero while the switch is off, so a changed spacing value then leaves the scene inputs equal and
// causes no rebuild.
float storey_spread(const app::EditorView& s) {
  return s.view3d.spacing_on ? s.view3d.storey_spacing_m : 0.0f;
}

std::shared_ptr<SceneWindow> new_view_3d_state() {
  return std::make_shared<SceneWindow>();
}

bool cap_switch(const std::optional<std::shared_ptr<SceneWindow>>& pane) {
  return pane && *pane && (*pane)->cap;
}

// Switching off a pane that does not exist creates nothing, because cap_switch already reads a
// missing pane as off.
void set_cap_switch(std::optional<std::shared_ptr<SceneWindow>>& pane, bool on) {
  if (!pane || !*pane) {
    if (!on) return;
    pane = new_view_3d_state();
  }
  (*pane)->cap = on;
}

// With `keep_selection` the selection becomes part of the inputs, and a new selection means a new
// scene. Without it the inputs stay current while the selection changes, and the uniform marks it
// instead. The model is cloned because a build thread reads the inputs while the editor goes on
// changing its own.
SceneInputs capture_scene_inputs(const app::EditorState& s, bool keep_selection) {
  SceneInputs in;
  in.model = gebaeude::clone_model(s.document.model);
  in.items = app::shown_items(s);
  in.selection_independent = !keep_selection;
  if (keep_selection) {
    in.selection_kind = selection_kind(s.project_view);
    in.selected_id = selected_id(s.project_view);
  }
  in.spread = storey_spread(s.view);
  in.roof = s.view.view3d.show_roof;
  // Without a house the switch has no effect on the inputs, so toggling it there causes no
  // rebuild. scene_inputs_are_current has to form the value in the same way.
  in.level_only = level_only(s.view) && s.document.model.house.has_value();
  return in;
}

// The cheap comparisons come first; items and the whole model are compared only when those agree.
// Inputs that do not carry the selection ignore it here.
bool scene_inputs_are_current(const SceneInputs& in, const app::EditorState& s) {
  if (!in.selection_independent &&
      (in.selection_kind != selection_kind(s.project_view) || in.selected_id != selected_id(s.project_view)))
    return false;
  if (in.level_only != (level_only(s.view) && s.document.model.house.has_value())) return false;
  if (in.roof != s.view.view3d.show_roof || in.spread != storey_spread(s.view)) return false;
  return gebaeude::same_items(in.items, app::shown_items(s)) &&
         gebaeude::models_equal(in.model, s.document.model);
}

GpuWorkerStatus read_gpu_worker_status(const SceneWindow& p) {
  GpuWorkerStatus status{.failed = p.failed, .cpu_mode = p.cpu_mode};
  if (p.cpu_mode || p.failed) return status;
  // A quick scene has a GPU handle too, but it counts as still uploading until the full scene has
  // replaced it.
  const bool uploaded = p.built && p.built->handle && !p.provisional;
  status.ready = uploaded;
  status.uploading = !uploaded && (p.full_build.active() || p.provisional);
  return status;
}

// On the GPU path the view is current once the last painted generation equals the frame stamp; a
// stamp of 0 means that none was given yet. On the CPU path the shown key must equal the requested
// one and the picture must be a detail image, not a preview.
bool is_3d_view_current(const SceneWindow& p) {
  if (p.provisional) return false;
  if (!p.cpu_mode && !p.failed && p.built && p.built->handle) {
    if (p.requested.mode == 2 || p.frame_stamp == 0) return false;
    return p.stats->last_painted_generation.load() == p.frame_stamp;
  }
  if (p.requested.mode == 2 || p.shown.mode == 2) return false;
  return p.shown == p.requested && !p.shown_is_preview;
}

void cancel_3d_pick(SceneWindow& p) {
  if (p.pending_pick) raum::gpu::withdraw_pick(*p.stats);
  p.pending_pick.reset();
}

// Looks among the items shown for the active storey first, then through the other storeys, which
// are skipped in the level-only view. The hit names the storey where the item was found; an
// unknown id gives nothing.
std::optional<PaneHit> find_item_by_id(const app::EditorState& s, std::uint32_t id) {
  const std::size_t active = projekt::active_storey(s.document.model);
  for (const gebaeude::Item& it : app::shown_items(s))
    if (it.id == id) return PaneHit{true, active, id};
  if (!s.document.model.house || level_only(s.view)) return std::nullopt;
  for (std::size_t n = 0; n < s.document.model.house->levels.size(); ++n) {
    if (n == active) continue;
    const gebaeude::Items* items = gebaeude::storey_items_of(*s.document.model.house, s.document.items, n);
    if (!items) continue;
    for (const gebaeude::Item& it : *items)
      if (it.id == id) return PaneHit{true, n, id};
  }
  return std::nullopt;
}

PickOutcome start_3d_pick(SceneWindow& p, const app::EditorState& s, const std::array<float, 4>& rect,
                          float x, float y) {
  // A new click replaces the pick under way and clears the last one before any check, so a click
  // beside the pane clears them too. On the GPU path this function only sends the request;
  // pick_in_3d_window delivers the answer in a later frame.
  cancel_3d_pick(p);
  p.last_pick.reset();
  // Written as a negated range, so that a coordinate that is not a number also ends here.
  if (!(x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3])) return {};
  if (p.requested.mode != 1) return {};
  const bool gpu_scene = !p.failed && !p.cpu_mode && p.built && p.built->handle && !p.provisional;
  if (!gpu_scene) {
    // Without a GPU scene the CPU ray answers at once; a failed pane still shows its CPU picture.
    if (!p.built) return {};
    // The quick scene stands in for the full one only as plainly drawn: a cut, a treated part or another
    // style would answer from what the full scene does not show yet.
    if (p.provisional && (p.section.active || p.treatment || !p.section.edges || !p.section.shading))
      return std::string(preparing_text);
    // No answer from the ray becomes an empty hit: false, the active storey and id 0.
    if (auto hit = pick_at_pane_point(p, s, rect, x, y)) return *hit;
    return PaneHit{false, projekt::active_storey(s.document.model), 0};
  }
  // The id pass answers for a painted picture. Until the current stamp has been painted, the user
  // still sees an older view, and the click is dropped.
  if (!is_3d_view_current(p)) return {};
  const float ppp = ImGui::GetIO().DisplayFramebufferScale.x;
  const float w = rect[2] - rect[0], h = rect[3] - rect[1];
  // The point goes in as a fraction of the pane and the size in pixels: 100 points into a pane 400
  // wide at 1.5 pixels per point gives 0.25 and 600.
  auto receiver = raum::gpu::request_pick(
      *p.stats, p.frame_stamp, (x - rect[0]) / w, (y - rect[1]) / h, w * ppp, h * ppp);
  if (!receiver) return std::string(outside_text);
  // Holds what the answer depends on: selection, view key, stamp, rectangle, frame, pixel density
  // and detail. pick_request_still_valid compares these values before the answer is used.
  p.pending_pick = PendingPick{std::move(*receiver),
                               selection_kind(s.project_view),
                               selected_id(s.project_view),
                               std::chrono::steady_clock::now(),
                               p.requested,
                               p.frame_stamp,
                               rect,
                               ImGui::GetFrameCount(),
                               ppp,
                               p.stats->full_detail.load() != 0};
  // The id pass runs in the next paint.
  plattform::fenster::request_repaint_after(0s);
  return {};
}

std::optional<PaneHit> pick_at_pane_point(const SceneWindow& p, const app::EditorState& s,
                                          const std::array<float, 4>& rect, float x, float y) {
  // The ray runs through the built scene but its name is looked up in the editor's items, so both
  // must describe the same model.
  if (!p.built || !p.inputs || !scene_inputs_are_current(*p.inputs, s)) return std::nullopt;
  if (!(x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3]) || p.requested.mode != 1)
    return std::nullopt;
  const ViewKey& k = p.requested;
  const bool gpu_scene = !p.cpu_mode && !p.failed && p.built->handle;
  // The bounds must come from the same geometry that framed the picture, or the ray would start
  // beside the clicked point.
  raum::OrthoView view = fit_view_bounds(
      gpu_scene ? p.built->navigation.preview : p.built->source, k.yaw, k.pitch, k.width, k.height);
  raum::apply_view_zoom_pan(view, float(k.width), float(k.height), k.zoom, k.pan_x, k.pan_y);
  // From pane points to the key's image size: 100 points into a pane 400 wide with a key width of
  // 540 gives 135.
  const float u = (x - rect[0]) / (rect[2] - rect[0]) * float(k.width);
  const float v = (y - rect[1]) / (rect[3] - rect[1]) * float(k.height);
  // The ray takes its cut from the uniform that show_3d_window keeps up to date, so it follows the
  // same section as the drawing.
  raum::RayCut cut{p.uniform.lo, p.uniform.hi, p.uniform.keys[1]};
  const auto name = raum::pick_scene_ray(p.built->source, view, u, v, cut);
  if (!name) return std::nullopt;
  return find_item_by_id(s, *name);
}

// Moves a plan point into scene coordinates. The height rises by the active storey's elevation and
// by the spread once per storey index: height 1, elevation 5.6, index 2 and spread 1.5 give 1 +
// 5.6 + 3 = 9.6. A negative spread counts as zero.
raum::Vec3 focus_target_point(const app::OrbitFocus& t, const app::EditorState& s) {
  const auto origin = raum::scene_origin(app::shown_items(s), s.document.model.house);
  double base = 0;
  if (s.document.model.house) {
    const std::size_t n = s.document.model.house->active;
    base = bezug::storey_elevation(*s.document.model.house, n) +
           std::max(double(storey_spread(s.view)), 0.0) * double(n);
  }
  return {float(t.x - origin[0]), float(t.y - origin[1]), float(double(t.height) + base)};
}

// Blends the user's camera with a view centred on the target, by the weight `target.scale` held
// within 0 to 1. At weight 0 the zoom factor is 1 and the shift is 0, which leaves the camera's
// own zoom, within its limits, and pan.
FocusView focus_view_on_target(const app::OrbitFocus& target, const app::EditorState& s,
                               const raum::NavigationScene& navigation, std::uint64_t width,
                               std::uint64_t height) {
  const app::PlanOrbitView& cam = s.view.view3d.camera;
  const float W = float(std::max<std::uint64_t>(width, 1)), H = float(std::max<std::uint64_t>(height, 1));
  const raum::OrthoView view = fit_view_bounds(navigation.preview, cam.yaw, cam.pitch, width, height);
  const raum::Vec3 q = focus_target_point(target, s);
  const float u = (view.right.x * q.x + view.right.y * q.y + view.right.z * q.z) * view.scale + view.cx;
  const float v = (view.down.x * q.x + view.down.y * q.y + view.down.z * q.z) * view.scale + view.cy;
  // The zoom at which the target's distance fills the shorter side: 800 / (20 × 10) = 4 for a side
  // of 800, a scale of 20 and a distance of 10. The floor of 0.01 keeps the division finite, and
  // the lower limit of 1 keeps the focus from zooming out.
  const float z0 =
      std::clamp(std::min(W, H) / (view.scale * std::max(target.distance, 0.01f)), 1.0f, 1024.0f);
  const float w = std::clamp(target.scale, 0.0f, 1.0f);
  // The power makes the blend even in ratios: with z0 = 4 and weight 0.5 the factor is 2, halfway
  // between 1 and 4 by multiplication.
  const float zoom = std::clamp(std::pow(z0, w) * cam.zoom, 0.1f, 2048.0f);
  // The shift brings the target to the centre and grows with the zoom: a target at 750 of 1000
  // gives −0.25, which at weight 1 and zoom 4 is a pan of −1, added to the camera's own.
  return {zoom, (0.5f - u / W) * w * zoom + cam.pan_x, (0.5f - v / H) * w * zoom + cam.pan_y};
}

// Gives the target's distance from the pane's centre in pixels, the pixels per scene unit and the
// zoom. A target at 600 of 1000 image units, in a pane 500 points wide at 2 pixels per point, lies
// 0.1 × 500 × 2 = 100 pixels to the right. Nothing without a focus target or a built scene.
std::optional<FocusMeasure> measure_focus_target(const SceneWindow& p, const app::EditorState& s, float w,
                                                 float h, float ppp) {
  if (!p.built || p.requested.mode == 2 || !s.view.view3d.camera.focus_target) return std::nullopt;
  const ViewKey& k = p.requested;
  const float W = float(k.width), H = float(k.height);
  raum::OrthoView view = fit_view_bounds(p.built->navigation.preview, k.yaw, k.pitch, k.width, k.height);
  raum::apply_view_zoom_pan(view, W, H, k.zoom, k.pan_x, k.pan_y);
  const raum::Vec3 q = focus_target_point(*s.view.view3d.camera.focus_target, s);
  const float sx = (view.right.x * q.x + view.right.y * q.y + view.right.z * q.z) * view.scale + view.cx;
  const float sy = (view.down.x * q.x + view.down.y * q.y + view.down.z * q.z) * view.scale + view.cy;
  return FocusMeasure{
      std::hypot((sx / W - 0.5f) * w * ppp, (sy / H - 0.5f) * h * ppp), view.scale * w * ppp / W, k.zoom};
}

// Copied under the lock, so that the caller gets figures that belong together and holds no lock
// afterwards.
std::array<std::uint64_t, 7> read_scene_figures(raum::gpu::GpuFrameStats& stats) {
  std::lock_guard lock(stats.figures_mutex);
  return stats.scene_figures;
}

std::array<std::uint64_t, 13> read_frame_record(const SceneWindow& p) {
  std::lock_guard lock(p.stats->record_mutex);
  return p.stats->frame_record;
}

bool scene_has_detail_levels(const SceneWindow& p) {
  const bool gpu_path = !p.cpu_mode && !p.failed && p.built && p.built->handle;
  return gpu_path && read_frame_record(p)[12] != 0;
}

bool pick_request_still_valid(const PendingPick& pick, const SceneWindow& p, const app::EditorState& s,
                              const std::array<float, 4>& rect, int frame_count, float pixels_per_point) {
  // With an item selected when the pick began, the same id must still be selected; otherwise it is
  // enough that there is still no selection.
  const bool same_selection = pick.selection_kind == 1 ? selection_kind(s.project_view) == 1 &&
                                                             selected_id(s.project_view) == pick.selected_id
                                                       : selection_kind(s.project_view) != 1;
  const bool full_detail = p.stats && p.stats->full_detail.load() != 0;
  // The pane must have polled in the previous frame at the latest: a pick last polled in frame 101
  // holds in frame 102, but not in 103 after the pane was hidden. The model comparison stands last
  // because it costs the most.
  return same_selection && p.frame_stamp == pick.frame_stamp && p.requested.mode != 2 &&
         p.requested == pick.key && pick.rect == rect && pick.full_detail == full_detail &&
         pick.pixels_per_point == pixels_per_point && frame_count <= pick.last_frame + 1 && p.inputs &&
         scene_inputs_are_current(*p.inputs, s);
}

PickOutcome pick_in_3d_window(SceneWindow& p, const app::EditorState& s, const std::array<float, 4>& rect) {
  if (!p.pending_pick) return {};
  PendingPick& pick = *p.pending_pick;
  // Checked before the receiver is polled, so that an answer for an older view or model is
  // withdrawn instead of being mapped to an item of the present one.
  const bool valid = pick_request_still_valid(
      pick, p, s, rect, ImGui::GetFrameCount(), ImGui::GetIO().DisplayFramebufferScale.x);
  if (!valid || p.cpu_mode || p.provisional) {
    cancel_3d_pick(p);
    return {};
  }
  pick.last_frame = ImGui::GetFrameCount();
  // The id pass ran in the last frame's paint; its answer is taken before this frame is drawn.
  gpu::poll_pick_read_backs();
  std::optional<raum::gpu::PickResult> result;
  const auto poll = pick.receiver.poll(result);
  if (poll == grundlage::OneShot<raum::gpu::PickResult>::Poll::received) {
    // `pick` refers into `p.pending_pick`, so the start time is copied before the reset ends its
    // life.
    const auto started = pick.started;
    p.pending_pick.reset();
    if (!result->found) return std::string(unreadable_text);
    LastPick last{"",
                  projekt::active_storey(s.document.model),
                  result->id,
                  result->drawn,
                  started,
                  result->submitted,
                  result->completed,
                  std::chrono::steady_clock::now()};
    // Id 0 means that nothing was drawn under the point. It still counts as an answered pick and
    // is kept as the last one, without a token.
    if (result->id == 0) {
      p.last_pick = last;
      return PaneHit{false, last.storey, 0};
    }
    // An id without a shown item gives the text instead of a hit, and the last pick stays empty.
    auto hit = find_item_by_id(s, result->id);
    if (!hit) return std::string(gone_text);
    last.token = identitaet::identity_token_u32(s.document.model.identities, "item", result->id);
    last.storey = hit->storey;
    p.last_pick = last;
    return *hit;
  }
  if (poll == grundlage::OneShot<raum::gpu::PickResult>::Poll::sender_gone ||
      std::chrono::steady_clock::now() - pick.started >= std::chrono::seconds(2)) {
    cancel_3d_pick(p);
    return std::string(late_text);
  }
  // The answer is polled only when a frame is drawn, so each waiting frame has to ask for the next
  // one.
  plattform::fenster::request_repaint_after(0s);
  return {};
}

// Forgets the scene and whatever was derived from it. The handle of a running full build stays:
// show_3d_window collects its answer, drops it by its old revision and only then starts the next
// full build. The frame stamp is not set back, so that an earlier paint is not mistaken for one of
// the new scene.
void reset_3d_scene(SceneWindow& p) {
  cancel_3d_pick(p);
  p.pending_edit.reset();
  p.texture.reset();
  p.inputs.reset();
  p.quick_build.reset();
  p.built.reset();
  p.requested = {};
  p.shown = {};
  p.shown_is_preview = false;
  p.provisional = false;
  p.failed = false;
  ++p.revision;
}

void set_cpu_mode(SceneWindow& p, bool on) {
  if (p.cpu_mode == on) return;
  p.cpu_mode = on;
  // A scene for the CPU path carries the selection in itself; one for the GPU path leaves it to the uniform.
  const bool prepared_for_cpu = p.inputs && !p.inputs->selection_independent;
  // A scene whose inputs carry the selection serves the CPU path, one without it the GPU path. If
  // the existing one already suits the new mode, as after a GPU form that did not fit, it stays
  // and only the views and image jobs are dropped.
  if ((p.built || p.inputs) && prepared_for_cpu != on) return reset_3d_scene(p);
  cancel_3d_pick(p);
  p.requested = {};
  p.shown = {};
  p.detail_image.reset();
  p.preview_image.reset();
}

// Decides whether a finished picture still fits. A detail image must match the whole requested
// view; a preview may come from a slightly older camera as long as revision, size and mode agree,
// which keeps the picture moving while the user turns the model.
bool take_rendered_image(SceneWindow& p, const ViewKey& k, const raum::RgbImage& image, bool is_preview) {
  const ViewKey& r = p.requested;
  if (r.mode == 2 || k.revision != r.revision || k.width != r.width || k.height != r.height ||
      k.mode != r.mode)
    return false;
  if (!is_preview &&
      !(k.yaw == r.yaw && k.pitch == r.pitch && k.zoom == r.zoom && k.pan_x == r.pan_x && k.pan_y == r.pan_y))
    return false;
  // A late preview of the view already on screen must not replace its detail image.
  if (is_preview && p.shown == r) return false;
  if (is_preview) ++p.previews_shown;
  if (image.width > 0 && image.height > 0) {
    // The fill of 255 supplies the opaque alpha; the loop then copies the three colour bytes of
    // each pixel, so pixel 2 moves from bytes 6–8 to bytes 8–10.
    std::vector<std::uint8_t> rgba(std::size_t(image.width * image.height * 4), 255);
    for (std::size_t i = 0, n = std::size_t(image.width * image.height); i < n; ++i)
      std::copy_n(image.rgb.begin() + std::ptrdiff_t(3 * i), 3, rgba.begin() + std::ptrdiff_t(4 * i));
    p.texture = plattform::gui::upload_rgba_texture(int(image.width), int(image.height), rgba, "Modell");
  }
  p.shown = k;
  p.shown_is_preview = is_preview;
  // The frame times count the moving view's pictures; a detail image ends the motion.
  if (is_preview) raum::gpu::record_frame_time(*p.stats);
  return true;
}

// Reads only its arguments, so it can run on a job thread. With a GPU state it tries the GPU form
// first; a result without a handle is the sign for the CPU path, whose navigation form is then
// derived instead.
std::shared_ptr<const BuiltScene> build_full_scene(const SceneInputs& in,
                                                   const std::optional<raum::SharedGpuState>& shared) {
  auto built = std::make_shared<BuiltScene>();
  raum::SceneOptions options;
  options.selection_kind = in.selection_kind;
  options.selected_id = in.selected_id;
  options.spread = in.spread;
  options.roof = in.roof && !in.level_only;
  options.active_only = in.level_only && in.model.house.has_value();
  built->source = raum::build_model_scene(in.items, in.model, options, raum::storey_scene_content);
  if (shared) {
    built->navigation = raum::derive_navigation_scene(built->source, false);
    built->handle = raum::compute_mesh_radius(built->source, built->navigation, *shared);
    if (!built->handle) built->navigation = derive_navigation_scene(built->source, true);
  } else {
    built->navigation = raum::derive_navigation_scene(built->source, true);
  }
  return built;
}

// Returns null without a house or when the GPU form fails. The pane ignores a null answer and goes
// on waiting for the full build. The level-only view is not handled here, because
// wants_quick_scene refuses it.
std::shared_ptr<const BuiltScene> build_quick_scene(const SceneInputs& in,
                                                    const raum::SharedGpuState& shared) {
  if (!in.model.house) return nullptr;
  raum::SceneOptions options;
  options.selection_kind = in.selection_kind;
  options.selected_id = in.selected_id;
  options.spread = in.spread;
  options.roof = in.roof;
  auto built = std::make_shared<BuiltScene>();
  built->source = raum::build_model_scene(in.items, in.model, options, raum::build_quick_storey_items);
  built->navigation = raum::derive_navigation_scene(built->source, false);
  built->handle = raum::compute_mesh_radius(built->source, built->navigation, shared);
  if (!built->handle) return nullptr;
  return built;
}

bool wants_quick_scene(const std::optional<raum::SharedGpuState>& gpu, bool interactive, bool cpu_mode,
                       const SceneInputs& in) {
  if (!gpu || !interactive || cpu_mode || in.level_only) return false;
  return raum::wants_quick_items(in.items, in.model);
}

// A scene without a GPU handle already holds the CPU form. For the others it is derived on first
// use, under the lock because threads share the scene. The reference outlives the lock, so the
// caller must keep its share of the scene: apply_pending_edit drops this form only while the pane
// is the sole owner.
const raum::NavigationScene& preview_navigation(const BuiltScene& b) {
  if (!b.handle) return b.navigation;
  std::lock_guard lock(b.cpu_navigation_mutex);
  if (!b.cpu_navigation) b.cpu_navigation = derive_navigation_scene(b.source, true);
  return *b.cpu_navigation;
}

// Sides below 1 are raised to 1, so a collapsed pane does not bring a zero size into the bounds.
raum::OrthoView pane_camera(const BuiltScene& built, const ViewKey& key, float width, float height) {
  raum::OrthoView v = fit_view_bounds(built.navigation.preview,
                                      key.yaw,
                                      key.pitch,
                                      std::uint64_t(std::max(width, 1.0f)),
                                      std::uint64_t(std::max(height, 1.0f)));
  raum::apply_view_zoom_pan(v, std::max(width, 1.0f), std::max(height, 1.0f), key.zoom, key.pan_x, key.pan_y);
  return v;
}

// Patches one changed item into the built scene instead of building it again; needs
// `p.pending_edit` to be set. Each check that fails falls back to a full rebuild.
void apply_pending_edit(SceneWindow& p, const app::EditorState& s) {
  const raum::PendingEdit edit = *p.pending_edit;
  p.pending_edit.reset();
  auto rebuild = [&] { reset_3d_scene(p); };
  // A use count of 1 means that no job holds the inputs. Only then may the const be cast away
  // below and the inputs written.
  if (p.provisional || p.cpu_mode || p.failed || !p.built || !p.built->handle || p.full_build || !p.inputs ||
      p.inputs.use_count() != 1)
    return rebuild();
  const gebaeude::Items& shown = app::shown_items(s);
  // The row must hold exactly the old item in the pane's inputs and exactly the new one in the
  // plan; otherwise the edit does not describe the step between them.
  if (edit.item >= p.inputs->items.size() || edit.item >= shown.size() ||
      !(p.inputs->items[edit.item] == edit.before) || !(shown[edit.item] == edit.after))
    return rebuild();
  // The inputs follow the model; nothing else may have changed.
  auto inputs = std::const_pointer_cast<SceneInputs>(p.inputs);
  // The inputs are changed first and then compared as a whole, which reveals any other difference
  // from the model. The rebuild discards the inputs, so no half-changed state remains.
  inputs->items[edit.item] = edit.after;
  if (!scene_inputs_are_current(*inputs, s) || p.built.use_count() != 1) return rebuild();
  auto built = std::const_pointer_cast<BuiltScene>(p.built);
  const auto patch = raum::apply_model_change_to_scene(built->source,
                                                       shown,
                                                       s.document.model,
                                                       inputs->selection_kind,
                                                       inputs->selected_id,
                                                       storey_spread(s.view),
                                                       edit);
  // The GPU patch is queued while the source still holds the old geometry. The source is written
  // only after the queue has accepted it, so both forms change together or the scene is rebuilt.
  if (!patch || !raum::gpu::queue_part_patch(*built->handle, built->source, *patch)) return rebuild();
  raum::write_scene_patch(*patch, built->source);
  {
    // The cached CPU form was derived from the old source and is derived afresh on its next use.
    std::lock_guard lock(built->cpu_navigation_mutex);
    built->cpu_navigation.reset();
  }
  // The new revision makes pictures of the old geometry stale and changes the view key, so
  // show_3d_window raises the frame stamp and the next paint counts as new.
  ++p.revision;
  p.requested = {};
  p.shown = {};
  p.texture.reset();
  cancel_3d_pick(p);
}

// Holds one edit until the next show_3d_window. A second edit before then, a missing one or a pane
// without a full GPU scene leads to a reset; true only when the edit was queued.
bool queue_pending_edit(SceneWindow& p, const std::optional<raum::PendingEdit>& edit) {
  const bool ready = !p.failed && !p.cpu_mode && p.built && p.built->handle && !p.provisional;
  if (ready && edit && !p.pending_edit) {
    p.pending_edit = *edit;
    return true;
  }
  reset_3d_scene(p);
  return false;
}

// Turns a journal step into a single-item edit, but only if the step changes one door or window in
// place and nothing else. Any other step gives nothing, and the caller then rebuilds.
std::optional<raum::PendingEdit> pending_edit_from_journal(const journal::JournalStep& step, bool undo) {
  const bool others = !step.section_changes.empty() || !step.walls.empty() || !step.windows.empty() ||
                      !step.identities.empty() || !step.sketches.empty() || !step.solids.empty() ||
                      !step.cuts.empty() || !step.history.empty() || !step.profiles.empty() ||
                      !step.releases.empty() || step.house.has_value();
  if (others || step.storey_changes.size() != 1) return std::nullopt;
  const journal::StoreyChange& c = step.storey_changes.front();
  // Side 0 holds the state before the step and side 1 the state after it; an undo reads them the
  // other way round.
  const std::size_t from = undo ? 1 : 0, to = undo ? 0 : 1;
  if (c.changes[from].size() != 1 || c.changes[to].size() != 1 || c.count[0] != c.count[1])
    return std::nullopt;
  // Token, row, kind and host must stay the same: an opening that changes its host or its place in
  // the list is more than a change of one item.
  const journal::ItemEntry &a = c.changes[from].front(), &b = c.changes[to].front();
  const bool opening = a.part.kind == gebaeude::Kind::door || a.part.kind == gebaeude::Kind::window;
  if (!opening || a.token != b.token || a.row != b.row || a.part.kind != b.part.kind ||
      a.part.host != b.part.host)
    return std::nullopt;
  return raum::PendingEdit{c.level, a.row, a.part, b.part, a.part.host};
}

std::optional<raum::PendingEdit> pending_edit_of_history(const SceneWindow& p, const app::EditorState& s,
                                                         std::uint32_t id, bool committed) {
  if (!p.inputs) return std::nullopt;
  const gebaeude::Items& before = p.inputs->items;
  const gebaeude::Items& after = app::shown_items(s);
  // The step that leads from what the pane shows to what the plan shows now.
  auto fits = [&](const std::optional<raum::PendingEdit>& e) {
    return e && e->after.id == id && e->item < before.size() && e->item < after.size() &&
           before[e->item] == e->before && after[e->item] == e->after;
  };
  std::optional<raum::PendingEdit> edit;
  if (!s.document.history.undo.empty())
    edit = pending_edit_from_journal(s.document.history.undo.back(), false);
  // A committed edit can only be the newest undo step. Otherwise the change may come from a redo,
  // which also ends on the undo list, or from an undo, which is looked up on the redo list below.
  if (fits(edit)) return edit;
  if (committed) return std::nullopt;
  // An undo left its step on the redo list, read backwards.
  if (!s.document.history.redo.empty())
    edit = pending_edit_from_journal(s.document.history.redo.back(), true);
  return fits(edit) ? edit : std::nullopt;
}

// Takes the changed item's id from the committed update, or else from the only pending entry, read
// as a number. Both sources are emptied here, so a change is handled once. Several entries or an
// unreadable one give no id and reset the scene; with no entry at all nothing happens.
void refresh_3d_after_change(SceneWindow& p, app::EditorState& s) {
  std::optional<std::uint32_t> id;
  const bool committed = s.project_view.scene_update.has_value();
  if (s.project_view.scene_update) {
    id = s.project_view.scene_update->after.id;
    s.project_view.scene_update.reset();
  } else if (s.view.view3d.pending_updates.size() == 1) {
    std::uint32_t v = 0;
    const std::string& text = s.view.view3d.pending_updates.front();
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc{}) id = v;
  }
  const bool had = !s.view.view3d.pending_updates.empty();
  s.view.view3d.pending_updates.clear();
  if (!id) {
    if (had) reset_3d_scene(p);
    return;
  }
  queue_pending_edit(p, pending_edit_of_history(p, s, *id, committed));
}

// The order matters: pending edit, source check, build answers, requested view, uniform, next job,
// status. Job answers are judged by the revision that the source check may just have raised.
PaneStatus show_3d_window(SceneWindow& p, ImGuiContext* gui, const app::EditorState& s, float width,
                          float height, bool interactive, double t) {
  const std::optional<raum::SharedGpuState> shared = gpu::load_shared_gpu_state(gui);
  if (gpu::scene_gpu_failure()) p.failed = true;
  // Must run before the source check, which would otherwise see the edited item as a difference
  // and reset the scene that is to be patched.
  if (p.pending_edit) apply_pending_edit(p, s);
  // Source check.
  if (!p.inputs || !scene_inputs_are_current(*p.inputs, s)) {
    reset_3d_scene(p);
    // Without a GPU no uniform can mark the selection, so the inputs carry it as they do in CPU
    // mode.
    p.inputs = std::make_shared<SceneInputs>(capture_scene_inputs(s, p.cpu_mode || !shared));
  }
  zeitmessung::end_frame_phase("Modellvergleich");

  bool full_answered = false;
  if (!p.failed && p.full_build) {
    std::optional<BuildMessage> message;
    switch (p.full_build.poll(message)) {
      case JobPoll::done:
        full_answered = true;
        // An answer with an older revision is dropped here. The poll has emptied the handle, so
        // the branch further down can start a build for the present inputs.
        if (message->first == p.revision) {
          p.quick_build.reset();
          p.provisional = false;
          // The stamp skips 0 when it wraps, because is_3d_view_current reads 0 as no stamp.
          p.frame_stamp = p.frame_stamp + 1 == 0 ? 1 : p.frame_stamp + 1;
          const std::shared_ptr<const BuiltScene>& scene = message->second;
          if (scene->handle || !p.inputs || !p.inputs->selection_independent) {
            p.built = scene;
          } else {
            // The GPU form did not fit: the CPU path marks the selection in the scene itself.
            p.inputs = std::make_shared<SceneInputs>(capture_scene_inputs(s, true));
            // With nothing selected the scene already looks as the CPU path needs it and is kept.
            // With a selection it is dropped, and the new inputs lead to a build without the GPU
            // below.
            if (!s.project_view.selection.item)
              p.built = scene;
            else
              p.built.reset(), p.shown = {}, p.texture.reset();
          }
        }
        break;
      case JobPoll::interrupted:
        p.failed = true;
        break;
      case JobPoll::running:
        break;
    }
  }
  // The quick scene only stands in until the full build answers.
  if (!p.failed && !full_answered && p.quick_build) {
    std::optional<BuildMessage> message;
    switch (p.quick_build.poll(message)) {
      case JobPoll::done:
        // The quick scene is taken only while there is no other scene, so it cannot replace a full
        // one.
        if (message->first == p.revision && !p.built && !p.cpu_mode && message->second) {
          p.built = message->second;
          p.provisional = true;
          p.frame_stamp = p.frame_stamp + 1 == 0 ? 1 : p.frame_stamp + 1;
        }
        break;
      case JobPoll::interrupted:
        p.failed = true;
        break;
      case JobPoll::running:
        break;
    }
  }

  // The requested key.
  const float scale = interactive ? std::min({1200 / height, 1280 / width, 1.35f})
                                  : std::min({1200 / height, 1280 / width, 1.65f});
  // The picture is scaled to at most about 1280 × 1200: an interactive pane of 800 × 600 gets the
  // factor 1.35 and 1080 × 810 pixels, one of 1600 × 1000 the factor 0.8 and 1280 × 800.
  ViewKey key;
  key.revision = p.revision;
  key.width = std::uint64_t(std::max(width * scale, 1.0f));
  key.height = std::uint64_t(std::max(height * scale, 1.0f));
  const app::PlanOrbitView& cam = s.view.view3d.camera;
  key.yaw = cam.yaw;
  key.pitch = cam.pitch;
  // A pane that is not interactive shows the model fitted to its size: it follows the camera's
  // direction, but not its zoom, pan or focus.
  key.zoom = interactive ? cam.zoom : 1.0f;
  key.pan_x = interactive ? cam.pan_x : 0.0f;
  key.pan_y = interactive ? cam.pan_y : 0.0f;
  key.mode = interactive ? 1 : 0;
  if (interactive && cam.focus_target && p.built) {
    const FocusView focus =
        focus_view_on_target(*cam.focus_target, s, p.built->navigation, key.width, key.height);
    key.zoom = focus.zoom;
    key.pan_x = focus.pan_x;
    key.pan_y = focus.pan_y;
  }
  if (!(p.requested == key)) {
    // A mere camera move keeps the old picture on screen until the next one arrives.
    if (p.requested.mode != 2 && (p.requested.mode != key.mode || p.requested.width != key.width ||
                                  p.requested.height != key.height)) {
      // The old picture has another size or mode: "3D wird aufgebaut …" until the first new image.
      p.shown = {};
      p.texture.reset();
    }
    p.requested = key;
    p.frame_stamp = p.frame_stamp + 1 == 0 ? 1 : p.frame_stamp + 1;
    // Each new view moves the start back again, so the costly detail image waits until the camera
    // has rested for 0.14 s: a move at 2.00 allows it from 2.14.
    p.detail_start = interactive ? t + 0.14 : t;
  }

  // The uniform marks the selection, the section box and the treated part on the GPU path.
  update_scene_uniform(p, s, interactive);

  const bool gpu_path = !p.failed && !p.cpu_mode && p.built && p.built->handle;
  if (gpu_path) {
    // Once the quick scene is painted, a look every 32 ms is enough to catch the full build; a
    // view that is not painted yet asks for its frame at once.
    if (p.provisional && p.frame_stamp != 0 && p.stats->last_painted_generation.load() == p.frame_stamp)
      plattform::fenster::request_repaint_after(32ms);
    else if (!is_3d_view_current(p))
      plattform::fenster::request_repaint_after(0s);
  } else if (p.provisional) {
    plattform::fenster::request_repaint_after(32ms);
  } else {
    if (p.detail_image) {
      std::optional<raumansicht::ImageMessage> image;
      switch (p.detail_image.poll(image)) {
        case JobPoll::done:
          // A rejected picture needs no handling: the view is still not current, so the code below
          // starts another one.
          take_rendered_image(p, image->first, image->second, false);
          break;
        case JobPoll::interrupted:
          p.failed = true;
          break;
        case JobPoll::running:
          break;
      }
    }
    if (!p.failed && p.preview_image) {
      std::optional<raumansicht::ImageMessage> image;
      switch (p.preview_image.poll(image)) {
        case JobPoll::done:
          take_rendered_image(p, image->first, image->second, true);
          break;
        case JobPoll::interrupted:
          p.failed = true;
          break;
        case JobPoll::running:
          break;
      }
    }
    if (p.failed || is_3d_view_current(p)) {
      // nothing to start
    } else if (p.built) {
      // The start functions answer true on failure. A successful start therefore falls through to
      // the next branch: one pass can start the preview and the detail image, and it ends with the
      // repaint that polls them.
      if (interactive && !p.preview_image && !(p.shown == p.requested) &&
          start_preview_job(p, {p.built, p.requested}))
        p.failed = true;
      else if (!p.detail_image && t >= p.detail_start && start_detail_job(p, {p.built, p.requested}))
        p.failed = true;
      else
        plattform::fenster::request_repaint_after(40ms);
    } else if (p.full_build) {
      // Waits for a build of an older revision as well, so that two full builds do not run side by
      // side.
      plattform::fenster::request_repaint_after(40ms);
    } else {
      std::optional<raum::SharedGpuState> job_gpu;
      // Inputs that carry the selection outside CPU mode come from a GPU form that did not fit or
      // from a missing GPU. They get no GPU state, so the same attempt is not repeated.
      if (shared && (p.cpu_mode || p.inputs->selection_independent)) job_gpu = shared;
      auto inputs = p.inputs;
      const std::uint64_t revision = p.revision;
      // A quick build that starts answers false, so the full build is started in the same pass and
      // both carry the same revision.
      if (wants_quick_scene(job_gpu, interactive, p.cpu_mode, *inputs) &&
          start_quick_build_job(p, revision, inputs, *job_gpu))
        p.failed = true;
      else if (start_full_build_job(p, revision, inputs, job_gpu))
        p.failed = true;
      else
        plattform::fenster::request_repaint_after(40ms);
    }
  }

  // A failure outranks the other states and keeps the last picture beside its text. A current
  // detail image on the CPU path has no text.
  PaneStatus status;
  if (p.failed) {
    status.texture = p.texture;
    status.text = std::string(failed_text);
  } else if (gpu_path) {
    status.gpu = true;
    if (p.provisional) status.text = std::string(provisional_text);
  } else if (shared && p.built && !p.built->handle) {
    status.texture = p.texture;
    status.text = std::string(over_budget_text);
  } else {
    status.texture = p.texture;
    if (is_3d_view_current(p))
      ;
    else if (!p.texture)
      status.text = std::string(building_text);
    else
      status.text = std::string(t < p.detail_start ? "Vorschau" : "Vorschau · Details werden berechnet");
  }
  return status;
}

void start_background_scene_build(app::EditorState& s, std::optional<std::shared_ptr<SceneWindow>>& pane,
                                  ImGuiContext* gui) {
  const std::optional<raum::SharedGpuState> shared =
      gpu::load_shared_gpu_state(gui ? gui : ImGui::GetCurrentContext());
  if (!shared) return;
  if (!pane || !*pane) pane = new_view_3d_state();
  SceneWindow& p = **pane;
  // A failed pane is left as it is, and a running full build is not doubled.
  if (p.failed || p.full_build) return;
  // As the pane's own first build: the same inputs, revision and GPU choice, so that it takes the answer.
  reset_3d_scene(p);
  // Must follow the reset, which clears the inputs and raises the revision. If the model is
  // unchanged when the pane is first shown, the source check passes and the answer is accepted.
  p.inputs = std::make_shared<SceneInputs>(capture_scene_inputs(s, p.cpu_mode));
  std::optional<raum::SharedGpuState> job_gpu;
  if (p.cpu_mode || p.inputs->selection_independent) job_gpu = shared;
  if (start_full_build_job(p, p.revision, p.inputs, job_gpu)) p.failed = true;
}

// Without a pane the label tells only of the GPU state; a given pane must hold a scene in GPU
// form, otherwise there is no label.
std::optional<std::string> adapter_label(const SceneWindow* pane, ImGuiContext* gui) {
  const auto gpu = gpu::load_shared_gpu_state(gui);
  if (!gpu) return std::nullopt;
  if (pane && !(pane->built && pane->built->handle)) return std::nullopt;
  return gpu->software ? "OpenGL · Software" : "GPU";
}

}  // namespace ortval::raumansicht

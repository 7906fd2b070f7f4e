/*
 * Saves the 3D view a plan is seen in and puts a saved one back into the editor. The editor's
 * camera and switches are read into a checked View, which a background job writes either with the
 * whole scene or as the direction alone. CadViewWatch links the calls: save_cad_view records the
 * view in `saved` and starts a job, and watch_cad_view then collects the answer in later frames
 * and compares the live view with `saved`. An error stops that comparison until save_cad_view
 * clears it.
 */
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/cad_view.hpp"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <type_traits>

#include <cmath>
#include <numbers>
#include <system_error>
#include <utility>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/json/json.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/messung/ansicht/view_state.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::raum::einstieg {

using namespace std::chrono_literals;

// Stands in for a view that is out of bounds or not shown in 3D. Its yaw is left negative, while
// checked_saved_view turns the same direction into about 5.633, so the two yaw values differ.
View default_saved_view() {
  return View{-0.65f, 0.69f, 1.0f, {0, 0}, 0, false, false, 0};
}

View checked_saved_view(View v) {
  // The ranges hold for the camera as it stands; only a camera within them is saved, its yaw then reduced.
  if (!modellkern::speicher::view_within_bounds(v)) return default_saved_view();
  constexpr float turn = float(2 * std::numbers::pi);
  // fmod keeps the sign of its input: −0.65 stays −0.65 and the next line lifts it to about 5.633,
  // while 7.0 becomes about 0.717.
  v.yaw = std::fmod(v.yaw, turn);
  if (v.yaw < 0) v.yaw += turn;
  if (v.yaw >= turn) v.yaw = 0;  // a tiny negative yaw rounds up to a whole turn
  return v;
}

// Saving and watching both read the view here, so the stored view and the live one have been
// wrapped the same way and can be compared with ==.
View current_saved_view(const app::EditorState& s,
                        const std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane) {
  if (!s.view.three_d_mode) return default_saved_view();
  const app::PlanOrbitView& cam = s.view.view3d.camera;
  View v;
  v.yaw = cam.yaw;
  v.pitch = cam.pitch;
  v.zoom = cam.zoom;
  v.pan = {cam.pan_x, cam.pan_y};
  // With spacing off the gap is stored as 0, so switching off a spacing of 3 m counts as a changed
  // gap.
  v.gap = s.view.view3d.spacing_on ? s.view.view3d.storey_spacing_m : 0.0f;
  v.cap = raumansicht::cap_switch(pane);
  v.single = s.view.view3d.single_storey;
  if (s.document.model.house) v.level = s.document.model.house->active;
  return checked_saved_view(v);
}

// The project view does not carry the cap switch; restore_saved_view sets that on the pane
// separately.
std::optional<app::SavedProjectView> project_view_of(const std::optional<View>& view) {
  if (!view) return std::nullopt;
  app::SavedProjectView saved;
  saved.storey = std::size_t(view->level);
  saved.storey_gap_m = view->gap;
  saved.single_storey = view->single;
  saved.camera.yaw = view->yaw;
  saved.camera.pitch = view->pitch;
  saved.camera.zoom = view->zoom;
  saved.camera.pan_x = view->pan[0];
  saved.camera.pan_y = view->pan[1];
  return saved;
}

void restore_saved_view(app::EditorState& s, const app::WindowCalls& calls,
                        std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                        const std::optional<View>& view) {
  app::restore_project_view(s, calls, project_view_of(view));
  // The project view restores a fresh pane, which starts with the switch off.
  if (view) raumansicht::set_cap_switch(pane, view->cap);
}

// The system's own sentence first; the library's wording of the cause only in brackets after it.
grundlage::Result<std::uint64_t> save_view_direction(const View& view, const identitaet::Revision& revision,
                                                     const std::filesystem::path& path, std::uint64_t last) {
  // The view state file has one writer, the one that also seals a view whose floats are not finite.
  if (auto written = kontrolle::save_view_state(path.string(), revision, view); !written)
    return std::unexpected(written.error());
  return last + 1;
}

namespace {

// False, with nothing appended, when the count does not fit its 32 bits or the body would outgrow its bound.
template <class T>
bool put_section(std::string& out, const std::vector<T>& records) {
  static_assert(std::is_trivially_copyable_v<T>);
  // A section is a 4-byte count and then the records: three 56-byte instances take 4 + 168 = 172
  // bytes. The product is taken in 64 bits so that it cannot wrap before the comparison.
  if (records.size() > std::numeric_limits<std::uint32_t>::max() ||
      out.size() + 4 + std::uint64_t(records.size()) * sizeof(T) > modellkern::speicher::scene_budget_bytes)
    return false;
  const auto n = std::uint32_t(records.size());
  out.append(reinterpret_cast<const char*>(&n), 4);
  if (!records.empty()) out.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
  return true;
}

}  // namespace

std::optional<std::string> encode_display_snapshot(const modellkern::speicher::PreviewScene& scene,
                                                   const identitaet::Revision& revision) {
  // put_section copies these records out byte for byte, so a change of their size would shift
  // everything behind them in the file.
  static_assert(sizeof(modellkern::speicher::SceneInstance) == 56 &&
                sizeof(modellkern::speicher::SceneStrip) == 36);
  // A view out of its ranges never reaches a file.
  if (!modellkern::speicher::view_within_bounds(scene.view)) return std::nullopt;
  std::string raw;
  // The sections carry no names, so their order alone tells them apart. The chain stops at the
  // first one that does not fit.
  if (!put_section(raw, scene.points) || !put_section(raw, scene.instances) ||
      !put_section(raw, scene.triangles) || !put_section(raw, scene.glass) ||
      !put_section(raw, scene.lines) || !put_section(raw, scene.boxes) || !put_section(raw, scene.groups))
    return std::nullopt;
  std::vector<std::uint8_t> families;
  if (!raum::write_opening_families(scene.fittings, families)) return std::nullopt;
  raw.append(reinterpret_cast<const char*>(families.data()), families.size());
  if (raw.size() > modellkern::speicher::scene_budget_bytes) return std::nullopt;
  // raw.size() is the length before compression, which a zlib stream does not record itself.
  const Header header{4, revision, scene.view, scene.ranges, scene.strokes, raw.size()};
  auto head = grundlage::json::write(header);
  if (!head || head->size() > 16384) return std::nullopt;
  // compressBound gives the worst case, so the buffer is large enough. packed_size goes in as the
  // room available and comes back as the bytes used.
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()),
                &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()),
                uLong(raw.size()),
                Z_BEST_SPEED) != Z_OK)
    return std::nullopt;
  // Cuts off the unused tail, whose zero bytes would otherwise be hashed and stored too.
  packed.resize(packed_size);
  std::string out = "OPLVIEW4";
  // The length takes bytes 8 to 11, so a head of 300 bytes spans bytes 12 to 311 and the
  // compressed body starts at 312.
  const auto h = std::uint32_t(head->size());
  out.append(reinterpret_cast<const char*>(&h), 4);
  out += *head;
  out += packed;
  const auto digest = grundlage::hashing::sha256(out);
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  if (out.size() > modellkern::speicher::max_view_cache_bytes) return std::nullopt;
  return out;
}

// Cancellation is looked at between the steps, so a step that has begun runs to its end. Failures
// come back as messages, because watch_cad_view reports a none as an interrupted job.
CadViewAnswer save_cad_view_job(const CadViewSnapshot& snap, const grundlage::CancelFlag& cancel) {
  auto cancelled = [&] { return cancel && cancel->cancelled.load(std::memory_order_acquire); };
  if (cancelled()) return std::nullopt;
  const SceneSource scene = describe_house_scene(snap.items, snap.model);
  if (cancelled()) return std::nullopt;
  auto preview = modellkern::speicher::prepare_preview_scene(scene, snap.view);
  if (!preview) return grundlage::Result<std::uint64_t>(grundlage::fail(std::string(preview_limit_text)));
  if (cancelled()) return std::nullopt;
  auto bytes = encode_display_snapshot(*preview, snap.revision);
  if (!bytes) return grundlage::Result<std::uint64_t>(grundlage::fail(std::string(cache_too_large_text)));
  if (cancelled()) return std::nullopt;
  if (auto folder = kontrolle::prepare_file_folder(snap.paths.view.string()); !folder)
    return grundlage::Result<std::uint64_t>(std::unexpected(folder.error()));
  if (auto written = dateien::write_file_atomically(snap.paths.view.string(), *bytes); !written)
    return grundlage::Result<std::uint64_t>(std::unexpected(written.error()));
  // The scene file is already replaced here; stopping now leaves the direction file as it was.
  if (cancelled()) return std::nullopt;
  return save_view_direction(snap.view, snap.revision, snap.paths.direction, 0);
}

void save_cad_view(CadViewWatch& w, const app::EditorState& s,
                   const std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                   const CadViewPlace& place) {
  if (!place.quick_entry || !s.document.model.house) return;
  const auto paths = work_state_paths(place.work_state, place.plan);
  if (!paths) return;
  View view = current_saved_view(s, pane);
  // Outside 3D current_saved_view gives the default view with level 0, so the active storey is
  // filled in here.
  if (!s.view.three_d_mode) view.level = s.document.model.house->active;
  // The worker gets its own clone of the model, since the editor may change the original while the
  // job runs.
  CadViewSnapshot snap{
      s.document.items, gebaeude::clone_model(s.document.model), view, place.revision, *paths};
  // Set before anything is written, so that the next frames compare with the view being saved and
  // do not start the same save again.
  w.saved = view;
  w.observed_since.reset();
  w.error.reset();
  w.last_completion.reset();
  // The job before is cancelled; its answer goes with its handle.
  w.job.reset();
  auto job = grundlage::job_runner().start("CAD-Ansicht speichern",
                                           [snap = std::move(snap)](const grundlage::CancelFlag& cancel) {
                                             return save_cad_view_job(snap, cancel);
                                           });
  if (!job) {
    w.error = std::string(job_start_text);
    return;
  }
  w.job = std::move(*job);
}

std::optional<std::chrono::milliseconds> watch_cad_view(
    CadViewWatch& w, const app::EditorState& s,
    const std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, const CadViewPlace& place,
    Clock::time_point now) {
  auto ask = [](std::chrono::milliseconds delay) {
    plattform::fenster::request_repaint_after(delay);
    return std::optional{delay};
  };
  if (w.job) {
    // Three layers: poll fills the outer optional, the one inside is empty when the job stopped
    // without an answer, and the Result holds the number or a message.
    std::optional<CadViewAnswer> answer;
    if (w.job.poll(answer) == grundlage::JobPoll::running) return ask(170ms);
    if (!answer || !*answer)
      w.error = std::string(view_job_gone_text);
    else if (**answer)
      w.last_completion = ***answer;
    else
      w.error = (*answer)->error().text;
  }
  if (!w.saved || !s.view.three_d_mode || w.error) return std::nullopt;
  const View view = current_saved_view(s, pane);
  if (view == *w.saved) {
    w.observed_since.reset();
    return std::nullopt;
  }
  if (!w.observed_since || !(w.observed == view)) {
    w.observed = view;
    w.observed_since = now;
  }
  // Asks for 10 ms more than the wait, so a view first seen at 0 ms is looked at again at about
  // 610 ms, past the limit.
  if (now - *w.observed_since < 600ms) return ask(610ms);
  // Cleared even if the save is put off below; the 600 ms then start anew in the next frame.
  w.observed_since.reset();
  // The files are written under the revision of the open plan file, so a drawing that differs from
  // its saved state is not saved here.
  if (place.busy ||
      !app::same_drawing(
          s.document.model, s.document.items, s.document.baseline_model, s.document.saved_items))
    return std::nullopt;
  const View& saved = *w.saved;
  const auto paths = work_state_paths(place.work_state, place.plan);
  // Camera movement alone goes to the smaller job below. Without paths, save_cad_view returns
  // before it starts anything.
  if (!(view.single == saved.single && view.level == saved.level && view.cap == saved.cap &&
        view.gap == saved.gap) ||
      !paths) {
    save_cad_view(w, s, pane, place);
    return w.job ? ask(170ms) : std::nullopt;
  }
  w.saved = view;
  auto job = grundlage::job_runner().start(
      "CAD-Blickrichtung",
      [view, revision = place.revision, path = paths->direction, number = w.last_completion.value_or(0)](
          const grundlage::CancelFlag& cancel) -> CadViewAnswer {
        // The save task answers on a channel of its own; its one answer becomes this job's.
        auto [sender, receiver] = grundlage::Channel<kontrolle::ViewStateSaved>::open();
        kontrolle::view_state_save_task({path.string(), revision, view, number, cancel, std::move(sender)});
        std::optional<kontrolle::ViewStateSaved> saved;
        // Polled once, right after the task call: an answer not sent by then counts as none and
        // pauses the watch.
        if (receiver.poll(saved) != grundlage::Channel<kontrolle::ViewStateSaved>::Receiver::Poll::received)
          return std::nullopt;
        if (!saved->result) return grundlage::Result<std::uint64_t>(std::unexpected(saved->result.error()));
        return grundlage::Result<std::uint64_t>(saved->task);
      });
  if (!job) {
    w.error = std::string(job_start_text);
    return std::nullopt;
  }
  w.job = std::move(*job);
  return ask(170ms);
}

}  // namespace ortval::raum::einstieg

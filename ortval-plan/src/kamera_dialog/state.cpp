#include "ortval-plan/src/kamera_dialog/state.hpp"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage_paar/paar.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::kamera {
namespace {

// The synthetic camera of the example set and its eight views of the sheet.
const Lens example_lens{{1280, 960}, 1100, 1098, 645, 478, -0.08, 0.03, 0.0005, -0.0004};
const Pose example_views[8] = {
    {0.30, 0.10, 0.02, -0.3, -0.2, 11.5},
    {-0.28, 0.22, -0.05, 0.4, 0.3, 12.0},
    {0.10, -0.35, 0.08, 0.5, -0.3, 11.0},
    {-0.22, -0.28, 0.00, -0.5, 0.4, 12.5},
    {0.38, 0.00, -0.10, 0.0, 0.0, 10.5},
    {0.00, 0.40, 0.05, -0.1, 0.2, 11.8},
    {0.25, -0.20, 0.10, 0.6, 0.5, 12.2},
    {-0.35, 0.15, -0.08, -0.6, -0.4, 11.2},
};

// The camera ray of every pixel centre, the same for all views; none where the lens cannot undistort.
const std::vector<std::optional<std::array<double, 2>>>& example_rays() {
  static const auto rays = [] {
    const int w = example_lens.size[0], h = example_lens.size[1];
    std::vector<std::optional<std::array<double, 2>>> out(static_cast<std::size_t>(w) * h);
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u)
        out[static_cast<std::size_t>(v) * w + u] =
            duzurazoruz::optik::undistort_pixel(example_lens, {u + 0.5, v + 0.5});
    return out;
  }();
  return rays;
}

// The sheet (grey 242, marks of radius 0.16 spacings in grey 20) on a mid-grey table, edges blended.
GreyPicture render_view(const Pose& pose) {
  const auto& rays = example_rays();
  const auto R = duzurazoruz::raumlage::rotation_from_vector({pose[0], pose[1], pose[2]});
  const int w = example_lens.size[0], h = example_lens.size[1];
  GreyPicture out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
  const std::array<double, 3> n{R[0][2], R[1][2], R[2][2]};
  const double nt = n[0] * pose[3] + n[1] * pose[4] + n[2] * pose[5];
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) {
      double value = 120;
      if (const auto& ray = rays[static_cast<std::size_t>(v) * w + u]) {
        const double depth = nt / (n[0] * (*ray)[0] + n[1] * (*ray)[1] + n[2]);
        const std::array<double, 3> X{
            (*ray)[0] * depth - pose[3], (*ray)[1] * depth - pose[4], depth - pose[5]};
        const double px = R[0][0] * X[0] + R[1][0] * X[1] + R[2][0] * X[2];
        const double py = R[0][1] * X[0] + R[1][1] * X[1] + R[2][1] * X[2];
        if (std::abs(px) <= 5.94 && std::abs(py) <= 4.2) {
          const double gx = std::clamp(std::round(px + 3.5), 0.0, 7.0),
                       gy = std::clamp(std::round(py + 2.5), 0.0, 5.0);
          const double d = std::hypot(px - (gx - 3.5), py - (gy - 2.5)) - 0.16;
          value = 20 + 222 * std::clamp(0.5 + d * example_lens.fx / depth, 0.0, 1.0);
        }
      }
      out.grey[static_cast<std::size_t>(v) * w + u] = static_cast<std::uint8_t>(std::lround(value));
    }
  return out;
}

grundlage::Result<CalibrationPhoto> example_photo(int k) {
  auto picture = std::make_shared<GreyPicture>(render_view(example_views[k]));
  CalibrationPhoto p;
  p.photo.name = "Feld-0" + std::to_string(k + 1) + ".png";
  p.photo.digest = grundlage::hashing::sha256_hex(
      std::string_view(reinterpret_cast<const char*>(picture->grey.data()), picture->grey.size()));
  p.photo.size = example_lens.size;
  auto marks = detect_field_marks(picture->grey, picture->width, picture->height, p.photo.size);
  if (!marks) return std::unexpected(marks.error());
  p.candidates = std::move(*marks);
  if (auto ordered = assign_field_grid(p.photo, p.candidates); !ordered) p.note = ordered.error().text;
  p.image = std::move(picture);
  return p;
}

}  // namespace

grundlage::Result<std::vector<CalibrationPhoto>> load_example_photos(const grundlage::CancelFlag& cancel) {
  std::vector<CalibrationPhoto> out;
  for (int k = 0; k < 8; ++k) {
    if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return grundlage::fail("Gestoppt.");
    auto photo = example_photo(k);
    if (!photo) return std::unexpected(photo.error());
    out.push_back(std::move(*photo));
  }
  return out;
}

std::vector<Photo> photos_in_use(const CalibrationDialog& dialog) {
  std::vector<Photo> out;
  for (const CalibrationPhoto& p : dialog.photos)
    if (p.in_use()) out.push_back(p.photo);
  return out;
}

void set_calibration_message(CalibrationDialog& dialog, bool error, std::string text) {
  dialog.error = error;
  dialog.message = std::move(text);
}

void install_photo_set(CalibrationDialog& dialog, std::vector<CalibrationPhoto> photos,
                       std::vector<std::string> skipped, Provenance origin) {
  dialog.computed.reset();
  dialog.changed = true;
  dialog.confirm_discard = false;
  dialog.message.clear();
  dialog.error = false;
  dialog.shown_photo = 0;
  dialog.step = 0;
  dialog.picks.reset();
  dialog.photos = std::move(photos);
  dialog.skipped = std::move(skipped);
  dialog.example = origin == Provenance::example;
  if (dialog.example) {
    dialog.camera_label = "Beispiel · 1280 × 960";
    dialog.spacing_mm = 25.0;
  } else if (dialog.camera_label.empty() || dialog.camera_label.starts_with("Beispiel · ")) {
    dialog.camera_label = "Hauptkamera · 1×";
  }
  if (!dialog.skipped.empty())
    set_calibration_message(
        dialog,
        true,
        std::to_string(dialog.skipped.size()) + " Dateien übersprungen. Einzelheiten unter „Bildsatz“.");
}

void start_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint, CalibrationJob job) {
  if (dialog.task) return;
  CalibrationTask task{{},
                       grundlage::new_cancel_flag(),
                       std::make_shared<std::atomic<std::uint64_t>>(0),
                       std::holds_alternative<LoadExample>(job) ? 8u : 0u,
                       {}};
  auto worker = std::make_shared<int>(0);
  task.worker = worker;
  dialog.confirm_discard = false;
  dialog.message.clear();
  try {
    std::thread thread([job = std::move(job),
                        slot = task.slot,
                        cancel = task.cancel,
                        progress = task.progress,
                        repaint,
                        worker = std::move(worker)]() mutable {
      ::pthread_setname_np(::pthread_self(), "Kameraprofil");
      JobOutcome outcome = grundlage::Message{};
      if (std::holds_alternative<LoadExample>(job)) {
        auto photos = load_example_photos(cancel);
        if (photos)
          outcome = PhotoSet{std::move(*photos), {}, Provenance::example};
        else
          outcome = photos.error();
        progress->store(8);
      } else {
        const auto& c = std::get<ComputeProfile>(job);
        auto profile = calibrate_camera(c.label, c.spacing_mm, c.origin, c.photos, cancel);
        if (profile)
          outcome = std::move(*profile);
        else
          outcome = profile.error();
      }
      slot.put(std::move(outcome));
      worker.reset();
      if (repaint) repaint(0);
    });
    thread.detach();
  } catch (const std::system_error&) {
    set_calibration_message(dialog, true, "Die lokale Bildprüfung konnte nicht starten.");
    return;
  }
  dialog.task = std::move(task);
}

void poll_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint) {
  if (!dialog.task) return;
  if (repaint) repaint(70);
  std::optional<JobOutcome> outcome = dialog.task->slot.take();
  if (!outcome) {
    if (!dialog.task->worker.expired()) return;
    outcome = dialog.task->slot.take();
    if (!outcome) outcome = JobOutcome(grundlage::Message{"Die Bildprüfung wurde unterbrochen."});
  }
  const bool stopped = dialog.task->cancel->cancelled.load(std::memory_order_acquire);
  dialog.task.reset();
  if (stopped) {
    set_calibration_message(dialog, false, "Gestoppt. Bisherige Eingaben bleiben erhalten.");
    return;
  }
  if (auto* failure = std::get_if<grundlage::Message>(&*outcome)) {
    set_calibration_message(dialog, true, failure->text);
  } else if (auto* set = std::get_if<PhotoSet>(&*outcome)) {
    install_photo_set(dialog, std::move(set->photos), std::move(set->skipped), set->origin);
  } else {
    dialog.computed = std::move(std::get<Profile>(*outcome));
    dialog.step = 1;
    dialog.changed = true;
    set_calibration_message(dialog, false, "Bildkontrolle bestanden. Vor dem Übernehmen die Werte prüfen.");
  }
}

std::optional<Profile> candidate_profile(const CalibrationDialog& dialog) {
  switch (dialog.tab) {
    case CalibrationTab::field: {
      if (!dialog.computed) return std::nullopt;
      Profile p = *dialog.computed;
      p.label = std::string(grundlage::text::trim_white_space(dialog.camera_label));
      return p;
    }
    case CalibrationTab::manual:
      return Profile{std::string(grundlage::text::trim_white_space(dialog.manual_label)),
                     dialog.manual_lens,
                     Provenance::manual,
                     std::nullopt,
                     {}};
    case CalibrationTab::project:
      if (dialog.chosen_profile < dialog.catalog.items.size())
        return dialog.catalog.items[dialog.chosen_profile];
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ortval::kamera

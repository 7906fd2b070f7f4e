/*
 * Takes the calibration dialog from a set of photos to a camera profile, with the slow work done
 * on a worker thread. start_calibration_job hands one job to the runner, run_calibration_job
 * produces a photo set, a profile or an error text, and poll_calibration_job, called once per
 * frame, moves that outcome into the dialog. The worker gets only the job's own data, the cancel
 * flag and a shared progress counter; the dialog itself is changed on the window's side. The
 * remaining functions edit or query the dialog, and those that change the photos or their use drop
 * the computed profile, because it no longer belongs to them.
 */
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

namespace ortval::kamera {
namespace {

// The synthetic camera of the example set and its eight views of the sheet.
const Lens example_lens{{1280, 960}, 1100, 1098, 645, 478, -0.08, 0.03, 0.0005, -0.0004};
// Each row is a rotation vector followed by a translation in mark spacings, both leading from
// sheet to camera coordinates. The last number is thus the distance of the sheet's centre along
// the optical axis.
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
  // Built on the first call and then kept: 1280 × 960 undistortions are needed once instead of
  // once for each of the eight views.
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
aufnahme::GrayImage render_view(const Pose& pose) {
  const auto& rays = example_rays();
  const auto R = duzurazoruz::raumlage::rotation_from_vector({pose[0], pose[1], pose[2]});
  const int w = example_lens.size[0], h = example_lens.size[1];
  aufnahme::GrayImage out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
  // The third column of R is the sheet's normal in camera coordinates. With the offset nt = n · t,
  // a point on the sheet satisfies n · X = nt.
  const std::array<double, 3> n{R[0][2], R[1][2], R[2][2]};
  const double nt = n[0] * pose[3] + n[1] * pose[4] + n[2] * pose[5];
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) {
      // The table's grey stays for pixels without a ray and for rays that meet the plane outside
      // the sheet.
      double value = 120;
      if (const auto& ray = rays[static_cast<std::size_t>(v) * w + u]) {
        // The point at this depth is depth · (x, y, 1). Putting it into the plane equation gives
        // depth = nt / (n · ray).
        const double depth = nt / (n[0] * (*ray)[0] + n[1] * (*ray)[1] + n[2]);
        const std::array<double, 3> X{
            (*ray)[0] * depth - pose[3], (*ray)[1] * depth - pose[4], depth - pose[5]};
        // Multiplying by the columns of R applies its transpose, which undoes the rotation, so px
        // and py are sheet coordinates in spacings from the centre.
        const double px = R[0][0] * X[0] + R[1][0] * X[1] + R[2][0] * X[2];
        const double py = R[0][1] * X[0] + R[1][1] * X[1] + R[2][1] * X[2];
        // Half the sheet's width and height in spacings. At the example's 25 mm spacing the sheet
        // measures 297 × 210 mm.
        if (std::abs(px) <= 5.94 && std::abs(py) <= 4.2) {
          // Index of the nearest mark in the grid of 8 × 6, whose centre lies at the origin: px =
          // 1.2 gives round(4.7) = 5, the mark at 1.5. The clamp keeps points in the margin with
          // the outermost marks: px = 5.9 gives 9, cut to 7, the mark at 3.5.
          const double gx = std::clamp(std::round(px + 3.5), 0.0, 7.0),
                       gy = std::clamp(std::round(py + 2.5), 0.0, 5.0);
          // Signed distance to the mark's edge, negative inside the mark.
          const double d = std::hypot(px - (gx - 3.5), py - (gy - 2.5)) - 0.16;
          // fx / depth turns spacings into pixels, so the blend is about one pixel wide at any
          // distance. At depth 11 a spacing is 1100 / 11 = 100 pixels; the edge itself (d = 0)
          // gives 20 + 111 = 131.
          value = 20 + 222 * std::clamp(0.5 + d * example_lens.fx / depth, 0.0, 1.0);
        }
      }
      out.grey[static_cast<std::size_t>(v) * w + u] = static_cast<std::uint8_t>(std::lround(value));
    }
  return out;
}

// The steps both imports share; `read` gives the display name and the photo of item i.
template <class Read>
grundlage::Result<PhotoSet> read_batch(std::size_t count, const grundlage::CancelFlag& cancel,
                                       std::atomic<std::uint64_t>& progress, Read read) {
  // The message spells out the limit, so it has to change together with max_calibration_photos.
  if (count == 0 || count > max_calibration_photos)
    return grundlage::fail("Bitte zunächst eine bis 24 Aufnahmen auswählen.");
  PhotoSet out{{}, {}, ProfileOrigin::measured};
  for (std::size_t i = 0; i < count; ++i) {
    // Stopping drops the photos read so far, since an error is returned instead of the partial
    // set.
    if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return grundlage::fail("Gestoppt.");
    auto [name, photo] = read(i);
    if (!photo) {
      out.skipped.push_back("Bild " + std::to_string(i + 1) + " · " + name + " · " + photo.error().text);
    } else {
      // Only photos already accepted are compared, so the first copy keeps its state. Later copies
      // stay in the list, but their note keeps them out of the calculation.
      for (const CalibrationPhoto& before : out.photos)
        if (before.photo.digest == photo->photo.digest) {
          photo->note = "Ein identisches Foto ist bereits vorhanden.";
          break;
        }
      out.photos.push_back(std::move(*photo));
    }
    // Counted after skipped items too, so the counter reaches the task's total. Relaxed order is
    // enough because the number is only a count and no other data is read on the strength of it.
    progress.fetch_add(1, std::memory_order_relaxed);
  }
  return out;
}

}  // namespace

// The first failure ends the whole load, unlike the imports, which list a bad item as skipped and
// go on.
grundlage::Result<std::vector<CalibrationPhoto>> load_example_photos(const grundlage::CancelFlag& cancel) {
  std::vector<CalibrationPhoto> out;
  for (int k = 0; k < 8; ++k) {
    if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return grundlage::fail("Gestoppt.");
    // The built-in PNG file goes the way of a chosen file: decoded, hashed and searched for the marks.
    auto png = plattform::bild::encode_png(example_field_image(k));
    if (!png) return std::unexpected(png.error());
    auto photo = build_calibration_photo(
        "Feld-0" + std::to_string(k + 1) + ".png", std::string(png->begin(), png->end()), cancel);
    if (!photo) return std::unexpected(photo.error());
    out.push_back(std::move(*photo));
  }
  return out;
}

// k indexes the table unchecked, so callers must keep it in 0..7.
aufnahme::GrayImage example_picture(int k) {
  return render_view(example_views[k]);
}

plattform::bild::Image example_field_image(int k) {
  const aufnahme::GrayImage grey = example_picture(k);
  plattform::bild::Image image{grey.width, grey.height, {}};
  // Four bytes per pixel: 1280 × 960 × 4 = 4,915,200, reserved at once so that the loop does not
  // reallocate.
  image.rgba.reserve(grey.grey.size() * 4);
  for (std::uint8_t v : grey.grey) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
  return image;
}

grundlage::Result<PhotoSet> read_photo_files(const std::vector<std::string>& paths,
                                             const grundlage::CancelFlag& cancel,
                                             std::atomic<std::uint64_t>& progress) {
  // Capturing by reference works because read_batch calls the lambda before it returns. The
  // display name is the last path component, while the read uses the full path.
  return read_batch(paths.size(), cancel, progress, [&](std::size_t i) {
    return std::pair{std::filesystem::path(paths[i]).filename().string(),
                     read_local_image_file(paths[i], cancel)};
  });
}

grundlage::Result<PhotoSet> read_project_photos(const std::vector<ProjectPhoto>& entries,
                                                const std::string& plan_path,
                                                const grundlage::CancelFlag& cancel,
                                                std::atomic<std::uint64_t>& progress) {
  return read_batch(entries.size(), cancel, progress, [&](std::size_t i) {
    const std::string& name = entries[i].capture.name;
    return std::pair{name, import_photo_original(plan_path, entries[i], name, cancel)};
  });
}

// Returns copies of the records, so a job built from them does not depend on later changes of the
// dialog.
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

// Everything tied to the old photos goes first: profile, corner picks, texture and shown index.
// The new set may be empty if every item was skipped, which is why the functions using shown_photo
// check it against the size.
void install_photo_set(CalibrationDialog& dialog, std::vector<CalibrationPhoto> photos,
                       std::vector<std::string> skipped, ProfileOrigin origin) {
  dialog.computed.reset();
  dialog.changed = true;
  dialog.confirm_discard = false;
  dialog.message.clear();
  dialog.error = false;
  dialog.shown_photo = 0;
  dialog.step = 0;
  dialog.picks.reset();
  dialog.texture.reset();
  dialog.photos = std::move(photos);
  dialog.skipped = std::move(skipped);
  dialog.example = origin == ProfileOrigin::example;
  // The example imposes its own label and spacing. A later import replaces that label, recognised
  // by its prefix, or an empty one, but keeps a label the user typed; the spacing stays as it
  // stands.
  if (dialog.example) {
    dialog.camera_label = "Beispiel · 1280 × 960";
    dialog.spacing_mm = 25.0;
  } else if (dialog.camera_label.empty() || dialog.camera_label.starts_with("Beispiel · ")) {
    dialog.camera_label = "Hauptkamera · 1×";
  }
  // Must follow the clearing above, which would otherwise wipe this text.
  if (!dialog.skipped.empty())
    set_calibration_message(
        dialog,
        true,
        std::to_string(dialog.skipped.size()) + " Dateien übersprungen. Einzelheiten unter „Bildsatz“.");
}

JobOutcome run_calibration_job(const CalibrationJob& job, const grundlage::CancelFlag& cancel,
                               std::atomic<std::uint64_t>& progress) {
  JobOutcome outcome = grundlage::Message{};
  if (std::holds_alternative<LoadExample>(job)) {
    auto photos = load_example_photos(cancel);
    if (photos)
      outcome = PhotoSet{std::move(*photos), {}, ProfileOrigin::example};
    else
      outcome = photos.error();
    // load_example_photos takes no counter, so the progress goes from 0 to 8 in one step at the
    // end, after a failure as well.
    progress.store(8);
  } else if (const auto* files = std::get_if<ImportFiles>(&job)) {
    auto set = read_photo_files(files->paths, cancel, progress);
    if (set)
      outcome = std::move(*set);
    else
      outcome = set.error();
  } else if (const auto* project = std::get_if<ImportProjectPhotos>(&job)) {
    auto set = read_project_photos(project->entries, project->plan_path, cancel, progress);
    if (set)
      outcome = std::move(*set);
    else
      outcome = set.error();
  } else {
    // The last alternative is taken without a test, so a new job type needs its own branch above;
    // std::get would throw for it here.
    const auto& c = std::get<ComputeProfile>(job);
    auto profile = calibrate_camera(c.label, c.spacing_mm, c.origin, c.photos, cancel);
    if (profile)
      outcome = ComputedProfile{std::move(*profile)};
    else
      outcome = profile.error();
  }
  return outcome;
}

void start_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint, CalibrationJob job) {
  if (dialog.task) return;
  // The total stays 0 for ComputeProfile, which reads no photos and never advances the counter.
  CalibrationTask task{{}, std::make_shared<std::atomic<std::uint64_t>>(0), 0};
  // The totals have to be read before the job is moved into the lambda below, which leaves its
  // lists without their contents.
  if (std::holds_alternative<LoadExample>(job))
    task.total = 8;
  else if (const auto* files = std::get_if<ImportFiles>(&job))
    task.total = files->paths.size();
  else if (const auto* project = std::get_if<ImportProjectPhotos>(&job))
    task.total = project->entries.size();
  dialog.confirm_discard = false;
  dialog.message.clear();
  auto started = grundlage::job_runner().start(
      "Kameraprofil",
      [job = std::move(job), progress = task.progress, repaint](const grundlage::CancelFlag& cancel) {
        JobOutcome outcome = run_calibration_job(job, cancel, *progress);
        if (repaint) repaint(0);
        return outcome;
      });
  // The task is stored only after a successful start. After a failed one the dialog has none and
  // can try again.
  if (!started) {
    set_calibration_message(dialog, true, "Die lokale Bildprüfung konnte nicht starten.");
    return;
  }
  task.job = std::move(*started);
  dialog.task = std::move(task);
}

void poll_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint) {
  if (!dialog.task) return;
  // Keeps frames coming while a task exists, which moves the progress display on. It also covers
  // the worker's own repaint request, which goes out before the outcome is returned and may lead
  // to a frame that still finds the job running.
  if (repaint) repaint(70);
  // Taken before the poll, which empties the handle: whether the user stopped the job.
  const grundlage::CancelFlag flag = dialog.task->job.cancel_flag();
  std::optional<JobOutcome> outcome;
  if (dialog.task->job.poll(outcome) == grundlage::JobPoll::running) return;
  // A job that ended without an outcome becomes an ordinary failure, so the code below can rely on
  // a value.
  if (!outcome) outcome = JobOutcome(grundlage::Message{"Die Bildprüfung wurde unterbrochen."});
  const bool stopped = flag && flag->cancelled.load(std::memory_order_acquire);
  dialog.task.reset();
  // A stop takes precedence over the outcome: even a result finished just before is discarded and
  // the dialog's photos and profile stay unchanged.
  if (stopped) {
    set_calibration_message(dialog, false, "Gestoppt. Bisherige Eingaben bleiben erhalten.");
    return;
  }
  if (auto* failure = std::get_if<grundlage::Message>(&*outcome)) {
    set_calibration_message(dialog, true, failure->text);
  } else if (auto* set = std::get_if<PhotoSet>(&*outcome)) {
    install_photo_set(dialog, std::move(set->photos), std::move(set->skipped), set->origin);
  } else {
    // Reached only with a ComputedProfile, the third alternative. Step 1 moves on from the photo
    // step, to which changes of the photos return with step 0.
    dialog.computed = std::move(std::get<ComputedProfile>(*outcome).profile);
    dialog.step = 1;
    dialog.changed = true;
    set_calibration_message(dialog, false, "Bildkontrolle bestanden. Vor dem Übernehmen die Werte prüfen.");
  }
}

std::optional<Profile> candidate_profile(const CalibrationDialog& dialog) {
  switch (dialog.tab) {
    case CalibrationTab::field: {
      if (!dialog.computed) return std::nullopt;
      // The label is taken from the input at each call, not from the calculation, so renaming the
      // camera needs no new run.
      Profile p = *dialog.computed;
      p.label = std::string(grundlage::text::trim_white_space(dialog.camera_label));
      return p;
    }
    case CalibrationTab::manual:
      return Profile{std::string(grundlage::text::trim_white_space(dialog.manual_label)),
                     dialog.manual_lens,
                     ProfileOrigin::manual,
                     std::nullopt,
                     {}};
    case CalibrationTab::project:
      // With an empty catalog no index passes this test and nothing is offered.
      if (dialog.chosen_profile < dialog.catalog.items.size())
        return dialog.catalog.items[dialog.chosen_profile];
      return std::nullopt;
  }
  return std::nullopt;
}

// Uses the same test as photos_in_use, so the count equals the length of that list.
std::size_t count_in_use(const CalibrationDialog& dialog) {
  return static_cast<std::size_t>(std::count_if(
      dialog.photos.begin(), dialog.photos.end(), [](const CalibrationPhoto& p) { return p.in_use(); }));
}

void show_calibration_photo(CalibrationDialog& dialog, std::size_t index) {
  // Choosing the photo already shown changes nothing, which keeps a running corner assignment and
  // its picks.
  if (index >= dialog.photos.size() || index == dialog.shown_photo) return;
  dialog.shown_photo = index;
  dialog.picks.reset();
  dialog.texture.reset();
}

void set_photo_use(CalibrationDialog& dialog, bool use) {
  if (dialog.shown_photo >= dialog.photos.size()) return;
  dialog.photos[dialog.shown_photo].use = use;
  dialog.computed.reset();
  dialog.changed = true;
  dialog.step = 0;
  dialog.message.clear();
}

void start_corner_assignment(CalibrationDialog& dialog) {
  if (dialog.shown_photo >= dialog.photos.size() ||
      dialog.photos[dialog.shown_photo].candidates.size() < std::size_t{grid_marks})
    return;
  // An empty list means an assignment is running with no corner picked yet; no list at all means
  // none is running.
  dialog.picks.emplace();
}

void end_corner_assignment(CalibrationDialog& dialog) {
  dialog.picks.reset();
  dialog.message.clear();
}

// Works on a copy, so marks that fail the check leave the caller's record as it was.
grundlage::Result<Photo> replace_photo_marks(const Photo& photo, const std::vector<Pixel>& marks) {
  Photo out = photo;
  out.centers = marks;
  if (auto ok = validate_calibration_photo(out); !ok) return std::unexpected(ok.error());
  return out;
}

void pick_photo_corner(CalibrationDialog& dialog, Pixel at) {
  if (!dialog.picks || dialog.shown_photo >= dialog.photos.size()) return;
  CalibrationPhoto& photo = dialog.photos[dialog.shown_photo];
  // The pointer tells whether `best` holds a distance yet. At equal distances the earlier
  // candidate stays.
  const MarkCandidate* nearest = nullptr;
  double best = 0;
  for (const MarkCandidate& c : photo.candidates) {
    const double d = std::hypot(c.x - at[0], c.y - at[1]);
    if (!nearest || d < best) {
      nearest = &c;
      best = d;
    }
  }
  // The reach grows with the photo: 4.5 % of the longer side, or 57.6 pixels at 1280 × 960.
  const double reach = 0.045 * std::max(photo.photo.size[0], photo.photo.size[1]);
  if (!nearest || best > reach) {
    set_calibration_message(dialog, true, "Etwas näher an die Mitte des Eckpunkts klicken.");
    return;
  }
  const Pixel corner{nearest->x, nearest->y};
  // Exact comparison of the coordinates works because picks are copied from candidates, never from
  // the click position.
  if (std::find(dialog.picks->begin(), dialog.picks->end(), corner) != dialog.picks->end()) {
    set_calibration_message(dialog, true, "Diese Ecke ist schon gewählt.");
    return;
  }
  dialog.picks->push_back(corner);
  set_calibration_message(dialog, false, {});
  if (dialog.picks->size() < 4) return;
  const std::array<Pixel, 4> corners{
      (*dialog.picks)[0], (*dialog.picks)[1], (*dialog.picks)[2], (*dialog.picks)[3]};
  auto marks = match_grid_to_corners(corners, photo.candidates);
  // Failures of the matching and of the record check both end up in `replaced`, so one branch
  // handles them.
  auto replaced = marks ? replace_photo_marks(photo.photo, *marks)
                        : grundlage::Result<Photo>(std::unexpected(marks.error()));
  if (!replaced) {
    // Cleared, not reset: the assignment keeps running and waits for the first corner again.
    dialog.picks->clear();
    set_calibration_message(dialog, true, replaced.error().text);
    return;
  }
  // The photo changes only here, after all checks. Removing the note and setting the flag puts it
  // back in use.
  photo.photo = std::move(*replaced);
  photo.note.clear();
  photo.use = true;
  dialog.picks.reset();
  dialog.computed.reset();
  dialog.changed = true;
  dialog.step = 0;
  set_calibration_message(dialog, false, "Alle 48 Marken zugeordnet. Zuordnung im Bild prüfen.");
}

std::optional<double> control_deviation(const CalibrationDialog& dialog) {
  if (!dialog.computed || dialog.shown_photo >= dialog.photos.size()) return std::nullopt;
  // Samples are matched by content, not by position, because the profile may cover only some of
  // the dialog's photos and its indices need not agree.
  const std::string& digest = dialog.photos[dialog.shown_photo].photo.digest;
  for (const Sample& sample : dialog.computed->samples) {
    if (sample.photo.digest != digest) continue;
    double worst = 0;
    for (int k = 0; k < grid_marks && std::size_t(k) < sample.photo.centers.size(); ++k) {
      if (!is_control_mark(k)) continue;
      // Marks that have no projection are passed over. A mark off by 0.3 and 0.4 pixels counts as
      // 0.5.
      if (auto pixel = project_grid_mark(dialog.computed->lens, sample.pose, k))
        worst = std::max(
            worst,
            std::hypot((*pixel)[0] - sample.photo.centers[k][0], (*pixel)[1] - sample.photo.centers[k][1]));
    }
    return worst;
  }
  return std::nullopt;
}

}  // namespace ortval::kamera

/*
 * Runs the photo series window's long steps on a worker and turns each ending into one outcome.
 * The builders copy what a step needs out of the editor state into a SeriesJob; start_series_work
 * moves that job and the given series into the worker, where run_series_job carries it out. The
 * caller then polls take_series_work, which reads the job handle and the shared cancel flag. Steps
 * that load images or reopen a stored series make a new one, while the others need the open
 * series. No step here alters the project model: adoption ends with a prepared import.
 */
#include "ortval-plan/src/zustand/bildserie/dialog/jobs.hpp"

#include <utility>

#include "ortval-plan/src/daten/bildserie/beispiel.hpp"
#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/bildserie/depot/ablage.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::bildserie {
namespace {

// For endings decided on the polling side, where there is no usable outcome from run_series_job to
// pass on.
SeriesOutcome failed_outcome(std::string text) {
  SeriesOutcome out;
  out.failed = true;
  out.notice = std::move(text);
  return out;
}

}  // namespace

std::vector<video::MediaSource> example_entries() {
  const auto images = example_images({1, 2, 3, 4, 5, 6, 7});
  std::vector<video::MediaSource> out;
  // The repeated numbers give neighbouring entries with equal name and bytes: the first two are
  // both images[0] as "Fassade-01.png". Number n sits at index n - 1 because the pictures were
  // requested in the order 1 to 7.
  for (std::uint32_t n : {1, 1, 2, 7, 3, 4, 4, 5, 6}) {
    std::string name = n == 7 ? std::string("Unscharf.png") : "Fassade-0" + std::to_string(n) + ".png";
    out.push_back({video::InMemory{images[n - 1]}, std::move(name), "png"});
  }
  return out;
}

grundlage::Result<LoadedSeries> load_window_example(const grundlage::CancelFlag& cancel) {
  // Start 0 and rate 5 are fixed here, and the `true` sets the example apart from evaluate_images,
  // which passes `false`.
  return load_series_images(example_entries(), 0, 5, true, cancel);
}

// The label depends on more than the kind: `restore` turns the two refining steps into their way
// back, and `cross_check` extends the depth label. The switch has no default, so the compiler can
// warn when a new kind lacks its text.
std::string series_job_label(const SeriesJob& j) {
  switch (j.kind) {
    case SeriesJob::Kind::example:
      return "Beispiel abgleichen";
    case SeriesJob::Kind::evaluate_images:
      return "Bilder auswerten";
    case SeriesJob::Kind::rematch:
      return "Abgleich erneuern";
    case SeriesJob::Kind::camera_path:
      return "Kamerabahn berechnen";
    case SeriesJob::Kind::adjust:
      return j.restore ? "Ausgangslage wiederherstellen" : "Kameras und Punkte ausgleichen";
    case SeriesJob::Kind::refine_tracks:
      return j.restore ? "Frühere Bildpunkte wiederherstellen" : "Bildspuren verfeinern";
    case SeriesJob::Kind::depth:
      return j.cross_check ? "Tiefen und Gegenprobe" : "Tiefen berechnen";
    case SeriesJob::Kind::adopt_evidence:
      return "Belege übernehmen";
    case SeriesJob::Kind::verify_evidence:
      return "Belege überprüfen";
  }
  return {};
}

// Works in two stages. Kinds that bring their own images return from the first switch without
// looking at `series`; the rest pass through it, are refused without an open series, and then
// change the copy held here. A failed step therefore cannot leave a half-changed series with the
// caller.
SeriesOutcome run_series_job(const SeriesJob& job, std::optional<SeriesState> series,
                             const grundlage::CancelFlag& cancel) {
  SeriesOutcome out;
  // Fills the shared `out` and returns a copy of it. The series is dropped, but `adjusted` stays
  // as it was set, so a reader of the outcome has to look at `failed` first.
  auto fail = [&](std::string text) {
    out.failed = true;
    out.notice = std::move(text);
    out.series.reset();
    return out;
  };
  switch (job.kind) {
    case SeriesJob::Kind::example: {
      auto loaded = load_window_example(cancel);
      if (!loaded) return fail(loaded.error().text);
      out.series = std::move(*loaded);
      return out;
    }
    case SeriesJob::Kind::evaluate_images: {
      auto loaded = load_series_images(job.media, job.start, job.fps, false, cancel);
      if (!loaded) return fail(loaded.error().text);
      out.series = std::move(*loaded);
      return out;
    }
    case SeriesJob::Kind::verify_evidence: {
      // Both the project path and the stored selection are dereferenced below, so a job lacking
      // either ends here.
      if (!job.project_path || !job.stored) return fail("Bildserie fehlt.");
      auto opened = open_stored_series(
          aufnahme::depot_folder_for_plan(*job.project_path), job.project_media, *job.stored, cancel);
      if (!opened) return fail(opened.error().text);
      out.series = std::move(*opened);
      // The series was reopened from what the project stores, so there is nothing new to adopt.
      out.changed = false;
      return out;
    }
    // Listed without work of their own so that the switch names each kind; they continue below,
    // where an open series is required.
    case SeriesJob::Kind::rematch:
    case SeriesJob::Kind::camera_path:
    case SeriesJob::Kind::adjust:
    case SeriesJob::Kind::refine_tracks:
    case SeriesJob::Kind::depth:
    case SeriesJob::Kind::adopt_evidence:
      break;
  }
  if (!series) return fail("Zuerst Bilder wählen.");
  if (job.kind == SeriesJob::Kind::adopt_evidence) {
    if (!job.project_path)
      return fail("Das Projekt zuerst speichern. Die Originale gehören neben die Projektdatei.");
    // Checked before any original is stored, so a selection that is refused leaves no files
    // behind.
    if (auto ok = check_series_selection(series->selection); !ok) return fail(ok.error().text);
    auto stored =
        store_local_selection(*job.project_path, job.project_media, series->originals, "Bildfolge", cancel);
    if (!stored) return fail(stored.error().text);
    // The path travels with the stored originals because check_project_state_unchanged later
    // compares it with the project then open. The outcome carries no series.
    out.prepared = PreparedImport{job.project_path, std::move(*stored)};
    return out;
  }
  // Starts out as success. The camera path reports its own failure and leaves this untouched, so
  // the common check after the switch lets it through.
  grundlage::Result<void> ok;
  switch (job.kind) {
    case SeriesJob::Kind::rematch: {
      // Frames rejected by hand are handed over by position, so the new matching knows the user's
      // choice. With manual rejections at positions 2 and 5 the set is {2, 5}; frames rejected for
      // other reasons are not in it.
      std::set<std::uint64_t> excluded;
      for (std::uint64_t i = 0; i < series->selection.frames.size(); ++i)
        if (series->selection.frames[i].reason == Rejection::manual) excluded.insert(i);
      ok = match_series_frames(*series, excluded, cancel);
      break;
    }
    case SeriesJob::Kind::camera_path: {
      auto r = compute_camera_path(*series, cancel);
      if (!r) return fail(r.error().text);
      // The result becomes the selection's reconstruction, which the measure control and the later
      // steps read from `depth`.
      series->selection.depth = std::move(*r);
      break;
    }
    case SeriesJob::Kind::adjust:
      ok = adjust_series(*series, job.restore, cancel);
      out.adjusted = true;
      break;
    case SeriesJob::Kind::refine_tracks:
      ok = refine_series_tracks(*series, job.restore, cancel);
      out.adjusted = true;
      break;
    case SeriesJob::Kind::depth: {
      auto work =
          compute_series_depth(*series, job.pivot, job.step, job.cross_check, job.previous.get(), cancel);
      if (!work) return fail(work.error().text);
      out.depth = std::move(*work);
      // A depth run hands back the map alone. With `out.series` empty, the outcome offers no
      // replacement for the open series.
      series.reset();
      return out;
    }
    case SeriesJob::Kind::example:
    case SeriesJob::Kind::evaluate_images:
    case SeriesJob::Kind::verify_evidence:
    case SeriesJob::Kind::adopt_evidence:
      break;
  }
  if (!ok) return fail(ok.error().text);
  out.series = std::move(series);
  return out;
}

grundlage::Result<SeriesWork> start_series_work(grundlage::JobRunner& runner, SeriesJob job,
                                                std::optional<SeriesState> series) {
  // The runner and the returned SeriesWork hold the same flag, which is how take_series_work can
  // tell a stopped job from a finished one.
  grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  // Must be read before `job` is moved into the worker's function below.
  std::string label = series_job_label(job);
  auto started = runner.start(
      "Plan · Bildserie",
      cancel,
      [job = std::move(job), series = std::move(series)](const grundlage::CancelFlag& flag) mutable {
        return run_series_job(job, std::move(series), flag);
      });
  if (!started) return std::unexpected(started.error());
  return SeriesWork{std::move(*started), std::move(cancel), std::move(label)};
}

std::optional<SeriesOutcome> take_series_work(SeriesWork& work) {
  std::optional<SeriesOutcome> outcome;
  if (work.job.poll(outcome) == grundlage::JobPoll::running) return std::nullopt;
  // Read after the poll has reported an end, so a stop requested while the last step was finishing
  // still counts.
  const bool stopped = work.cancel->cancelled.load(std::memory_order_acquire);
  // A missing outcome is tested before the stop, so a job that ended without one gives the
  // interruption text even if it was also cancelled.
  if (!outcome) return failed_outcome("Bildprüfung unterbrochen.");
  if (stopped) return failed_outcome(grundlage::kCancelledText);
  return outcome;
}

// The path and capture states are copied now, on the caller's side. They become the state the
// import was prepared for, against which a later change of the project is noticed. An unsaved
// project yields no path, and run_series_job then refuses the job.
SeriesJob adopt_evidence_job(const app::EditorState& state) {
  SeriesJob job = series_job(SeriesJob::Kind::adopt_evidence);
  job.project_path = app::project_file_path(state.document);
  job.project_media = state.document.model.media;
  return job;
}

SeriesJob project_media_job(const app::EditorState& state, std::uint32_t start, std::uint32_t fps,
                            const std::set<std::string>& chosen) {
  SeriesJob job = series_job(SeriesJob::Kind::evaluate_images);
  job.start = start;
  job.fps = fps;
  const std::optional<std::string> project_file = app::project_file_path(state.document);
  // Originals are found through the project file's depot folder, so without a file the job goes
  // out with an empty media list.
  if (!project_file) return job;
  const std::string depot = aufnahme::depot_folder_for_plan(*project_file);
  const auto media = project_series_media(state.document.model.media);
  // The set iterates in sorted order, which fixes the image order whatever order the user ticked
  // them in. A fingerprint the project no longer holds is skipped.
  for (const std::string& digest : chosen)
    if (auto it = media.find(digest); it != media.end())
      job.media.push_back(stored_original_source(depot, *it->second, digest));
  return job;
}

// The selection is shared as const rather than copied, so the worker and the caller look at the
// same unchanging object.
SeriesJob verify_evidence_job(const app::EditorState& state, std::shared_ptr<const Selection> stored) {
  SeriesJob job = series_job(SeriesJob::Kind::verify_evidence);
  job.project_path = app::project_file_path(state.document);
  job.project_media = state.document.model.media;
  job.stored = std::move(stored);
  return job;
}

grundlage::Result<SeriesJob> chosen_media_job(const std::vector<std::string>& paths, std::uint32_t start,
                                              std::uint32_t fps) {
  auto entries = video::series_media_entries(paths);
  // An error for the chosen files is passed on here, before there is a job to start.
  if (!entries) return std::unexpected(entries.error());
  SeriesJob job = series_job(SeriesJob::Kind::evaluate_images);
  job.media = std::move(*entries);
  job.start = start;
  job.fps = fps;
  return job;
}

grundlage::Result<std::string> save_series_report_files(const SeriesState& series, const DepthWork* depth,
                                                        const std::string& parent) {
  auto files = write_depth_report(series, depth);
  // The report is built completely in memory first, so a refusal publishes no folder.
  if (!files) return std::unexpected(files.error());
  std::vector<studio::paket::PackageFile> package;
  for (auto& f : *files) package.push_back({f.name, std::move(f.bytes)});
  return studio::paket::publish_file_package(parent, "Bildabgleich", package);
}

}  // namespace ortval::bildserie

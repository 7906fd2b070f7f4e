#pragma once
// The photo series window's long work: one job at a time on the runner, on its own copy of the open
// series, with progress and cancel; its outcome comes back through the job's handle, which the window takes
// once per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/zustand/bildserie/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::bildserie {

struct SeriesJob {
  enum class Kind : std::uint8_t {
    example,
    evaluate_images,
    rematch,
    camera_path,
    adjust,
    refine_tracks,
    depth,
    adopt_evidence,
    verify_evidence
  };
  Kind kind{};
  bool restore{};                             // adjust and refine_tracks: take the step back
  bool cross_check{};                         // depth
  std::uint64_t pivot{}, step{4};             // depth
  std::shared_ptr<const DepthWork> previous;  // depth: the computed map the cross-check works on
  std::vector<video::MediaSource> media;      // evaluate_images, with the video section's start and rate
  std::uint32_t start{}, fps{5};
  std::optional<std::string> project_path;  // adopt_evidence, verify_evidence: the project file and its
  aufnahme::Media project_media;            // capture states
  std::shared_ptr<const Selection> stored;  // verify_evidence
};

inline SeriesJob series_job(SeriesJob::Kind kind, bool restore = false) {
  SeriesJob j;
  j.kind = kind;
  j.restore = restore;
  return j;
}
inline SeriesJob depth_job(std::uint64_t pivot, std::uint64_t step, bool cross_check) {
  SeriesJob j = series_job(SeriesJob::Kind::depth);
  j.pivot = pivot, j.step = step, j.cross_check = cross_check;
  return j;
}

// What a finished job hands back: a new open series, a depth work, the originals stored for adoption, or
// the failure text.
struct SeriesOutcome {
  std::optional<SeriesState> series;
  std::optional<DepthWork> depth;
  std::optional<PreparedImport> prepared;
  bool changed{true};  // the new series differs from the stored one
  bool adjusted{};     // from the adjustment or the track refinement: opens the adjustment page
  std::string notice;
  bool failed{};
};

// The running job: dropped, it cancels the worker, whose outcome then goes nowhere.
struct SeriesWork {
  grundlage::Job<SeriesOutcome> job;
  grundlage::CancelFlag cancel;  // the job's flag, with its progress
  std::string label;
};

// The window's example: nine entries of the pictures 1, 1, 2, 7, 3, 4, 4, 5, 6, named "Fassade-01.png" …
// and "Unscharf.png", loaded as the synthetic example series.
std::vector<video::MediaSource> example_entries();
grundlage::Result<LoadedSeries> load_window_example(const grundlage::CancelFlag& cancel);

std::string series_job_label(const SeriesJob& job);
// The worker's body: one outcome for one job on its own copy of the series.
SeriesOutcome run_series_job(const SeriesJob& job, std::optional<SeriesState> series,
                             const grundlage::CancelFlag& cancel);
// Starts the job on the runner's thread "Plan · Bildserie" under a new flag, on the given copy of the
// series; the reason when no thread could be started.
grundlage::Result<SeriesWork> start_series_work(grundlage::JobRunner& runner, SeriesJob job,
                                                std::optional<SeriesState> series);
// None while the job runs or the frame's runner has not yet finished it; then its outcome once. A job that
// ended without one reads as failed with "Bildprüfung unterbrochen.", a stopped one with the cancel text
// (a step that finished after "Stoppen" did not see the flag: its outcome is dropped all the same).
std::optional<SeriesOutcome> take_series_work(SeriesWork& work);

// The adoption job of the open series: its originals stored beside the project file on the worker.
SeriesJob adopt_evidence_job(const app::EditorState& state);
// "Auswahl einlesen": the ticked project originals (by content fingerprint), in fingerprint order, as the
// images to evaluate from the video section's start and rate.
SeriesJob project_media_job(const app::EditorState& state, std::uint32_t start, std::uint32_t fps,
                            const std::set<std::string>& chosen);
// The chosen files as a new series to evaluate from the video section's start and rate, or the refusal.
grundlage::Result<SeriesJob> chosen_media_job(const std::vector<std::string>& paths, std::uint32_t start,
                                              std::uint32_t fps);
// Reopening a series stored in the project: its originals reloaded from the depot and compared.
SeriesJob verify_evidence_job(const app::EditorState& state, std::shared_ptr<const Selection> stored);

// "Bericht …": the report files of the series, with the depth map when there is one, published as a new
// folder "Bildabgleich" below `parent`; the folder's path, or the refusal.
grundlage::Result<std::string> save_series_report_files(const SeriesState& series, const DepthWork* depth,
                                                        const std::string& parent);

}  // namespace ortval::bildserie

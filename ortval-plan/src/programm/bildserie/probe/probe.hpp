#pragma once
// The photo-series self-tests: a shared frame (run folder, headless editor with the sample house, its
// project file, the depot check and the check records) and the selection run, which loads the example
// series and the two test videos, takes one point pair out, adopts, undoes and redoes, saves, reopens and
// proves the stored series against its originals.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::bildserie {

// Creates "0.9.9" below `root`, else the first free "0.9.9-01" … "0.9.9-999", as this run's folder; a name
// counts as taken while the file system reports anything under it, or once another run has made it.
grundlage::Result<std::filesystem::path> claim_series_run_folder(const std::filesystem::path& root);

struct SeriesTestFrame {
  std::filesystem::path root, run;
  std::string project;  // the run's project file
  std::unique_ptr<app::EditorState> editor;
  grundlage::CancelFlag cancel;
};

// The run folder made (alone), a fresh editor with the sample house, saved as `project_name` in it.
grundlage::Result<SeriesTestFrame> open_series_test_frame(const std::filesystem::path& root,
                                                          const std::string& project_name);
// Files a run writes after the depot check, before "Pruefung.json".
using FrameFiles = std::function<grundlage::Result<void>(SeriesTestFrame&)>;
// The depot check beside the project file, the run's own files, then "Pruefung.json" in the run folder.
grundlage::Result<void> finish_series_test_frame(SeriesTestFrame& frame,
                                                 std::vector<grundlage::json::Value> records,
                                                 bool check_depot, const FrameFiles& files = {});

// The sources of the runs in their order; "fotos" is the example series, the others are
// "<root of the selection run>/Eingang/Rundgang.<source>".
inline const std::vector<std::string>& series_test_sources() {
  static const std::vector<std::string> names{"fotos", "mp4", "mov"};
  return names;
}
grundlage::Result<LoadedSeries> load_series_test_source(const std::filesystem::path& selection_root,
                                                        const std::string& source,
                                                        const grundlage::CancelFlag& cancel);

// "[None, Some(Same), None]": every frame's reason in frame order.
std::string reason_list_text(const Selection& selection);
// Six used frames in five links of at least 40 active pairs each, at least one frame "Blur" and one "Same":
// else "{source} · Auswahl [..], Verteilung [..].".
grundlage::Result<void> check_selection_spread(const std::string& source, const Selection& selection);
// The report files of a series written under their own names into `folder`.
grundlage::Result<void> write_series_files(const std::filesystem::path& folder, const LoadedSeries& series);

// 800 × 540 px, fx = fy = 700, centre (400, 270), no distortion: the camera the runs give a test video.
duzurazoruz::raumlage::Lens synthetic_test_lens();
// Six cameras, at least 150 points of which 80 seen three times or more, reprojection RMS at most 0.6 px;
// else "Kamerabahn oder Punktwolke unvollständig.".
grundlage::Result<void> check_room_model(const duzurazoruz::raumlage::Solution& model);

// The selection run in `root` (the program's "Test/AUF-06"); the first failure as one sentence.
grundlage::Result<void> run_photo_series_test(const std::filesystem::path& root);
// The room-depth run in `root` (the program's "Test/AUF-07"), with the videos of the selection run's input
// folder beside it; the first failure as one sentence.
grundlage::Result<void> run_room_depth_test(const std::filesystem::path& root);

// The adjustment run in `root` (the program's "Test/AUF-08"), with the track checks when `tracks` is set,
// and the videos of the selection run's input folder beside it; the first failure as one sentence.
grundlage::Result<void> run_adjustment_test(const std::filesystem::path& root, bool tracks);
// The depth-map run in `root` (the program's "Test/AUF-10"), with the videos of the selection run's input
// folder beside it; "Letzte-Probe.txt" in `root` names the run folder of the last successful run.
grundlage::Result<void> run_depth_map_test(const std::filesystem::path& root);
// The "Tiefen.oplan" of the run folder that `root`'s "Letzte-Probe.txt" names; without that record (or with
// an empty one) the plan kept from version 0.9.7, `root` / "0.9.7" / "Tiefen.oplan". The run folder carries
// the current version, so a fixed older folder would never hold what this program's run wrote.
grundlage::Result<std::filesystem::path> last_depth_map_plan(const std::filesystem::path& root);

}  // namespace ortval::bildserie

#pragma once
// The photo series window: its state, the jobs it asks of its controller and the install of their
// outcomes, the frame around the pages and the adoption into the project.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/ausgleich.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/tafel.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/lage/sicht.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/massstab.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/vergleich/vergleich.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/ergebnis.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/jobs.hpp"
#include "ortval-plan/src/zustand/bildserie/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::bildserie {

enum class SeriesPage : std::uint8_t {
  comparison = 0,
  images = 1,
  lens = 2,
  depth = 3,
  adjustment = 4,
  map = 5,
  saved = 6,
  fresh = 7,
  media = 8
};

struct SeriesWindow {
  std::optional<SeriesState> open_series;  // the draft
  std::optional<SeriesWork> work;
  std::optional<SeriesJob> pending_job;
  std::vector<std::shared_ptr<const Selection>> saved_series;  // as the project held them at opening
  std::optional<DepthWork> depth_work;
  std::string series_notice;
  bool notice_failure{};
  std::uint32_t video_start_s{0}, video_fps{5};
  std::set<std::uint64_t> excluded_images;
  std::set<std::string> chosen_media;  // project originals ticked on the media page, by content fingerprint
  bool open{true}, draft_changed{}, checking{}, confirm_discard{};
  SeriesPage mode{SeriesPage::fresh};
  MeasureState measure_state;          // rebuilt with every installed series
  RelativePositionView relative_view;  // rebuilt with every installed camera path
  std::uint64_t selected_link{};       // the comparison page's pair
  std::optional<std::uint64_t> selected_match;
  DepthViewState depth_view;          // the map page, with the last computed map
  std::uint64_t selected_image{};     // the images page's card
  SeriesTextureCache image_textures;  // its upload is set by a frame with a GPU context
  // The shell's "save the project", which the shell sets before each frame; none: the save is refused.
  std::function<bool(app::EditorState&)> save_project;
};

inline constexpr const char* kSeriesDefaultNote = "Originale und Bildpunkte bleiben lokal.";

// A fresh window on the project's stored series.
SeriesWindow open_series_window(const app::Document& state);
void set_series_notice(SeriesWindow& window, bool failure, std::string text);
void set_failure_notice(SeriesWindow& window, std::string text);
// The user's ticks differ from the images left out when the series was last matched.
bool image_selection_changed(const SeriesWindow& window);
// Runs now, waits for the discard confirmation, or is dropped while a job runs.
void request_series_job(SeriesWindow& window, SeriesJob job);
// The open series as a job gets it: the record copied, its decoded images and sources shared.
std::optional<SeriesState> adoption_snapshot(const SeriesWindow& window);
// Starts at once on `runner` through the controller, cancelling and forgetting a running job.
void start_series_job(grundlage::JobRunner& runner, SeriesWindow& window, SeriesJob job);
// Every frame before the window is drawn: takes the running job's outcome from the controller once the
// frame's runner has finished it and installs what the controller made of it (an outcome of a stopped job
// reads as cancelled). True only after a prepared adoption went into the project, and the editor frame then
// closes the window.
bool take_series_outcome(SeriesWindow& window, app::EditorState& state);
// A series the controller prepared becomes the open draft, with its measure state and view starts.
void install_series_state(SeriesWindow& window, SeriesInstall install);
// What the adoption foot reads of the window: the check step is its sub-view, the draft its editing state.
stuecke::PhotoAdoption series_adoption_state(const SeriesWindow& window);
// "Zum Aufmaß", the backdrop and Escape: what closing asks first. It asks wherever the adoption foot's own
// rule would, and also for a changed draft without a match.
void request_series_close(SeriesWindow& window, bool toggle);
void series_close_gesture(SeriesWindow& window);
// "max. {} s · bis zu 60 Bilder": how long a video section at this rate can be.
std::string video_section_note(std::uint32_t fps);
// "Fotos oder Video …": the editor's chooser for several files under kSeriesMediaTag, in the project's
// folder once the project is saved.
inline constexpr std::string_view kSeriesMediaTag = "bildserie-medien";
void ask_for_series_media(app::EditorState& state);
// The chosen files: evaluated as a new series with the video section's settings, or refused with a
// failure notice and no job.
void take_series_media(SeriesWindow& window, const std::vector<std::string>& paths);
// "Zurücksetzen": the ticks back to the images left out when the series was last matched.
void reset_image_selection(SeriesWindow& window);
// "Bericht …": the report files of the open series, with the depth map of the window when it has one, as a
// new folder "Bildabgleich" below `parent`.
void save_series_report(SeriesWindow& window, const std::string& parent);
// "{n} · {name} · {used} Bilder · {pairs} Zuordnungen" for the stored series at `index` of the list.
std::string saved_series_line(std::size_t index, const Selection& series,
                              const aufnahme::Media& project_media);
// What the adjustment page asked for, carried out after drawing: page 3, the adjustment and track jobs, or
// new readings solved on a copy of the reconstruction that replaces it only when the scale solves.
void apply_scale_request(SeriesWindow& window, const ScalePanelRequest& request);
// "Raumtiefe entfernen": the reconstruction with its readings and depth map leaves the draft.
void remove_room_depth(SeriesWindow& window);
// "Bildauswahl verwerfen?" with "Weiter prüfen" and "Verwerfen".
void photo_selection_discard_actions(SeriesWindow& window);
// Under the pages: the running job's progress, the discard question of a waiting job, or the status text
// (the default note while empty, 13 points, red for a failure) with the adoption foot.
void adjustment_status_footer(SeriesWindow& window, app::EditorState& state);
// The heading "Bildfolge" (or "Bildfolge prüfen") and the page row; a click sets `mode`.
void photo_series_pages(SeriesWindow& window);
// The window body below the tab row: the page of `mode` in an area of at least width × height.
void series_view(float width, float height, SeriesWindow& window, app::EditorState& state);
// Draws the window for one frame inside the current GUI context.
void show_series_window(SeriesWindow& window, app::EditorState& state);

}  // namespace ortval::bildserie

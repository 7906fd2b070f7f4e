#pragma once
// The study window's one application record: the study with its file, the page and dialog shown, the
// running calculation, the texts being edited and the notices. Created when the window opens and changed
// on the UI thread only; the calculation worker reaches it through the run's channel.
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/zugang/zugang.hpp"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/runs/runs.hpp"
#include "ortval-study/src/study/selection.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::study {

// The pages of the navigation, in its order: inputs 0 to 4, calculations 5 to 12, evaluation 13 to 16.
enum class StudyPage : std::uint8_t {
  model,
  parts,
  materials,
  rooms,
  site,
  heat,
  bridge,
  weather,
  hygro,
  energy,
  air,
  light,
  sound,
  compare,
  review,
  rules,
  report
};
inline constexpr std::size_t page_count = 17;

std::string_view page_title(StudyPage page, records::Lang lang);

// The calculation a page shows, if it shows one.
std::optional<records::CalculationKind> page_kind(StudyPage page);

enum class DialogKind : std::uint8_t {
  search,
  open_project,
  new_project,
  edit_opening,
  save_project,
  load_file,
  load_weather,
  load_acoustics,
  open_vapris_result,
  export_report,
  switch_project,
  close_app,
  help,
  replace_file,
  project_data
};

std::string_view dialog_title(DialogKind kind, records::Lang lang);

struct Toast {
  std::string text;
  std::chrono::steady_clock::time_point shown;
  bool error{};
};

// A notice shows for its first five seconds: 4.9 s after it was shown it is painted, at 5.0 s it is gone.
inline bool toast_visible(const Toast& t, std::chrono::steady_clock::time_point now) {
  return now - t.shown < std::chrono::seconds(5);
}

struct Rect {
  float x{}, y{}, w{}, h{};
};

// The view selectors of a result page, kept per variant and page; "none" is the largest value.
inline constexpr std::uint64_t no_index = ~std::uint64_t(0);
struct PageView {
  std::uint8_t quantity_tab{};  // the plotted quantity
  std::uint8_t plane{};         // the section plane
  std::uint64_t slice = no_index;
  std::uint64_t selected_cell = no_index;
  std::optional<std::size_t> selected_index;  // month or octave band of the charts
  std::uint8_t view_tab{};                    // the tab of the page's tab strip
  std::uint64_t selected_month{};
  std::uint64_t hygro_step = no_index;  // the Hygro page's frame; none: the last one
  std::uint64_t sound_topic{};          // the Akustik page's topic and octave band
  std::uint64_t selected_band = 3;
  friend bool operator==(const PageView&, const PageView&) = default;
};

// The opening edit dialog: the variant to return to when it closes unapplied, and a window to add.
struct OpeningEdit {
  std::optional<std::uint64_t> previous_variant;
  bool add_window{};
  std::size_t face{};
  std::uint32_t new_id{};
  friend bool operator==(const OpeningEdit&, const OpeningEdit&) = default;
};

// The program's own file chooser: one folder with its sub-folders and the files its filter takes, and a
// path field. It answers the one who asked, by tag, once it has closed: with the chosen path, or with none
// after a cancel.
struct FileChooser {
  enum class Mode : std::uint8_t { open_file, save_file, pick_folder };
  struct Entry {
    std::string name;
    bool folder{};
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  bool open{};
  Mode mode{};
  std::string tag;
  std::string title;
  std::string filter_name;
  std::vector<std::string> extensions;  // without the full stop, compared byte for byte
  bool new_subfolder{};                 // a picked folder gets a new "ORTVAL-<time>" subfolder
  std::string folder;                   // absolute
  std::string name;                     // the path field: a name in the folder or a whole path
  std::vector<Entry> entries;
  std::string problem;
  std::optional<std::optional<std::string>> answer;
  std::vector<std::pair<std::string, Rect>> items;  // where the last frame drew its rows and buttons
};

// What the window reports of its navigation entries for assistive technology, rebuilt every frame: each a
// selectable item with its label in the window's language, its selected and focus state, and the event the
// user gave it in this frame. The platform's type, as it goes to the accessibility bus unchanged.
using AccessEvent = plattform::zugang::Event;
using AccessibleEntry = plattform::zugang::Entry;

// The tag under which the path dialogs ask the chooser.
inline constexpr std::string_view dialog_chooser_tag = "dialog";

struct StudyState {
  records::Study study;
  std::optional<std::string> project_path;  // the file opened or last saved
  // The digest project_path had when this window read or last wrote it: a save over a file another window
  // changed meanwhile is refused.
  std::optional<std::string> project_digest;
  bool dirty{};
  bool close_confirmed{};
  // A study waiting for the answer to the unsaved-work question, with its project file and that file's
  // digest as it was read (a save by another window during the question is then noticed).
  std::optional<std::pair<records::Study, std::optional<std::string>>> pending_open;
  std::optional<std::string> pending_digest;

  // The navigation column: compact (icons only) by the user's choice kept in the home folder's file
  // "navigation", and always in the narrow layout unless expanded over the page; `nav_override` 0 or 1 is an
  // explicit choice, 2 the automatic rule. The narrow layout shows the page or the properties.
  bool compact_nav_pref{};
  bool compact_nav{};
  bool narrow{};
  std::uint8_t nav_override = 2;
  bool narrow_shows_properties{};

  StudyPage page = StudyPage::model;
  std::optional<DialogKind> dialog;
  bool dialog_opened{};  // the dialog body sees it for exactly one frame
  // The toolkit's widget that had the keyboard in the last frame without a dialog, with its window; the
  // keyboard goes back to it when the dialog closes.
  struct FocusedWidget {
    std::uint32_t widget{}, window{};
  };
  std::optional<FocusedWidget> saved_focus;

  std::optional<CalculationRun> run;
  std::string message;  // the run or dialog error, shown until an action clears it
  std::optional<Toast> toast;
  std::string path_text;  // the path field of the file dialogs
  FileChooser chooser;
  // GUI clock of the last look at the linked plan file; the clock starts at 0 with the window, so the first
  // look comes 2 s after the start.
  double plan_check_time = 0;
  // The heat-bridge section: quantity (0 temperature, 1 conductivity, 2 heat flux), plane (0 XY, 1 XZ,
  // 2 YZ), slice and the picked in-plane cell.
  std::uint64_t selected_layer{};          // the layer the build-up views and the inspector show
  std::optional<std::size_t> chart_index;  // the month or band picked in the result charts
  std::uint8_t quantity_tab{};
  std::uint8_t view_plane{};
  std::uint64_t slice = no_index;
  std::uint64_t selected_cell = no_index;
  bool show_isolines{};           // isotherms over the temperature field
  double volume_yaw = 0.58;       // the 3D view's turn about the vertical axis (plane 3), radians
  std::uint64_t selected_hour{};  // the hour of the weather series or of the zone-energy result
  // The library section: the typed library path and what its last load gave.
  std::string library_path;
  std::optional<grundlage::Result<std::vector<records::Entry>>> library_load;
  // The selectors of each page as it was left, by variant and page; emptied when a changed plan comes in.
  std::map<std::pair<std::uint64_t, StudyPage>, PageView> page_view_memory;

  // Where the last frame drew the navigation rows and the primary action, for pointer input in tests.
  std::array<Rect, page_count> nav_rows{};
  Rect primary_action{};
  std::vector<std::pair<std::string, Rect>> dialog_buttons;   // by button id
  std::vector<AccessibleEntry> accessible_entries;            // the navigation's entries of the last frame
  std::vector<std::pair<std::string, Rect>> inspector_items;  // inspector widgets by label or identity
  std::vector<std::pair<std::string, Rect>> page_items;       // the top bar's and the page's widgets and rows
  // An archived result of the external hygrothermal solver, shown on the Hygro page in place of the run's.
  std::optional<records::Run> archived_run;
  bool show_archived_result{};
  std::uint64_t hygro_step = no_index;  // the time frame the hygrothermal views show; none: the last
  VolumeView volume_view;               // the building view's navigation and selection
  bool zone_has_overrides{};          // the active zone has its own usage in the variant's per-zone settings
  std::uint64_t part_row = no_index;  // the Bauteile list's last clicked row
  // The opening edit dialog's mark and its typed dimensions (mm) and window U-value.
  std::optional<OpeningEdit> opening_edit;
  double opening_width{}, opening_sill{}, opening_height{}, opening_offset{}, opening_uw{};
  // The working copy of the project's site that the site section edits and "Standort übernehmen" adopts.
  records::Site site_draft;
  // The draft as the site page found it: while they differ there, the user is editing the site.
  records::Site site_snapshot;
  // The evaluation pages: the check topic 0 to 12, the rules page's country comparison, the report's
  // language, and the acoustic topic 0 to 5 a topic opens.
  std::uint64_t proof_topic{};
  bool rules_view{};
  records::Lang report_lang = records::Lang::de;
  std::uint64_t acoustic_topic{};
  std::uint64_t octave_band = 3;  // the band the acoustics section shows, 0 (63 Hz) to 6 (4000 Hz)
  // The weather page: quantity tab (0 rain … 4 radiation), 0 months or 1 hours, the picked month, and the
  // monthly facade load with the fingerprint of the series and exposure it was computed for.
  std::uint8_t view_tab{};
  std::uint8_t time_view{};
  std::uint64_t selected_month{};
  struct FacadeLoad {
    std::string fingerprint;
    std::vector<weather::MonthSummary> months;
    bool radiation_missing{};
  };
  std::optional<FacadeLoad> facade_load;
  // The new-project dialog's choices, kept between openings: component or building, country 0 DE, 1 AT,
  // 2 IT, the size of one room (m), rooms side by side and storeys.
  bool new_component{};
  std::uint8_t new_country{};
  double new_width = 5, new_depth = 4, new_height = 3;
  std::uint64_t new_rooms = 1, new_storeys = 1;
  std::string name_text;  // the project name being typed (new project, rename)
  // The search dialog: the typed text, the highlighted row and the rows the last frame drew.
  std::string search_text;
  std::uint64_t search_selection{};
  std::uint64_t search_count{};
  // The toolkit's ids of the wordmark and sign textures the window made at start (0: none, nothing drawn),
  // and what keeps the window's GPU textures alive.
  std::uintptr_t brand_texture{}, sign_texture{};
  std::shared_ptr<void> texture_owner;
};

// Installs an opened study, parks it behind the unsaved-work question, or refuses it while a calculation
// runs. `digest` is the project file's as read; without it the file is read for it now.
void open_study_project(StudyState& s, records::Study study, std::optional<std::string> path,
                        std::optional<std::string> digest = std::nullopt);

// Takes the site draft over into the project after the site check and a place name; the refusal's text
// otherwise, with the draft kept for correction.
grundlage::Result<void> adopt_site_draft(StudyState& s);

// The methods the project offers: all six, or thermal protection, heat bridge and hygrothermal for a single
// component.
std::vector<records::CalculationKind> available_methods(const records::Project& p);

// The thirteen check topics, 0 (Wärmeschutz) to 12 (Fensterprüfung): the rows of the check plan and the
// country comparison, and the notes' keys within a site's scope.
using CheckTopic = std::uint64_t;
inline constexpr CheckTopic check_topic_count = 13;

// The page that treats a check topic; a topic above 12 counts as 12.
StudyPage topic_page(CheckTopic topic);

// Jumps to a check topic: its page, and for the room-climate and acoustic topics their view.
void open_topic(StudyState& s, CheckTopic topic);

// The state of a window opened on the study; `project_path` only for a study read from its project file.
// A study without a file starts unsaved unless it is the sample; one from a file only when its plan changed.
// `project_digest` is the file's digest as it was read; without it the file is read for it now.
StudyState new_study_state(records::Study study, std::optional<std::string> project_path,
                           std::optional<std::string> project_digest = std::nullopt);

// What the window's start adds: a single-component study opens on "Materialien", and a probe run starts
// clean so that nothing holds its close.
void enter_start_page(StudyState& s, bool probe);

// Switches the page or the variant, keeping the selectors of the page left and restoring those of the one
// entered (or its defaults).
void go_to_page(StudyState& s, StudyPage page);
void select_variant(StudyState& s, std::uint64_t variant);
void restore_page_view(StudyState& s);

// The home folder's remembered navigation choice: "compact" or "full" (anything else reads as full).
inline constexpr const char* navigation_file = "navigation";
bool read_compact_navigation();

bool italian(const StudyState& s);

// Opens the opening dialog for a window in the widest free stretch of the wall's exterior faces in the draft
// variant, with the next free opening id; "Kein freier Außenwandabschnitt" when there is none.
grundlage::Result<void> begin_window_insert(StudyState& s, std::uint32_t wall);

// The German or the Italian text, by the study's language.
std::string_view pick(const StudyState& s, std::string_view de, std::string_view it);

// Opens the dialog: the path dialogs start from their default path; the message goes.
void open_dialog(StudyState& s, DialogKind kind);

void show_toast(StudyState& s, std::string text, bool error);

// A failed action: its text becomes the message and an error notice.
void show_error(StudyState& s, std::string text);

// The default paths the dialogs offer: "Projekte" in the home folder, a report's folder in
// study_report_folder.
std::string default_project_path(const StudyState& s);
std::string default_report_folder(const StudyState& s);

}  // namespace studie::study

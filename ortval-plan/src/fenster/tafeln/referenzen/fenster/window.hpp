#pragma once
// The reference window "IFC-Referenzen": sources A and B with their loads, the step pages, the comparison
// list, the wall marked for adoption and the footer with its requests. The editor opens it, draws it every
// frame, installs finished loads and acts on its close and apply requests.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/bild/png.hpp"
#include "Plattform/gui/texture.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/daten/referenzen/vergleich/comparison.hpp"
#include "ortval-plan/src/dienste/referenzen/dialog/jobs.hpp"
#include "ortval-plan/src/dienste/referenzen/uebernahme/adoption.hpp"
#include "ortval-plan/src/zustand/app/plan_copy.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::referenzen {

struct AdoptionMark {
  std::string key;
  std::size_t side{};
  bool keep_local{};
  friend bool operator==(const AdoptionMark&, const AdoptionMark&) = default;
};

// The comparison picture as last rendered, with the parameters it was made with.
struct ComparisonViewCache {
  plattform::gui::Texture texture;
  std::vector<std::uint32_t> index;  // per pixel: position in `keys`, or beyond it for background
  std::vector<std::string> keys;
  double yaw{}, pitch{}, zoom{};
  float pan_x{}, pan_y{};
  std::uint8_t source_filter{};
  ChangeFlags change_filter{};
  bool plan_view{}, isolate{};
  std::size_t width{}, height{};
  std::string selected_key;
};
bool same_view_parameters(const ComparisonViewCache& a, const ComparisonViewCache& b);

// The decoded picture of one review topic, kept so that its PNG is not decoded every frame.
struct TopicPicture {
  std::string topic_id;
  plattform::gui::Texture texture;
  int width{}, height{};
};

struct ReferenceDialogState {
  ReferenceDialogState() = default;
  ReferenceDialogState(ReferenceDialogState&&) = default;
  ReferenceDialogState& operator=(ReferenceDialogState&&) = default;
  // A load still running when the window goes is given up, so that its read ends with "Abgebrochen.".
  ~ReferenceDialogState();

  std::size_t step{};  // "Verorten", "Vergleich", "Prüfumfang", "Wand", "BCF", "IDS"
  std::size_t side{};
  References references;          // working copy
  References project_references;  // as the project holds them
  std::optional<app::PlanCopy>
      snapshot;  // the plan the editor opened the window on; adopting needs it unchanged
  std::array<std::optional<ReferenceModel>, 2> models;
  std::vector<ComparisonRow> rows;
  std::string selected_key;
  ChangeFlags change_filter{};
  bool isolate{};
  std::string search_text;
  std::optional<AdoptionMark> pending_adoption;
  ReferenceTexts texts;  // notice (errors) and info
  std::optional<ReferenceJob> reference_job;
  bool example_mode{};
  bool discard_pending{};
  double yaw{-0.65}, pitch{0.68}, zoom{1.0};
  float pan_x{}, pan_y{};
  bool plan_view{};
  std::uint8_t source_filter{};
  std::size_t topic_index{};
  std::string title_input, description_input, comment_input;
  std::string author;  // the editor's author text; blank: "ORTVAL CAD"
  bool close_requested{};
  bool apply_requested{};
  // A file button pressed this frame; the editor asks for the file and hands the path to the matching call.
  enum class FileRequest : std::uint8_t { none, open_ifc, import_bcf, save_bcf, load_ids, save_ids };
  FileRequest file_request{};
  std::optional<ComparisonViewCache> view_cache;  // none: to be rendered
  std::optional<TopicPicture> snapshot_cache;
  // While the window is open a geometry child waits ahead for its next IFC reading.
  std::shared_ptr<const void> spare_child = plattform::ifc::hold_spare_child();
};

// The window on the open project; starts loading the own project as source A when A has no file.
ReferenceDialogState open_reference_window(const projekt::Book& model, const gebaeude::Items& items);

bool reference_placement_changed(const ReferenceDialogState& w);

// Called every frame: installs a finished load into its side and decides its placement. True while the load
// still runs: the frame should paint again after 100 ms to look once more.
bool finish_reference_load(ReferenceDialogState& w);

// Back to the project's references ("Zum Projekt").
void reset_reference_dialog(ReferenceDialogState& w, const projekt::Book& model,
                            const gebaeude::Items& items);

// "Beispiel": the built-in room pair as A and B.
void load_reference_example(ReferenceDialogState& w);

// The comparison rows in list order that pass the change filter and whose label or key holds the search
// text, trimmed and compared in lower case of any script.
std::vector<const ComparisonRow*> visible_comparison_rows(const std::vector<ComparisonRow>& rows,
                                                          ChangeFlags filter, std::string_view search);
// Every property name of both loaded models and of the compared list, sorted, once each.
std::vector<std::string> property_candidates(const ReferenceDialogState& w);
// A tick appends while the list holds at most 31 names; any other toggle removes every occurrence.
void toggle_property(std::vector<std::string>& names, const std::string& name, bool on);
// The wall page keeps a selected wall of the side's model, else selects its first wall.
void force_wall_selection(ReferenceDialogState& w);

// A reference source is stored on either side.
bool has_source(const ReferenceDialogState& w);

// The side column: the page of `step`.
void show_reference_panel(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items);
// "IFC wählen …", "Eigenes Modell" (side A), "Lösen" (a stored source); disabled while a load runs.
void show_source_row(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items);
// Three number fields "X ", "Y ", "Z " for one point in metres; edits go straight into it.
void show_xyz_row(Point& p);
// The lines of placement_residual_lines: grey while unmatched, orange beyond the tolerance, else teal.
void show_placement_residuals(const Alignment& alignment, double tolerance_mm);

// The counter-check form of a trial of the exchange specimen.
struct CounterCheckStatus {
  std::string text;  // "Manuell erfasst · 10/10 · 0 Abweichungen"
  bool alarm{};      // red: a deviation, or still open
};
// The rows count into `counts` (read and deviations) as they are drawn.
CounterCheckStatus counter_check_status(const Trial& trial, const TrialState& counts);
// A row's known value of the specimen: "6000 mm".
std::string specimen_known_text(std::size_t row);
void show_selected_trial(std::array<Trial, 2>& trials, std::size_t index, double tolerance_mm);
void show_counter_check(Trial& trial, double tolerance_mm);
void show_counter_check_row(std::size_t row, Trial& trial, double tolerance_mm, TrialState& counts);
void show_reading_unit_choice(Trial& trial);

// "Wandübergabe" and "Fensterliste" replace the rules by their preset; "IDS laden …" and "IDS sichern …"
// (the latter only with rules) ask the editor for a path.
void show_ids_presets(std::vector<Rule>& rules);
void show_ids_file_buttons(ReferenceDialogState& w);
// The findings of the rules against the model: a count line, then a scrolled list of 38-point rows.
void show_ids_findings(ReferenceDialogState& w, const ReferenceModel& model, const std::vector<Rule>& rules);

// The "A" / "B" buttons above the comparison view; the active side is marked while the placement step is
// open.
void comparison_side_picker(ReferenceDialogState& w, float width);

// The check lines of the placement page: "Punktabgleich offen" (not flagged) until P1 and P2 are matched,
// then "P2   3,45 mm" and the same for "Kontrollpunkt", flagged when the residual exceeds the tolerance.
struct ResidualLine {
  std::string text;
  bool beyond_tolerance{};
};
std::vector<ResidualLine> placement_residual_lines(const Alignment& alignment, double tolerance_mm);

// "A   Eigenes Modell · nicht geladen", "B   Raum B.ifc · mm · 10".
std::string comparison_side_caption(const ReferenceDialogState& w, std::size_t side);

// The status line as the footer shows it while no load runs.
std::string reference_status_line(const ReferenceDialogState& w);

// "IDS laden …" and "IDS sichern …" on a chosen path; the texts as the page shows them.
void load_ids_rules(ReferenceDialogState& w, const std::string& path);
void save_ids_rules_to(ReferenceDialogState& w, const std::string& path);

// The review topics page: heading, import and save, inputs, the selected topic with status, references
// and comments.
void show_review_topics_panel(ReferenceDialogState& w);
// "Rückmeldung …" on a chosen path: read, merged, the first read topic selected.
void import_bcf_file(ReferenceDialogState& w, const std::string& path);
// "BCF sichern …" on a chosen path through the checked save.
void save_bcf_topics(ReferenceDialogState& w, const std::string& path);
// A topic's picture from its hexadecimal text: a PNG of at most 2,048 pixels each way, decoded to RGBA;
// none for anything else.
std::optional<plattform::bild::Image> decode_topic_picture(std::string_view png_hex);
// "Im Modell zeigen": the element selected, isolated and seen from the topic's camera.
void show_topic_object(ReferenceDialogState& w, const Issue& topic, const std::string& id);
std::string default_topic_author(const ReferenceDialogState& w);

// The head row: "Schließen" (sets `close`), then "Zum Projekt" in the example or "Beispiel" while the
// placement is as stored, the tolerance field (0,01 to 500 mm) and its label.
void show_reference_check_bar(bool& close, ReferenceDialogState& w, const projekt::Book& model,
                              const gebaeude::Items& items);

// One frame inside the caller's window.
void show_reference_window(ReferenceDialogState& w, const projekt::Book& model, const gebaeude::Items& items,
                           float width, float height);

// The apply request: the marked wall adopted and the references written, committed as one journal step
// (with the wall, the detail orders of the changed plan are queued and `adopted_wall` names the wall).
// A marked wall that is no longer the one selected on its side is refused with "Wand erneut auswählen und
// prüfen.". A message goes to the window's notice and nothing changes.
bool apply_reference_window(ReferenceDialogState& w, app::EditorState& state,
                            std::uint32_t* adopted_wall = nullptr);

}  // namespace ortval::referenzen

#pragma once
// The transitions window "Aufmaß · Übergänge": its state with the draft, the steps and their navigation,
// the background job (verification before adoption, the report, reading one scan row), the adoption, the
// closing rules and the window-tour stations; drawn as header, body, status and footer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"
#include "ortval-plan/src/dienste/uebergaenge/bericht/quellen.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::uebergaenge {

// The input form of the area and mark steps.
struct TransitionForm {
  int source_kind{};  // 0 hand-measured points, 1 a point source
  std::size_t source_index{};
  bool editing{};
  std::size_t mark_index{};
  std::string label;
  std::string note;
  std::string code;
  std::optional<std::uint32_t> at;
  std::array<double, 3> point{};
  int role{};  // 0 anchor, 1 check
  std::uint32_t number{1};
  bool relative{};
  friend bool operator==(const TransitionForm&, const TransitionForm&) = default;
};

struct VerifyRequest {};
struct ReportRequest {
  std::string folder;
};
struct ReadRowRequest {
  PointSource source;
  std::uint32_t number{};
};
using TransitionRequest = std::variant<VerifyRequest, ReportRequest, ReadRowRequest>;

struct Verified {};
struct InfoText {
  std::string text;
};
struct RowRead {
  std::uint32_t number{};
  std::array<double, 3> point{};
};
struct ErrorText {
  std::string text;
};
using TransitionResult = std::variant<Verified, InfoText, RowRead, ErrorText>;

// What the worker gets: its own copy of the draft, the shared snapshot, and the job's flag with its
// counts.
struct TransitionJob {
  TransitionRequest request;
  Atlas draft;
  std::shared_ptr<const projekt::Book> snapshot;
  std::optional<std::string> capture_folder;
  grundlage::CancelFlag cancel;
};

// The worker body: the job's one result.
TransitionResult run_transition_job(const TransitionJob& job);

struct RunningTransitionJob {
  grundlage::Job<TransitionResult> result;  // its flag carries the counts; dropped, it cancels the worker
  bool row_read{};                          // reads a row of a scan
};

inline constexpr float kWideWindow = 740;

struct TransitionDialog {
  TransitionForm form;
  TransitionForm form_copy;  // as the step was entered
  std::optional<RunningTransitionJob> job;
  Atlas draft;
  Atlas opened;
  std::vector<PointSource> sources;
  std::optional<duzurazoruz::uebergang::TransitionNetwork> network;
  std::string status;
  bool status_error{};
  std::string row_error;  // why the last read of a scan row failed; shown in place of its button
  std::optional<Atlas> replacement;
  std::shared_ptr<const projekt::Book> baseline;  // images, media, scans and bridges only
  std::size_t selected{};
  std::optional<std::size_t> confirm;
  bool discard_question{};
  int step{};
  int view{1};  // 0 plan, 1 section
};

grundlage::Result<TransitionDialog> open_transition_dialog(const projekt::Book& model);
void set_transition_form(TransitionDialog& d, const TransitionForm& form, int step);
void refresh_transition_dialog(TransitionDialog& d, int step);
// Replaces an untouched draft at once; otherwise the atlas waits for the user's answer.
void load_transition_draft(TransitionDialog& d, Atlas atlas);
// The answer to "Aktuellen Entwurf der Übergänge ersetzen?".
void answer_replacement(TransitionDialog& d, bool replace);
bool transition_dialog_has_changes(const TransitionDialog& d);

// The project file beside which the captures lie: the save target, else the imported file.
std::optional<std::string> transition_capture_folder(const app::Document& editor);
void start_transition_job(TransitionDialog& d, const app::EditorState& editor, TransitionRequest request);
// Takes the result once the frame's runner has finished the job; true once the draft was adopted, and the
// editor then closes the window.
bool poll_transition_job(TransitionDialog& d, app::EditorState& editor);

// The window's own close request: true when the window may close now.
bool request_transition_close(TransitionDialog& d);

// Station "*" opens the dialog on the example, station "+" takes two marks out of the third area.
grundlage::Result<void> run_transition_tour_station(std::optional<TransitionDialog>& slot,
                                                    const projekt::Book& model, char station);

// What the footer and header offer.
struct TransitionFooter {
  bool check_enabled{};   // "Stand prüfen"
  bool report_enabled{};  // "Bericht …"
};
TransitionFooter transition_footer_state(const TransitionDialog& d);

// The host's file choices: a point list to open, a folder for the report; nothing when cancelled.
struct TransitionHost {
  std::function<std::optional<std::string>()> choose_point_list;  // "Punktliste" (*.csv)
  std::function<std::optional<std::string>()> choose_folder;      // "Zielordner für den Abgleich"
};

struct TransitionWindowResult {
  bool close{};    // "Zum Aufmaß", "Entwurf verwerfen" or an allowed close request
  bool adopted{};  // the editor shows its status line and closes the window
};

// Polls the job, then draws the window's contents into the current window of the given width.
TransitionWindowResult draw_transition_window(TransitionDialog& d, app::EditorState& editor,
                                              const TransitionHost& host, float width);
void draw_transition_header(TransitionDialog& d, const TransitionHost& host, float width);
void draw_transition_body(TransitionDialog& d, app::EditorState& editor, float width);

// The editor's entry: refused with "Den laufenden Entwurf zuerst prüfen." while a proposal or an order is
// open; an opening failure goes to the status line. Nothing happens while the window is open.
void open_transitions_window(app::EditorState& editor, std::shared_ptr<TransitionDialog>& slot);
// The window "Aufmaß · Übergänge" while `slot` holds a dialog; true in the frame it closed (the editor then
// opens the survey dialog again).
bool show_transitions_window(app::EditorState& editor, std::shared_ptr<TransitionDialog>& slot,
                             const TransitionHost& host);

}  // namespace ortval::uebergaenge

#pragma once
// The tool windows the editor holds that are built on the shell's file commands: "Abtrag und Auftrag",
// "Änderungsfolgen", "Laserscans", the photo series, the reference models and the building bodies with
// their landing stairs, and the construction detail editor. Each is its own module's record; an empty slot is
// a closed window.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensterdetailsfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/schnittbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/technikbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/umbaufenster.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/fenster_ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/dialog/vorlage.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/steuerung/steuerung.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/konto/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/serie/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/versatz/offset.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/zustand.hpp"

namespace ortval::studio {

struct Shell;

// The tool windows of one project; started over with the project.
struct HeldWindows {
  std::optional<gelaende::EarthworksWindow> earthworks;
  std::optional<gelaende::TerrainDialogState> terrain;  // "Gelände und Varianten"
  std::optional<folgen::ConsequencesView> consequences;
  std::unique_ptr<laserscan::ScanDialogState> scan;
  std::unique_ptr<laserscan::modell::AsBuiltWindow> asbuilt;  // "Bestand aus Laserscan", from "Raum ableiten"
  std::unique_ptr<bildserie::SeriesWindow> series;
  std::unique_ptr<referenzen::ReferenceDialogState> references;
  std::optional<baukoerper::BodyDialog> bodies;  // with the landing-stair window while `turn` is set
  // The construction detail editor; shown while the detail focus is open, its orders kept when it closes.
  std::optional<detail_ui::DetailWork> detail;
  detail::DetailOrderRun
      detail_run;  // its queued orders to the local model, run while the editor is closed too
  DetailWorkspace detail_workspace;  // its assistant bar's order text and dictation
  // The stair orders to the local model with their panel along the bottom; the panel is shown with the stair
  // workspace while a design exists, and an order keeps running when the planner goes back to the plan.
  struct StairOrderPanel {
    treppen::StairOrders orders;
    treppen::StairOrderBar bar;
    bool workspace_seen = false;  // the stair workspace was shown in the last frame
  };
  std::optional<StairOrderPanel> stair_orders;
  std::unique_ptr<OutputWorkspace> output;      // made when the output workspace is first shown
  std::unique_ptr<ServicesWorkspace> services;  // made when the services workspace is first shown
  std::unique_ptr<SectionWorkspace> section;    // the section view's own state, kept between openings
  std::unique_ptr<ausgabe::PlanBookWorkspace> plan_book;
  planbuch::Sheets plan_book_base;  // the project's plan book the workspace started from or last adopted
  // "Umformen · Auswahl": asked for while nothing is selected, in place of the transform window.
  struct TransformPick {
    std::set<std::uint32_t> chosen;
    std::string order_text;
    std::string message;
  };
  std::optional<TransformPick> transform_pick;
  std::optional<analyse::AnalysisWindow> analysis;            // "Gebäudeanalyse"
  std::optional<netze::NetworkDialogState> networks;          // "Leitungsnetze"
  std::optional<journal::JournalPanelState> journal;          // "Änderungsverlauf"
  std::optional<buero::OfficeDialogState> office;             // "Bürovorlagen"
  std::optional<buero::VoiceCommandState> voice;              // "Sprachbefehle"
  bool voice_italian = false;                                 // its texts: the project's language at opening
  std::optional<versatz::OffsetRequest> offset;               // the copy row, "Parallelversatz"
  std::unique_ptr<baustelle::SiteDialogState> site;           // "Baustelle", kept while the shell has it open
  std::optional<serie::SeriesState> opening_series;           // "Öffnungsserie"
  serie::PendingSeries pending_opening_series;                // its committed change, applied after the frame
  std::unique_ptr<journal::MoveWindow> opening_move;          // "Öffnungen versetzen"
  journal::JournalPanelState opening_move_view;               // its changed-fields view
  std::optional<profil::bearbeitung::ProfileEditor> profile;  // "Profile zeichnen"
  bool profile_open = false;
  std::optional<RenovationWindow> renovation;           // "Umbau", while the shell has "Umbauphasen" open
  std::unique_ptr<WindowDetailsWindow> window_details;  // "Fensterdetails", kept with its series while open
  std::unique_ptr<profilbau::LinkEditorState> link;     // "Körper verschneiden"
  std::unique_ptr<profilbau::ProfileBodyEditor> profile_body;  // "Körper aus Profil"
  SurveyWindows survey;                                        // "Aufmaß" and "Bestandskontrolle"
  std::shared_ptr<uebergaenge::TransitionDialog> transitions;  // "Aufmaß · Übergänge"
  stapel::StoreyStackDialog storey_stack;  // "Geschosse anordnen", open while it has an order
};

// The windows that live as long as the editor's window: "KI und Konto" with the accounts it has read.
struct SessionWindows {
  std::unique_ptr<konto::AccountState> account;  // "KI und Konto", kept with its accounts read
  konto::AccountReadWatch account_read;          // how long its reading of the accounts runs
  bool account_shown = false;                    // "KI und Konto" was drawn in the last frame
};

// The output workspace's state, made on first use.
OutputWorkspace& output_workspace(HeldWindows& held);

// A drawing proposal, a drag, a multiple selection, or an inspected item whose copy differs from the plan.
bool editing_in_progress(const app::EditorState& state);
// "Änderungsverlauf" opens afresh; refused with a notice while an edit is in progress.
void open_change_history(app::EditorState& state, HeldWindows& held);
// The openers; each leaves an open window as it is.
void start_earthworks_order(app::EditorState& state, HeldWindows& held, std::string_view order = {});
void open_consequences(app::EditorState& state, HeldWindows& held);
void open_scan_dialog(HeldWindows& held);
void open_series_window(app::EditorState& state, HeldWindows& held);
void open_reference_window(app::EditorState& state, HeldWindows& held);
// The tools menu's "Sprachbefehle": the selection it was opened on and the project language; refused with
// a notice while an order, a drawing proposal or another assistant job is open.
void open_spoken_commands(app::EditorState& state, HeldWindows& held);
// "Bürovorlagen": the template of the project data and the office settings, in Italian for an Italian one.
void open_office_templates(app::EditorState& state, HeldWindows& held);
// "IFC überlagern": a fresh overlay on copies of the plan; refused with a notice while a proposal, an order
// or another edit is open.
void open_reference_overlay(app::EditorState& state, HeldWindows& held);
void open_building_body_dialog_plain(app::EditorState& state, HeldWindows& held);
// "Körper aus Profil" on the newest body of the active storey whose kind fits the order's first word (a new
// body without one); a non-empty order is read at once. Refused while an edit is in progress.
void start_profile_body_order(app::EditorState& state, HeldWindows& held, std::string_view order_text = {});
// "Öffnungsserie" for the selected door or window, replacing an open one; "Eine Tür oder ein Fenster
// auswählen." (a warning) when no series can be built for it.
void open_opening_series(app::EditorState& state, HeldWindows& held);
// "Leitungsnetze": the network draft on a copy of the project's network.
void open_network_dialog(app::EditorState& state, HeldWindows& held);
// "Profile zeichnen" on the active storey, unless it is open already; a refusal is its own status notice.
void open_profile_sketch_order(app::EditorState& state, HeldWindows& held,
                               const std::string& order_text = {});
// "Wand #12": the kind name and the item number.
std::string transform_item_label(const app::Item& item);
// The items whose label, in lower case, holds the search text trimmed and in lower case; all for an empty
// search; in list order.
app::Items transform_picker_candidates(const app::Items& items, std::string_view search);
// "Umformen · Auswahl": search field, quick row, the candidates' rows, the message and the closing row.
void show_transform_picker(HeldWindows::TransformPick& pick, const app::Items& items, bool& close,
                           bool& confirm);
// The transform pick window, unless it is open already.
void open_transform_pick(HeldWindows& held);
// "Weiter": the chosen elements become the selection (one of them the inspected item), the transform window
// starts with the pick's order text and the pick is dropped. Nothing chosen: a notice, the pick stays.
void confirm_transform_pick(app::EditorState& state, Shell& shell);
// "Übernehmen" of the analysis window: the draft into the project's analysis inputs as one undoable step;
// "Kein Modell geladen." without a project copy, "Modell wurde geändert. Analyse neu öffnen." when the plan
// moved on since the window opened, else the inputs' own check or the commit path's message.
std::optional<std::string> adopt_analysis_settings(analyse::AnalysisWindow& window, app::EditorState& state);
// A request of the analysis window's body, after its frame: close (refused while the draft is unconfirmed),
// discard, adopt (a refusal leaves the window open) or the rating job. Refusals go to the status line.
void answer_analysis_request(app::EditorState& state, HeldWindows& windows, analyse::AnalysisRequest request);
// The network draft's save request: once the draft passes its check, the folder is asked for under
// "Zielordner für das Netzschema" (the chooser answers in a later frame: the host calls again with the
// answer), and the schema and lists go into a new folder "Netzentwurf" there.
void save_network_draft(
    netze::NetworkDialogState& panel, app::Document& state,
    const std::function<std::optional<std::string>(std::string_view title)>& choose_folder);
// The voice window's action: Select selects the object, SetMeasure opens the changed object as a drawing
// proposal for review in the plan, Output opens the output workspace with the settings as a suggestion
// (no file written). The refusal's text when the plan cannot take it; the window then stays.
std::optional<std::string> hand_voice_proposal(app::EditorState& state, Shell& shell,
                                               const buero::SelectionPreview& proposal,
                                               std::string_view order);
// Key O and "Parallelversatz": the copy row for the one selected wall or line (1,200 mm, one copy, its own
// thickness within 10 … 2,000 mm, on the right, axis to axis); an open row is replaced. Refused while a
// drawing proposal or order is open, and without a single wall or line, each with its notice.
void begin_offset_command(app::EditorState& state, HeldWindows& held);
// The copies into the plan as one checked step: the last copy inspected, the view fitted, the notice
// "{n} Kopien angelegt. …"; a refusal is posted as a warning. The row closes in both cases.
void apply_offset_copies(app::EditorState& state, app::Items items, std::uint32_t count);
// The site window's commands; each puts its message into the dialog's error line and changes nothing then.
// The issue folder and the package's target folder are chosen folders, refused unless local.
void prepare_site_handover_from(app::EditorState& state, HeldWindows& held, const std::string& issue_folder);
void write_site_package(app::EditorState& state, HeldWindows& held, const std::string& target_folder);
void take_site_reply(app::EditorState& state, HeldWindows& held, const std::string& path);
void record_waiting_site_reply(app::EditorState& state, HeldWindows& held);
// The plan book on a copy of the project's sheets (a new plan book when it has none).
void open_plan_book_dialog(app::EditorState& state, HeldWindows& held);
// Closing: the sheets adopted, dropped or the close question asked. Adopting validates the sheets and
// takes them into the project as one undoable step; a prepared issue is released beside the project file.
void handle_plan_book_requests(app::EditorState& state, HeldWindows& held,
                               const ausgabe::WorkspaceRequests& requests);
// "Körper verschneiden" on the project's newest link (none: a new one); refused while an edit is in
// progress or when the link cannot be opened, each with its notice. An order text goes into the window's
// order and is evaluated on that link; without a link the window asks for targets and tool first. An open
// window keeps its inputs and takes the order text.
void start_body_link_order(app::EditorState& state, HeldWindows& held, std::string_view order_text = {});
// The landing-stair window on the bodies' working copy; refused while a body draft is open.
void open_turn_window(app::EditorState& state, HeldWindows& held);

// Cut and fill holds work: its form moved from the opening state, or a proposal, a checked site, a held
// point, a dictation or an order text is pending.
bool earthworks_holds_work(const gelaende::EarthworksWindow& w);
// Cut and fill as the modal "Standort · Mengen" over the frame: its close control, a click on the backdrop
// and Escape step back through the window as its own closing button does.
inline constexpr const char* earthworks_window_title = "Standort · Mengen";
void show_earthworks_window(gelaende::EarthworksWindow& w, app::EditorState& state,
                            const app::WindowCalls& calls);
bool holds_work(const HeldWindows& held);
// The reference window must not close: its references differ from the project's, a wall adoption is
// marked, the load of a chosen file still runs or one of the topic texts holds typed text.
bool reference_window_unsaved(const referenzen::ReferenceDialogState& w);

// The detail editor holds work while one of its orders is not adopted.
// The output, the services or the section workspace in the plan's area while its view is on; false otherwise.
bool show_work_area(app::EditorState& state, Shell& shell, float left, float top, float bottom);

// Every frame: the scan worker polled, then each open window drawn and closed on request.
void show_held_windows(app::EditorState& state, Shell& shell);

// The windows held here as the shell floor's hooks, on the record they are made with (`Shell::hooks`).
class ShellWindowHooks final : public studio::WindowHooks {
 public:
  explicit ShellWindowHooks(Shell& shell);

  bool open(app::EditorState& state, std::string_view window) const override;
  void show(app::EditorState& state) const override;
  bool holds_work(const app::EditorState& state) const override;
  std::string_view workspace(const app::EditorState& state) const override;
  bool work_area(app::EditorState& state, float left, float top, float bottom) const override;
  std::optional<bool> stair_workspace(app::EditorState& state, float x, float y, float width,
                                      float height) const override;
  void take_results(app::EditorState& state) const override;
  konto::AccountState* account(app::EditorState& state) const override;
  void project_left(app::EditorState& state) const override;
  bool raster_choice(double& raster) const override;
  const umformen::TransformPickCalls* transform_pick() const override;
  const studio::InspectorStarters* inspector_starters() const override;
  bool open_with_order(app::EditorState& state, std::string_view window,
                       std::string_view order) const override;
  std::function<grundlage::Result<void>(app::EditorState&, typen::entwurf::TypeApplication)>
  wall_type_order_save() const override;
  ebenen::stempel::DetailStripReadings detail_strip(const app::EditorState& state) const override;
  bool detail_edit(const app::EditorState& state) const override;
  void detail_orders_panel(app::EditorState& state, bool own_scroll,
                           const std::function<void()>& body) const override;
  bool detail_orders_busy(const app::EditorState& state) const override;
  bool detail_orders_button(app::EditorState& state) const override;
  bool run_closing() const override;

 private:
  Shell& shell_;
  umformen::TransformPickCalls transform_pick_;
  studio::InspectorStarters inspector_starters_;
};

}  // namespace ortval::studio

#pragma once
// The window check runs: a run flag on the command line selects one scripted run, which the editor window
// steps once per frame after its editor frame. A run waits for the window to settle by counting frames,
// asks for a screenshot, stores it as PNG in a fresh run folder below "Test", acts on the editor through
// its own operations, and ends by closing the window or by ending the process with exit code 2.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::treppen {
struct StairOrders;
}
namespace ortval::detail_ui {
struct DetailWork;
}  // namespace ortval::detail_ui
namespace ortval::detail {
struct DetailOrderRun;
}  // namespace ortval::detail

namespace ortval::studio {
struct ShellParts;
}

namespace ortval::kontrolle {

// A number of a run report in its shortest form: the reports are read by scripts, so it keeps its point.
std::string report_number(float v);

// Whole arguments after the program name, compared exactly.
bool has_any_flag(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags);
bool has_stair_flag(const std::vector<std::string>& args);     // "--treppe", "--treppe-ki"
bool has_stair_ki_flag(const std::vector<std::string>& args);  // "--treppe-ki"
bool has_house_flag(const std::vector<std::string>& args);     // "--haus", "--haus-ki"
bool has_house_ki_flag(const std::vector<std::string>& args);  // "--haus-ki"
bool has_section_flag(const std::vector<std::string>& args);   // "--schnitt", "--schnitt-ki"
bool has_section_ki_flag(const std::vector<std::string>& args);
bool has_detail_flag(const std::vector<std::string>& args);    // "--parallel", "--studio"
bool has_picture_flag(const std::vector<std::string>& args);   // "--bilder", "--ablauf"
bool has_sequence_flag(const std::vector<std::string>& args);  // "--ablauf"

// The runs in the order their flags are tested; the first flag present decides.
enum class DailyCheck : std::uint8_t {
  rotation_pictures,
  campus_pictures,
  junction_assistant,
  architecture,
  everyday,
  design,
  workshop,
  sheet,
  stair,
  house,
  section,
  window_detail,
  workflow_pictures,
};
std::optional<DailyCheck> selected_daily_check(const std::vector<std::string>& args);

// The run fields of the one run a process may hold.
struct CheckRunBlock {
  std::uint8_t check_stage{};
  std::uint32_t check_frames{};
  bool check_capture_pending = false;
  bool check_closing = false;
  std::optional<std::chrono::steady_clock::time_point> check_clock;
  std::uint64_t check_painted_seen{};
  std::optional<std::vector<double>> check_frame_times;
  std::optional<std::filesystem::path> folder;  // the run folder, made on the first picture
  std::optional<app::Items> sample_items;       // the plan an assistant order was sent for
};

struct CheckRunBlock;
// One frame of a scenario that acts on the workspaces the window holds; `base` is the build-time folder.
using ScenarioStep =
    std::function<void(app::EditorState&, CheckRunBlock&, const std::filesystem::path& base)>;
using FlaggedScenarioStep =
    std::function<void(app::EditorState&, CheckRunBlock&, const std::vector<std::string>& args,
                       const std::filesystem::path& base)>;
// The scenarios the program entry hands down with the window's workspaces: "--europa-ki"'s sheet scenario,
// "--architektur"'s architecture scenario and "--anschluss-ki"'s junction run on the window workshop.
// Without one its run ends naming what is missing.
struct EntryHooks {
  ScenarioStep sheet_scenario;
  ScenarioStep architecture_scenario;
  ScenarioStep junction_run;
  // "--alltag"/"--alltag-stopp", "--entwurf"/"--entwurf-ki" and "--werkstatt-ki" read which flag started
  // them.
  FlaggedScenarioStep everyday_run;
  FlaggedScenarioStep design_run;
  FlaggedScenarioStep workshop_run;
};

// Editor operations and state the window holds, handed down by the frame hook.
struct CheckRunHooks {
  std::function<void(app::EditorState&, bool accept)> finish_proposal_review;
  // The building section view's focus on its first cut element; the section view state is the frame's.
  std::function<void(app::EditorState&)> focus_first_section_element;
  // The section view state the editor shows.
  std::function<schnitt_ui::SectionViewState*(app::EditorState&)> section_view;
  // The stair orders of the stair window: the assistant's review slot of "--treppe-ki".
  std::function<treppen::StairOrders*(app::EditorState&)> stair_orders;
  // The detail editor's orders and the local assistant's running detail order: "--parallel"'s sill order.
  std::function<detail_ui::DetailWork*(app::EditorState&)> detail_work;
  std::function<detail::DetailOrderRun*(app::EditorState&)> detail_order_run;
  EntryHooks entry{};
};

// A new project of that name: the default model with a fresh project header, `items` as its first storey.
void new_project_from_items(app::EditorState& state, app::Items items, const std::string& name);

// "--ablauf"'s window check: the list holds the sample unchanged, followed by exactly one new item, and one
// item is a window from x 3 to 5 m in wall 1 with height 1.5 m and sill 0.9 m (each within 10⁻⁵).
bool items_start_with(const app::Items& items, const app::Items& prefix);
bool is_expected_window(const app::Items& items);
// The verdict of the check after acceptance, given the items before it and whether a proposal was shown.
bool workflow_window_verdict(const app::Items& sample, const app::Items& before, bool proposal_shown,
                             const app::Items& after);
// "Fensterprüfung OK" or "… FEHLER", a line feed and the items as {"items": […]}, no final line feed.
std::string workflow_report_text(bool ok, const app::Items& items);

// One frame of a scripted run's picture protocol: a picture that arrived is stored as
// "<prefix>-<stage>-<name>.png" (the prefix is the folder's name unless given) in the run's folder below
// "Test/<folder>" and the action of that stage follows; else, once the window settled for `settle` frames,
// one picture is asked for. The window repaints after `repaint`, after an action after `after_action` when
// given, until the run closes.
void step_picture_protocol(CheckRunBlock& run, const std::filesystem::path& base, std::string_view flag,
                           const char* folder, std::span<const std::string_view> names, std::uint32_t settle,
                           std::chrono::milliseconds repaint,
                           const std::function<void(std::size_t stage)>& after, const char* prefix = nullptr,
                           std::optional<std::chrono::milliseconds> after_action = std::nullopt);

// The screenshot of one frame as an 8-bit RGBA PNG, replacing a file of the same name; the folder must
// exist.
grundlage::Result<void> save_picture_png(const plattform::bild::Image& image,
                                         const std::filesystem::path& path);

// A run that cannot go on: its text on the error stream and in "Fehler.txt" of its folder, exit code 2.
[[noreturn]] void fail_run(const CheckRunBlock& run, const std::string& text);
// The normal end: the closing flag set and the window asked to close.
void close_run(CheckRunBlock& run);

// A result file of a scenario in its run folder; a text that cannot be made or written ends the run.
void write_run_file(const CheckRunBlock& run, std::string_view flag, const char* name,
                    const grundlage::Result<std::string>& text);
// A result file an earlier stage of the run wrote; small, so the reader's limit never refuses it.
std::string read_run_file(const CheckRunBlock& run, std::string_view flag, const char* name);
// A scenario's picture as "<prefix>-<stage>-<name>.png" in its run folder, which the first picture makes
// below "Test/<folder>"; the stage's frame count and capture request start afresh.
void store_scenario_picture(CheckRunBlock& run, const std::filesystem::path& base, std::string_view flag,
                            const char* folder, const char* prefix, std::string_view name,
                            const plattform::bild::Image& shot);

// "<parent>/<prefix>-001", "-002", …: the first that mkdir creates, so that no run writes into the folder
// of an earlier one. The parent is created when missing.
grundlage::Result<std::filesystem::path> fresh_run_folder(const std::filesystem::path& parent,
                                                          std::string_view prefix);

// "--campus-bilder": after picture `pictured` (0 "Start", 1 "Uebersicht", 2 "Ausschnitt") the office park
// is opened and must hold `campus_storey_items` on its active storey; then the view is set, element 18 is
// selected where the plan has one and the campus order is typed, not sent; then the room book opens.
inline constexpr std::size_t campus_storey_items = 6768;
inline constexpr const char* campus_order = "Verschiebe nur dieses Fenster um 10 cm nach rechts.";
grundlage::Result<void> after_campus_picture(app::EditorState& state, studio::ShellParts shell,
                                             std::uint8_t pictured);
// "--schnitt"/"--schnitt-ki": the action after picture `pictured` (0 "Schnitt" … 7 "Verlauf"); picture 3
// shows the section for the element focused in picture 2, raises its sill to 1.05 m and writes the changed
// sheet.
void after_section_picture(app::EditorState& state, const app::WindowCalls& calls, CheckRunBlock& run,
                           std::uint8_t pictured, bool with_assistant, const CheckRunHooks& hooks);

// "--drehbilder"'s "Fenster.json": the times (seconds into the orbit) at which the 3D view showed a new
// frame, their rate over the orbit's `seconds`, the UI frames counted, and the fixed scene figures; keys
// sorted, two blanks of indent.
std::string orbit_report_text(const std::vector<double>& shown, double seconds, std::uint32_t ui_frames);

// The window detail scenario ("--studio", "--parallel") on window 18: the detail editor shows junction kind
// 0 "Fensterbank" … 4 "Deckenrand" as its kind selector does, with the kind's preset view; the five kinds
// go onto one SVG sheet titled with the plan title; "--parallel" ends with four verdict lines.
inline constexpr std::uint32_t window_detail_component = 18;
inline constexpr std::size_t window_detail_items = 37;
inline constexpr const char* window_detail_order =
    "Plane die Fensterbank mit 60 mm Überstand und 6° Neigung. Schlage auch eine passende Rahmenlage vor. "
    "Wanddicke beibehalten.";
grundlage::Result<std::string> window_detail_sheet(const app::Document& state);
std::string window_detail_report_text(bool unchanged_wall, bool adopted, bool kept, bool reread);
// "--parallel"'s stage after the proposal arrived: its checks on the unchanged plan, the hand correction of
// the projection to 65 mm, the adoption, and the project file read back.
struct ParallelVerdict {
  bool unchanged_wall = false, adopted = false, kept = false, reread = false;
  grundlage::Result<std::string> project;  // the project file of the adopted state
};
ParallelVerdict check_parallel_proposal(app::EditorState& state, detail_ui::DetailWork& work,
                                        detail::DetailOrderRun& order_run);

// The focused component's figures with the junction values its detail sheet shows and their source: an
// open proposal that resolves ("Vorschlag · ungeprüft"), else the values that apply now when they pass the
// detail check and add up to the wall ("Modellstand" when the model keeps them, else "Vorlage"); none
// without a focused wall or window.
struct DetailSheetInput {
  detail::Basis figures;
  detail::Spec values;
  std::string label;
};
std::optional<DetailSheetInput> detail_sheet_input(const app::EditorState& state,
                                                   const detail_ui::DetailWork* work);

// "Lauf <flag>: <what> fehlt in diesem Programmstand." for the runs whose scripts are not built yet.
std::optional<std::string> missing_run_text(DailyCheck run, const std::vector<std::string>& args);

// One step of the selected run; nothing without a run flag. `base` is the folder fixed at build time.
void run_daily_check(app::EditorState& state, CheckRunBlock& run, studio::ShellParts shell,
                     const std::vector<std::string>& args, const std::filesystem::path& base,
                     const CheckRunHooks& hooks);

// The run block of this process, for the window's frame hook.
CheckRunBlock& process_check_run();

}  // namespace ortval::kontrolle

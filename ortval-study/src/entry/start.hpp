#pragma once
// The program entry: the command line, the choice of the study, the headless steps, and the one way every
// failed start ends (the error file "Fehler.txt" in the home folder, standard error, exit code 1).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::entry {

inline constexpr const char* app_id = "ORTVAL.kelvora";

struct Options {
  std::optional<records::Lang> lang;
  std::optional<std::string> save;
  std::optional<std::string> export_path;
  bool calculate{};
  bool hygro{};
  bool software{};
  bool plan_bz{};
  std::optional<std::string> native_probe;
  std::optional<std::string> study_file;
  // Not an option: the sha256 of the study file's bytes as the start read them, for the window's first save.
  std::optional<std::string> study_file_digest;
  // Options that end the reading at once.
  bool version{};
  std::optional<std::string> probe;  // the tour's folder
  bool probe_solver{};
};

// Reads the arguments after the program name; `--native-probe` already refuses an existing file and
// creates the folder of a new one.
grundlage::Result<Options> parse_command_line(const std::vector<std::string>& args);

// Headless: the plan check, the calculations, the external hygrothermal run, the save and the export, in
// this order; the first failure ends them and what came before it stays.
grundlage::Result<void> run_headless_steps(records::Study& s, const Options& o, bool from_file);

// The window the start opens when no headless step is asked for, run until it closes; the program passes
// it down from above the study state. `project_path` is the file the window saves to.
using WindowRunner = std::function<grundlage::Result<void>(
    records::Study study, std::optional<std::string> project_path, const Options& options)>;

// The UI probe tour into a new folder, with the external solver runs when `solver` is set; passed down from
// above the study state like the window.
using TourRunner = std::function<grundlage::Result<void>(const std::string& folder, bool solver)>;

// The open-file dialog of the Dadoruv pilot started without a plan: the chosen path, none when the user
// cancelled, or the dialog's own failure; passed down from above the study state like the window.
using PlanChooser = std::function<grundlage::Result<std::optional<std::string>>()>;

// Parses, chooses the study and runs the chosen mode to its end; `out` receives the version text. Without a
// window runner a start that would open the window fails, without a tour runner a tour, without a plan
// chooser the pilot without a plan.
grundlage::Result<void> start_physics_app(const std::vector<std::string>& args, std::string& out,
                                          const WindowRunner& window = {}, const TourRunner& tour = {},
                                          const PlanChooser& choose_plan = {});

// Writes the text as the whole "Fehler.txt" of the home folder and to standard error; never fails.
void write_startup_error(const std::string& text);

// The process-wide fault hook: the fault's text (where, then what) into "Fehler.txt" and standard error.
// Safe inside a signal handler: it only writes to the file opened when the hook was installed.
void report_fault(const char* text);

// Whether a failed start shows its text in a message box as well: an interactive start, one whose arguments
// all are files (none begins with two hyphens), or the pilot plan choice without a headless save or export.
bool wants_error_box(const std::vector<std::string>& args);

// The message box, shown until the user closes it; passed down from above the study state like the window.
using ErrorBoxRunner = std::function<void(const std::string& text)>;

// The process's main: fault hook, start, failure report; 0 on success, 1 on failure.
int run_physics_app(int argc, char** argv, const WindowRunner& window = {}, const TourRunner& tour = {},
                    const ErrorBoxRunner& box = {}, const PlanChooser& choose_plan = {});

}  // namespace studie::entry

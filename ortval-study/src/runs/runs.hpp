#pragma once
// Calculation runs off the UI thread: an ordered list of jobs (one method on one case) runs on one worker
// thread over a private copy of the study's project, and each job sends one message back. The UI thread
// drains the messages every frame, keeps the records whose inputs are still the present ones and reports
// the end of the run.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::study {

struct MethodJob {
  std::uint64_t case_index{};
  records::CalculationKind kind{};
  friend bool operator==(const MethodJob&, const MethodJob&) = default;
};

// For each case in order the methods 0 to 4, then the tail.
std::vector<MethodJob> collect_method_jobs(std::span<const std::uint64_t> cases,
                                           std::span<const MethodJob> tail);

struct RunMessage {
  records::CalculationKind kind{};
  grundlage::Result<records::Record> outcome;
};

// Everything the worker owns: edits in the UI after the start do not reach it.
struct RunInputs {
  records::Project project;
  std::vector<MethodJob> jobs;
  std::uint64_t zone{};     // the zone of daylight and acoustics jobs
  std::string runs_folder;  // parent of the external solver's run folders
  grundlage::Channel<RunMessage>::Sender sender;
  grundlage::CancelFlag cancel;
};

// The handles of the one running calculation.
struct CalculationRun {
  grundlage::Channel<RunMessage>::Receiver receiver;
  std::chrono::steady_clock::time_point started;
  grundlage::CancelFlag cancel;
  std::size_t pending{};  // jobs without a message yet
  records::CalculationKind last_kind{};
};

// The body of the worker thread: the jobs in order; it stops when the receiver is gone or the cancel flag
// is set after a job.
void calculation_worker(RunInputs inputs);

// What the end of a run shows.
struct RunNotice {
  std::string text;
  bool warning{};
};

// Starts the worker unless a run exists or no job remains once a component project has dropped its room
// methods; clears the status text. A changed plan refuses the start: its text becomes the status text and
// the returned warning. `runs_folder` is handed to the external hygrothermal runs.
std::optional<RunNotice> start_calculation_run(const records::Study& s, std::optional<CalculationRun>& run,
                                               std::string& status_text, std::span<const MethodJob> jobs,
                                               std::string runs_folder);

struct RunProgress {
  bool changed{};                  // a record was stored: the study has unsaved changes
  bool hygro_stored{};             // a hygrothermal record among them: its view starts on the last frame
  bool repaint{};                  // the worker still runs: look again in 100 ms
  std::optional<RunNotice> ended;  // the run is over and has been removed
};

// Takes every waiting message: errors become the status text, records are offered to the study, and the end
// of the run gives one notice.
RunProgress receive_run_messages(records::Study& s, std::optional<CalculationRun>& run,
                                 std::string& status_text);

}  // namespace studie::study

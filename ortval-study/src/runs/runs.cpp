/*
 * Runs a list of calculations on a detached background thread and brings the results back into the
 * study. `start_calculation_run` copies the inputs, opens a channel and starts the worker, which
 * sends one message per finished job. `receive_run_messages` is meant to be called repeatedly; it
 * takes what has arrived without changing the study from the worker. Cancellation uses a flag
 * shared by both sides, and the closing of the channel marks the end of a run.
 */
#include "ortval-study/src/runs/runs.hpp"

#include <system_error>
#include <thread>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::study {

using records::CalculationKind;
using records::Lang;

// Five methods per case, case by case, then the tail unchanged: two cases and a tail of one give 5
// * 2 + 1 = 11 jobs. The moisture method is not among the five and has to come in through `tail`.
std::vector<MethodJob> collect_method_jobs(std::span<const std::uint64_t> cases,
                                           std::span<const MethodJob> tail) {
  std::vector<MethodJob> jobs;
  jobs.reserve(5 * cases.size() + tail.size());
  for (std::uint64_t c : cases)
    for (CalculationKind k : {CalculationKind::heat,
                              CalculationKind::bridge,
                              CalculationKind::energy,
                              CalculationKind::light,
                              CalculationKind::sound})
      jobs.push_back({c, k});
  jobs.insert(jobs.end(), tail.begin(), tail.end());
  return jobs;
}

namespace {

// A null flag counts as not cancelled.
bool cancelled(const grundlage::CancelFlag& flag) {
  return flag && flag->cancelled.load(std::memory_order_acquire);
}

std::string_view pick(Lang lang, std::string_view de, std::string_view it) {
  return lang == Lang::it ? it : de;
}

}  // namespace

// Takes its inputs by value because the thread is detached: it must not refer to the study, which
// may change or go away meanwhile.
void calculation_worker(RunInputs inputs) {
  for (const MethodJob& job : inputs.jobs) {
    auto outcome = entry::run_calculation(
        inputs.project, job.case_index, inputs.zone, job.kind, inputs.runs_folder, inputs.cancel);
    // A failed send means nobody receives any more, so the remaining jobs are skipped. The flag is
    // tested after sending, so a job that was finished is still reported.
    if (!inputs.sender.send(RunMessage{job.kind, std::move(outcome)})) break;
    if (cancelled(inputs.cancel)) break;
  }
  // The receiver sees the run end when `inputs` (its sender) goes; nothing of this thread's may outlive that.
  grundlage::hashing::release_thread_state();
}

// The plan check comes first, so its error is reported even while a run is active. An active run
// or an empty job list returns no notice and leaves `status_text` alone.
std::optional<RunNotice> start_calculation_run(const records::Study& s, std::optional<CalculationRun>& run,
                                               std::string& status_text, std::span<const MethodJob> jobs,
                                               std::string runs_folder) {
  if (auto ok = check_plan_unchanged(s); !ok) {
    status_text = ok.error().text;
    return RunNotice{status_text, true};
  }
  std::vector<MethodJob> kept;
  // In a component project, methods that need a room are left out, and only the kept jobs count as
  // pending.
  for (const MethodJob& j : jobs)
    if (!(s.project.component && needs_room(j.kind))) kept.push_back(j);
  if (run || kept.empty()) return std::nullopt;
  status_text.clear();
  auto [sender, receiver] = grundlage::Channel<RunMessage>::open();
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  // Kind and count must be read before `kept` is moved into the inputs on the following lines.
  const CalculationKind first = kept.front().kind;
  const std::size_t count = kept.size();
  RunInputs inputs{s.project, std::move(kept), s.zone, std::move(runs_folder), std::move(sender), cancel};
  // Thread creation can throw. `run` is assigned only afterwards, so a failed start leaves it
  // empty and another attempt is possible.
  try {
    std::thread(calculation_worker, std::move(inputs)).detach();
  } catch (const std::system_error&) {
    status_text = std::string(pick(s.lang, "Rechenlauf nicht gestartet", "Calcolo non avviato"));
    return RunNotice{status_text, true};
  }
  run = CalculationRun{std::move(receiver), std::chrono::steady_clock::now(), cancel, count, first};
  return std::nullopt;
}

RunProgress receive_run_messages(records::Study& s, std::optional<CalculationRun>& run,
                                 std::string& status_text) {
  RunProgress progress;
  if (!run) return progress;
  std::optional<RunMessage> message;
  for (;;) {
    message.reset();
    // One call drains all messages that are ready. It returns on `waiting` and asks for a repaint
    // so that polling goes on; only `closed` leads to the final notice.
    const auto poll = run->receiver.poll(message);
    if (poll == grundlage::Channel<RunMessage>::Receiver::Poll::waiting) {
      progress.repaint = true;
      return progress;
    }
    if (poll == grundlage::Channel<RunMessage>::Receiver::Poll::closed) break;
    run->last_kind = message->kind;
    // Counted before the cancel test, so dropped results are still subtracted.
    if (run->pending > 0) --run->pending;
    if (cancelled(run->cancel)) continue;
    // An error or a result refused by the store sets `status_text` and the loop goes on, so later
    // jobs are still stored and the last problem is the one shown.
    if (!message->outcome) {
      status_text = std::string(method_label(message->kind, s.lang)) + " · " + message->outcome.error().text;
    } else if (entry::store_calculation_result(s, std::move(*message->outcome))) {
      progress.changed = true;
      progress.hygro_stored = progress.hygro_stored || message->kind == CalculationKind::hygro;
    } else {
      status_text =
          std::string(pick(s.lang, "Eingaben seit Laufstart geändert", "Dati modificati durante il calcolo"));
    }
  }
  RunNotice notice;
  // The order decides which notice wins: cancellation, then a recorded problem, then missing
  // messages. If 11 jobs were started and the channel closes after 9, `pending` is 2 and the run
  // counts as interrupted.
  if (cancelled(run->cancel)) {
    notice = {std::string(pick(s.lang, "Lauf abgebrochen", "Calcolo interrotto")), true};
  } else if (!status_text.empty()) {
    notice = {status_text, true};
  } else if (run->pending > 0) {
    status_text = std::string(pick(s.lang, "Lauf unterbrochen", "Calcolo interrotto"));
    notice = {status_text, true};
  } else {
    notice = {std::string(pick(s.lang,
                               "Berechnung abgeschlossen · Entwicklungsstand",
                               "Calcolo concluso · Versione di sviluppo")),
              false};
  }
  // Clearing `run` is what allows `start_calculation_run` to start again.
  run.reset();
  progress.ended = std::move(notice);
  return progress;
}

}  // namespace studie::study

/*
 * Derives what the workshop shows for each window from the stored jobs, the conflicts and the
 * current plan. Nothing is cached: the state number is worked out on every call, the label is
 * chosen from it, and the list builder adds labels and group headers to the rows.
 */
#include "ortval-plan/src/zustand/werkstatt/uebernahme/jobs.hpp"

#include <algorithm>

#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"

namespace ortval::kontrolle {
namespace {

// A window without a conflict entry counts as group 0, the same as one whose entry names no group.
std::uint64_t group_of(const WorkshopJobs& jobs, std::uint32_t window) {
  auto it = jobs.conflicts.find(window);
  return it == jobs.conflicts.end() ? 0 : it->second.group;
}

bool is_busy(const WorkshopJobs& jobs, std::uint32_t window) {
  return jobs.running == window ||
         std::find(jobs.waiting.begin(), jobs.waiting.end(), window) != jobs.waiting.end();
}

const WorkshopJob* job_of(const WorkshopJobs& jobs, std::uint32_t window) {
  auto it = jobs.jobs.find(window);
  return it == jobs.jobs.end() ? nullptr : &it->second;
}

}  // namespace

// The order of the tests sets the priority: a job that no longer fits the plan or has conflict
// entries is 7, even if it also carries an error or was decided.
std::uint8_t classify_job(const WorkshopJobs& jobs, const gebaeude::Items& items, const projekt::Book& model,
                          std::uint32_t window, const WorkshopJob& job) {
  if (!detail_proposal_is_current(job.proposal, items, model)) return 7;
  if (auto it = jobs.conflicts.find(window); it != jobs.conflicts.end() && !it->second.entries.empty())
    return 7;
  const std::string& error = job.proposal.error;
  // Interruption and cancellation are recognised by their exact text, so whoever sets them must
  // use the same constants. A different wording would be classed as 4.
  if (error == job_interrupted_text) return 6;
  if (error == job_cancelled_text) return 5;
  if (!error.empty()) return 4;
  return job.decided ? 3 : 2;
}

std::string_view job_state_label(const WorkshopJobs& jobs, const gebaeude::Items& items,
                                 const projekt::Book& model, std::uint32_t window) {
  if (const WorkshopJob* job = job_of(jobs, window)) {
    switch (classify_job(jobs, items, model, window, *job)) {
      case 3:
        return job->proposal.ai ? "Korrigiert" : "Manuell";
      case 4:
        return "Fehler";
      case 5:
        return "Abgebrochen";
      case 6:
        return "Unterbrochen";
      case 7:
        return "Konflikt";
      default:
        return "Zur Prüfung";
    }
  }
  // Reached only without a stored job. The waiting queue is not consulted, so the pause flag alone
  // picks between the last two labels.
  if (jobs.running == window) return "Läuft";
  return jobs.paused ? "Pausiert" : "Wartet";
}

std::vector<WorkshopListEntry> workshop_list_entries(const std::vector<std::uint32_t>& windows,
                                                     const std::set<std::uint32_t>& marked, bool series_view,
                                                     const WorkshopJobs& jobs, const gebaeude::Items& items,
                                                     const projekt::Book& model) {
  std::vector<WorkshopListEntry> entries;
  std::uint64_t last_header = 0;
  for (std::uint32_t window : windows) {
    // The row points into the job map, so the entries must not outlive it or the removal of that
    // job.
    WorkshopRow row{window, marked.contains(window), is_busy(jobs, window), job_of(jobs, window), {}};
    if (series_view && !row.marked && !row.job && !row.busy) continue;
    // Rows of group 0 leave the last header in place. Groups 4, 4, 0, 4, 7 in list order give
    // headers before the first and the fifth row.
    if (const std::uint64_t group = group_of(jobs, window);
        group != 0 && series_view && group != last_header) {
      WorkshopGroupHeader header{group, 0, {}};
      // Goes over the full window list, so the header also names group members that get no row of
      // their own.
      for (std::uint32_t other : windows) {
        if (group_of(jobs, other) != group) continue;
        header.windows.push_back(other);
        const WorkshopJob* job = job_of(jobs, other);
        // Conflict entries do not matter here, so a window labelled as a conflict can still count
        // as ready.
        if (job && job->proposal.error.empty() && detail_proposal_is_current(job->proposal, items, model))
          ++header.ready;
      }
      entries.emplace_back(std::move(header));
      last_header = group;
    }
    row.label = job_state_label(jobs, items, model, window);
    entries.emplace_back(row);
  }
  return entries;
}

}  // namespace ortval::kontrolle

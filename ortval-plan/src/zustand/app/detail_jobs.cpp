/*
 * Stamps handed-over jobs in batches and clears the entries whose id has no work left.
 */
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"

#include <algorithm>
#include <limits>

namespace ortval::app {

namespace {

constexpr std::uint64_t top_stamp = std::numeric_limits<std::uint64_t>::max();

// Sticks at the largest stamp; wrapping to 0 would sort a new batch first.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > top_stamp - b ? top_stamp : a + b;
}

}  // namespace

void enqueue_detail_jobs(DetailOrderState& d, const std::vector<std::uint32_t>& ids, std::uint32_t origin) {
  if (ids.empty()) return;
  // The batch starts one above the highest stamp: after 3, twenty ids get 4 for the first sixteen
  // and 5 for the rest.
  std::uint64_t base = 1;
  for (const auto& [id, entry] : d.schedule) base = std::max(base, saturating_add(entry.stamp, 1));
  for (std::size_t k = 0; k < ids.size(); ++k)
    d.schedule[ids[k]] = DetailScheduleEntry{saturating_add(base, k / 16), std::nullopt, 0, origin};
}

void prune_detail_jobs(DetailOrderState& d) {
  std::erase_if(d.schedule, [&](const auto& entry) {
    const std::uint32_t id = entry.first;
    return !d.in_work.contains(id) && !d.jobs.contains(id) &&
           std::find(d.queue.begin(), d.queue.end(), id) == d.queue.end() && d.under_review != id;
  });
  if (d.queue.empty()) d.paused = false;
}

}  // namespace ortval::app

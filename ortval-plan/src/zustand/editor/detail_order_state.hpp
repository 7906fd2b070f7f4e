#pragma once
// The detail jobs of walls and windows, their schedule, and the queue of automatic detail orders.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/modell/detail/belege/order.hpp"

namespace ortval::app {

// A detail job for one wall or window: its figures, the order text for the local model, and its state
// (0 noted; the job runner counts on from there).
struct DetailJob {
  detail::Basis basis;
  std::string text;
  std::uint32_t state{};
  friend bool operator==(const DetailJob&, const DetailJob&) = default;
};

// One handed-over detail job in the schedule. `stamp` orders the hand-overs (larger is later); `result`
// holds the finished job's text until it is taken; `origin` 1 for automatic detailing, 0 for dialogs.
struct DetailScheduleEntry {
  std::uint64_t stamp{};
  std::optional<std::string> result;
  std::uint32_t state{};
  std::uint32_t origin{};
  friend bool operator==(const DetailScheduleEntry&, const DetailScheduleEntry&) = default;
};

// The detail work of an opened work state, checked against the project at the open: its orders (the
// waiting ones first, in queue order) and the selected junctions among them.
struct RestoredDetailWork {
  std::vector<detail::auftraege::Entry> orders;
  std::set<std::uint32_t> selected;
};

// The automatic detail orders fed by the commit path, and the schedule of handed-over jobs.
struct DetailOrderState {
  std::deque<std::uint32_t> queue;  // the pending queue, first in, first out
  std::set<std::uint32_t> ordered, pending, finished;
  std::optional<std::uint32_t> in_progress;
  bool enabled = false;          // automatic detailing ("KI parallel"), off when the editor starts
  std::uint8_t template_mode{};  // 1: a project window is the window orders' template
  std::uint32_t template_window{};
  bool busy = false;
  std::chrono::system_clock::time_point last_change{};
  std::set<std::uint32_t> in_work;            // jobs taken into work
  std::map<std::uint32_t, DetailJob> jobs;    // the job map, at most one job per item id
  std::optional<std::uint32_t> under_review;  // the job whose proposal is open
  std::map<std::uint32_t, DetailScheduleEntry> schedule;
  bool paused = false;
  // The order picked in the detail orders list: a paused queue still starts it at its head.
  std::optional<std::uint32_t> selected;
  // The snapshots of the orders made from the model (a slab-edge variant), by wall id, and the earliest
  // time the queue may start its next job.
  std::map<std::uint32_t, gebaeude::DetailOrder> orders;
  std::optional<std::chrono::steady_clock::time_point> next_start;
  // The restored detail work, held from the open until the project's windows take it up as they start over
  // at the next frame's start.
  std::optional<RestoredDetailWork> restored;
};

}  // namespace ortval::app

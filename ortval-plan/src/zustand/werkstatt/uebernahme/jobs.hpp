#pragma once
// The state of each window's assistant job in the workshop, as the job list, the check runs and the editor
// frame label it, and the order of the workshop list: one row per window, a header above each group of
// windows whose proposals interact while only the series is shown.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::kontrolle {

// One window's job: the proposal carries the request, reason, check and error texts and, in `ai`, whether
// the model answered; `decided` is set once the user took a decision on it.
struct WorkshopJob {
  detail::DetailDraft proposal;
  bool decided = false;
  float hand_mm{};  // the value the user entered by hand
};

// A window whose proposal interacts with others: its group (0 for none) and the windows it conflicts with.
struct WorkshopConflict {
  std::uint64_t group{};
  std::vector<std::uint32_t> entries;
};

struct WorkshopJobs {
  std::map<std::uint32_t, WorkshopJob> jobs;  // by window id
  std::map<std::uint32_t, WorkshopConflict> conflicts;
  std::deque<std::uint32_t> waiting;     // window orders waiting for the local assistant
  std::optional<std::uint32_t> running;  // the window the busy assistant serves
  bool paused = false;
};

inline constexpr std::string_view job_interrupted_text =
    "Beim Beenden unterbrochen. Der Auftrag wurde nicht automatisch gestartet.";
inline constexpr std::string_view job_cancelled_text =
    "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.";

// 2 waiting for review, 3 decided, 4 error, 5 cancelled, 6 interrupted, 7 conflict; the plan fit comes first.
std::uint8_t classify_job(const WorkshopJobs& jobs, const gebaeude::Items& items, const projekt::Book& model,
                          std::uint32_t window, const WorkshopJob& job);

// "Zur Prüfung", "Korrigiert", "Manuell", "Fehler", "Abgebrochen", "Unterbrochen", "Konflikt" for a window
// with a job; "Läuft", "Pausiert" or "Wartet" for one without.
std::string_view job_state_label(const WorkshopJobs& jobs, const gebaeude::Items& items,
                                 const projekt::Book& model, std::uint32_t window);

inline constexpr std::string_view workshop_empty_list_text = "Zeichne zuerst ein Fenster in eine Wand.";

struct WorkshopGroupHeader {
  std::uint64_t group{};
  std::size_t ready{};                 // windows with an error-free job whose proposal still fits the plan
  std::vector<std::uint32_t> windows;  // the group's windows in list order
};
struct WorkshopRow {
  std::uint32_t window{};
  bool marked = false, busy = false;
  const WorkshopJob* job = nullptr;
  std::string_view label;
};
using WorkshopListEntry = std::variant<WorkshopGroupHeader, WorkshopRow>;

// The entries of the workshop list in drawing order for the windows in list order; with `series_view`
// only the windows that take part in the series, and a header whenever a new group begins.
std::vector<WorkshopListEntry> workshop_list_entries(const std::vector<std::uint32_t>& windows,
                                                     const std::set<std::uint32_t>& marked, bool series_view,
                                                     const WorkshopJobs& jobs, const gebaeude::Items& items,
                                                     const projekt::Book& model);

}  // namespace ortval::kontrolle

#pragma once
// The bar above the window list of "Fensterdetails": selection buttons that replace the marked set, the
// count, the state line of the running detail order and the queue's start and pause button; and the
// short status labels of the list rows while orders run. Once per frame on the UI thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ortval::werkstatt {

struct WorkshopWindow {
  std::uint32_t id{};
  std::size_t storey{};
  bool open_proposal = false;  // a proposal waits for review
  bool finished = false;       // its proposal is complete
  bool conflict = false;
};

struct RunningOrder {
  std::uint32_t window{};
  std::chrono::steady_clock::time_point started;
};

// The editor's workshop state as the bar sees it.
struct WorkshopState {
  std::vector<WorkshopWindow> windows;
  std::set<std::uint32_t> marked;
  std::size_t active_storey{};
  std::optional<RunningOrder> running;
  bool queue_has_work = false;
  bool paused = false;
};

enum class Selection : std::uint8_t { all, active_storey, open_proposals, checkable, none };
// Replaces the marked set.
void select_windows(WorkshopState& state, Selection which);

// "3 gewählt".
std::string marked_count_text(const WorkshopState& state);
// "Lokale KI    F-12   ·   5 s" while an order runs, else empty.
std::string running_order_text(const WorkshopState& state, std::chrono::steady_clock::time_point now);
// "Auftrag gesendet · 5 s".
std::string order_sent_text(std::chrono::steady_clock::duration since_sent);

void show_window_workshop_bar(WorkshopState& state);

// A row's labels: a check under way, a row's message or state text, and a running order with its
// "Abbrechen", which returns true when pressed.
enum class RowCheck : std::uint8_t { geometry, heights };
void show_row_check_label(RowCheck check);
void show_row_text(const std::string& text, bool state_text);
bool show_row_order_sent(std::chrono::steady_clock::duration since_sent);

}  // namespace ortval::werkstatt

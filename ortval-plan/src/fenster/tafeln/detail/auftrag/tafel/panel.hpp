#pragma once
// The panel of the local model's detail orders and the "ai" button that opens it: the running order, the
// queue's count and controls, and one row per proposal waiting for review and per queued item, grouped.
// The panel only reads the queue and raises requests; the editor focuses, discards, cancels and plans
// after drawing.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail::auftrag {

// target == host for a wall order, else the window's id and its wall's.
struct DetailOrderRecord {
  std::uint32_t target{}, host{};
  std::string message;  // empty when the order succeeded
  bool hand_edited{}, ai{};
  bool conflict{};                 // no longer matches the model, or marked so
  std::vector<std::string> lines;  // where the proposal differs from the component's stored build-up
};

struct RunningDetailOrder {
  std::uint32_t item{}, target{}, host{};
  std::optional<std::chrono::steady_clock::time_point> started;
  std::string status;
};

struct DetailOrderInfo {
  bool excluded{};
  std::uint32_t group{};  // 0: no group
};

struct DetailOrderQueue {
  std::deque<std::uint32_t> queue;
  std::map<std::uint32_t, DetailOrderRecord> prepared, results;
  std::optional<RunningDetailOrder> running;
  std::map<std::uint32_t, DetailOrderInfo> order_info;
  bool paused{};
  bool collaborate{};  // "Beim Zeichnen mitarbeiten"
};

struct DetailOrderListEntry {
  std::string label;
  std::uint32_t group{};
  std::uint32_t item{};
  std::string status;
};

// What the panel asks of the editor this frame.
struct DetailPanelRequests {
  bool plan_series{};     // "Detailserie planen und prüfen"
  bool cancel_running{};  // "Auftrag abbrechen"
  bool close_panel{};     // "Zurück zu den Eigenschaften"
  std::optional<std::uint32_t> focus, discard;
};

using Clock = std::chrono::steady_clock;

// Whole seconds since the running order started; 0 when its start is unknown or lies ahead.
long running_seconds(const RunningDetailOrder& running, Clock::time_point now);
// "KI  ·  12 s" while an order runs, else "3 pausiert", "2 zur Prüfung", "3 in Arbeit" or "Detailaufträge".
std::string detail_toggle_caption(const DetailOrderQueue& q, Clock::time_point now);
bool detail_toggle_selected(const DetailOrderQueue& q, bool panel_open);
// "Fenster 03   ·   12 s" or "Wand 07   ·   12 s".
std::string running_order_heading(const RunningDetailOrder& running, Clock::time_point now);
// "1 vorgemerkt   ·   1 Gruppe"; an item without order info counts in group 0.
std::string queue_count_line(const DetailOrderQueue& q);
// Switching collaboration off keeps only queued items with a prepared order that are not excluded, drops
// the prepared orders of items no longer queued and lifts the pause of an emptied queue.
void prune_queue_after_collaboration(DetailOrderQueue& q);

// "W-07", "F-03" from the record in prepared or results, else "#12".
std::string detail_order_code(const DetailOrderQueue& q, std::uint32_t item);
// The name of the storey whose list holds the item; "EG" without a house.
std::string detail_order_storey(const projekt::Book& model, const gebaeude::Items& working,
                                std::uint32_t item);

// The row's status word: for a result "Konflikt", "Unterbrochen", "Abgebrochen", "Fehler", "Korrigiert",
// "Manuell" or "Zur Prüfung"; otherwise "Läuft" for the running order's item, "Pausiert" or "Wartet".
std::string detail_order_status_word(const DetailOrderQueue& q, std::uint32_t item);

using StatusWord = std::function<std::string(std::uint32_t item)>;
// Results by ascending id, then the queue in order, sorted stably by group.
std::vector<DetailOrderListEntry> detail_order_entries(const DetailOrderQueue& q, const projekt::Book& model,
                                                       const gebaeude::Items& working,
                                                       const StatusWord& status);

// The "ai" tool button (130 × 34 points) at the right end of the workspace headers, captioned with the
// queue's state and drawn selected while an order runs, the list is shown or proposals wait for review; a
// click shows or hides the detail-orders list of the side panel (`list_shown`).
void detail_order_toggle_button(const DetailOrderQueue& q, bool& list_shown, Clock::time_point now);
void detail_order_row(const DetailOrderListEntry& entry, DetailPanelRequests& requests);
void detail_order_list_rows(const std::vector<DetailOrderListEntry>& entries, DetailPanelRequests& requests);
// The check box changes `collaborate` directly and prunes when it is switched off. Under the queue's count
// line, while the queue is not empty, the host's `queue_controls` draw the queue's two buttons; they change
// the editor's queue themselves.
DetailPanelRequests show_detail_order_panel(DetailOrderQueue& q, const projekt::Book& model,
                                            const gebaeude::Items& working, const StatusWord& status,
                                            Clock::time_point now,
                                            const std::function<void()>& queue_controls);

// The side panel of the section and 3D layouts and the tool palette's element list: the detail-orders
// panel while it is switched on (`panel_shown`), else the host's `body`, in a scroll area of identity
// `scroll_id` unless that is empty. The panel's requests while it is shown.
std::optional<DetailPanelRequests> detail_orders_or_body(
    bool panel_shown, DetailOrderQueue& q, const projekt::Book& model, const gebaeude::Items& working,
    const StatusWord& status, Clock::time_point now, std::string_view scroll_id,
    const std::function<void()>& body, const std::function<void()>& queue_controls);
// The 3D side panel's scroll identity: one per storey, so each keeps its scroll position, and a fixed one
// without a building model.
std::string storey_scroll_id(std::optional<std::size_t> storey);
inline constexpr std::string_view section_properties_scroll_id = "Schnitteigenschaften";

}  // namespace ortval::detail::auftrag
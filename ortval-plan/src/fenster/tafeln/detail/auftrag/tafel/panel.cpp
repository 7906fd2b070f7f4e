/*
 * Draws the panel of detail orders and derives its captions, codes and status words from the
 * DetailOrderQueue. Queued and finished items are turned into list entries, sorted by group and
 * drawn as rows. What the user chooses goes back to the caller as DetailPanelRequests. The panel
 * itself changes the queue in one case, the collaboration checkbox: switching it off also prunes
 * the waiting orders.
 */
#include "ortval-plan/src/fenster/tafeln/detail/auftrag/tafel/panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::detail::auftrag {
namespace {

namespace pieces = stuecke;

// Pads to at least two digits: 7 gives "07", 123 stays "123". Text beyond the buffer is cut off.
std::string padded(const char* prefix, std::uint32_t n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%02u", prefix, n);
  return buf;
}

// A prepared record takes precedence over a result for the same item. The pointer leads into the
// queue's own maps, so it must not be kept across a change to them.
const DetailOrderRecord* record_of(const DetailOrderQueue& q, std::uint32_t item) {
  if (auto it = q.prepared.find(item); it != q.prepared.end()) return &it->second;
  if (auto it = q.results.find(item); it != q.results.end()) return &it->second;
  return nullptr;
}

// 0 stands for "no group"; the list draws no heading for it.
std::uint32_t group_of(const DetailOrderQueue& q, std::uint32_t item) {
  auto it = q.order_info.find(item);
  return it == q.order_info.end() ? 0 : it->second.group;
}

// The heading with a small framed tag after it.
void panel_heading_with_tag(const char* text, const char* tag) {
  pieces::heading(text, 14);
  ImGui::SameLine();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The scale brings the tag to 11 pixels whatever the font's base size. It is set before
  // measuring, so that the frame fits the small text with 5 pixels of room at the sides and 2
  // above and below.
  ImGui::SetWindowFontScale(11.0f / ImGui::GetFont()->FontSize);
  const ImVec2 size = ImGui::CalcTextSize(tag);
  ImGui::GetWindowDrawList()->AddRect(
      at, ImVec2(at.x + size.x + 10, at.y + size.y + 4), look::col32(look::border_grey), 4);
  ImGui::SetCursorScreenPos(ImVec2(at.x + 5, at.y + 2));
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::muted));
  ImGui::TextUnformatted(tag);
  ImGui::PopStyleColor();
  // The scale belongs to the window, so without this reset everything drawn after the tag would
  // stay scaled.
  ImGui::SetWindowFontScale(1);
}

}  // namespace

// An order not yet started, or with a start later than `now`, counts as 0, so no negative time is
// shown. Fractions are cut: 59.9 s reads as 59.
long running_seconds(const RunningDetailOrder& running, Clock::time_point now) {
  if (!running.started || *running.started > now) return 0;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - *running.started).count());
}

// The order of the cases decides what is shown. With two orders queued and three results, a paused
// queue reads "2 pausiert", an unpaused one "3 zur Prüfung".
std::string detail_toggle_caption(const DetailOrderQueue& q, Clock::time_point now) {
  if (q.running) return "KI  ·  " + std::to_string(running_seconds(*q.running, now)) + " s";
  if (q.paused && !q.queue.empty()) return std::to_string(q.queue.size()) + " pausiert";
  if (!q.results.empty()) return std::to_string(q.results.size()) + " zur Prüfung";
  if (!q.queue.empty()) return std::to_string(q.queue.size()) + " in Arbeit";
  return "Detailaufträge";
}

// A lit button does not imply an open panel: a running order or an unreviewed result lights it
// too, while merely waiting orders do not.
bool detail_toggle_selected(const DetailOrderQueue& q, bool panel_open) {
  return q.running || panel_open || !q.results.empty();
}

// A target that differs from its host is a window in that wall; equal numbers mean the wall
// itself. Host 3 and target 12 after 75 seconds read "Fenster 12   ·   75 s".
std::string running_order_heading(const RunningDetailOrder& r, Clock::time_point now) {
  const std::string target = r.target != r.host ? padded("Fenster ", r.target) : padded("Wand ", r.host);
  return target + "   ·   " + std::to_string(running_seconds(r, now)) + " s";
}

// Items without a group share the number 0 and so count together as one group: groups 2, 2 and
// none give three orders in "2 Gruppen".
std::string queue_count_line(const DetailOrderQueue& q) {
  std::set<std::uint32_t> groups;
  for (std::uint32_t item : q.queue) groups.insert(group_of(q, item));
  return std::to_string(q.queue.size()) + (q.paused ? " pausiert" : " vorgemerkt") + "   ·   " +
         std::to_string(groups.size()) + (groups.size() == 1 ? " Gruppe" : " Gruppen");
}

// Keeps the queued items that have a prepared record and are not excluded, in their old order; an
// item without order info counts as not excluded. Results and the running order are left alone.
void prune_queue_after_collaboration(DetailOrderQueue& q) {
  std::deque<std::uint32_t> kept;
  for (std::uint32_t item : q.queue) {
    auto info = q.order_info.find(item);
    const bool excluded = info != q.order_info.end() && info->second.excluded;
    if (q.prepared.contains(item) && !excluded) kept.push_back(item);
  }
  q.queue = std::move(kept);
  // Must follow the replacement of the queue: it drops the prepared records whose item is no
  // longer queued.
  std::erase_if(q.prepared, [&](const auto& entry) {
    return std::find(q.queue.begin(), q.queue.end(), entry.first) == q.queue.end();
  });
  // A pause left on an empty queue would make the next queued order read "Pausiert".
  if (q.queue.empty()) q.paused = false;
}

// A stored result outranks the running and waiting states, and within it a conflict outranks its
// message.
std::string detail_order_status_word(const DetailOrderQueue& q, std::uint32_t item) {
  if (auto it = q.results.find(item); it != q.results.end()) {
    const DetailOrderRecord& r = it->second;
    if (r.conflict) return "Konflikt";
    // The message is compared letter for letter, so any change to the wording where it is stored
    // turns the status into "Fehler".
    if (r.message == "Beim Beenden unterbrochen. Der Auftrag wurde nicht automatisch gestartet.")
      return "Unterbrochen";
    if (r.message == "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.") return "Abgebrochen";
    if (!r.message.empty()) return "Fehler";
    if (r.hand_edited) return r.ai ? "Korrigiert" : "Manuell";
    return "Zur Prüfung";
  }
  if (q.running && q.running->item == item) return "Läuft";
  return q.paused ? "Pausiert" : "Wartet";
}

// Target 5 in host 3 gives "F-05", target 3 in host 3 gives "W-03"; an item without a record falls
// back to its plain number, such as "#12".
std::string detail_order_code(const DetailOrderQueue& q, std::uint32_t item) {
  const DetailOrderRecord* r = record_of(q, item);
  if (!r) return "#" + std::to_string(item);
  return padded(r->target == r->host ? "W-" : "F-", r->target);
}

// Searches the storeys by index and takes the first that holds the item. Without a house, or when
// no storey holds it, the answer is "EG".
std::string detail_order_storey(const projekt::Book& model, const gebaeude::Items& working,
                                std::uint32_t item) {
  if (!model.house) return "EG";
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n);
    if (items &&
        std::any_of(items->begin(), items->end(), [&](const gebaeude::Item& i) { return i.id == item; }))
      return gebaeude::storey_label(model, n);
  }
  return "EG";
}

std::vector<DetailOrderListEntry> detail_order_entries(const DetailOrderQueue& q, const projekt::Book& model,
                                                       const gebaeude::Items& working,
                                                       const StatusWord& status) {
  std::vector<DetailOrderListEntry> out;
  const auto add = [&](std::uint32_t item) {
    out.push_back({detail_order_storey(model, working, item) + " · " + detail_order_code(q, item),
                   group_of(q, item),
                   item,
                   status ? status(item) : std::string()});
  };
  for (const auto& [item, record] : q.results) add(item);
  for (std::uint32_t item : q.queue) add(item);
  // The stable sort keeps results ahead of waiting orders within a group, and ungrouped entries
  // come first. Result 7 in group 2 with queued 4 (no group) and 9 (group 2) gives 4, 7, 9.
  std::stable_sort(out.begin(), out.end(), [](const DetailOrderListEntry& a, const DetailOrderListEntry& b) {
    return a.group < b.group;
  });
  return out;
}

void detail_order_toggle_button(const DetailOrderQueue& q, bool& list_shown, Clock::time_point now) {
  ImGui::PushID("ki-detailauftraege");
  if (look::tool_button(
          130, 34, "ai", detail_toggle_caption(q, now), detail_toggle_selected(q, list_shown), false)
          .clicked)
    list_shown = !list_shown;
  ImGui::PopID();
}

void detail_order_row(const DetailOrderListEntry& e, DetailPanelRequests& requests) {
  ImGui::PushID(static_cast<int>(e.item));
  // The 45 pixels leave room for the 32-pixel discard button and the gap before it.
  const float width = std::max(ImGui::GetContentRegionAvail().x - 45, 40.0f);
  if (pieces::plain_choice_button(e.label + "   ·   " + e.status, width)) requests.focus = e.item;
  ImGui::SameLine();
  const look::ToolResponse discard = look::tool_button(32, 32, "close", "", false, false);
  if (discard.clicked) requests.discard = e.item;
  if (discard.hovered) ImGui::SetTooltip("Auftrag oder Entwurf verwerfen");
  ImGui::PopID();
}

void detail_order_list_rows(const std::vector<DetailOrderListEntry>& entries, DetailPanelRequests& requests) {
  std::uint32_t previous = 0;
  for (const DetailOrderListEntry& e : entries) {
    // Relies on entries sorted by group; unsorted ones would repeat a group's heading at every
    // change.
    if (e.group != 0 && e.group != previous) {
      ImGui::Dummy(ImVec2(0, 4));
      pieces::heading("Gruppe " + std::to_string(e.group), 12, pieces::kAccent);
    }
    previous = e.group;
    detail_order_row(e, requests);
  }
}

DetailPanelRequests show_detail_order_panel(DetailOrderQueue& q, const projekt::Book& model,
                                            const gebaeude::Items& working, const StatusWord& status,
                                            Clock::time_point now,
                                            const std::function<void()>& queue_controls) {
  DetailPanelRequests requests;
  panel_heading_with_tag("Detailaufträge", "lokal");
  requests.plan_series =
      look::semi_choice_button(ImGui::GetContentRegionAvail().x, "Detailserie planen und prüfen", true)
          .clicked;
  // The checkbox has already written the new value when the second operand reads it, so pruning
  // happens just on switching off, and the parts below draw the pruned queue.
  if (look::checkbox("Beim Zeichnen mitarbeiten", &q.collaborate) && !q.collaborate)
    prune_queue_after_collaboration(q);
  pieces::add_hint_text(
      "Die KI bereitet Änderungen an neu gezeichneten oder verschobenen Fenstern und massiven Wänden vor. Du "
      "entscheidest über jeden Vorschlag.");
  if (q.running) {
    ImGui::Dummy(ImVec2(0, 6));
    pieces::heading(running_order_heading(*q.running, now), 14, pieces::kAccent);
    pieces::add_hint_text(q.running->status);
    if (look::button("Auftrag abbrechen")) requests.cancel_running = true;
  }
  if (!q.queue.empty()) {
    pieces::heading(queue_count_line(q), 13, pieces::kAccent);
    if (queue_controls) queue_controls();
  }
  ImGui::Dummy(ImVec2(0, 6));
  if (q.queue.empty() && q.results.empty()) pieces::secondary_label("Keine offenen Vorschläge.");
  // Built after the checkbox and `queue_controls` have run, so the rows show the queue as those
  // left it.
  const std::vector<DetailOrderListEntry> entries = detail_order_entries(q, model, working, status);
  // Keeps 48 pixels below the list for the button back to the properties; in a low window the list
  // still gets 60.
  const float list_height = std::max(ImGui::GetContentRegionAvail().y - 48, 60.0f);
  if (ImGui::BeginChild("detailauftraege-liste", ImVec2(0, list_height)))
    detail_order_list_rows(entries, requests);
  // ImGui requires EndChild even when BeginChild returned false and the rows were skipped.
  ImGui::EndChild();
  if (look::button("Zurück zu den Eigenschaften")) requests.close_panel = true;
  return requests;
}

// Requests come back when the panel was drawn; none means the body had the place instead. An empty
// `scroll_id` draws the body straight into the current window, otherwise it gets a child window
// filling the remaining room.
std::optional<DetailPanelRequests> detail_orders_or_body(
    bool panel_shown, DetailOrderQueue& q, const projekt::Book& model, const gebaeude::Items& working,
    const StatusWord& status, Clock::time_point now, std::string_view scroll_id,
    const std::function<void()>& body, const std::function<void()>& queue_controls) {
  if (panel_shown) return show_detail_order_panel(q, model, working, status, now, queue_controls);
  if (scroll_id.empty()) {
    if (body) body();
    return std::nullopt;
  }
  // ImGui needs a null-terminated string, which a string_view does not guarantee.
  const std::string id(scroll_id);
  if (ImGui::BeginChild(id.c_str(), ImVec2(0, 0)) && body) body();
  ImGui::EndChild();
  return std::nullopt;
}

// ImGui keeps the scroll position per child window, so a separate id for each storey preserves its
// own position: storey 2 gives "3d-seite/geschoss/2".
std::string storey_scroll_id(std::optional<std::size_t> storey) {
  return storey ? "3d-seite/geschoss/" + std::to_string(*storey) : std::string("3d-seite/ohne-modell");
}

}  // namespace ortval::detail::auftrag

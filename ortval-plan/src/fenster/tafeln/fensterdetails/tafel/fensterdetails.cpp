/*
 * Lays out the window details and the parallel offset view around content supplied as callbacks; a
 * callback left empty draws nothing. The details window stacks header, filters, list, inputs and
 * footer. It keeps the footer in view by storing the height of everything below the list and using
 * it to size the list one frame later. The workshop list draws group headers and rows, and its
 * group button writes into the marked set the caller passes in.
 */
#include "ortval-plan/src/fenster/tafeln/fensterdetails/tafel/fensterdetails.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::fensterdetails {
namespace {

namespace pieces = stuecke;

void draw(const Body& body) {
  if (body) body();
}

// The height the list gets: its maximum, cut to the `room` that the window leaves between the list's top and
// the rows below it, so that the footer stays in view; never below `least`, where the window scrolls instead.
float fitted_list_height(float maximum, float room, float least) {
  // The lower limit is applied last so that it wins: with a maximum of 395 and a least of 78, a
  // room of 300 gives 300 and a room of 20 gives 78.
  return std::max(std::min(maximum, room), least);
}

}  // namespace

float window_details_width(float screen_width) {
  // A screen of 900 gives 790; one of 800 gives 740, not 690, and from 1110 on the width stays at
  // 1000.
  return std::clamp(screen_width - 110, 740.0f, 1000.0f);
}

float window_details_list_height(float screen_height, bool queue_view, bool direct_input) {
  // The queue view is tested first because it hides the input rows, so direct input takes no room
  // there. A screen height of 800 gives 526 for the queue, 360 with direct input and 395
  // otherwise.
  const float reserve = queue_view ? 274.0f : direct_input ? 440.0f : 405.0f;
  return std::clamp(screen_height - reserve, 142.0f, 610.0f);
}

void sort_by_queue_order(std::vector<std::uint32_t>& windows,
                         const std::map<std::uint32_t, std::int64_t>& order) {
  // Windows without an entry and those with a negative one count as 0 and come to the front
  // together. With 5 at place 2, 7 at -1 and 9 missing, the list 5, 7, 9 becomes 7, 9, 5.
  const auto key = [&](std::uint32_t id) {
    auto it = order.find(id);
    return it == order.end() ? std::int64_t{0} : std::max<std::int64_t>(it->second, 0);
  };
  // The stable sort keeps windows of equal place in their given order; otherwise they could swap
  // from frame to frame.
  std::stable_sort(
      windows.begin(), windows.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
}

std::string window_group_heading(const WindowGroup& g) {
  return "Gruppe " + std::to_string(g.number) + "   ·   " + std::to_string(g.under_review) + " von " +
         std::to_string(g.members.size()) + " zur Prüfung";
}

void mark_only_group(const WindowGroup& g) {
  // Replaces the marking instead of adding to it, so windows of other groups lose theirs. Both
  // pointers may be null.
  if (g.marked) *g.marked = std::set<std::uint32_t>(g.members.begin(), g.members.end());
  if (g.message) g.message->clear();
}

void show_window_group_header(const WindowGroup& g) {
  // Every group's button has the same label, so the group number has to tell their IDs apart.
  ImGui::PushID(static_cast<int>(g.number));
  pieces::heading(window_group_heading(g), 13, pieces::kAccent);
  if (look::button("Nur diese Gruppe markieren")) mark_only_group(g);
  ImGui::PopID();
}

void show_workshop_window_list(const std::vector<kontrolle::WorkshopListEntry>& entries, bool no_windows,
                               std::set<std::uint32_t>& marked, std::string& message,
                               const std::function<void(const kontrolle::WorkshopRow&)>& row) {
  if (no_windows) return pieces::add_hint_text(kontrolle::workshop_empty_list_text, 12);
  constexpr float margin = 7, rounding = 4;
  for (const kontrolle::WorkshopListEntry& entry : entries) {
    if (const auto* header = std::get_if<kontrolle::WorkshopGroupHeader>(&entry)) {
      // The header receives pointers to the caller's set and message. Rows are filled by the
      // marked flag in their entry, so a click here shows once the caller passes new entries.
      show_window_group_header(WindowGroup{header->windows,
                                           static_cast<std::uint32_t>(header->group),
                                           static_cast<std::uint32_t>(header->ready),
                                           &marked,
                                           &message});
      continue;
    }
    const auto& r = std::get<kontrolle::WorkshopRow>(entry);
    // The fill goes behind the content, whose height is known only once it is drawn.
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    // Content goes to channel 1 and the fill to channel 0, which the merge puts underneath.
    // ImDrawList does not nest splits, so the row callback must not split this list again.
    draw_list->ChannelsSplit(2);
    draw_list->ChannelsSetCurrent(1);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::PushID(static_cast<int>(r.window));
    ImGui::SetCursorScreenPos(ImVec2(top.x + margin, top.y + margin));
    ImGui::BeginGroup();
    if (row) row(r);
    ImGui::EndGroup();
    ImGui::PopID();
    // After EndGroup the last item is the whole group, so this is the lower right corner of all
    // the row has drawn.
    const ImVec2 inner = ImGui::GetItemRectMax();
    // The fill reaches the right edge of the region, or further if the content is wider: with 400
    // points from 0, content ending at 300 gives 400 and content ending at 450 gives 457.
    const ImVec2 bottom(std::max(inner.x, top.x + ImGui::GetContentRegionAvail().x - margin) + margin,
                        inner.y + margin);
    draw_list->ChannelsSetCurrent(0);
    const look::Rgb fill = r.marked ? look::pale_teal : look::pale_grey_blue;
    draw_list->AddRectFilled(top, bottom, IM_COL32(fill.r, fill.g, fill.b, 255), rounding);
    draw_list->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(top.x, bottom.y));
    ImGui::Dummy(ImVec2(0, 2));
  }
}

void show_window_details_window(float screen_width, float screen_height, WindowDetailState& state,
                                std::vector<std::uint32_t>& windows,
                                const std::map<std::uint32_t, std::int64_t>& queue_order,
                                const WindowDetailBodies& bodies) {
  const float width = window_details_width(screen_width);
  // An item without height that holds the window open at its full width, whatever the callbacks
  // draw.
  ImGui::Dummy(ImVec2(width, 0));
  draw(bodies.header);
  stuecke::spaced_separator(6);
  draw(bodies.filter_row);
  draw(bodies.comparison_row);
  ImGui::Dummy(ImVec2(0, 5));
  // Sorts the caller's own vector, so the new order remains after this call.
  if (state.queue_view && windows.size() >= 2) sort_by_queue_order(windows, queue_order);
  // The rows below the list are known only once drawn: their height from the frame before leaves the list
  // its room, so that the footer stays inside the window however tall the list's content grows.
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  // Storage and keys belong to the outer window, so they are fetched outside the child. In the
  // first frame the stored height is 0 and the list may be too tall until the next one.
  const ImGuiID below_key = ImGui::GetID("fensterdetails-unter-der-liste");
  const float below = storage.GetFloat(below_key, 0);
  // Rounded down to whole points; at least three rows stay, even if the window then has to scroll.
  const float list_height = std::floor(
      fitted_list_height(window_details_list_height(screen_height, state.queue_view, state.direct_input),
                         ImGui::GetContentRegionAvail().y - below,
                         3 * ImGui::GetFrameHeightWithSpacing()));
  // The list and the queue keep their own scroll positions.
  if (ImGui::BeginChild(state.queue_view ? "fensterdetails-warteschlange" : "fensterdetails-liste",
                        ImVec2(0, list_height)))
    draw(bodies.list);
  // Needed even when BeginChild returns false and the list is skipped.
  ImGui::EndChild();
  // The child is the last item here, so this is its lower edge, from which the height below is
  // measured further down.
  const float list_bottom = ImGui::GetItemRectMax().y;
  ImGui::Dummy(ImVec2(0, 6));
  if (!state.message.empty()) pieces::coloured_text(state.message, 12, pieces::kWarning);
  if (!state.queue_view) {
    stuecke::spaced_separator(6);
    draw(bodies.input_row);
    if (state.direct_input) draw(bodies.direct_dimension_row);
    draw(bodies.order_options_row);
    pieces::heading("Auftrag an die lokale KI", 14);
    const float row = ImGui::GetTextLineHeight();
    ImGui::SetNextItemWidth(width - 20);
    plattform::gui::text_field("##auftrag",
                               state.order_text,
                               "",
                               ImGuiInputTextFlags_Multiline,
                               row * 2 + ImGui::GetStyle().FramePadding.y * 2,
                               max_order_text);
  }
  stuecke::spaced_separator(6);
  draw(bodies.footer);
  // A change shows in the next frame, and the window's scroll bar, which follows the content of the frame
  // before, in the one after it: two frames are asked for so that the picture does not rest in between.
  const ImGuiID settle_key = ImGui::GetID("fensterdetails-ausgleich");
  // The cursor already stands one item spacing past the footer, so that is taken off: cursor 900,
  // spacing 4 and list bottom 640 give 256.
  const float measured = ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y - list_bottom;
  // The half-point tolerance keeps rounding differences from asking for new frames without end.
  if (std::abs(measured - below) > 0.5f) {
    storage.SetFloat(below_key, measured);
    storage.SetInt(settle_key, 2);
  }
  // A change sets the counter to 2; this frame and the next each lower it and ask for a repaint,
  // after which the window rests.
  if (const int frames = storage.GetInt(settle_key, 0); frames > 0) {
    storage.SetInt(settle_key, frames - 1);
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  }
}

std::pair<float, float> parallel_offset_size(float screen_width, float screen_height) {
  // A screen of 1200 by 700 gives a width of 1030, capped from 1090, and a preview height of 510.
  return {std::clamp(screen_width - 110, 720.0f, 1030.0f), std::clamp(screen_height - 190, 365.0f, 515.0f)};
}

std::string parallel_offset_title(std::uint8_t kind, std::int32_t id) {
  char number[24];
  std::snprintf(number, sizeof number, "%02d", id);
  // Only values below 8 are cast to a kind; any other leaves the word empty and the title shows
  // just the number.
  const std::string word =
      kind < 8 ? std::string(gebaeude::kind_word(static_cast<gebaeude::Kind>(kind))) : std::string();
  return "Parallelversatz    /    " + word + " " + number;
}

void show_parallel_offset_window(float screen_width, float screen_height, std::uint8_t kind, std::int32_t id,
                                 const ParallelOffsetBodies& bodies) {
  const auto [width, preview_height] = parallel_offset_size(screen_width, screen_height);
  ImGui::Dummy(ImVec2(width, 0));
  pieces::heading(parallel_offset_title(kind, id), 20);
  pieces::secondary_label("Wähle die Seite direkt in der Zeichnung. Das Original bleibt an seinem Ort.");
  ImGui::Dummy(ImVec2(0, 10));
  ImGui::BeginGroup();
  // The preview gets the same width that was reserved above; without a callback the group stays
  // empty and the footer moves up.
  if (bodies.preview) bodies.preview(width, preview_height);
  ImGui::EndGroup();
  stuecke::spaced_separator(6);
  draw(bodies.footer);
}

}  // namespace ortval::fensterdetails

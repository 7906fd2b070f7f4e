#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "Plattform/zugang/click.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::stuecke {

namespace {

using plattform::zugang::Entry;
using plattform::zugang::Event;

// The entries of the frame being drawn and of the one before, to tell gained focus and changed selection.
struct Frames {
  int frame = -1;
  std::vector<Entry> current;
  std::vector<Entry> previous;
  std::vector<std::string> requested;  // reader clicks for the coming frame
  std::vector<std::string> due;        // reader clicks of the frame being drawn
};

Frames& frames() {
  static Frames f;
  return f;
}

const Entry* find(const std::vector<Entry>& entries, std::string_view id) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
  return it == entries.end() ? nullptr : &*it;
}

}  // namespace

bool describe_clickable(bool clicked, std::string_view label, ClickableKind kind) {
  Frames& f = frames();
  if (f.frame != ImGui::GetFrameCount()) {
    f.previous = std::move(f.current);
    f.current.clear();
    f.due = std::exchange(f.requested, {});
    f.frame = ImGui::GetFrameCount();
  }
  const bool button = std::holds_alternative<PlainButton>(kind);
  Entry e{std::to_string(ImGui::GetItemID()),
          std::string(label),
          !button && std::get<bool>(kind),
          ImGui::IsItemFocused(),
          Event::none,
          button};
  const Entry* before = find(f.previous, e.id);
  if (!clicked && std::find(f.due.begin(), f.due.end(), e.id) != f.due.end()) {
    clicked = true;
    e.event = Event::click;
  } else if (clicked) {
    e.event = plattform::zugang::click_event();
  } else if (e.focused && !(before && before->focused)) {
    e.event = Event::focus_gained;
  } else if (before && before->selected != e.selected) {
    e.event = Event::value_changed;
  }
  // The ring marks keyboard focus; after a pointer click the toolkit keeps the focus but hides its marks.
  if (e.focused && !GImGui->NavDisableHighlight) {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    // Outside the control: 1 point larger on every side, the 2-point stroke grows outwards from there.
    ImGui::GetWindowDrawList()->AddRect(
        ImVec2(lo.x - 2, lo.y - 2), ImVec2(hi.x + 2, hi.y + 2), look::col32(look::teal), 6, 0, 2);
  }
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  f.current.push_back(std::move(e));
  return clicked;
}

std::vector<Entry> accessible_entries() {
  const Frames& f = frames();
  return f.frame == ImGui::GetFrameCount() ? f.current : std::vector<Entry>{};
}

void request_accessible_clicks(std::vector<std::string> ids) {
  Frames& f = frames();
  f.requested.insert(
      f.requested.end(), std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end()));
}

}  // namespace ortval::stuecke
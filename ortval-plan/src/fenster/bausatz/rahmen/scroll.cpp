/*
 * Lays out content whose size is known only after drawing: each area or group uses the size stored
 * in the previous frame, draws, and stores the new one through `keep_measure`. Storage belongs to
 * the current window, so a size has to be read and written in the same window. The text helpers
 * below share one guard that sets font and scale for measuring and drawing alike, so measured
 * widths match what appears.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"

namespace ortval::rahmen {

std::uint32_t scroll_id(std::string_view text, std::uint64_t variant) {
  // The number holds digits only, so the last "#" always parts text and number: "a" with 1 becomes
  // "a#1".
  const std::string key = std::string(text) + "#" + std::to_string(variant);
  return ImHashStr(key.c_str(), key.size(), 0x5c4011u);
}

void keep_measure(std::uint32_t id, float size) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // An id not seen before reads as -1, so its first size also asks for a new frame. The tolerance
  // of half a point keeps rounding from causing endless repaints.
  if (std::abs(storage->GetFloat(id, -1) - size) > 0.5f)
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  storage->SetFloat(id, size);
}

float scroll_area(const ScrollArea& area, const std::function<void()>& body) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID memory = area.id ^ 0x9e3779b9u;
  const float wanted = storage->GetFloat(memory, area.max_height);
  // Content of 180 under a maximum of 300 gives 180, content of 500 gives 300 and scrolls. Without
  // a measure the maximum is used. The height stays at 1 or more because the toolkit reads 0 or
  // less as the space left over.
  const float height = std::max({1.0f, area.min_height, std::min(wanted, area.max_height)});
  ImGui::PushID(static_cast<int>(area.id));
  ImGui::BeginChild(area.id, ImVec2(area.width, height), false, ImGuiWindowFlags_None);
  if (area.min_width > 0) ImGui::Dummy(ImVec2(area.min_width, 0));
  if (body) body();
  // Has to be read inside the child, before `EndChild`. The cursor position includes the scroll
  // offset, so the result is the same wherever the user has scrolled.
  const float content = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
  ImGui::EndChild();
  ImGui::PopID();
  // After `EndChild` the parent window is current again, the one `wanted` was read from.
  keep_measure(memory, content);
  return height;
}

void right_aligned_group(std::string_view key, const std::function<void()>& body, bool new_line) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID memory = ImGui::GetID(key.data(), key.data() + key.size());
  // Zero in the first frame, which starts the group at the right edge; the repaint asked for below
  // then puts it in place.
  const float width = storage->GetFloat(memory, 0);
  if (!new_line) ImGui::SameLine();
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
  ImGui::BeginGroup();
  if (body) body();
  ImGui::EndGroup();
  keep_measure(memory, ImGui::GetItemRectSize().x);
}

void beside_if_it_fits(std::string_view next_label) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // `true` leaves out what follows "##" in a label, as it is not drawn on the button either.
  const float width = ImGui::CalcTextSize(next_label.data(), next_label.data() + next_label.size(), true).x +
                      2 * style.FramePadding.x;
  ImGui::SameLine();
  if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
}

namespace {
// Sets face and size for its lifetime. The destructor sets the scale to 1, not to an earlier
// value, so two of these must not be nested in one window. Without a semibold font the current one
// stays and nothing is popped.
struct Face {
  ImFont* font{};
  explicit Face(float size, bool semibold) {
    font = semibold ? plattform::gui::fonts().semi : nullptr;
    if (font) ImGui::PushFont(font);
    ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  }
  ~Face() {
    ImGui::SetWindowFontScale(1);
    if (font) ImGui::PopFont();
  }
};
}  // namespace

void text(std::string_view s, float size, Ink c, bool semibold, float wrap_width) {
  Face face(size, semibold);
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.r, c.g, c.b, 255));
  // The wrap position counts from the window's left, so the cursor is added; 0 means the window's
  // right edge.
  ImGui::PushTextWrapPos(wrap_width > 0 ? ImGui::GetCursorPosX() + wrap_width : 0);
  ImGui::TextUnformatted(s.data(), s.data() + s.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

float text_width(std::string_view s, float size, bool semibold) {
  Face face(size, semibold);
  return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x;
}

std::string cut_to_width(std::string_view s, float width,
                         const std::function<float(std::string_view)>& measure) {
  const std::string_view line = s.substr(0, std::min(s.find('\n'), s.size()));
  bool cut = line.size() != s.size();
  std::string shown(line);
  if (measure(shown) > width) {
    cut = true;
    const float ellipsis = measure("…");
    // With 10 points per letter and for the ellipsis, "Fenster" in 50 loses letters until 40 + 10
    // fits: "Fens…". If not even one letter fits, the ellipsis alone remains.
    while (!shown.empty() && measure(shown) + ellipsis > width) {
      unsigned char last = 0;
      // Continuation bytes start with the bits 10, so bytes go until one that does not: both bytes
      // of "ß" leave together.
      do {  // one whole UTF-8 sequence
        last = static_cast<unsigned char>(shown.back());
        shown.pop_back();
      } while (!shown.empty() && (last & 0xC0) == 0x80);
    }
  }
  if (cut) shown += "…";
  return shown;
}

void one_line_text(std::string_view s, float size, Ink c, float width, bool semibold) {
  {
    // Lives only in this block: the measuring below needs this face, while the tooltip after it
    // must appear in the ordinary one.
    Face face(size, semibold);
    const std::string shown = cut_to_width(
        s, width, [](std::string_view t) { return ImGui::CalcTextSize(t.data(), t.data() + t.size()).x; });
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.r, c.g, c.b, 255));
    ImGui::TextUnformatted(shown.c_str());
    ImGui::PopStyleColor();
  }
  if (ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35);
    ImGui::TextUnformatted(s.data(), s.data() + s.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
}

}  // namespace ortval::rahmen

/*
 * Draws the order bar as one line that takes one of four forms: a running order, a dictation under
 * way, the entry field, or the open result. The caller fills `StairOrderBar` before the call and
 * reads its two request flags afterwards; starting or cancelling an order is left to it. The order
 * text itself lives in the project view's assistant fields, not in the bar. Only dictation and the
 * switch of the drawing tool are triggered from here directly.
 */
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::treppen {
namespace {

const ImU32 kTeal = look::col32(look::teal), kGrey = look::col32(look::muted);

// Frame padding that gives a one-line field of the current font `height` points in all.
ImVec2 padding_for_height(float height) {
  // With a 15 point font and a height of 35 this gives 10 above and 10 below. The font is read at
  // the call, so a smaller font must be pushed first. A font taller than the height gets no
  // padding, and the field grows past the height.
  return ImVec2(ImGui::GetStyle().FramePadding.x, std::max((height - ImGui::GetFontSize()) / 2, 0.0f));
}

// Push and pop hang on the same null test, so ImGui's font stack stays balanced when the small
// font is not loaded.
void grey_text(const std::string& s) {
  ImFont* small = plattform::gui::fonts().small;
  if (small) ImGui::PushFont(small);
  ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
  ImGui::TextUnformatted(s.c_str());
  ImGui::PopStyleColor();
  if (small) ImGui::PopFont();
}

}  // namespace

// Whole seconds, cut and not rounded: 75.9 s reads "75 s". A start later than `now` reads "0 s".
std::string stair_order_running_text(std::chrono::steady_clock::duration elapsed) {
  const auto seconds =
      std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 0);
  return std::to_string(seconds) + " s   ·   Variante wird vorbereitet. Du kannst im Plan weiterzeichnen.";
}

// 500 available gives 231. Below 399 the result stays at 130, so the row may then run wider than
// the space it has.
float stair_order_field_width(float available) {
  return std::max(available - 269.0f, 130.0f);
}

// Counts each UTF-8 lead byte and skips the continuation bytes, so "ß" is one character in two
// bytes. At the 801st lead byte the text is cut right before it, which keeps the first 800 whole;
// a text of exactly 800 is left alone.
void limit_stair_order(std::string& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (++count > stair_order_limit) {
      text.resize(i);
      return;
    }
  }
}

void show_stair_order_bar(app::EditorState& s, const app::WindowCalls& calls, StairOrderBar& bar,
                          std::chrono::steady_clock::time_point now) {
  // Cleared before anything is drawn, so a request lives for one frame and must be read before the
  // next call.
  bar.variant_requested = bar.cancel_requested = false;
  ImGui::PushID("treppen_ki");
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetFrameHeight();
  // Painting into the draw list does not move the cursor; the `Dummy` after it reserves the icon's
  // space.
  symbole::paint_icon(ImGui::GetWindowDrawList(), at.x + 12, at.y + 15, "ai", kTeal);
  ImGui::Dummy({24, 30});
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  // The scale applies to the whole window, so it is set back to 1 after the title. It is worked
  // out after the push because `GetFont` returns the current font: one of size 16 gets 0.875.
  ImGui::SetWindowFontScale(14.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::text_navy));
  ImGui::TextUnformatted("Treppen-KI");
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  ImGui::SameLine();
  if (bar.running) {
    // A turning arc as the busy indicator.
    const ImVec2 c = ImGui::GetCursorScreenPos();
    // 6 radians per second is a little under one turn a second, and the arc spans 4.2 of the 6.28
    // radians. The angle comes from ImGui's clock, so no state is needed between frames.
    const float turn = float(ImGui::GetTime()) * 6.0f;
    ImGui::GetWindowDrawList()->PathArcTo({c.x + 8, c.y + line / 2}, 6, turn, turn + 4.2f, 16);
    ImGui::GetWindowDrawList()->PathStroke(kTeal, 0, 2);
    ImGui::Dummy({18, line});
    ImGui::SameLine();
    grey_text(stair_order_running_text(now - bar.started));
    ImGui::SameLine();
    if (look::button("Abbrechen")) bar.cancel_requested = true;
    ImGui::SameLine();
    // Acts at once and leaves the order running, unlike "Abbrechen", which only raises a flag for
    // the caller.
    if (look::button("Weiterzeichnen")) studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  } else if (!bar.result_open && s.session.dictation) {
    // The entry field is not drawn in this form, so the order text cannot be typed into meanwhile.
    // An open result goes before it and stays visible during a dictation.
    grey_text("Diktat läuft …");
  } else if (!bar.result_open) {
    // A refused dictation (another order runs) keeps the order text.
    if (look::button("Diktat") && app::start_dictation(s, calls, false)) {
      s.project_view.assistant_fields.to_stair = true;
      s.project_view.assistant_fields.stair_order.clear();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(stair_order_field_width(ImGui::GetContentRegionAvail().x));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for_height(35));
    // Typing or a paste into a full field drops what it adds, never the end of the text already there.
    const bool enter = plattform::gui::text_field("##auftrag",
                                                  s.project_view.assistant_fields.stair_order,
                                                  "Steigungen und freie Höhe nennen …",
                                                  ImGuiInputTextFlags_EnterReturnsTrue,
                                                  0,
                                                  stair_order_limit);
    ImGui::PopStyleVar();
    // Enter and the button further on raise the same flag, so both ask for a variant in the same
    // way.
    if (enter) bar.variant_requested = true;
    ImGui::SameLine();
    if (look::button("Beispiel")) s.project_view.assistant_fields.stair_order = default_stair_order;
    ImGui::SameLine();
    if (look::semi_choice_button(171, "Variante ausarbeiten", true).clicked) bar.variant_requested = true;
  } else {
    const auto& fonts = plattform::gui::fonts();
    const float width = std::max(ImGui::GetContentRegionAvail().x - 230, 80.0f);
    if (fonts.small) ImGui::PushFont(fonts.small);
    // One line: a longer task is cut with an ellipsis and shown whole under the pointer.
    const float inner = std::max(width - 2 * ImGui::GetStyle().FramePadding.x, 1.0f);
    // Measured while the small font is pushed, the one the field is drawn with; another font would
    // put the cut in the wrong place. The end pointer is passed because a `string_view` need not
    // end in a zero byte.
    const std::string cut = rahmen::cut_to_width(bar.result, inner, [](std::string_view t) {
      return ImGui::CalcTextSize(t.data(), t.data() + t.size()).x;
    });
    // ImGui wants a writable buffer even for a read-only field. It starts zeroed and takes at most
    // 4095 bytes, so a terminating zero always remains.
    std::array<char, 4096> shown{};
    std::memcpy(shown.data(), cut.data(), std::min(cut.size(), shown.size() - 1));
    ImGui::SetNextItemWidth(width);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding_for_height(32));
    ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
    look::input_text("##ergebnis", shown.data(), shown.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (fonts.small) ImGui::PopFont();
    // Must follow the field directly, since the hover test asks about the last item drawn. The
    // "%s" keeps a percent sign in the task from being read as a format.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", bar.result.c_str());
    ImGui::SameLine();
    if (look::collapsing_header("Korrektur")) {
      if (fonts.semi) ImGui::PushFont(fonts.semi);
      ImGui::PushStyleColor(ImGuiCol_Text, kTeal);
      ImGui::TextUnformatted("Maße rechts direkt korrigieren");
      ImGui::PopStyleColor();
      if (fonts.semi) ImGui::PopFont();
    }
  }
  ImGui::PopID();
}

}  // namespace ortval::treppen

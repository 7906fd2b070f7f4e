/*
 * Draws the section workspace's order panel in one of three states, checked in this order: an
 * order in progress, a running dictation, or the entry row. The first two return early, so scope,
 * text field and start button exist only while neither applies. In the entry row the scope is
 * settled first, because the count of open junctions and the choice of the last control depend on
 * it. The order text lives in the project view's assistant fields and is copied into a buffer for
 * each frame.
 */
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/auftraege_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/auftraege.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::detail {
namespace {

const ImVec4 petrol = look::vec4(look::teal);
const ImVec4 grey_blue = look::vec4(look::muted);

querschnitt::OrderScope scope_of(const schnitt_ui::SectionViewState& view) {
  return view.orders_for_selection ? querschnitt::OrderScope::selection : querschnitt::OrderScope::section;
}

// Either an open proposal or an assistant order blocks the start of new detail orders.
bool busy(const app::ProjectView& state) {
  return state.open_proposal || state.assistant_order;
}

}  // namespace

// Fills either the start label or the fallback text, never both. Open junctions come first: with
// two open and three proposals pending the label is "2 × ausarbeiten", and the review button
// appears only once nothing is open.
DetailOrderPanelText detail_order_panel_text(const app::EditorState& state,
                                             const schnitt_ui::SectionViewState& view,
                                             const std::vector<std::uint32_t>& components) {
  DetailOrderPanelText out;
  out.open = querschnitt::open_detail_bases(state, scope_of(view), components).size();
  const app::DetailOrderState& d = state.project_view.detail_orders;
  if (out.open > 0) {
    out.start = std::to_string(out.open) + " × ausarbeiten";
  } else if (!d.pending.empty() || d.under_review) {
    out.fallback = "Vorschläge prüfen";
    out.review_button = true;
  } else {
    out.fallback = d.queue.empty() ? "Kein freier Anschluss" : "Auftrag vorgemerkt";
  }
  return out;
}

// The running order takes precedence over the queued job in progress. Seconds are cut, not
// rounded, so 12.9 s reads "12 s", and a start later than `now` gives 0. The text is empty when
// nothing is in progress or the job's id is not in the job map.
std::string running_order_line(const app::ProjectView& state, const detail::DetailOrderRun& run,
                               std::chrono::steady_clock::time_point now) {
  if (run.running) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - run.running->started).count();
    return querschnitt::detail_order_label(run.running->order.source.basis) + "   ·   " +
           std::to_string(std::max<std::int64_t>(seconds, 0)) + " s";
  }
  const app::DetailOrderState& d = state.detail_orders;
  if (!d.in_progress) return {};
  const auto job = d.jobs.find(*d.in_progress);
  if (job == d.jobs.end()) return {};
  return querschnitt::detail_order_label(job->second.basis) + "   ·   ";
}

std::string order_counts_line(const app::ProjectView& state) {
  const app::DetailOrderState& d = state.detail_orders;
  // The proposal under review may also be among the pending ones and must count once: two pending
  // including it make 2, two pending without it make 3.
  const std::size_t review =
      d.pending.size() + (d.under_review && !d.pending.contains(*d.under_review) ? 1 : 0);
  return std::to_string(d.queue.size()) + " warten   /   " + std::to_string(review) + " zur Prüfung";
}

void show_detail_order_buttons(app::EditorState& state, const app::WindowCalls& calls) {
  if (look::button("Weiterzeichnen", {151, 0}))
    studio::switch_editor_tool(state, calls, app::EditorTool::Select);
  ImGui::SameLine();
  if (look::button("Aufträge zeigen")) state.view.views.detail_orders_view = true;
}

void show_elaborate_button(app::EditorState& state, const schnitt_ui::SectionViewState& view,
                           const std::vector<std::uint32_t>& components, const std::string& label,
                           bool enter) {
  ImGui::BeginDisabled(busy(state.project_view));
  const bool clicked = look::button(label.c_str(), {188, 0});
  ImGui::EndDisabled();
  // A disabled item normally reports no hover; the flag keeps the explanation readable while the
  // button is blocked.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip(
        "Geprüft wird jeder Anschluss einzeln. Bei leerem Feld schlägt die KI eine Variante vor.");
  // Enter comes from the text field, which the disabled block does not cover, so the busy state
  // has to be checked again here.
  if ((clicked || enter) && !busy(state.project_view))
    querschnitt::start_detail_orders(state, scope_of(view), components);
}

void show_detail_order_panel(app::EditorState& state, const app::WindowCalls& calls,
                             schnitt_ui::SectionViewState& view, const std::vector<std::uint32_t>& components,
                             const detail::DetailOrderRun& run) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetTextLineHeight();
  // An 8 by 8 square centred on the height of the text line; the dummy item after it reserves its
  // place.
  ImGui::GetWindowDrawList()->AddRectFilled({at.x, at.y + line / 2 - 4},
                                            {at.x + 8, at.y + line / 2 + 4},
                                            ImGui::ColorConvertFloat4ToU32(petrol),
                                            2);
  ImGui::Dummy({10, line});
  ImGui::SameLine();
  ImGui::TextUnformatted("Detail-KI");
  if (run.running || state.project_view.detail_orders.in_progress) {
    // One time serves both the text and the repaint, so they agree: an order started 12.3 s ago
    // shows 12 s and asks for the next frame in 0.7 s, just when the number changes.
    const auto now = std::chrono::steady_clock::now();
    rahmen::text(running_order_line(state.project_view, run, now), 13, rahmen::kTeal);
    // The seconds count on while nothing else asks for a frame.
    if (run.running)
      plattform::fenster::request_repaint_after(std::chrono::seconds(1) -
                                                (now - run.running->started) % std::chrono::seconds(1));
    ImGui::TextColored(grey_blue, "%s", order_counts_line(state.project_view).c_str());
    show_detail_order_buttons(state, calls);
    return;
  }
  if (state.session.dictation) {
    ImGui::TextColored(grey_blue, "Lokales Diktat läuft. Prüfe den Text vor dem Start.");
    return;
  }
  ImGui::TextUnformatted("Auftragsbereich");
  ImGui::SameLine();
  // The choice widget works on a number, 0 for the section and 1 for the selection. It is written
  // back before the panel text is computed, so a change of scope shows its new count in the same
  // frame.
  std::uint8_t scope = view.orders_for_selection ? 1 : 0;
  rahmen::detail_scope_choice(scope);
  view.orders_for_selection = scope == 1;
  ImGui::SameLine();
  // A refused dictation (another order runs) keeps the order text.
  if (look::button("Diktat", {57, 32}) && app::start_dictation(state, calls, false)) {
    state.project_view.assistant_fields.to_section_detail = true;
    app::set_section_order_text(state.project_view.assistant_fields, {});
  }
  // Computed once, so the count shown here and the control at the row's end rest on the same
  // result.
  const DetailOrderPanelText text = detail_order_panel_text(state, view, components);
  ImGui::SameLine();
  ImGui::TextColored(grey_blue, "%zu", text.open);
  ImGui::SameLine();
  std::string& order = state.project_view.assistant_fields.section_detail_order;
  std::array<char, 8192> buffer{};
  // The buffer starts zeroed and its last byte is never copied to, which keeps the text
  // terminated.
  std::memcpy(buffer.data(), order.data(), std::min(order.size(), buffer.size() - 1));
  // The 283 leaves room for the example button (72), the last control (188) and the gaps between
  // them. With 400 available the field would get 117 and is held at 156.
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 283, 156.0f));
  // 36 px high: the padding takes what the line leaves.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (36 - ImGui::GetFontSize()) / 2)));
  // With this flag the return value is true only for Enter, not for each change of the text.
  const bool enter = look::input_text_with_hint("##detailauftrag",
                                                "Auftrag eingeben oder Variante ausarbeiten lassen …",
                                                buffer.data(),
                                                buffer.size(),
                                                ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  // Typing is therefore found by comparing the buffer with the stored text, which is assigned only
  // when they differ.
  if (std::strcmp(buffer.data(), order.c_str()) != 0) order = buffer.data();
  ImGui::SameLine();
  if (look::button("Beispiel", {72, 32}))
    app::set_section_order_text(state.project_view.assistant_fields, detail_order_example);
  ImGui::SameLine();
  // Enter has an effect only in this branch; when no junction is open it starts nothing.
  if (text.start) {
    show_elaborate_button(state, view, components, *text.start, enter);
  } else if (text.review_button) {
    if (look::button("Vorschläge prüfen", {188, 0})) state.view.views.detail_orders_view = true;
  } else {
    ImGui::TextColored(grey_blue, "%s", text.fallback.c_str());
  }
}

}  // namespace ortval::detail

/*
 * Draws the detail workspace as four fixed panels around one wall or window, and moves detail
 * orders and dictation along between frames. `take_detail_results` and `take_detail_dictation` run
 * before anything is drawn; `show_detail_workspace` then reads the focused element and hands it to
 * the panels' contents. These share the `DetailWork`: wishes that reach beyond the workspace are
 * left there as requests, which `finish_detail_requests` carries out and clears. Closing only
 * resets `detail_focus.open`, so the frame under way is still drawn to its end.
 */
#include "ortval-plan/src/fenster/studio/fenster/detailbereich.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/layout_pieces.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/kopfwerkzeuge.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/section_picker.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

constexpr ImU32 kOutline = look::col32(look::border_grey), kWhite = look::col32(look::white),
                kCanvas = look::col32(look::detail_canvas), kInk = look::col32(look::text_navy);

// Points from the panel's edges to its content. The calls fill it by position, so the order left,
// right, top, bottom must stay.
struct Margin {
  float left{}, right{}, top{}, bottom{};
};

// One fixed panel: no resizing, no rounding, a 1-point outline unless `outline` is cleared. The inner
// margin is taken by the content region, so the content starts and ends where the table puts it.
bool begin_panel(const char* id, ImVec2 at, ImVec2 size, ImU32 fill, Margin m, bool outline = true) {
  ImGui::SetNextWindowPos(at);
  // ImGui reads a size of 0 as "fit to the content", so a panel squeezed to nothing keeps 1 point.
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x), std::max(1.0f, size.y)));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  ImGui::PushStyleColor(ImGuiCol_Border, kOutline);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, outline ? 1.0f : 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  constexpr ImGuiWindowFlags fixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus;
  const bool shown = ImGui::Begin(id, nullptr, fixed);
  // Popped before the early return, so both ways out leave the style stack balanced and the
  // content draws with the usual styles. The counts must match the three variables and two colours
  // pushed above.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  if (!shown) return false;
  // At least 1 again: a child size of 0 or less would mean the remaining space. A panel 302 wide
  // with margins of 15 on both sides gives a content 272 wide.
  const ImVec2 inner(std::max(1.0f, size.x - m.left - m.right), std::max(1.0f, size.y - m.top - m.bottom));
  ImGui::SetCursorPos(ImVec2(m.left, m.top));
  // Without its own background, so the panel's fill shows through. The same id serves all the
  // panels because ImGui ids are scoped by the parent window.
  ImGui::BeginChild("##inhalt", inner, false, ImGuiWindowFlags_NoBackground);
  return true;
}

// Takes what `begin_panel` returned: the child exists only when that was true, while ImGui wants
// `End` after every `Begin`, also for a hidden window.
void end_panel(bool shown) {
  if (shown) ImGui::EndChild();
  ImGui::End();
}

void semi_line(const std::string& text, ImU32 colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  // Unformatted, so a percent sign in a label is printed as it is.
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
}

// The running order as the bar names it.
rahmen::RunningDetailOrder bar_running_order(const detail::RunningDetailOrder& job) {
  const detail::Basis& basis = job.order.source.basis;
  return {{basis.id, basis.wall}, job.started, job.order.request};
}

}  // namespace

// The step makes the drawing narrower just past the limit: 1250 leaves it 948 points, 1251 leaves
// it 908.
float detail_side_width(float usable_width) {
  return usable_width > 1250 ? 343.0f : 302.0f;
}

void take_detail_results(app::EditorState& s, detail_ui::DetailWork& work, detail::DetailOrderRun& run) {
  // An editor whose element left the active storey's list closes before any answer is filed.
  if (s.project_view.detail_focus.open &&
      (!s.project_view.detail_focus.id ||
       !gebaeude::wall_figures(s.document.items, *s.project_view.detail_focus.id)))
    s.project_view.detail_focus.open = false;
  // Polled before the queue runs, so an order that ends now need not hold back the next one for
  // another frame.
  detail::poll_detail_order(work, run, s);
  detail::run_detail_order_queue(work, run, s);
}

void take_detail_dictation(app::EditorState& s, DetailWorkspace& w) {
  // Only a bar that asked takes the result: the slot is shared with the other dictating windows.
  if (!w.listening) return;
  // Empty while the dictation still runs; `listening` then stays set and the next frame asks
  // again.
  std::optional<app::DictationMessage> message = app::take_asked_dictation(s.session);
  if (!message) return;
  w.listening = false;
  // The outer optional says that an answer came, the inner result whether it is text. Text
  // replaces what stood in the order field; a failure leaves the field as it was.
  if (*message)
    w.strip.order_text = std::move(**message);
  else
    app::show_status_notice(s, message->error().text, 1);
}

void detail_top_bar_content(app::EditorState& s, Shell& shell, detail_ui::DetailWork& work,
                            const detail::Basis& target) {
  ImGui::Dummy(ImVec2(0, 4));
  semi_line(detail_ui::component_label(target.id, target.wall) + "   ·   " +
                std::string(detail_ui::junction_name(work.junction)),
            kInk);
  // The kind tiles, each with the kind's drawing of this element in its card.
  const detail::Spec spec = detail::lookup_detail_record(s.document.model, target);
  // The second argument is true for a window, whose id differs from its wall's. `spec` is the
  // model's record, so the tiles do not show a draft that was not adopted.
  detail::show_section_picker(
      s, target.id != target.wall, [&](std::uint8_t kind, float x0, float y0, float x1, float y1) {
        detail_ui::DetailPicture drawing;
        // Kinds 0 to 2 go to the wall drawing, 3 and above to the base drawing.
        if (kind <= 2)
          detail_ui::draw_wall_detail(drawing, kind, spec, target);
        else
          detail_ui::draw_base_detail(drawing, kind, spec, target);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // The painter gets the card's corner and width but no height; the clip keeps a taller
        // picture inside the card.
        dl->PushClipRect(ImVec2(x0, y0), ImVec2(x1, y1), true);
        detail::paint_detail_picture(drawing, dl, {x0, y0, x1 - x0}, true);
        dl->PopClipRect();
      });
  // The tool group holds the row's right end; the zoom bar, which edits the drawing pane's view, stands
  // just left of it.
  constexpr float zoom_bar_w = 200;
  ImGui::SameLine();
  // Where the tiles end, read before the tool group moves the cursor.
  const float after_chips = ImGui::GetCursorPosX(), y = ImGui::GetCursorPosY();
  const float group_left = studio::show_detail_header_tools(
      s, shell.calls, [&] { show_detail_orders_header_button(s, shell.project->held); }, zoom_bar_w);
  ImGui::SameLine();
  // The zoom bar starts 200 points left of the tools but never over the tiles: with the tools at
  // 900 it starts at 700, or at 760 if the tiles reach that far.
  ImGui::SetCursorPos(ImVec2(std::max(after_chips, group_left - zoom_bar_w), y));
  // The bar edits a copy that is written back below. The drawing panel comes later in the same
  // frame, so it already shows the new view.
  zeilen::DetailZoom zoom{work.pane.view.zoom, {work.pane.view.pan_x, work.pane.view.pan_y}};
  zeilen::show_detail_zoom_bar(zoom, [&work] { work.series_request = true; });
  work.pane.view.zoom = float(zoom.factor);
  work.pane.view.pan_x = zoom.pan[0];
  work.pane.view.pan_y = zoom.pan[1];
}

void detail_side_panel_content(app::EditorState& s, detail_ui::DetailWork& work, const detail::Basis& target,
                               const detail::Spec& reference) {
  bool close = false;
  zeilen::show_panel_header("Konstruktionsdetail", close);
  if (close) s.project_view.detail_focus.open = false;
  detail::show_detail_side_column(work, s, target, reference, false);
}

void detail_assistant_bar_content(app::EditorState& s, const app::WindowCalls& calls,
                                  detail_ui::DetailWork& work, detail::DetailOrderRun& run,
                                  DetailWorkspace& w, const detail::Basis& target) {
  rahmen::DetailStripState& strip = w.strip;
  // The strip's fields are refreshed from the orders before each drawing. What the user does comes
  // back through `asked`, the order text and `show_unchanged`.
  strip.running.reset();
  if (run.running) strip.running = bar_running_order(*run.running);
  strip.dictation_running = w.listening;
  // Any order that came back counts, a hand edit or a failed order too; a prepared one does not.
  strip.result_for_junction = detail::detail_has_proposal(work, target.id);
  strip.show_unchanged = work.read_only;
  strip.part = work.junction;
  // Centres a row of 34 in the bar of 68: it should start at 17, and ImGui adds the item spacing
  // after the dummy. With a spacing of 4 the dummy is 13 high.
  ImGui::Dummy(ImVec2(0, (detail_assistant_bar_height - 34) / 2 - ImGui::GetStyle().ItemSpacing.y));
  rahmen::DetailStripRequests asked;
  rahmen::show_detail_assistant_strip(strip, {target.id, target.wall}, asked);
  // Copied back only with a result at hand, so without one the strip cannot change `read_only`.
  if (strip.result_for_junction) work.read_only = strip.show_unchanged;
  if (asked.cancel_order) detail::cancel_detail_order(work, run, s);
  // One dictation slot serves the whole session, so nothing starts while it is taken. `listening`
  // follows the slot itself: without a dictation in it the bar would wait for a text that never
  // comes.
  if (asked.start_dictation && !s.session.dictation && app::start_dictation(s, calls, false))
    w.listening = s.session.dictation != nullptr;
  // The text is cleared only when `queue_detail_order` returns nothing; otherwise it stays in the
  // field.
  if (asked.submit && !detail::queue_detail_order(work, run, s, target.id, *asked.submit))
    strip.order_text.clear();
  if (asked.leave_view) {
    // The order keeps running; the plan shows again.
    s.project_view.detail_focus.open = false;
    s.view.three_d_mode = false;
  }
}

std::optional<float> detail_reference_height(const app::Document& s, const detail::Basis& target,
                                             const detail::Spec& shown, const detail::Spec& model_record) {
  if (!s.model.house || s.model.house->levels.empty()) return std::nullopt;
  const gebaeude::House& house = *s.model.house;
  const std::size_t storey = detail::detail_storey(s.model, target.id).value_or(house.active);
  // The elevation is in metres, the level in millimetres.
  float level = float(bezug::storey_elevation(house, storey) * 1000);
  const auto floor = [](const detail::Spec& d) { return d.slab + d.finish + d.impact + d.screed; };
  // Example: a model build-up of 300 and a shown one of 320 lift a level of 3000 to 3020. When the
  // model's own record is shown the difference is 0.
  if (house.active != 0) level += floor(shown) - floor(model_record);
  return level;
}

bool show_detail_workspace(app::EditorState& s, Shell& shell, detail_ui::DetailWork& work,
                           detail::DetailOrderRun& run, DetailWorkspace& w, float left, float top,
                           float bottom) {
  const std::optional<detail::Basis> target =
      s.project_view.detail_focus.id
          ? gebaeude::wall_figures(s.document.items, *s.project_view.detail_focus.id)
          : std::nullopt;
  // False lets the caller go on to the section or the plan in the same frame.
  if (!target) {
    s.project_view.detail_focus.open = false;
    return false;
  }
  // Pos1 sets the drawing back to its whole view, as in the section; the plan's fit waits for the plan.
  const ImGuiIO& io = ImGui::GetIO();
  // Home keeps its meaning in text fields and pop-ups, and the view does not jump during an edit
  // in the drawing. A held key counts once.
  if (!io.WantTextInput && !io.KeyCtrl && !io.KeyAlt && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup) &&
      !detail_ui::detail_edit_in_progress(work) &&
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Home), false))
    work.pane.view = {};
  // The junction is set before its selection is refreshed, and both before the panels, which read
  // them.
  detail::choose_detail_junction(work, s.project_view.detail_focus.junction);
  detail::refresh_junction_selection(work, s);
  const detail::Spec reference = detail::lookup_detail_record(s.document.model, *target);
  const float right = ImGui::GetIO().DisplaySize.x, usable = std::max(1.0f, right - left);
  // Example: a display 1600 wide with `left` at 260 gives 1340 usable, 343 for the side panel and
  // 997 for the drawing.
  const float side = detail_side_width(usable);
  const float middle_top = top + detail_top_bar_height;
  // Keeps the middle panels at least 1 point high when the area is lower than both bars together.
  const float middle_bottom = std::max(middle_top + 1, bottom - detail_assistant_bar_height);

  bool shown =
      begin_panel("##detail-kopf", {left, top}, {usable, detail_top_bar_height}, kWhite, {13, 13, 0, 0});
  if (shown) detail_top_bar_content(s, shell, work, *target);
  end_panel(shown);

  shown = begin_panel("##detail-assistent",
                      {left, middle_bottom},
                      {usable, detail_assistant_bar_height},
                      kWhite,
                      {16, 16, 0, 0});
  if (shown) detail_assistant_bar_content(s, shell.calls, work, run, w, *target);
  end_panel(shown);

  shown = begin_panel("##detail-seite",
                      {right - side, middle_top},
                      {side, middle_bottom - middle_top},
                      kWhite,
                      {15, 15, 13, 13});
  // No scroll area of its own, and no "ai" button here because the top bar's tool group already
  // draws it.
  if (shown)
    show_detail_orders_or_body(
        s,
        shell.project->held,
        shell.parts(),
        "",
        [&] { detail_side_panel_content(s, work, *target, reference); },
        false);
  end_panel(shown);

  shown = begin_panel("##detail-zeichnung",
                      {left, middle_top},
                      {usable - side, middle_bottom - middle_top},
                      kCanvas,
                      {0, 0, 0, 0},
                      false);
  // The level is asked for with the values actually drawn, which may be a draft's, and compared
  // with the model's record.
  if (shown)
    detail::show_detail_editor(work, s, *target, [&](const detail::Spec& drawn) {
      return detail_reference_height(s.document, *target, drawn, reference);
    });
  end_panel(shown);
  // After the editor, so an edit made in this frame leaves the queue before the next frame can
  // start its order.
  detail::take_hand_edited_out_of_queue(work, s.project_view, target->id);
  return true;
}

void finish_detail_requests(app::EditorState& s, const app::WindowCalls& calls, detail_ui::DetailWork& work) {
  // Another wall or window picked in the editor's element row: the plan and the editor follow it.
  if (auto pick = std::exchange(work.focus_request, std::nullopt); pick && s.project_view.detail_focus.open)
    auswahl::focus_plan_element(s, calls, *pick);
  if (work.status) {
    app::show_status_notice(s, *work.status, 0);
    work.status.reset();
  }
  // The zoom bar only set this flag; clearing it here asks for the file once per click.
  if (std::exchange(work.series_request, false)) save_detail_series_svg(s, choose_detail_series_file(s));
}

ebenen::stempel::DetailStripReadings detail_strip_readings(const app::Document& s,
                                                           const detail_ui::DetailWork& work,
                                                           const detail::DetailOrderRun& run) {
  ebenen::stempel::DetailStripReadings out;
  // Counts the `ready` orders only; other states are not waiting for review.
  for (const auto& [id, order] : work.orders)
    if (order.status == detail::OrderStatus::ready) ++out.waiting;
  if (!run.running) return out;
  const detail::Basis& basis = run.running->order.source.basis;
  ebenen::stempel::RunningDetailOrder& r = out.running.emplace();
  // A wall's own order carries the same id twice.
  r.window = basis.id != basis.wall;
  r.number = basis.id;
  r.started = run.running->started;
  if (s.model.house)
    r.storey_label = gebaeude::storey_label(s.model, gebaeude::storey_of(*s.model.house, basis.id));
  return out;
}

bool open_detail_review(app::EditorState& s, const app::WindowCalls& calls, detail_ui::DetailWork& work) {
  for (const auto& [id, order] : work.orders) {
    // `wall_figures` finds only elements in the document's current list, so a draft of an element
    // outside it is passed over.
    if (order.status != detail::OrderStatus::ready || !gebaeude::wall_figures(s.document.items, id)) continue;
    auswahl::focus_plan_element(s, calls, id);
    if (!s.project_view.detail_focus.open) return false;  // refused, with its notice
    work.tab = 1;
    return true;
  }
  return false;
}

grundlage::Result<void> save_detail_wall_type_order(app::EditorState& s, const app::WindowCalls& calls,
                                                    HeldWindows& w, typen::entwurf::TypeApplication applied) {
  // The save below needs the prepared drafts held there, even if no detail editor was opened yet.
  if (!w.detail) w.detail.emplace();
  // The wall is read before the save, which closes the type draft that names it.
  std::optional<std::uint32_t> wall;
  if (s.project_view.type_draft && *s.project_view.type_draft && (*s.project_view.type_draft)->order)
    wall = (*s.project_view.type_draft)->order->basis.wall;
  // Tested for a value first, so that a draft without an order never counts as running.
  const bool order_running = wall && w.detail->running == wall;
  // A refusal returns here, before any order is forgotten or the focus moves.
  if (auto ok = typen::fenster::commit_type_editor_change(
          s, w.detail->prepared_drafts, std::move(applied), order_running);
      !ok)
    return ok;
  if (wall) {
    detail::forget_detail_orders(*w.detail, s.project_view, *wall);
    auswahl::focus_plan_element(s, calls, *wall);
  }
  return {};
}

}  // namespace ortval::studio

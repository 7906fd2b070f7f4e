/*
 * Builds the column beside a detail drawing: title, element picker, tab row, a scrolling tab and
 * the action buttons, drawn anew each frame. show_detail_side_column derives the spec to show from
 * the work state and passes it to the tab chosen by work.tab; the action row then leads an order
 * from proposal through review to adoption or discard. The tabs act on the shared DetailWork: the
 * build-up tab stores hand edits, the review tab can restart an order or reopen the fields. The
 * junction functions at the end reset view state when another section is shown.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include "Grundlage/text/decimal.hpp"

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/element_rows.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/buildup_tab.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/drawing_pane.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/rows.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::detail {
namespace {

const ImU32 kInk = look::col32(look::text_navy), kSlate = look::col32(look::muted),
            kTeal = look::col32(look::teal), kRed = look::col32(look::warning_red);

enum class Font { normal, semi };

// Wrapped text; at `size` points, else at the face's own size (12 for the normal face, 13 for "Semi").
void line(std::string_view text, ImU32 colour, Font font = Font::normal, float size = 0) {
  // A face that is not loaded is null; the current font is then used, and the matching PopFont
  // below is skipped too.
  ImFont* f = font == Font::semi ? plattform::gui::fonts().semi : plattform::gui::fonts().small;
  if (f) ImGui::PushFont(f);
  // Needs the face pushed first, because the scale is relative to its own size: 15 points on a
  // 12-point face give 1.25. The scale is window state and is set back to 1 below.
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (size > 0) ImGui::SetWindowFontScale(1);
  if (f) ImGui::PopFont();
}

void lines(const std::vector<std::string>& texts, ImU32 colour, Font font, float size = 0) {
  for (const std::string& t : texts) line(t, colour, font, size);
}

void set_status(detail_ui::DetailWork& work, std::string text) {
  work.status = std::move(text);
  work.status_at = std::chrono::system_clock::now();
}

// A wall's basis carries the same number as id and as wall; a differing id marks an opening in
// that wall. The history tab applies the same test to its notes.
bool is_window(const detail::Basis& b) {
  return b.id != b.wall;
}

// Joins the numbers of the doors and windows among the members, as in "12, 15"; other kinds are
// skipped and a wall without openings gives an empty string.
std::string opening_numbers(const detail::Basis& target) {
  std::string out;
  for (const gebaeude::Item& m : target.members) {
    if (m.kind != gebaeude::Kind::door && m.kind != gebaeude::Kind::window) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(m.id);
  }
  return out;
}

void buildup_tab(detail_ui::DetailWork& work, const app::Document& editor, const detail::Basis& target,
                 const detail::Spec& shown, const detail::Spec& reference) {
  // The fields edit this copy, so `shown` stays intact for the comparison that detects an edit.
  detail::Spec working = shown;
  const bool editable = detail_ui::detail_editable(work, target);
  if (!editable)
    line("Schreibgeschützte Ansicht", kSlate);
  else if (work.running == target.id)
    line("Änderst du hier selbst ein Maß, hat dein Entwurf Vorrang vor der KI.", kSlate);
  show_buildup_tab(editable, editor.model, work.junction, editor.items, working, reference, target);
  // Comparing whole specs means a frame without a change stores nothing, so merely viewing the tab
  // creates no order.
  if (editable && working != shown) detail_ui::store_hand_edit(work, editor.model, target, working);
}

// Only a wall whose order changes nothing but its layers can hand them to the wall-type review.
void wall_type_button(detail_ui::DetailWork& work, app::EditorState& editor, const detail::Basis& target,
                      const detail_ui::DetailOrder& order) {
  if (is_window(target) || work.read_only || !detail_ui::order_changes_only_wall_layers(order)) return;
  const bool clicked = look::button("Als Wandtyp prüfen", {ImGui::GetContentRegionAvail().x, 0});
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Schichten mit anderen Wänden teilen. Vor der Übernahme die Auswahl und lokale Ausnahmen prüfen.");
  if (clicked)
    if (auto failed = open_wall_type_review(work, editor, target.id)) set_status(work, std::move(*failed));
}

// Offered when the order cannot be adopted as it stands: it failed, or the wall or opening moved on.
void restart_button(detail_ui::DetailWork& work, app::EditorState& editor, const detail::Basis& target,
                    const detail_ui::DetailOrder& order) {
  // An AI order that was corrected by hand counts as the user's own, just like one entered by
  // hand.
  const bool own = !order.ai || order.edited;
  if (!look::button(own ? "Eigene Änderungen neu prüfen" : "Auftrag neu starten",
                    {ImGui::GetContentRegionAvail().x, 0}))
    return;
  // On a refusal the tab stays as it is and the reason becomes the status notice.
  if (auto failed = renew_detail_order(work, editor, target.id)) {
    set_status(work, std::move(*failed));
    return;
  }
  // The user's own order stays in the review tab; a restarted AI order leads to the build-up tab,
  // which shows the running hint.
  work.tab = own ? 1 : 0;
  // The queued order starts in a later frame, which an idle window would not draw by itself.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
}

void review_tab(detail_ui::DetailWork& work, app::EditorState& editor, const detail::Basis& target) {
  const auto found = work.orders.find(target.id);
  if (found == work.orders.end()) {
    line("Noch keine Änderungen", kInk, Font::semi, 15);
    line(
        "Ändere ein Maß unter Aufbau oder erteile unten einen Detailauftrag. Die Zeichnung zeigt eine "
        "Vorlage, "
        "bis du einen Stand übernimmst.",
        kSlate);
    return;
  }
  // A copy, so the rest of the tab reads one consistent order even if a button below changes the
  // entry in work.orders.
  const detail_ui::DetailOrder order = found->second;
  const detail_ui::Provenance p = detail_ui::detail_provenance(order.ai, order.edited);
  key_value_row(p.key, p.value);
  wall_type_button(work, editor, target, order);
  if (!order.request.empty()) line(order.request, kSlate);
  ImGui::Dummy({0, 6});
  ImGui::Separator();
  ImGui::Dummy({0, 6});
  lines(detail_consequence_lines(order, editor.document.model), kTeal, Font::semi);
  // Shown only when the adopted-to-be values differ from what the AI proposed, listing the steps
  // from its suggestion to the present spec.
  if (order.suggested && *order.suggested != order.spec) {
    line("Manuell gegenüber der KI geändert", kSlate);
    lines(detail_ui::describe_spec_changes(*order.suggested, order.spec), kInk, Font::semi, 12);
  }
  const double before = detail_ui::wall_layer_sum(order.source.was),
               now = detail_ui::wall_layer_sum(order.spec);
  // The line appears when the order changes the layer sum, or when the sum does not match the wall
  // in the model. With a thickness of 365 and sums of 365 before and now it is left out; a new sum
  // of 385 brings it up.
  if (before != now || now != double(target.thickness))
    line("Die Wand wird um ihre Achse dicker oder dünner. Verbundene Öffnungen   " + opening_numbers(target),
         kSlate);
  const std::string wall_line = "Wand " + detail_ui::two_digits(target.wall) + "   ·   " +
                                detail_ui::component_label(target.id, target.wall) + "   ·   " +
                                grundlage::text::decimal_comma(target.area, 2) + " m² netto";
  line(wall_line, kSlate);
  // Resolved against the current document in every frame, so the refusal or the derived figures
  // below follow changes to the plan.
  const auto resolved = resolve_detail_order(work, editor.document, target.id);
  if (!resolved) {
    line(resolved.error().text, kRed, Font::semi);
    // A failed or outdated order offers the restart and ends the tab here. For other refusals the
    // error is shown and the reason and open question still follow.
    if (!order.error.empty() || !detail_ui::order_basis_current(order, target)) {
      restart_button(work, editor, target, order);
      return;
    }
  } else {
    line("Aus der Zeichnung berechnet", kTeal, Font::semi, 12);
    line(detail_ui::derived_detail_summary(order.spec, is_window(target)), kSlate);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s",
                        is_window(target) ? "(Einrückung + Überstand) × tan(Neigung)"
                                          : "Belag + Estrich + Trittschalldämmung + Platte");
    // The tolerance keeps tiny differences in the sum from listing rooms: 365.04 against 365 lists
    // none, 385 against 365 lists them. The areas compare the current items with the resolved
    // ones.
    if (std::abs(now - double(target.thickness)) > 0.05)
      lines(room_effect_lines(editor.document.items, resolved->items, editor.document.model, target.wall),
            kSlate,
            Font::normal);
  }
  if (!order.reason.empty()) {
    key_value_row("Begründung", order.ai ? "KI" : "Direkt");
    line(order.reason, kInk, Font::normal, 13);
  }
  const std::string question = detail_ui::open_question_for_planner(order.check, is_window(target));
  // The helper may return a text other than the order's own check. The label says "KI" only if the
  // AI's check came back unchanged, otherwise "Vorlage".
  key_value_row("Offen für die Fachplanung", order.ai && question == order.check ? "KI" : "Vorlage");
  line(question, kInk, Font::normal, 13);
  ImGui::Dummy({0, 6});
  if (look::button("Maße korrigieren", {ImGui::GetContentRegionAvail().x, 0})) {
    // Both assignments are needed: the build-up tab shows its fields as write-protected while
    // read_only is set.
    work.read_only = false;
    work.tab = 0;
  }
}

void history_tab(const projekt::Book& book, const detail::Basis& target) {
  bool any = false;
  // Walks from the last entry back to the first.
  for (auto it = book.history.rbegin(); it != book.history.rend(); ++it) {
    const detail::Note& n = *it;
    // Filtering by wall rather than by id gives a window's history the entries of its wall and of
    // the wall's other openings as well.
    if (n.wall != target.wall) continue;
    any = true;
    // Every note uses the same tree label "herkunft", so the note's address serves as ID to let
    // each one open and close separately.
    ImGui::PushID(&n);
    key_value_row(
        "Stand " + detail_ui::two_digits(n.index) + "   ·   " + detail_ui::component_label(n.id, n.wall),
        detail_ui::detail_provenance(n.ai, n.edited).history);
    if (!n.request.empty()) line(n.request, kSlate);
    lines(n.changes, kTeal, Font::semi, 12);
    if (n.suggested && *n.suggested != n.after) {
      line("Deine Korrektur am KI-Vorschlag", kInk, Font::semi, 12);
      lines(detail_ui::describe_spec_changes(*n.suggested, n.after), kSlate, Font::normal);
    }
    line(detail_ui::derived_detail_summary(n.after, n.id != n.wall), kSlate);
    if (!n.origin.empty() && look::tree_node("herkunft", "Herkunft der Maße")) {
      lines(n.origin, kSlate, Font::normal);
      ImGui::TreePop();
    }
    if (!n.reason.empty()) line(n.reason, kSlate);
    if (!n.check.empty())
      line("Offen   " + detail_ui::open_question_for_planner(n.check, n.id != n.wall), kSlate);
    ImGui::Dummy({0, 6});
    ImGui::Separator();
    ImGui::Dummy({0, 6});
    ImGui::PopID();
  }
  if (!any) line("Hier erscheinen übernommene Änderungen der Wand und ihrer Fenster.", kSlate);
}

}  // namespace

void show_detail_side_panel(detail_ui::DetailWork& work, app::EditorState& editor,
                            const detail::Basis& target, const detail::Spec& shown,
                            const detail::Spec& reference) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 7});
  // Tab 0 is the build-up, 1 the review, and any other value falls through to the history.
  if (work.tab == 0)
    buildup_tab(work, editor.document, target, shown, reference);
  else if (work.tab == 1)
    review_tab(work, editor, target);
  else
    history_tab(editor.document.model, target);
  ImGui::PopStyleVar();
}

// An order counts as a proposal once it is neither waiting nor running, which includes hand-edited
// ones. The separate check of work.running rules out the component being worked on whatever status
// its order carries.
bool detail_has_proposal(const detail_ui::DetailWork& work, std::uint32_t component) {
  const auto found = work.orders.find(component);
  if (found == work.orders.end() || work.running == component) return false;
  const detail::OrderStatus status = found->second.status;
  return status != detail::OrderStatus::waiting && status != detail::OrderStatus::running;
}

void detail_action_row(bool has_proposal, detail_ui::DetailWork& work, app::EditorState& s,
                       const detail::Basis& target) {
  const float width = ImGui::GetContentRegionAvail().x;
  if (!has_proposal) {
    // The series is written by the frame, through the same save path as the output workspace's.
    if (look::semi_choice_button(width, "Detailserie als SVG ausgeben", false).clicked)
      work.series_request = true;
    return;
  }
  if (look::semi_choice_button(101, "Verwerfen", false).clicked) {
    // As the order panel discards: a draft handed to the wall-type review goes with the order.
    forget_detail_orders(work, s.project_view, target.id);
    // Clearing the review flag makes the next proposal start again at "Änderung prüfen" rather
    // than directly at "Übernehmen".
    work.read_only = work.review = false;
    return;
  }
  ImGui::SameLine();
  // Adoption takes two clicks: the first sets work.review, and from the next frame on this branch
  // offers the adopting button in the same place.
  if (work.review) {
    // Adopting is possible only while the view is editable and the order resolves against the
    // present document; otherwise the button is drawn disabled.
    const bool ready = !work.read_only && resolve_detail_order(work, s.document, target.id).has_value();
    bool adopt = false;
    // The frame's padding (8 points a side) comes out of the button, so the row keeps the column's width.
    stuecke::framed_group([&] {
      ImGui::BeginDisabled(!ready);
      // Of the width, 110 points go to the discard button (101) and the gap beside it. A column of
      // 300 leaves 300 − 110 − 16 = 174.
      adopt = look::semi_choice_button(width - 110 - 16, "Übernehmen", true).clicked;
      ImGui::EndDisabled();
    });
    // The click is only recorded inside the group; the order is adopted after the disabled block
    // and the frame are closed.
    if (adopt) adopt_construction_state(work, s, target.id);
  } else if (look::semi_choice_button(width - 110, "Änderung prüfen", true).clicked) {
    work.review = true;
    work.read_only = false;
  }
}

void show_detail_side_column(detail_ui::DetailWork& work, app::EditorState& s, const detail::Basis& target,
                             const detail::Spec& reference, bool title) {
  const detail::Spec shown = detail_ui::shown_detail_spec(work, target, reference);
  if (title)
    line(detail_ui::component_label(target.id, target.wall) + "   ·   " +
             std::string(detail_ui::junction_name(work.junction)),
         kInk,
         Font::semi);
  bauteilzeilen::ElementPick pick;
  bauteilzeilen::detail_element_row(pick, s.document.items, target.id);
  // Taken once before the tab content, so the tab row and the action row agree within a frame even
  // if the panel creates or changes an order in between.
  const bool has_proposal = detail_has_proposal(work, target.id);
  bauteilzeilen::detail_tab_row(work.tab, has_proposal);
  // The scroll area is named by junction, component and tab, so each keeps its own scroll position.
  const std::string area = "##detailinhalt-" + std::to_string(work.junction) + "-" +
                           std::to_string(target.id) + "-" + std::to_string(work.tab);
  // Keeps 58 points below the scroll area for the action row. With 500 left the area gets 442;
  // with 80 left it would get 22 and is held at 40.
  const float rest = ImGui::GetContentRegionAvail().y - 58;
  ImGui::BeginChild(area.c_str(), {0, std::max(rest, 40.0f)});
  show_detail_side_panel(work, s, target, shown, reference);
  ImGui::EndChild();
  detail_action_row(has_proposal, work, s, target);
  // The pick is only noted as a request, so `target` stays the component for everything drawn in
  // this frame.
  if (bauteilzeilen::element_pick_moves_focus(pick, target.id)) work.focus_request = pick.id;
}

// Acts only on an order with the status edited, so that a queued run does not compete with the
// user's own values; without such an order nothing changes.
void take_hand_edited_out_of_queue(const detail_ui::DetailWork& work, app::ProjectView& s,
                                   std::uint32_t component) {
  if (const auto order = work.orders.find(component);
      order != work.orders.end() && order->second.status == detail::OrderStatus::edited) {
    std::erase(s.detail_orders.queue, component);
    // A pause does not outlive its queue, otherwise a component queued later would be held back by
    // it.
    if (s.detail_orders.queue.empty()) s.detail_orders.paused = false;
    // A pick left behind would let a paused queue start the component should it be queued again.
    if (s.detail_orders.selected == component) s.detail_orders.selected.reset();
    // The correction flag belongs to the focused component, so it is left alone when another one
    // is in focus.
    if (s.detail_focus.id == component) s.detail_focus.correction_pending = false;
  }
}

void show_detail_editor(detail_ui::DetailWork& work, app::EditorState& s, const detail::Basis& target,
                        const std::function<std::optional<float>(const detail::Spec&)>& reference_mm) {
  // The side column may have stored an edit this frame: the drawing shows it at once.
  const detail::Spec shown =
      detail_ui::shown_detail_spec(work, target, detail::lookup_detail_record(s.document.model, target));
  // An empty reference function is allowed and leaves the drawing without a reference value.
  show_detail_drawing_pane(
      work, s.document.model, target, shown, reference_mm ? reference_mm(shown) : std::nullopt);
}

void choose_detail_junction(detail_ui::DetailWork& work, std::uint8_t junction) {
  // Choosing the same junction again keeps the view, an open popup and a drag in progress.
  if (work.junction == junction) return;
  work.junction = junction;
  // Popup, drag and view belong to the drawing of the junction just left, so none may carry over
  // to the new one.
  work.pane.popup.reset();
  work.pane.drag.reset();
  work.pane.view = {};
}

// Has no early return for an unchanged kind, so choosing it again also drops the pending text and
// correction and restores zoom 1, scroll 0 and the junction's own view preset.
void show_detail_kind(app::DetailFocus& view, std::uint8_t junction) {
  view.junction = junction;
  view.correction_pending = false;
  view.pending_text.reset();
  view.zoom = 1.0f;
  view.scroll = 0;
  view.preset = detail_ui::junction_view_preset(junction);
}

}  // namespace ortval::detail

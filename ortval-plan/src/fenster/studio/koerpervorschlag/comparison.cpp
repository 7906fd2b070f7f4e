/*
 * Shows the open proposal as a list of differences from the document's items and lets the user
 * pick an item to edit in place. Each frame, proposal_comparison builds a fresh view, and
 * show_proposal_comparison draws its rows, with the object inspector under the selected one. A
 * click goes through select_proposal_item, which first takes over the pending hand correction and
 * then loads the new item as edit copy. With show_before set, the rows are read-only and selection
 * works on the document's items instead of the proposal's.
 */
#include "ortval-plan/src/fenster/studio/koerpervorschlag/comparison.hpp"

#include <imgui.h>

#include <algorithm>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {

namespace {

// Within the change list, red marks deletions and teal the other changes; kPicked is the
// background of the selected row.
const ImU32 kInk = look::col32(look::dark_ink), kSlate = look::col32(look::muted),
            kTeal = look::col32(look::teal), kRed = look::col32(look::warning_red),
            kPicked = look::col32(look::pale_teal);

// Returns a pointer into the given list, or null for an unknown id. It holds only as long as that
// list is not changed.
const gebaeude::Item* find_item(const gebaeude::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Passes begin and end to ImGui, so the text needs no terminating zero and a percent sign in it is
// not read as a format. A wrap position of 0 wraps at the window's edge. Without a font the
// current one stays, and the pushes are undone in reverse order.
void coloured(ImU32 colour, std::string_view text, ImFont* font = nullptr) {
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (font) ImGui::PopFont();
}

std::string metres(double v) {
  return grundlage::text::decimal_comma(v, 2);
}

}  // namespace

// Gives nothing without an open proposal. Otherwise the lines run from the document's items
// (before) to the proposal's (after), so an empty list means that both agree.
std::optional<ProposalComparison> proposal_comparison(const app::EditorState& s) {
  if (!s.project_view.open_proposal) return std::nullopt;
  const app::PlanProposal& p = *s.project_view.open_proposal;
  ProposalComparison out{p.adjusted ? "Angepasst" : "Zur Prüfung", s.project_view.show_before, {}};
  for (treppe::ItemChange& change : treppe::diff_item_lists(s.document.items, p.items)) {
    ComparisonLine line;
    // A deleted item has no state after the change, so its id comes from the one before.
    line.id = change.after ? change.after->id : change.before->id;
    line.text = treppe::change_line(change);
    line.deleted = treppe::change_is_deletion(change);
    // A deleted item is not in the proposal any more and cannot be edited there; in the read-only
    // view no line can be clicked. The selection mark depends on this too, so such lines do not
    // open the inspector.
    line.clickable = !line.deleted && !out.read_only;
    line.selected = line.clickable && s.project_view.selection.item == line.id;
    // Moved last, because the id, text and deletion flag above are read from it.
    line.change = std::move(change);
    out.lines.push_back(std::move(line));
  }
  return out;
}

// While the earlier state is shown it answers true without calling apply_hand_correction, which
// would refuse in that state. A false result means that the correction was refused and the caller
// must stop.
bool prepare_proposal_accept(app::EditorState& s) {
  if (!s.project_view.open_proposal || s.project_view.show_before) return true;  // nothing pending
  return studio::apply_hand_correction(s);
}

// Returns false only when the pending correction is refused; the selection and its edit copy then
// stay as they were. An id that is not in the list clears the selection and still returns true.
bool select_proposal_item(app::EditorState& s, const app::WindowCalls& calls, std::uint32_t id) {
  // The correction must be taken before the selection is cleared below, or the edits in the copy
  // would be lost.
  if (s.project_view.selection.item != id && !prepare_proposal_accept(s)) return false;
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  studio::reset_plan_interaction(s.project_view);
  // Looked up after the correction, which may have changed the proposal's items, so the new copy
  // starts from the current state.
  const gebaeude::Items& list = s.project_view.open_proposal && !s.project_view.show_before
                                    ? s.project_view.open_proposal->items
                                    : s.document.items;
  const gebaeude::Item* found = find_item(list, id);
  s.project_view.selection = {};
  s.project_view.inspected = {};
  // The selection and the inspector both get the same id and their own copy of the item, so edits
  // do not touch the list itself.
  if (found) {
    s.project_view.selection.item = id;
    s.project_view.selection.copy = *found;
    s.project_view.inspected = app::Inspector{id, *found};
  }
  return true;
}

// One line with both end points, thickness and height, for example "A 1,00; 2,50   B 4,00; 2,50
// ·   d 0,24 m   ·   h 2,75 m". The sill height is added only for doors and windows.
std::string item_change_description(const gebaeude::Item& it) {
  std::string row =
      "A " + metres(it.a.x) + "; " + metres(it.a.y) + "   B " + metres(it.b.x) + "; " + metres(it.b.y);
  row += "   ·   d " + metres(it.thick) + " m   ·   h " + metres(it.height) + " m";
  if (it.kind == gebaeude::Kind::door || it.kind == gebaeude::Kind::window)
    row += "   ·   Brüstung " + metres(it.sill) + " m";
  return row;
}

// Splits a packed colour with red in the highest of the three bytes: 0x0A80FF becomes 10, 128,
// 255.
void show_item_change_row(std::string_view label, const gebaeude::Item& item, std::uint32_t colour) {
  const rahmen::Rgb8 ink{static_cast<unsigned char>((colour >> 16) & 0xff),
                         static_cast<unsigned char>((colour >> 8) & 0xff),
                         static_cast<unsigned char>(colour & 0xff)};
  rahmen::proposal_change_line(
      static_cast<std::uint8_t>(item.kind), label, ink, item_change_description(item));
}

void show_proposal_comparison(app::EditorState& s, const app::WindowCalls& calls) {
  // The view is built once per frame, so a click or an edit below shows in the lines only from the
  // next frame on.
  const std::optional<ProposalComparison> view = proposal_comparison(s);
  if (!view) return;
  coloured(kInk, "Vorschlag");
  ImGui::SameLine();
  coloured(kTeal, view->badge);
  // The proposal's text and the read-only mark in 13 points, the editor's note in 12.
  const plattform::gui::Fonts& fonts = plattform::gui::fonts();
  // A proposal without a title is shown by the text of the order it came from.
  coloured(kSlate,
           s.project_view.open_proposal->title.empty() ? s.project_view.open_proposal->order_text
                                                       : s.project_view.open_proposal->title,
           fonts.notice);
  if (s.project_view.open_proposal->note) coloured(kTeal, *s.project_view.open_proposal->note, fonts.small);
  if (view->read_only) coloured(kTeal, "Vorher · schreibgeschützt", fonts.notice);
  if (view->lines.empty()) coloured(kSlate, "Die beiden Planstände stimmen überein.");
  for (const ComparisonLine& line : view->lines) {
    ImGui::Dummy({0, 6});
    const ImU32 colour = line.deleted ? kRed : kTeal;
    // The item id keeps the widgets of the rows apart, even when two rows have the same text.
    ImGui::PushID(static_cast<int>(line.id));
    if (line.clickable) {
      ImGui::PushStyleColor(ImGuiCol_Text, colour);
      ImGui::PushStyleColor(ImGuiCol_Header, kPicked);
      const bool clicked =
          look::selectable(line.text.c_str(), line.selected, 0, {ImGui::GetContentRegionAvail().x, 0});
      ImGui::PopStyleColor(2);
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Im Vorschlag bearbeiten");
      // Scrolls the clicked row to the top, which leaves room below it for the inspector; a
      // refused selection does not scroll.
      if (clicked && select_proposal_item(s, calls, line.id)) ImGui::SetScrollHereY(0.0f);
    } else {
      coloured(colour, line.text);
    }
    // A new item has only the second row, a deleted one only the first, and a changed one has
    // both.
    if (line.change.before) show_item_change_row("Vorher", *line.change.before, look::rgb_hex(look::muted));
    if (line.change.after) show_item_change_row("Nachher", *line.change.after, look::rgb_hex(look::teal));
    if (line.selected) studio::show_object_inspector(s, nullptr, true);
    ImGui::PopID();
    // Comes after PopID so that the ID stack is balanced on this way out too. The code after the
    // loop reads the proposal without a further test and relies on this return.
    if (!s.project_view.open_proposal) return;  // the inspector may have closed the proposal
  }
  ImGui::Dummy({0, 6});
  if (look::collapsing_header("Originalbefehle (JSON)")) {
    if (s.project_view.open_proposal->adjusted)
      coloured(kSlate, "Die folgenden Befehle zeigen den Stand vor deinen Anpassungen.");
    // ImGui's text field wants a writable buffer, so it gets a local copy; the size passed below
    // counts the terminating zero.
    std::string commands = s.project_view.open_proposal->original_commands;
    // Selectable, and in the monospace face so the JSON's indentation lines up.
    ImFont* mono = plattform::gui::fonts().mono;
    if (mono) ImGui::PushFont(mono);
    ImGui::InputTextMultiline("##originalbefehle",
                              commands.data(),
                              commands.size() + 1,
                              {ImGui::GetContentRegionAvail().x, 160},
                              ImGuiInputTextFlags_ReadOnly);
    if (mono) ImGui::PopFont();
  }
}

}  // namespace ortval::studio

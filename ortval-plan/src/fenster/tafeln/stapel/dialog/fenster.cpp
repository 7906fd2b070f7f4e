/*
 * Draws the window for arranging storeys and carries its buttons over to the dialog's functions.
 * Without a proposal it shows the order editor beside a preview of the stack, with one the
 * comparison rows and the accept button. The contents are closures that a shared window shell
 * calls while it lays itself out; the button closures only set flags, which are acted on after the
 * window has ended. That order matters, because closing, going back or accepting removes data the
 * closures still read while drawing.
 */
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/umbau/tafel/umbau.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::stapel {

namespace {

namespace pieces = stuecke;

constexpr ImU32 kLabel = look::col32(look::muted), kDark = look::col32(look::text_navy),
                kTeal = look::col32(look::teal), kAlarm = look::col32(look::warning_red),
                kHighlight = look::col32(look::pale_teal);

void label(const char* text, float size = 12) {
  pieces::heading(text, size, pieces::kSecondary);
}

// The explanation under the input rows, wrapped to the column.
void explanation(const char* text) {
  ImGui::Spacing();
  // The scale is relative to the font's own size, so a font of 16 is scaled by 0.75. It stays in
  // force for the window until it is set back to 1 below.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, kLabel);
  // Passing the text through "%s" keeps a percent sign in it from being read as a format.
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// Cuts the text to `max` code points.
void limit_code_points(std::string& text, std::size_t max) {
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut therefore
    // falls on the start of a character: "Tür" limited to 2 is cut at byte 3 and leaves "Tü"
    // whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++points > max) {
      text.resize(i);
      return;
    }
  }
}

void add_text(ImDrawList* list, float size, ImVec2 at, ImU32 colour, const std::string& text) {
  list->AddText(ImGui::GetFont(), size, at, colour, text.c_str());
}

}  // namespace

// The cell starts at `fraction` of the row and is a third of the row wide, less its margins. With
// a width of 360 and a fraction of 0.35 the text runs from x + 132 to x + 238 and is clipped
// there. In a very narrow row the right edge is held at the left one, so the clip is empty and not
// inverted.
void paint_table_cell(ImDrawList* list, float x, float y, float width, float fraction,
                      const std::string& text, unsigned colour) {
  const float left = x + fraction * width + 6;
  const float right = x + (fraction + 1.0f / 3.0f) * width - 8;
  list->PushClipRect(ImVec2(left, y), ImVec2(std::max(left, right), y + 30), true);
  add_text(list, 13, ImVec2(left, y + 7), colour, text);
  list->PopClipRect();
}

void paint_comparison_row(const StackRow& row, float width) {
  // Taken before the button, which moves the cursor on; the row is painted at this spot.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Gives the row its height and its hover test. ImGui does not accept a zero size here, hence the
  // minimum of 1.
  ImGui::InvisibleButton("zeile", ImVec2(std::max(width, 1.0f), 30));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* list = ImGui::GetWindowDrawList();
  if (row.changed || hovered) list->AddRectFilled(at, ImVec2(at.x + width, at.y + 30), kHighlight, 4);
  const ImU32 before = row.changed ? kTeal : kLabel, after = row.changed ? kTeal : kDark;
  paint_table_cell(list, at.x, at.y, width, 0, row.before, before);
  paint_table_cell(list, at.x, at.y, width, 0.35f, row.after, after);
  const std::string change = format_delta_mm(row.delta);
  // Measured at the size it is drawn with, so that the change ends 6 points before the right edge.
  const float w = ImGui::GetFont()->CalcTextSizeA(13, 1e9f, 0, change.c_str()).x;
  add_text(list, 13, ImVec2(at.x + width - 6 - w, at.y + 7), after, change);
  if (hovered) ImGui::SetTooltip("%s", comparison_hover_text(row).c_str());
}

void paint_order_row(ImDrawList* list, float x, float y, float width, float height,
                     const OrderPreviewRow& row) {
  if (row.highlighted) list->AddRectFilled(ImVec2(x, y), ImVec2(x + width, y + height), kHighlight, 4);
  // Centres the 13-point text: a row of 26 points puts it 6.5 below the top.
  const float text_y = y + (height - 13) / 2;
  add_text(list, 13, ImVec2(x + 7, text_y), kLabel, row.position);
  add_text(list, 13, ImVec2(x + 41, text_y), kDark, row.name);
  if (!row.tag.empty()) {
    const float w = ImGui::GetFont()->CalcTextSizeA(13, 1e9f, 0, row.tag.c_str()).x;
    add_text(list, 13, ImVec2(x + width - 7 - w, text_y), kTeal, row.tag);
  }
}

void show_storey_order_editor(StoreyOrder& order, const House& house, wahl::StoreyChoiceSlots& slots) {
  // The numbers are cast to and from StoreyOrderKind and have to agree with its values.
  static constexpr knoepfe::ChoiceEntry kinds[] = {{0, "Einfügen"}, {1, "Verschieben"}, {2, "Löschen"}};
  auto kind = static_cast<std::uint8_t>(order.kind);
  if (knoepfe::choice_row(kind, kinds)) set_order_kind(order, house, static_cast<StoreyOrderKind>(kind));
  ImGui::Spacing();
  label(order.kind == StoreyOrderKind::insert ? "Plattenkontur und Aufbau aus" : "Geschoss", 13);
  ImGui::SetNextItemWidth(-1);
  if (look::begin_combo("##Ausgangsgeschoss", storey_caption(house, order.source).c_str())) {
    // Lists the top storey first, as a building stands.
    for (std::size_t n = house.levels.size(); n-- > 0;) {
      ImGui::PushID(static_cast<int>(n));
      if (look::selectable(storey_caption(house, n).c_str(), n == order.source))
        set_order_source(order, house, n);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // A removal has no target position, so the choice is left out for it.
  if (order.kind != StoreyOrderKind::remove) {
    label("Position von unten", 13);
    const std::vector<std::string> positions = target_position_texts(order, house);
    // Pulls the target back into the list after the source or the house has changed. An empty list
    // leaves it alone, since size - 1 would wrap around.
    if (!positions.empty()) order.target = std::min(order.target, positions.size() - 1);
    ImGui::SetNextItemWidth(-1);
    if (look::begin_combo("##Zielgeschoss", target_position_text(order, house).c_str())) {
      // The slot is loaded from the order while the list is open and is read back only when the
      // list reports a choice.
      slots.position = order.target;
      if (wahl::insert_position_choices(target_position_storeys(order, house), house, slots.position))
        order.target = *slots.position;
      ImGui::EndCombo();
    }
  }
  switch (order.kind) {
    case StoreyOrderKind::insert: {
      label("Name des neuen Geschosses", 13);
      // Room for 24 characters of up to four UTF-8 bytes each plus the terminator, 97 bytes in
      // all.
      char buffer[4 * 24 + 1] = {};
      // Copies at most 96 bytes into a zeroed buffer, so the text stays terminated even when it is
      // cut.
      std::strncpy(buffer, order.name.c_str(), sizeof buffer - 1);
      ImGui::SetNextItemWidth(-1);
      if (look::input_text_with_hint("##Name", "Automatisch aus Lage", buffer, sizeof buffer)) {
        order.name = buffer;
        // The buffer limits bytes, not characters: 96 plain letters would fit, so the name is cut
        // to 24 code points here.
        limit_code_points(order.name, 24);
      }
      knoepfe::clear_height_row(order.clear);
      explanation("Ein leerer Grundriss mit eigener Platte. Das EG behält seine Höhe.");
      break;
    }
    case StoreyOrderKind::move:
      explanation(
          "Geschoss, Grundriss und zugehörige Platte wechseln die Position. Das EG bleibt der feste "
          "Höhenbezug.");
      break;
    case StoreyOrderKind::remove:
      explanation(
          "Entfernt Grundriss und Platte nach Prüfung. Den Bezug zum EG und belegte Anschlüsse zuerst "
          "klären.");
      break;
  }
}

void show_storey_order_preview(const StoreyOrder& order, const House& house, float list_height) {
  pieces::heading("Reihenfolge", 15);
  const std::vector<OrderPreviewRow> rows = storey_order_preview_rows(order, house);
  if (ImGui::BeginChild("reihenfolge", ImVec2(0, std::max(list_height, 30.0f)), true)) {
    const float width = ImGui::GetContentRegionAvail().x;
    ImGuiListClipper clipper;
    // Rows stand 26 points high plus the item spacing: the clipper must step by that pitch, or a scrolled
    // list shows the wrong storeys.
    clipper.Begin(static_cast<int>(rows.size()), 26 + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
      for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        paint_order_row(ImGui::GetWindowDrawList(), at.x, at.y, width, 26, rows[static_cast<std::size_t>(k)]);
        // The row is painted past the layout, so this empty item moves the cursor on by its 26
        // points.
        ImGui::Dummy(ImVec2(width, 26));
      }
  }
  // ImGui wants this call whatever BeginChild returned, which is why it stands outside the
  // condition.
  ImGui::EndChild();
}

// Reads d.order without a test, so an order must be set; show_storey_stack_window returns early
// when there is none.
void storey_arrangement_input(StoreyStackDialog& d, const House& house, float working_height) {
  rahmen::show_storey_stack_columns(
      working_height,
      [&] { show_storey_order_editor(*d.order, house, d.storey_choice_slots); },
      [&](float list_height) {
        if (ImGui::BeginChild("vorschau", ImVec2(0, working_height), true))
          show_storey_order_preview(*d.order, house, list_height);
        ImGui::EndChild();
      });
}

void show_storey_stack_window(app::EditorState& s, StoreyStackDialog& d, float available_width,
                              float available_height, const app::WindowCalls& calls) {
  if (!d.order) return;
  if (!s.document.model.house) return close_storey_stack_dialog(d);
  // Polled before the dialog is read, so a result that has just arrived is shown in this same
  // frame. While the check runs, the timed repaint brings the next poll even without any input.
  if (poll_storey_stack_check(d)) plattform::fenster::request_repaint_after(std::chrono::milliseconds(60));
  const House& house = *s.document.model.house;
  const auto [width, height] = pieces::storey_arrangement_size(available_width, available_height);

  stapel::StoreyArrangementState frame;
  // The proposal alone decides the view, which is why dropping it is enough to get back to the
  // order.
  frame.mode = d.proposal ? 1 : 2;
  frame.error = d.error;
  if (d.proposal) {
    frame.status = d.proposal->summary;
    frame.status_is_error = d.proposal->destructive;
    frame.rows = d.proposal->rows.size();
    frame.affected = d.proposal->notes;
  }
  bool cancel = false, check = false, back = false, discard = false, accept = false;
  stapel::StoreyArrangementBodies bodies;
  bodies.header = [&] {
    pieces::storey_arrangement_heading([&] { pieces::stack_plane_count(house.levels.size()); });
  };
  float working = height;  // lower where the window would reach past the program window
  // Reads `working` by reference, because the callback below replaces it with the fitted height
  // before the shell is called.
  bodies.input = [&] { storey_arrangement_input(d, house, working); };
  bodies.commands = [&] { pieces::storey_arrangement_cancel(cancel, check); };
  bodies.comparison = [] { kopfzeilen::storey_change_table_header(ImGui::GetContentRegionAvail().x); };
  bodies.row = [&](std::size_t k) {
    if (d.proposal && k < d.proposal->rows.size())
      paint_comparison_row(d.proposal->rows[k], ImGui::GetContentRegionAvail().x);
  };
  bodies.footer = [&] {
    pieces::storey_arrangement_back_discard(back, discard, [&] {
      if (!d.proposal) return;
      if (!d.proposal->destructive) {
        accept = pieces::highlighted_apply_button(d.proposal->action, true);
        return;
      }
      // A destructive proposal gets a red button in place of the usual one. The four colours
      // pushed here are taken off together by the pop below.
      ImGui::PushStyleColor(ImGuiCol_Button, kAlarm);
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, look::col32(look::danger_hover));
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, look::col32(look::danger_active));
      ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::white));
      ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
      accept = look::button(d.proposal->action.c_str(), ImVec2(208, 34));
      ImGui::SetWindowFontScale(1);
      ImGui::PopStyleColor(4);
    });
  };

  bool open = true;
  // The size is applied only when the window appears; a height of 0 leaves the height to the
  // automatic fit.
  ImGui::SetNextWindowSize(ImVec2(width + 32, 0), ImGuiCond_Appearing);
  if (rahmen::begin_window(
          "Geschosse anordnen", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize))
    rahmen::fitted_sized_content("geschosse-anordnen", height, 200, 245, [&](float fitted) {
      working = fitted;
      // The window's size is worked out from the screen's: the height that gives this working height.
      stapel::show_storey_arrangement_window(
          available_width, fitted + 190, frame, d.check.active(), cancel, bodies);
    });
  // Called even when begin_window returned false, as ImGui demands for every begun window.
  ImGui::End();

  // Closing comes first and so wins over any other flag set in the same frame.
  if (!open || cancel || discard) return close_storey_stack_dialog(d);
  if (back) {
    // Only the proposal goes; the order keeps its entries, so the editor comes back as it was
    // left.
    d.proposal.reset();
    return;
  }
  if (check) return start_storey_reorder_check(s, d);
  // Stands last because it can replace the model that `house` refers to; nothing may read the
  // reference afterwards.
  if (accept) accept_storey_stack_proposal(s, d, calls);
}

}  // namespace ortval::stapel

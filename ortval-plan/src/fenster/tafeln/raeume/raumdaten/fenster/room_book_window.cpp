/*
 * Draws the room book window and carries its input into the project model. The working state lives
 * in `s.project_view.dialogs.room_data`, which is set exactly while the book is open; typed values
 * go to its `edited` copy, not to the model. Each frame the window places the room list beside the
 * data column, which shows the selected room or record, a preview and the fields. Applying goes
 * through commit_room_data, which builds a changed book, hands it to the journal and then reloads
 * the working state from the new plan. A failed step keeps the input and leaves its message in
 * `status`.
 */
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_list.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::raeume {
namespace {

const ImVec4 accent = look::vec4(look::teal);
const ImVec4 warning = look::vec4(look::warning_red);
const ImVec4 grey = look::vec4(look::muted);

// Two labelled fields side by side, each in a column of `width`: the labels in one line, the fields below.
template <class Left, class Right>
void field_pair(float width, const char* left_label, Left left, const char* right_label, Right right) {
  // The x of the right column is fixed before anything is drawn, because both SameLine calls need
  // the same position. Starting at 8 with a width of 188 and a spacing of 8, the second column
  // begins at 204.
  const float second = ImGui::GetCursorPosX() + width + ImGui::GetStyle().ItemSpacing.x;
  ImGui::PushItemWidth(width);
  ImGui::TextUnformatted(left_label);
  ImGui::SameLine(second);
  ImGui::TextUnformatted(right_label);
  left();
  ImGui::SameLine(second);
  right();
  ImGui::PopItemWidth();
}

// A one-line field that takes no more than `limit` characters.
void text_field(const char* id, std::string& text, std::size_t limit) {
  // CalcItemWidth picks up the width that field_pair has pushed, so the field fills exactly its
  // column.
  eingabezeilen::limited_text_field(id, nullptr, text, limit, ImGui::CalcItemWidth());
}

// The part of the polygon inside the box (the box clips the polygon edge by edge).
std::vector<gebaeude::Pt> clipped_to_box(std::vector<gebaeude::Pt> poly, const bezug::Box& b) {
  // Cuts the polygon along one border: corners inside are kept, and where an edge crosses the
  // border the crossing point is added. Each call replaces `poly`, so the next cut works on the
  // result of the last. An empty polygon stays empty, as the loop then never reaches the modulo.
  const auto clip = [&](auto inside, auto cut) {
    std::vector<gebaeude::Pt> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const gebaeude::Pt p = poly[i], q = poly[(i + 1) % poly.size()];
      if (inside(p)) out.push_back(p);
      if (inside(p) != inside(q)) out.push_back(cut(p, q));
    }
    poly = std::move(out);
  };
  const auto at_x = [](double x) {
    return [x](gebaeude::Pt p, gebaeude::Pt q) {
      // Interpolates along the edge. From (0, 0) to (4, 2) with the border at x = 1 this gives y =
      // 0 + 2 · 1 / 4 = 0.5. The divisor cannot be zero, since a cut is asked for only when the
      // two ends lie on different sides of the border.
      return gebaeude::Pt{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
    };
  };
  const auto at_y = [](double y) {
    return [y](gebaeude::Pt p, gebaeude::Pt q) {
      return gebaeude::Pt{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
    };
  };
  // A corner exactly on a border counts as inside. If the next corner lies outside, the crossing
  // point equals that corner, so the result can hold the same point twice.
  clip([&](gebaeude::Pt p) { return p.x >= b.min_x; }, at_x(b.min_x));
  clip([&](gebaeude::Pt p) { return p.x <= b.max_x; }, at_x(b.max_x));
  clip([&](gebaeude::Pt p) { return p.y >= b.min_y; }, at_y(b.min_y));
  clip([&](gebaeude::Pt p) { return p.y <= b.max_y; }, at_y(b.max_y));
  return poly;
}

// `at` is the centre of the text, not its corner. The size is measured with the same font and size
// as the drawing; FLT_MAX with a wrap width of 0 keeps the text on one line.
void centred_text(ImDrawList* dl, ImVec2 at, float size, ImU32 colour, const std::string& text) {
  ImFont* font = ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  dl->AddText(font, size, ImVec2(at.x - extent.x / 2, at.y - extent.y / 2), colour, text.c_str());
}

std::string record_title(const Record& r) {
  return r.info.name.empty() ? r.info.number : r.info.number + " · " + r.info.name;
}

}  // namespace

void show_room_preview(const app::Document& s, const RoomEntry& entry, float width, float height) {
  const ImVec2 top = ImGui::GetCursorScreenPos();
  // Reserves the box in the layout. Everything after it goes to the draw list at screen
  // coordinates and does not move the cursor, so the next widget follows below the box.
  ImGui::Dummy(ImVec2(width, height));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 bottom(top.x + width, top.y + height);
  dl->AddRectFilled(top, bottom, look::col32(look::pale_grey_blue), 6);
  const gebaeude::Items* items = gebaeude::model_storey_items(s.model, s.items, entry.storey);
  if (!items) return;
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Only walls, doors and windows determine the extent the plan is fitted to. Other items are
  // still painted, but the clip rectangle cuts off what lies outside the box.
  for (const gebaeude::Item& it : *items) {
    if (it.kind != gebaeude::Kind::wall && it.kind != gebaeude::Kind::door &&
        it.kind != gebaeude::Kind::window)
      continue;
    for (const gebaeude::Pt p : {it.a, it.b}) {
      if (!any) x0 = x1 = p.x, y0 = y1 = p.y;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      any = true;
    }
  }
  // Anchor of the three centred texts. The fitted plan is centred at 0.3 of the width and takes at
  // most 0.55 of it, so it spans at most 0.025 to 0.575 of the box.
  const ImVec2 middle(top.x + 0.64f * width, top.y + height / 2);
  if (any) {
    // The smaller scale wins so that both directions fit. A plan of 10 by 8 in a box of 400 by 196
    // gives min(220 / 10, 179 / 8) = 22 pixels per unit. The lower bound of 0.1 prevents a
    // division by zero when all points lie on one line.
    const double k = std::min(0.55 * width / std::max(x1 - x0, 0.1), (height - 17) / std::max(y1 - y0, 0.1));
    const float ox = float(top.x + 0.3 * width - (x0 + x1) / 2 * k),
                oy = float(top.y + height / 2.0 - (y0 + y1) / 2 * k);
    dl->PushClipRect(top, bottom, true);
    plan::paint_plan_image(dl, *items, &s.model, ox, oy, float(k), std::nullopt, {}, std::nullopt);
    const auto screen = [&](const std::vector<gebaeude::Pt>& ring) {
      std::vector<plan::ScreenPt> out;
      for (const gebaeude::Pt& p : ring) out.push_back({float(ox + p.x * k), float(oy + p.y * k)});
      return out;
    };
    // The even-odd fill leaves out the room's part of the stair opening.
    std::vector<std::vector<plan::ScreenPt>> rings{screen(entry.room.outline)};
    // The opening is first cut to the room: under the even-odd rule a part outside the room would
    // lie in one ring only and be filled. Fewer than three corners enclose no area and add no
    // ring.
    if (s.model.house)
      if (const auto opening = storey_stair_opening(*s.model.house, entry.storey))
        if (auto cut = clipped_to_box(entry.room.outline, *opening); cut.size() >= 3)
          rings.push_back(screen(cut));
    plan::paint_filled_rings(
        dl, rings, app::Rect{top.x, top.y, bottom.x, bottom.y}, look::col32(look::teal, 46));
    std::vector<ImVec2> line;
    // The first ring is the room's own outline, so the line follows the room and not the stair
    // opening.
    for (const plan::ScreenPt& p : rings.front()) line.push_back(ImVec2(p.x, p.y));
    if (line.size() >= 2)
      dl->AddPolyline(line.data(), int(line.size()), look::col32(look::teal), ImDrawFlags_Closed, 1.7f);
    dl->PopClipRect();
  }
  centred_text(dl,
               ImVec2(middle.x, middle.y - 24),
               12,
               look::col32(look::muted),
               gebaeude::storey_label(s.model, entry.storey));
  centred_text(dl, middle, 18, look::col32(look::dark_ink), format_area(entry.room.area));
  centred_text(dl,
               ImVec2(middle.x, middle.y + 22),
               12,
               look::col32(look::muted),
               entry.room.inner ? "Innenkante, netto" : "Achsfläche");
}

// Entries and records are both counted from 0, so the kind belongs in the key: entry 3 gives
// "raumdaten/raum/3" and record 3 "raumdaten/archiv/3".
std::string room_data_scope_key(const std::optional<RoomSelection>& selection) {
  if (!selection) return "raumdaten/keine";
  return std::string(selection->kind == SelectionKind::record ? "raumdaten/archiv/" : "raumdaten/raum/") +
         std::to_string(selection->index);
}

void show_room_data_scope(app::EditorState& s, RoomDataState& d, float width) {
  ImGui::PushID(room_data_scope_key(d.selection).c_str());
  show_room_data_body(s, d, width);
  ImGui::PopID();
}

void show_room_data_body(app::EditorState& s, RoomDataState& d, float width) {
  ImGui::PushItemWidth(std::max(width - 16, 60.0f));
  if (!d.selection) {
    ImGui::TextColored(accent, "Noch keine Räume");
    ImGui::TextUnformatted("Wähle im Grundriss R und setze zwei gegenüberliegende Ecken.");
    // The early return has to take back the pushed width itself, or ImGui's item width stack would
    // stay unbalanced.
    ImGui::PopItemWidth();
    return;
  }
  const auto& records = s.document.model.rooms.records;
  if (d.selection->kind == SelectionKind::record && d.selection->index < records.size()) {
    const Record& r = records[d.selection->index];
    ImGui::TextColored(
        accent, "%s  ·  zuletzt %s", record_title(r).c_str(), format_area(r.last_area).c_str());
    ImGui::TextWrapped(
        "Die Kontur hat sich geändert. Daten einem freien Raum zuordnen oder für später ablegen.");
    std::string preview = "Zielraum wählen …";
    auto choice_text = [&](const RoomEntry& e) {
      return gebaeude::storey_label(s.document.model, e.storey) + " · " + e.info.number + " · " +
             format_area(e.room.area);
    };
    if (d.chosen_room && *d.chosen_room < d.entries.size()) preview = choice_text(d.entries[*d.chosen_room]);
    if (look::begin_combo("##raumziel", preview.c_str())) {
      if (look::selectable("Noch nicht zuordnen", !d.chosen_room)) d.chosen_room.reset();
      // ImGui shows nothing after "##" but uses it for the ID, so two free rooms with the same
      // storey, number and area remain separate choices.
      for (std::size_t i : d.free_rooms)
        if (look::selectable((choice_text(d.entries[i]) + "##frei" + std::to_string(i)).c_str(),
                             d.chosen_room == i))
          d.chosen_room = i;
      ImGui::EndCombo();
    }
    if (r.state == RecordState::review) {
      ImGui::BeginDisabled(has_unsaved_input(d));
      if (look::button("Stempel ablegen")) commit_room_data(s, true);
      ImGui::EndDisabled();
      // ImGui does not report a disabled item as hovered by default; the flag keeps the tooltip
      // available while the button is greyed out.
      if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Die Daten im Raumbuch behalten, ohne einen Raum zu belegen.");
    }
  }
  // The preview of the shown room's storey: the selected room, or the room a record is given to.
  const RoomEntry* shown = nullptr;
  if (d.selection->kind == SelectionKind::entry && d.selection->index < d.entries.size())
    shown = &d.entries[d.selection->index];
  else if (d.selection->kind == SelectionKind::record && d.chosen_room && *d.chosen_room < d.entries.size())
    shown = &d.entries[*d.chosen_room];
  if (shown) {
    // Height kept free for what follows the preview. With 400 left, a room gets a preview of 400 −
    // 225 = 175 and a record one of 400 − 316 = 84; the result stays between 78 and 196.
    const float reserve = d.selection->kind == SelectionKind::record ? 316.0f : 225.0f;
    show_room_preview(s.document,
                      *shown,
                      std::max(width - 16, 60.0f),
                      std::clamp(ImGui::GetContentRegionAvail().y - reserve, 78.0f, 196.0f));
  }
  // Half of the item width pushed above, less the gap, so that both columns end flush with the
  // single fields: a width of 400 and a spacing of 8 give (384 − 8) / 2 = 188.
  const float column = std::max((std::max(width - 16, 60.0f) - ImGui::GetStyle().ItemSpacing.x) / 2, 30.0f);
  field_pair(
      column,
      "Raumnummer",
      [&] { text_field("##Raumnummer", d.edited.number, 16); },
      "Name",
      [&] { text_field("##Name", d.edited.name, 48); });
  field_pair(
      column,
      "Nutzung",
      [&] { text_field("##Nutzung", d.edited.usage, 40); },
      "Bodenbelag",
      [&] { text_field("##Bodenbelag", d.edited.finish, 48); });
  field_pair(
      column,
      "Sollfläche · 0 = aus",
      [&] { plattform::gui::comma_drag_field("##soll", d.edited.target, 0, 1e8, 0.01, 3, {}, " m²"); },
      "Höhenbezug ab FFB",
      [&] { plattform::gui::comma_drag_field("##bezug", d.edited.offset, -1000, 1000, 0.01, 3, {}, " m"); });
  ImGui::PopItemWidth();
  if (shown) {
    // Calculated from `edited`, so the line follows the typed target area before it is applied.
    const TargetLine line = room_target_line(s.document.model, *shown, d.edited);
    ImGui::TextColored(line.short_of_target ? warning : accent, "%s", line.text.c_str());
  }
}

namespace {

// A fresh state of the book from the plan as it is now.
void load_room_book(app::EditorState& s, std::optional<RoomSelection> selection) {
  // Replaces the whole state, so the earlier input, chosen room and status message are gone
  // afterwards.
  RoomDataState d;
  open_room_data(d, s.document.items, s.document.model, selection);
  s.project_view.dialogs.room_data = std::move(d);
}

}  // namespace

// While the book is open, the passed selection has no effect.
void open_room_book(app::EditorState& s, std::optional<RoomSelection> selection) {
  // An open book keeps its state, and with it any input not yet taken over.
  if (s.project_view.dialogs.room_data) return;
  load_room_book(s, selection);
}

bool commit_room_data(app::EditorState& s, bool archive) {
  if (!s.project_view.dialogs.room_data) return false;
  RoomDataState& d = *s.project_view.dialogs.room_data;
  // Yields a changed book or an error; the project's own model is replaced only by the journal
  // call further down.
  auto changed = apply_room_data(d, s.document.items, s.document.model, archive);
  if (!changed) {
    d.status = changed.error().text;
    return false;
  }
  // Selection and target key are copied out before the model changes, because the reload at the
  // end overwrites `d`.
  std::optional<RoomSelection> next = d.selection;
  if (archive) next.reset();
  std::optional<std::string> chosen_key;
  if (!archive && d.chosen_room && *d.chosen_room < d.entries.size())
    chosen_key = d.entries[*d.chosen_room].key;
  if (auto ok = journal::apply_model_change(s, s.document.items, std::move(*changed), false); !ok) {
    d.status = ok.error().text;
    return false;
  }
  // After an assignment the selection moves from the record to the room that received its data.
  // The room is found again by key, since its index may differ in the newly built list; if the key
  // is gone, nothing is selected.
  if (chosen_key) {
    const auto entries = storey_room_list(s.document.items, s.document.model);
    next.reset();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].key == *chosen_key) next = RoomSelection{SelectionKind::entry, i};
  }
  load_room_book(s, next);
  // Clears whatever selection loading may have set by itself, so that none remains when none was
  // meant.
  if (!next) s.project_view.dialogs.room_data->selection.reset();
  return true;
}

namespace {

// The records that lost their room and wait for an assignment.
std::uint32_t records_to_check(const projekt::Book& model) {
  return static_cast<std::uint32_t>(
      std::count_if(model.rooms.records.begin(), model.rooms.records.end(), [](const Record& r) {
        return r.state == RecordState::review;
      }));
}

}  // namespace

void show_room_book_window(app::EditorState& s, RoomListView& list) {
  if (!s.project_view.dialogs.room_data) return;
  RoomDataState& d = *s.project_view.dialogs.room_data;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The window follows the screen every frame.
  ImGui::SetNextWindowSize(
      ImVec2(std::clamp(display.x - 86, 640.0f, 976.0f), std::clamp(display.y - 224, 300.0f, 570.0f)));
  // Centred only when the window appears, so it can be moved afterwards; the size above is set
  // anew each frame. A screen of 1280 by 720 gives 976 by 496.
  ImGui::SetNextWindowPos(
      ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // Only a request, raised by the header, the button or Escape. It is carried out after End,
  // because the lambdas below work on `d`, which closing destroys.
  bool close = false;
  // The header carries the title and the close button, so the window has no title bar of its own.
  if (ImGui::Begin(
          "Raumbuch###raumbuch",
          nullptr,
          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar)) {
    const projekt::Book& model = s.document.model;
    // Height left free below the two columns for the row of buttons.
    const float footer = ImGui::GetFrameHeightWithSpacing() + 40;
    zeilen::RoomBookBody body;
    body.width = ImGui::GetContentRegionAvail().x;
    body.error = d.status;
    body.header = [&] {
      rahmen::show_room_book_header(
          d.entries.size(), model.house ? model.house->levels.size() : 0, records_to_check(model), close);
      ImGui::TextColored(grey, "Nummer, Nutzung und Bodenbelag zuordnen");
    };
    body.room_columns = [&] {
      const float height = std::max(ImGui::GetContentRegionAvail().y - footer, 120.0f);
      ImGui::BeginChild("##raumliste", ImVec2(300, height), true);
      show_room_list(list, d, model, ImGui::GetContentRegionAvail().y);
      ImGui::EndChild();
      ImGui::SameLine();
      ImGui::BeginChild("##raumdaten", ImVec2(0, height), true);
      show_room_data_scope(s, d, ImGui::GetContentRegionAvail().x);
      ImGui::EndChild();
    };
    body.room_actions = [&] {
      // Read once for the whole row, so both buttons keep the same state even if a click changes
      // the input in between.
      const bool unsaved = has_unsaved_input(d);
      ImGui::BeginDisabled(!unsaved);
      const bool apply = look::button("Übernehmen");
      ImGui::EndDisabled();
      ImGui::SameLine();
      ImGui::BeginDisabled(!unsaved);
      if (look::button("Eingaben zurücksetzen")) {
        d.edited = d.loaded;
        d.chosen_room.reset();
      }
      ImGui::EndDisabled();
      ImGui::SameLine();
      if (look::button("Schließen")) close = true;
      // Runs after the row is complete, because a successful commit reloads the state the buttons
      // refer to.
      if (apply) commit_room_data(s, false);
    };
    zeilen::room_book_panel_body(body);
    if (rahmen::escape_steps_back()) close = true;
  }
  // ImGui requires End even when Begin returned false.
  ImGui::End();
  // With unsaved input the window stays open and asks in its status line to apply or reset first.
  if (close && s.project_view.dialogs.room_data) {
    if (has_unsaved_input(*s.project_view.dialogs.room_data))
      s.project_view.dialogs.room_data->status = "Bitte die Eingaben übernehmen oder zurücksetzen.";
    else
      s.project_view.dialogs.room_data.reset();
  }
}

}  // namespace ortval::raeume

/*
 * Draws the room list and turns clicks into a new selection. show_room_list runs the search row
 * first, then refresh_room_list, which rebuilds the cached rows only if their inputs changed, then
 * the rows and the summary. A cached row holds just a kind and an index or heading text; the texts
 * of rooms and records are read from the entries and the model at drawing time. The cache must
 * therefore be refreshed before the rows are drawn, so that their indices match.
 */
#include "ortval-plan/src/fenster/tafeln/raeume/raumliste/room_list_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"

namespace ortval::raeume {
namespace {

using stuecke::kAccent;
using stuecke::kInk;
using stuecke::kSecondary;
using stuecke::kWarning;

ImU32 colour(stuecke::Rgb c, int alpha = 255) {
  return IM_COL32(c.r, c.g, c.b, alpha);
}

// Snapshot by which refresh_room_list notices changed data. The comparison depends on order and
// length, so added, removed or reordered rooms also count as a change, which matters because the
// rows refer to them by index. Anything else the list comes to depend on must be added here to
// trigger a rebuild.
std::vector<std::string> source_of(const RoomDataState& state, const projekt::Book& model) {
  std::vector<std::string> out;
  for (const RoomEntry& e : state.entries)
    out.push_back(e.key + "|" + e.info.number + "|" + e.info.name + "|" + e.info.usage + "|" + e.info.finish);
  for (const Record& r : model.rooms.records)
    out.push_back(r.key + "#" + std::to_string(static_cast<int>(r.state)) + "|" + r.info.number + "|" +
                  r.info.name + "|" + r.info.usage + "|" + r.info.finish);
  return out;
}

std::string title_of(const Info& info) {
  return info.name.empty() ? info.number : info.number + " · " + info.name;
}

// Converts the selection, an index into entries or records, into a position among the rows, where
// headings and the filter shift the numbers. Empty if the selected item is not in the list.
std::optional<std::size_t> selected_row(const RoomList& list, const RoomDataState& state) {
  if (!state.selection) return std::nullopt;
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const RoomListRow& r = list.rows[i];
    // The kinds must agree before the index counts, because a room and a record can have the same
    // index.
    if ((r.kind == RoomRowKind::room && state.selection->kind == SelectionKind::entry) ||
        (r.kind == RoomRowKind::record && state.selection->kind == SelectionKind::record))
      if (r.index == state.selection->index) return i;
  }
  return std::nullopt;
}

// A null font stands for ImGui's current font; the subtitles use this on purpose.
void text_at(ImDrawList* draw, ImFont* font, float size, ImVec2 at, stuecke::Rgb c, const std::string& t) {
  draw->AddText(font ? font : ImGui::GetFont(), size, at, colour(c), t.c_str());
}

}  // namespace

bool refresh_room_list(RoomListView& view, const RoomDataState& state, const projekt::Book& model) {
  std::vector<std::string> source = source_of(state, model);
  // Also true for the first build, so a newly opened list scrolls to its selection. Opening the
  // archived rows or changed data rebuilds the list without moving it.
  const bool searched = !view.list || view.search != view.built_search || view.filter != view.built_filter;
  if (!searched && view.archived_open == view.built_archived && source == view.built_from) return false;
  view.list = build_room_list(state.entries, model, view.search, view.filter, view.archived_open);
  view.built_search = view.search;
  view.built_filter = view.filter;
  view.built_archived = view.archived_open;
  view.built_from = std::move(source);
  if (searched) {
    const std::size_t row = selected_row(*view.list, state).value_or(0);
    // Leaves one row visible above the selected one: row 5 gives (5 − 1) · 48 = 192. Raising the
    // row to at least 1 before subtracting keeps the unsigned value from wrapping, so row 0 and no
    // selection both give 0.
    view.scroll = static_cast<float>(std::max<std::size_t>(row, 1) - 1) * room_row_pitch;
  }
  return true;
}

RoomRowTexts room_row_texts(const RoomListRow& row, const std::vector<RoomEntry>& entries,
                            const projekt::Book& model) {
  RoomRowTexts t;
  if (row.kind == RoomRowKind::room) {
    // `at` throws if the index does not fit, so the row must come from a list built for these
    // entries.
    const RoomEntry& e = entries.at(row.index);
    t.title = title_of(e.info);
    if (!e.room.inner) {
      t.subtitle = "Achsfläche";
    } else {
      // The separator is placed only between two filled parts; with usage or finish alone, the
      // subtitle is just that text.
      for (const std::string* part : {&e.info.usage, &e.info.finish})
        if (!part->empty()) t.subtitle += (t.subtitle.empty() ? "" : "   ·   ") + *part;
      if (t.subtitle.empty()) t.subtitle = e.linked ? "Innenkante" : "Name und Nutzung ergänzen";
    }
    t.value = format_area(e.room.area);
    // The small tolerance keeps rounding from raising a warning when target and area are equal. A
    // target of 12.5 warns at an area of 12.4 but not at 12.5, and a target of 0 does not warn.
    t.warning = e.info.target > e.room.area + 1e-8;
  } else if (row.kind == RoomRowKind::record) {
    const Record& r = model.rooms.records.at(row.index);
    t.title = title_of(r.info);
    t.subtitle = "Früher " + gebaeude::storey_label(model, r.ix) + "   ·   " + r.info.usage;
    t.value = format_area(r.last_area);
    t.warning = r.state == RecordState::review;
  } else {
    t.title = row.text;
  }
  return t;
}

// Storey n is found at n + 1, because the first label means no filter; show_room_list counts on
// this offset.
std::vector<std::string> storey_filter_labels(const projekt::Book& model) {
  std::vector<std::string> out{"Alle Ebenen"};
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
    out.push_back(gebaeude::storey_label(model, n));
  return out;
}

bool room_list_row(const RoomListRow& row, const RoomDataState& state, const projekt::Book& model,
                   bool selected, float width) {
  const plattform::gui::Fonts& fonts = plattform::gui::fonts();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const bool pickable = row.kind == RoomRowKind::room || row.kind == RoomRowKind::record ||
                        row.kind == RoomRowKind::archived_heading;
  // Headings get a button too, so every row takes up the same height; the result is masked with
  // `pickable` at the end. ImGui does not accept a zero width, hence the minimum of 1. The ID is
  // the same in each row, so the surrounding ID scope has to tell them apart.
  const bool pressed = ImGui::InvisibleButton("##zeile", ImVec2(std::max(width, 1.0f), room_row_height));
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 bottom(top.x + width, top.y + room_row_height);
  switch (row.kind) {
    case RoomRowKind::review_heading:
      text_at(draw, fonts.semi, 13, ImVec2(top.x + 11, top.y + 14), kWarning, row.text);
      break;
    case RoomRowKind::storey_heading:
      text_at(draw, fonts.semi, 12, ImVec2(top.x + 11, top.y + 16), kAccent, row.text);
      break;
    case RoomRowKind::empty:
      text_at(draw, nullptr, 12, ImVec2(top.x + 11, top.y + 16), kSecondary, row.text);
      break;
    case RoomRowKind::archived_heading:
      if (hovered) draw->AddRectFilled(top, bottom, colour(kAccent, 16));
      text_at(draw, fonts.semi, 12, ImVec2(top.x + 11, top.y + 16), kAccent, row.text);
      break;
    case RoomRowKind::room:
    case RoomRowKind::record: {
      const RoomRowTexts t = room_row_texts(row, state.entries, model);
      // Selection takes precedence over hovering. The fills come before the texts, since the draw
      // list paints in order.
      if (selected) {
        draw->AddRectFilled(top, bottom, colour(kAccent, 30));
        draw->AddRectFilled(top, ImVec2(top.x + 3, bottom.y), colour(kAccent));
      } else if (hovered) {
        draw->AddRectFilled(top, bottom, colour(kAccent, 14));
      }
      text_at(draw, fonts.semi, 13, ImVec2(top.x + 11, top.y + 5), selected ? kAccent : kInk, t.title);
      text_at(draw, nullptr, 11.5f, ImVec2(top.x + 11, bottom.y - 5 - 11.5f), kSecondary, t.subtitle);
      ImFont* semi = fonts.semi ? fonts.semi : ImGui::GetFont();
      // Measured with the font it is drawn in, so that the value ends 10 pixels before the right
      // edge: 60 wide in a row of 280, it starts at 210.
      const ImVec2 size = semi->CalcTextSizeA(12.5f, 1e9f, 0, t.value.c_str());
      text_at(draw,
              fonts.semi,
              12.5f,
              ImVec2(bottom.x - 10 - size.x, top.y + (room_row_height - size.y) / 2),
              t.warning ? kWarning : kInk,
              t.value);
      // Passing the text through "%s" keeps a percent sign in a room name from being read as a
      // format.
      if (hovered) ImGui::SetTooltip("%s", (t.title + "   ·   " + t.subtitle).c_str());
      break;
    }
  }
  return pressed && pickable;
}

void show_room_list(RoomListView& view, RoomDataState& state, const projekt::Book& model, float height) {
  // The search row.
  const std::vector<std::string> labels = storey_filter_labels(model);
  // The list of labels has at least its first entry, so skipping that one is valid even without
  // storeys.
  const std::vector<std::string> storeys(labels.begin() + 1, labels.end());
  const std::size_t chosen = view.filter && *view.filter + 1 < labels.size() ? *view.filter + 1 : 0;
  rahmen::show_room_search_row(view.search, view.filter, storeys, [&] {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      // The index as ID keeps storeys with the same label apart.
      ImGui::PushID(static_cast<int>(i));
      if (look::selectable(labels[i].c_str(), i == chosen))
        view.filter = i == 0 ? std::nullopt : std::optional<std::size_t>(i - 1);
      ImGui::PopID();
    }
  });
  // Comes after the search row, so input from this frame takes effect at once, and before the
  // access to `view.list`, which is empty until the first build.
  refresh_room_list(view, state, model);
  const RoomList& list = *view.list;
  const std::optional<std::size_t> selected = selected_row(list, state);

  // The rows; only the visible ones are drawn.
  std::optional<std::size_t> clicked;
  ImGui::BeginChild("##raumzeilen", ImVec2(0, std::max(height - 70, room_row_pitch)), false);
  // Has to happen inside the child window, whose scroll position is meant. The request is used up
  // at once, otherwise it would undo the user's scrolling in each frame.
  if (view.scroll) {
    ImGui::SetScrollY(*view.scroll);
    view.scroll.reset();
  }
  const float width = ImGui::GetContentRegionAvail().x;
  rahmen::room_list_rows_pane(list.rows.size(), room_row_height, [&](std::size_t i) {
    // The click is only noted here and acted on after drawing, so all rows of a frame show the
    // same selection.
    if (room_list_row(list.rows[i], state, model, selected == i, width)) clicked = i;
  });
  ImGui::EndChild();
  stuecke::coloured_text(
      std::to_string(list.rooms) + " Räume   ·   " + format_area(list.area) + " nach Filter", 13, kAccent);

  if (!clicked) return;
  const RoomListRow& row = list.rows[*clicked];
  // The rows themselves change in the next frame, when refresh_room_list sees the toggled flag.
  // Besides this heading only rooms and records report a click, so whatever is not a room below is
  // a record.
  if (row.kind == RoomRowKind::archived_heading)
    view.archived_open = !view.archived_open;
  else
    select_room_entry(state,
                      row.kind == RoomRowKind::room ? SelectionKind::entry : SelectionKind::record,
                      row.index,
                      model);
}

}  // namespace ortval::raeume

/*
 * Draws the building, parts and rooms pages around one shared selection. A pick in the building
 * view or in a table row becomes a BuildingPick and goes through study::apply_volume_selection,
 * which receives both the view state and the study. Tables find their pick by row index, so rows
 * and picks must keep the same order. The pages are redrawn from StudyState on each call, and
 * widgets change that state while the page is being drawn, which makes the order of the blocks
 * matter.
 */
#include "ortval-study/src/ui/pages/building_pages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/building/building_view.hpp"
#include "ortval-study/src/ui/pages/layer_page.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyState;
using study::ViewMode;

namespace {

// Null when the selected index is past the end, as in an empty project, so callers must test it.
// The pointer refers into the project's case list and must not be kept across a change of that
// list.
const records::Case* active_case(const StudyState& s) {
  return s.study.selected < s.study.project.cases.size() ? &s.study.project.cases[s.study.selected] : nullptr;
}

// Resets angles and zoom only; mode, storey and selection stay as they are.
void reset_navigation(study::VolumeView& v) {
  v.yaw = 0.54;
  v.pitch = 0.43;
  v.zoom = 1.0f;
}

// The view; a pick becomes the selection of view and study.
void building_editor(StudyState& s, ImVec2 min, ImVec2 max) {
  // Calls without a pick return pick_none. Passing that on would replace the current selection on
  // frames where nothing was clicked.
  const study::BuildingPick pick = show_building_view(min, max, s.study, s.volume_view);
  if (pick.kind != study::pick_none) study::apply_volume_selection(s.volume_view, s.study, pick);
}

}  // namespace

std::string study_storey_label(records::Lang lang, std::uint64_t n) {
  const bool it = lang == records::Lang::it;
  if (n == 0) return it ? "Piano terra" : "Erdgeschoss";
  if (n == 1) return it ? "Primo piano" : "Obergeschoss";
  return (it ? "Piano " : "Geschoss ") + std::to_string(n);
}

// The start value lets a caller carry a count through several face lists: start 2 and faces with a
// window, a door and a window give 4.
std::uint64_t count_windows(const std::vector<records::Face>& faces, std::uint64_t start) {
  for (const records::Face& f : faces)
    for (const records::Opening& o : f.openings)
      if (o.kind == "window") ++start;
  return start;
}

std::string building_info_text(const StudyState& s) {
  const bool it = italian(s);
  // The plan and zone modes show one storey. The signed floor is raised to 0 before the cast,
  // since -1 would become a huge unsigned number.
  if (s.volume_view.mode != ViewMode::model)
    return study_storey_label(s.study.lang,
                              static_cast<std::uint64_t>(std::max<std::int64_t>(s.volume_view.floor, 0)));
  const records::Case* c = active_case(s);
  // Starting at 1 shows one storey for a missing case or a model without zones.
  std::uint64_t storeys = 1, windows = 0;
  if (c) {
    // The highest floor decides, not the number of different floors: zones on floors 0, 0 and 2
    // give 3 storeys.
    for (const records::Zone& z : c->model.zones) storeys = std::max(storeys, z.floor + 1);
    windows = count_windows(c->model.faces, 0);
  }
  return std::to_string(storeys) + (it ? " piani · " : " Geschosse · ") + std::to_string(windows) +
         (it ? " finestre" : " Fenster");
}

// Each branch pushes one entry to cells and one to picks per row. show_parts_page uses a row index
// for both lists, so a row added to one alone would shift the selection.
PartRows part_rows(const StudyState& s, int tab) {
  PartRows out;
  const records::Case* c = active_case(s);
  if (!c) return out;
  const bool it = italian(s);
  const records::Model& m = c->model;
  // An index past the zone list gives an empty name instead of reading out of range.
  const auto room = [&](std::uint64_t k) { return k < m.zones.size() ? m.zones[k].name : std::string(); };
  // No neighbouring zone means the part borders the outside, which is named as such.
  const auto neighbour = [&](const std::optional<std::uint64_t>& k) {
    return k ? room(*k) : std::string(it ? "Esterno" : "Außen");
  };
  // Pads to two digits: 7 becomes 07, while 12 and 100 stay as they are.
  const auto two = [](std::uint64_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); };
  if (tab == 0) {
    for (const records::Face& f : m.faces) {
      out.cells.push_back({"W-" + two(f.wall),
                           room(f.from),
                           neighbour(f.to),
                           model::format_decimal(f.gross, 2),
                           model::format_decimal(f.opaque, 2)});
      out.picks.push_back({study::pick_wall, static_cast<std::int32_t>(f.wall), 0});
    }
  } else if (tab == 1) {
    for (const records::Face& f : m.faces)
      for (const records::Opening& o : f.openings) {
        // Whatever is not exactly "window" gets the door letter, P in Italian and T in German.
        const std::string letter = o.kind == "window" ? "F" : it ? "P" : "T";
        // The width is the plan distance between the opening's two end points, in metres, times
        // 1000: a step of 0.6 by 0.8 gives 1000 mm.
        out.cells.push_back({letter + "-" + two(o.id),
                             room(f.from),
                             "W-" + two(f.wall),
                             model::format_decimal(std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * 1000, 0),
                             model::format_decimal(o.area, 2)});
        out.picks.push_back({study::pick_opening, static_cast<std::int32_t>(o.id), 0});
      }
  } else {
    // Slabs are numbered by their place in the list, starting at 1, so reordering the model's
    // slabs renumbers the rows.
    for (std::size_t k = 0; k < m.horizontal.size(); ++k) {
      const records::Deck& d = m.horizontal[k];
      // A junction is tested first, so its top flag has no effect on the text.
      const std::string place = d.junction ? (it ? "Nodo" : "Anschluss")
                                : d.top    ? (it ? "Sopra" : "Oben")
                                           : (it ? "Sotto" : "Unten");
      out.cells.push_back(
          {"D-" + two(k + 1), room(d.from), neighbour(d.to), place, model::format_decimal(d.area, 2)});
      // The pick is the room the slab belongs to. Several slabs of one room therefore carry the
      // same pick.
      out.picks.push_back({study::pick_zone, 0, d.from});
    }
  }
  return out;
}

void show_parts_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = italian(s);
  std::size_t tab = std::min<std::size_t>(s.view_tab, 2);
  if (show_segment_tabs(
          min,
          ImVec2(min.x + std::clamp(max.x - min.x, 0.f, 740.f), min.y + 37),
          "parts",
          {it ? "Pareti" : "Wände", it ? "Finestre e porte" : "Fenster und Türen", it ? "Solai" : "Decken"},
          tab))
    s.view_tab = std::uint8_t(tab);
  // Built after the tabs have handled a click, so rows and column titles belong to the same tab in
  // the same frame.
  const PartRows rows = part_rows(s, static_cast<int>(tab));
  // Indexed by language, then by tab. The five titles must match the order of the cells in
  // part_rows, and the widths of each table add up to 1.
  static const std::vector<std::pair<std::string, float>> columns[2][3] = {
      {{{"Wand", 0.14f}, {"Raum", 0.25f}, {"Nachbar", 0.25f}, {"Brutto m²", 0.18f}, {"Netto m²", 0.18f}},
       {{"ID", 0.14f}, {"Raum", 0.29f}, {"Wand", 0.16f}, {"Breite mm", 0.23f}, {"Fläche m²", 0.18f}},
       {{"ID", 0.14f}, {"Raum", 0.25f}, {"Nachbar", 0.25f}, {"Lage", 0.19f}, {"Fläche m²", 0.17f}}},
      {{{"Parete", 0.14f}, {"Locale", 0.25f}, {"Adiacente", 0.25f}, {"Lordo m²", 0.18f}, {"Netto m²", 0.18f}},
       {{"ID", 0.14f}, {"Locale", 0.29f}, {"Parete", 0.16f}, {"Larghezza mm", 0.23f}, {"Area m²", 0.18f}},
       {{"ID", 0.14f}, {"Locale", 0.25f}, {"Adiacente", 0.25f}, {"Posizione", 0.19f}, {"Area m²", 0.17f}}}};
  std::optional<std::size_t> selected;
  const study::BuildingPick& sel = s.volume_view.selection;
  // No list has a row for the roof, so the search is skipped.
  if (sel.kind != study::pick_roof)
    for (std::size_t k = 0; k < rows.picks.size(); ++k) {
      const auto& p = rows.picks[k];
      // The kind is compared as well, because wall 3 and opening 3 share a number. Rooms are
      // compared by zone, since their id is 0 here. The first match wins, so a room with several
      // slabs highlights its first one.
      if (p.kind == sel.kind && (p.kind == study::pick_zone ? p.zone == sel.zone : p.id == sel.id)) {
        selected = k;
        break;
      }
    }
  if (auto row = data_table(
          ImVec2(min.x, min.y + 50), max, "part-table", columns[it ? 1 : 0][tab], rows.cells, true, selected))
    if (*row < rows.picks.size()) {
      s.part_row = *row;
      study::apply_volume_selection(s.volume_view, s.study, rows.picks[*row]);
    }
}

void show_building_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = italian(s);
  const float l = min.x, t = min.y, r = max.x, b = max.y;
  // The view leaves the lowest 59 pixels to the bar, whose parts are placed from the bottom edge.
  building_editor(s, ImVec2(l, t), ImVec2(r, b - 59));

  // The tab index is cast to ViewMode and back, so the labels must stay in the order of its
  // values. A change of mode also resets the camera.
  std::size_t tab = static_cast<std::size_t>(s.volume_view.mode);
  if (show_segment_tabs(ImVec2(l, b - 42),
                        ImVec2(l + 242, b - 4),
                        "view",
                        {it ? "Modello" : "Modell", it ? "Pianta" : "Grundriss", it ? "Zone" : "Zonen"},
                        tab)) {
    s.volume_view.mode = static_cast<ViewMode>(tab);
    reset_navigation(s.volume_view);
  }

  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(ImVec2(r - 133, b - 42), ImVec2(r, b - 4), IM_COL32(255, 255, 255, 255), 9);
  painter->AddRect(ImVec2(r - 133, b - 42), ImVec2(r, b - 4), rule, 9, 0, 1);
  // A reference, so the percentage drawn further down already shows the result of a click in this
  // frame.
  float& zoom = s.volume_view.zoom;
  // The zoom moves in steps of 0.1 and is held between 0.5 and 2.1, so neither button can push it
  // past the ends.
  if (icon_button(ImVec2(r - 133, b - 42), ImVec2(36, 38), it ? "Riduci" : "Verkleinern", "minus"))
    zoom = std::max(zoom - 0.1f, 0.5f);
  if (icon_button(ImVec2(r - 36, b - 42), ImVec2(36, 38), it ? "Ingrandisci" : "Vergrößern", "Plus"))
    zoom = std::min(zoom + 0.1f, 2.1f);
  // The percentage between the two buttons is itself a button. The box of 133 pixels is made up of
  // 36 for minus, 61 for this field and 36 for plus.
  if (interact_region(ImVec2(r - 97, b - 42), ImVec2(r - 36, b - 4), "fit", it ? "Adatta" : "Einpassen"))
    reset_navigation(s.volume_view);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.0f %%", static_cast<double>(zoom) * 100);
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  const ImVec2 extent = semi->CalcTextSizeA(12.5f, FLT_MAX, 0, percent);
  // Centred on the middle of the field between the buttons, using the measured text size.
  painter->AddText(
      semi, 12.5f, ImVec2((r - 97 + r - 36 - extent.x) / 2, b - 23 - extent.y / 2), ink, percent);

  // The gap between the view switch and the zoom box. A page 700 wide leaves 325, enough for icon
  // and text; one 500 wide leaves 125, so the text stands alone; at 115 or less both are dropped.
  // With the icon, the text area ends 2 pixels before the zoom box.
  const float free = (r - 133) - (l + 242);
  if (free > 115) {
    float x = l + 242 + 14;
    if (free > 192) {
      paint_icon(painter, ImVec2(x + 10, b - 42 + 19), "cube", 18, muted);
      x += 26;
    }
    paint_text_line(painter,
                    ImVec2(x, b - 42),
                    ImVec2(x + std::max(free - 42, 0.0f), b - 4),
                    building_info_text(s),
                    ImGui::GetFont(),
                    12,
                    muted);
  }
}

void show_rooms_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const records::Case* c = active_case(s);
  if (!c) return;
  const bool it = italian(s);
  const float l = min.x, t = min.y, r = max.x, b = max.y;
  const float card_bottom = t + 0.54f * (b - t);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(ImVec2(l, t), ImVec2(r, card_bottom), IM_COL32(255, 255, 255, 255), 14);
  painter->AddRect(ImVec2(l, t), ImVec2(r, card_bottom), rule, 14, 0, 1);
  // The card always shows zones, but the mode is shared with the building page. It is put back
  // right after drawing so that page keeps its own choice; a return in between would leave the
  // wrong mode behind.
  const ViewMode before = s.volume_view.mode;
  s.volume_view.mode = ViewMode::zones;
  building_editor(s, ImVec2(l + 8, t + 8), ImVec2(r - 8, card_bottom - 8));
  s.volume_view.mode = before;

  // One row per zone in model order, which is why the clicked row can serve directly as the zone
  // index of the pick, and the study's zone as the highlighted row.
  std::vector<TableRow> rows;
  for (const records::Zone& z : c->model.zones)
    rows.push_back({z.name,
                    study_storey_label(s.study.lang, z.floor),
                    format_value_unit(z.area, 2, "m²"),
                    format_value_unit(z.height, 2, "m"),
                    format_value_unit(z.volume, 1, "m³")});
  const std::vector<std::pair<std::string, float>> columns = {{it ? "Locale" : "Raum", 0.28f},
                                                              {it ? "Piano" : "Geschoss", 0.24f},
                                                              {it ? "Area" : "Fläche", 0.16f},
                                                              {it ? "Altezza" : "Höhe", 0.14f},
                                                              {it ? "Volume" : "Volumen", 0.18f}};
  if (auto row =
          data_table(ImVec2(l, card_bottom + 12), ImVec2(r, b), "zonen", columns, rows, true, s.study.zone)) {
    study::apply_volume_selection(s.volume_view, s.study, {study::pick_zone, 0, *row});
    // The room's own usage, as the inspector's room picker reports it.
    s.zone_has_overrides = *row < c->model.zones.size() && c->per_zone.contains(c->model.zones[*row].id);
  }
}

}  // namespace studie::ui

/*
 * Draws the inspector for the element picked in the building view and turns clicks there into new
 * picks. building_element_section copies the current pick, asks related_element for the opening
 * and wall that go with it, and builds the title, the element switch and the value rows from them.
 * Clicks on the switch, the pencil and the floor list take effect after the value rows, so those
 * rows describe one element throughout the frame. New picks go through apply_volume_selection,
 * except in zone_view_hint, whose button sets the pick and the view mode itself.
 */
#include "ortval-study/src/ui/inspector/element_section.hpp"

#include <cmath>
#include <set>

#include "imgui.h"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"
#include "ortval-study/src/ui/pages/building_pages.hpp"
#include "ortval-study/src/ui/pages/site_page.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::BuildingPick;
using study::StudyPage;
using study::StudyState;
using study::ViewMode;

namespace {

// The pointers reach into the model given to related_element and hold as long as its faces and
// openings stay unchanged. Face and opening are set together or both null; a wall of 0 stands for
// no wall.
struct Related {
  const records::Face* face{};        // of the related opening
  const records::Opening* opening{};  // the selected one, or the wall's or zone's first
  std::uint32_t wall{};
};

// Finds an opening by its id, for a wall the first opening in any of its faces, and otherwise the
// first opening among the zone's faces. An opening id that no face holds falls through to the
// zone's first wall and leaves the opening null, which callers must test.
Related related_element(const records::Model& m, const BuildingPick& sel, std::uint64_t zone) {
  Related r;
  const auto first_of = [&](auto&& match) {
    for (const records::Face& f : m.faces)
      if (match(f) && !f.openings.empty()) {
        r = {&f, &f.openings[0], f.wall};
        return true;
      }
    return false;
  };
  if (sel.kind == study::pick_opening) {
    for (const records::Face& f : m.faces)
      for (const records::Opening& o : f.openings)
        if (static_cast<std::int64_t>(o.id) == sel.id) return {&f, &o, f.wall};
  } else if (sel.kind == study::pick_wall) {
    // The result is not needed: a wall without openings leaves the pointers null, and the next
    // line sets the wall from the pick in either case.
    first_of([&](const records::Face& f) { return static_cast<std::int64_t>(f.wall) == sel.id; });
    r.wall = static_cast<std::uint32_t>(sel.id);
    return r;
  } else if (first_of([&](const records::Face& f) { return f.from == zone; })) {
    return r;
  }
  // Reached when no opening was found: the first face that starts at the zone supplies the wall,
  // so the switch can still offer one. A zone without faces keeps wall 0.
  for (const records::Face& f : m.faces)
    if (f.from == zone) {
      r.wall = f.wall;
      break;
    }
  return r;
}

std::string opening_label(const records::Opening& o, std::uint32_t id, bool it) {
  return std::string(o.kind == "window" ? "F-" : it ? "P-" : "T-") + two_digits(id);
}

}  // namespace

void zone_picker(StudyState& s) {
  if (s.study.selected >= s.study.project.cases.size()) return;
  const records::Model& m = s.study.project.cases[s.study.selected].model;
  std::vector<std::string> labels;
  for (const records::Zone& z : m.zones)
    labels.push_back(study_storey_label(s.study.lang, z.floor) + " · " + z.name);
  // The field works on a copy. Choosing the zone that is already active counts as no change, so
  // the cell picked in it survives.
  std::size_t chosen = s.study.zone;
  if (!choice_field("select-zone", italian(s) ? "Locale" : "Raum", labels, chosen) || chosen == s.study.zone)
    return;
  study::apply_volume_selection(s.volume_view, s.study, {study::pick_zone, 0, chosen});
  // A cell or point picked in the room left means nothing in the new one.
  s.selected_cell = 0;
  // The flag belongs to the zone, so it is worked out again from the new zone's id. The index is
  // checked first because it comes from the list and not from the model.
  const auto& per_zone = s.study.project.cases[s.study.selected].per_zone;
  s.zone_has_overrides = chosen < m.zones.size() && per_zone.contains(m.zones[chosen].id);
}

void zone_view_hint(StudyState& s) {
  const bool it = italian(s);
  secondary_label(it ? "Trascinare per ruotare, rotella per lo zoom, doppio clic per adattare."
                     : "Ziehen zum Drehen, Mausrad zum Zoomen, Doppelklick zum Einpassen.");
  zone_picker(s);
  if (pill_row("go-zone", it ? "Mostra zona" : "Zone zeigen", "room", false)) {
    s.volume_view.selection = {study::pick_zone, 0, s.study.zone};
    s.volume_view.mode = ViewMode::zones;
  }
}

bool building_element_section(StudyState& s) {
  if (s.study.selected >= s.study.project.cases.size()) return false;
  const bool it = italian(s);
  const records::Case& c = s.study.project.cases[s.study.selected];
  const records::Model& m = c.model;
  // A copy, since the calls further down can change the view's selection while the rest of the
  // section still has to draw the old one.
  const BuildingPick sel = s.volume_view.selection;
  const Related rel = related_element(m, sel, s.study.zone);
  const records::Zone* zone = s.study.zone < m.zones.size() ? &m.zones[s.study.zone] : nullptr;

  caption_label(study_storey_label(s.study.lang, zone ? zone->floor : 0) + " · W-" + two_digits(rel.wall));
  bool edit = false;
  std::string title;
  if (sel.kind == study::pick_opening) {
    const bool window =
        rel.opening && rel.opening->kind == "window" && static_cast<std::int64_t>(rel.opening->id) == sel.id;
    title = std::string(window ? (it ? "Finestra F-" : "Fenster F-") : (it ? "Porta P-" : "Tür T-")) +
            two_digits(static_cast<std::uint64_t>(std::max(sel.id, 0)));
  } else if (sel.kind == study::pick_wall) {
    title = std::string(it ? "Parete W-" : "Wand W-") + two_digits(rel.wall);
  } else if (sel.kind == study::pick_roof) {
    title = it ? "Copertura" : "Dach";
  } else {
    title = zone ? zone->name : "";
  }
  // Taken before the title moves the cursor, so the pencil can sit at the right end of the title's
  // own row, 35 points in from the edge.
  const ImVec2 row = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  section_title(title, 21.5f);
  // True just when the picked opening was really found. The pencil, the dimension rows and the
  // acoustic link all hang on it, and it guards the dereference of rel.opening below.
  const bool has_opening =
      sel.kind == study::pick_opening && rel.opening && static_cast<std::int64_t>(rel.opening->id) == sel.id;
  if (has_opening)
    edit = icon_button(
        ImVec2(row.x + width - 35, row.y), ImVec2(35, 35), it ? "Modifica misure" : "Maße ändern", "Pencil");

  // The element switch: the related opening, the wall, the room, the roof.
  std::vector<std::string> segments;
  // Runs parallel to segments: entry k is what a click on segment k selects, so both lists must
  // grow together.
  std::vector<BuildingPick> picks;
  if (rel.opening) {
    segments.push_back(opening_label(*rel.opening, rel.opening->id, it));
    picks.push_back({study::pick_opening, static_cast<std::int32_t>(rel.opening->id), 0});
  }
  if (rel.wall != 0) {
    segments.push_back("W-" + two_digits(rel.wall));
    picks.push_back({study::pick_wall, static_cast<std::int32_t>(rel.wall), 0});
  }
  segments.push_back(it ? "Locale" : "Raum");
  picks.push_back({study::pick_zone, 0, s.study.zone});
  segments.push_back(it ? "Tetto" : "Dach");
  picks.push_back({study::pick_roof, 0, 0});
  std::size_t current = 0;
  // Zones compare by index, the roof by kind alone, walls and openings by id. With opening 7 and
  // wall 3 listed, a pick of wall 3 gives segment 1. A pick that matches nothing leaves segment 0
  // marked.
  for (std::size_t k = 0; k < picks.size(); ++k)
    if (picks[k].kind == sel.kind &&
        (sel.kind == study::pick_zone ? picks[k].zone == sel.zone
                                      : sel.kind == study::pick_roof || picks[k].id == sel.id)) {
      current = k;
      break;
    }
  ImGui::Dummy(ImVec2(0, 8));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  std::size_t chosen = current;
  const bool switched = segmented_control(at, ImVec2(at.x + width, at.y + 36), "objects", segments, chosen);
  // The control is drawn at absolute coordinates, so the cursor is put below its 36 points by
  // hand; otherwise the rows would start from wherever it was left.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 36));
  ImGui::Dummy(ImVec2(width, 4));

  if (has_opening) {
    // The model holds metres: end points 1.2 apart in x and 0 in y show as 1200 mm.
    const records::Opening& o = *rel.opening;
    value_row(it ? "Larghezza" : "Breite",
              format_quantity(std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * 1000, 0, "mm"));
    value_row(it ? "Altezza" : "Höhe", format_quantity(o.height * 1000, 0, "mm"));
    value_row(it ? "Davanzale" : "Brüstung", format_quantity(o.sill * 1000, 0, "mm"));
    value_row(it ? "Area apertura" : "Öffnungsfläche", format_quantity(o.area, 2, "m²"));
  } else if (sel.kind == study::pick_wall) {
    // Both areas are summed from the wall's faces. With a gross area of 0 the two rows are left
    // out, while thickness, length and azimuth come from the first matching face alone.
    const auto [gross, opaque] = wall_face_areas(m.faces, rel.wall);
    const records::Face* first = nullptr;
    for (const records::Face& f : m.faces)
      if (f.wall == rel.wall) {
        first = &f;
        break;
      }
    if (gross > 0) {
      value_row(it ? "Superficie lorda" : "Bruttofläche", format_quantity(gross, 2, "m²"));
      value_row(it ? "Superficie netta" : "Nettofläche", format_quantity(opaque, 2, "m²"));
    }
    if (first) {
      value_row(it ? "Spessore in pianta" : "Wandstärke im Plan",
                format_quantity(first->thickness * 1000, 0, "mm"));
      value_row(it ? "Tratto" : "Abschnitt",
                format_quantity(std::hypot(first->b.x - first->a.x, first->b.y - first->a.y), 2, "m"));
      if (!first->to)
        value_row("Azimut", format_quantity(face_azimuth(*first, s.study.project.site.north), 1, "°"));
    }
  } else if (sel.kind == study::pick_roof) {
    // Adds up the decks marked top that have neither a neighbour in `to` nor a junction. Decks of
    // 40 and 25 m² give 65 m²; one with a junction adds nothing.
    double top = 0;
    for (const records::Deck& d : m.horizontal)
      if (!d.to && d.top && !d.junction) top += d.area;
    value_row(it ? "Area superiore" : "Fläche oben", format_quantity(top, 2, "m²"));
    value_row("U", format_quantity(c.fabric.roof_u, 2, "W/(m²K)"));
  } else if (sel.kind != study::pick_opening && zone) {
    // An opening that no face holds shows no values, not those of its room.
    value_row(it ? "Superficie utile" : "Nutzfläche", format_quantity(zone->area, 2, "m²"));
    value_row(it ? "Altezza" : "Raumhöhe", format_quantity(zone->height, 2, "m"));
    value_row(it ? "Volume" : "Volumen", format_quantity(zone->volume, 2, "m³"));
  }
  secondary_label((zone ? zone->name : std::string()) + " · " + s.study.project.sheet + " · Rev. " +
                  m.revision);

  if (s.volume_view.mode != ViewMode::model) {
    // The set drops repeated floors and sorts them, so the list runs from the lowest floor up
    // whatever the order of the zones.
    std::set<std::uint64_t> floors;
    for (const records::Zone& z : m.zones) floors.insert(z.floor);
    std::vector<std::string> labels;
    std::vector<std::uint64_t> values(floors.begin(), floors.end());
    // Stays 0, the lowest floor, when the view's floor matches none of the listed ones.
    std::size_t shown = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      labels.push_back(study_storey_label(s.study.lang, values[k]));
      if (static_cast<std::int64_t>(values[k]) == s.volume_view.floor) shown = k;
    }
    std::size_t picked = shown;
    // A floor is not a pick of its own: the first zone on it is selected instead. With zones on
    // floors 0, 0 and 1, choosing floor 1 selects zone index 2.
    if (!labels.empty() && choice_field("floors", "", labels, picked) && picked != shown)
      for (std::size_t k = 0; k < m.zones.size(); ++k)
        if (m.zones[k].floor == values[picked]) {
          study::apply_volume_selection(s.volume_view, s.study, {study::pick_zone, 0, k});
          break;
        }
  }
  // Applied down here because the rows above still use the old pick. The index is tested against
  // picks, the list it reads from.
  if (switched && chosen < picks.size()) study::apply_volume_selection(s.volume_view, s.study, picks[chosen]);
  if (edit) open_dialog(s, study::DialogKind::edit_opening);

  if (sel.kind == study::pick_wall) {
    bool exterior = false;
    // One face without a neighbour is enough to make the wall exterior. For an inner wall the test
    // below stops before link_row, so the link is not drawn at all.
    for (const records::Face& f : m.faces) exterior = exterior || (!f.to && f.wall == rel.wall);
    if (exterior && link_row("new-window", "Plus", it ? "Aggiungi finestra" : "Fenster einsetzen"))
      if (auto ok = study::begin_window_insert(s, rel.wall); !ok) show_error(s, ok.error().text);
  }

  separator_block();
  section_heading(it ? "Analisi" : "Untersuchen");
  nav_link_row(s, StudyPage::bridge, it ? "Analizza nodo" : "Anschluss untersuchen");
  nav_link_row(s, StudyPage::light, it ? "Luce naturale nel locale" : "Tageslicht im Raum");
  if (link_row("sound",
               "sound",
               has_opening ? (it ? "Acustica della finestra" : "Akustik am Fenster")
                           : (it ? "Analizza acustica" : "Akustik untersuchen"))) {
    // The spectrum of the window test for an opening, else of the room.
    go_to_page(s, StudyPage::sound);
    s.view_tab = 0;
    s.acoustic_topic = has_opening ? 5 : 0;
  }
  ImGui::Dummy(ImVec2(0, 3));
  note_card(s.study.project.sample
                ? (it ? "Misure dal disegno di esempio. Materiali e profili di utilizzo sono ipotesi."
                      : "Planmaße aus dem Muster. Die Material- und Nutzungswerte sind Annahmen.")
                : (it ? "Materiali e profili sono valori iniziali. Modificarli prima del calcolo."
                      : "Materialien und Nutzungswerte sind Vorgaben. Vor der Berechnung anpassen."),
            false);
  collapsible_section(it ? "Vista e selezione" : "Ansicht und Auswahl", [&] { zone_view_hint(s); });
  return false;
}

}  // namespace studie::ui

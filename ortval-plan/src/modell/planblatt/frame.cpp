/*
 * Draws everything on a floor plan sheet that is not the plan itself: border, heading, scale bar,
 * room schedule, stair data and title block. All positions are sheet millimetres measured from the
 * page size and from the left edge of the title column, which the caller passes in. The title
 * column fills from the top with the room schedule, whose length sets where the total and the
 * stair lines go, while the title block hangs at a fixed distance from the bottom edge. The texts
 * come from one table of words per language, and a schedule that would need too narrow columns
 * makes the whole sheet fail.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/planblatt/plan.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"

namespace ortval::planblatt {
namespace {

using papier::grey;
using papier::ink;
using papier::light_rule;
using papier::teal;

// The table below fills these fields by position and they all have the same type, so a swapped
// entry would still compile. A new field needs its text at the same place in all four languages.
struct Words {
  const char* title;
  const char* level;
  const char* print_note;
  const char* project;
  const char* room;
  const char* net_area;
  const char* total;
  // Explains the asterisk that the schedule puts behind the area of a room whose inner flag is not
  // set.
  const char* footnote;
  const char* no_rooms;
  const char* stair;
  const char* opening;
  const char* code;
  const char* revision;
  const char* scale;
  const char* size;
  const char* author;
  const char* date;
  const char* status;
  // Not drawn, but returned as the error when the schedule does not fit.
  const char* too_long;
};

constexpr Words words[4] = {
    {"Grundriss",
     "OK Fertigboden",
     "Maße in m   ·   Druck bei 100 %",
     "PROJEKT",
     "Raum",
     "Nettofläche",
     "Summe",
     "* Bis Wandachse",
     "Keine geschlossenen Räume",
     "Treppe",
     "Deckenöffnung",
     "Plannummer",
     "Index",
     "Maßstab",
     "Format",
     "Gezeichnet",
     "Datum",
     "ENTWURF",
     "Raumliste zu lang für dieses Blatt."},
    {"Pianta",
     "Quota pavimento finito",
     "Quote in m   ·   Stampa al 100 %",
     "PROGETTO",
     "Vano",
     "Superficie netta",
     "Totale",
     "* Fino all'asse del muro",
     "Nessun vano chiuso",
     "Scala",
     "Foro solaio",
     "Tavola",
     "Rev.",
     "Scala",
     "Formato",
     "Disegno",
     "Data",
     "BOZZA",
     "Elenco vani troppo lungo per il foglio."},
    {"Floor plan",
     "Finished floor",
     "Dimensions in m   ·   Print at 100%",
     "PROJECT",
     "Room",
     "Net area",
     "Total",
     "* To wall centre line",
     "No enclosed rooms",
     "Stair",
     "Floor opening",
     "Sheet code",
     "Rev.",
     "Scale",
     "Size",
     "Drawn by",
     "Date",
     "DRAFT",
     "Room schedule exceeds the sheet size."},
    {"Plan",
     "Sol fini",
     "Cotes en m   ·   Impression à 100 %",
     "PROJET",
     "Pièce",
     "Surface nette",
     "Total",
     "* Jusqu'à l'axe du mur",
     "Aucune pièce fermée",
     "Escalier",
     "Trémie",
     "N° de plan",
     "Indice",
     "Échelle",
     "Format",
     "Dessiné par",
     "Date",
     "ÉTUDE",
     "Tableau des pièces trop long pour la feuille."},
};

// Pads to at least two digits: 3 gives "03", 12 stays "12" and 100 is not cut.
std::string two_digits(std::size_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02zu", v);
  return buffer;
}

// A language index above 3 falls back to the last entry, French, as in compose.cpp.
const Words& sheet_words(std::size_t lang) {
  return words[std::min<std::size_t>(lang, 3)];
}

}  // namespace

// Width, height and title column width in millimetres for A3, A2 and A1. A larger index gets A1.
SheetFormat sheet_format(std::size_t format) {
  static constexpr SheetFormat formats[3] = {{420, 297, 78}, {594, 420, 88}, {841, 594, 98}};
  return formats[std::min<std::size_t>(format, 2)];
}

// Expects the page size to be set and the plan to be in its final place, since nothing is shifted
// afterwards. On failure the page is left half drawn, so the caller has to drop it.
grundlage::Result<void> draw_floor_plan_sheet(papier::SheetPage& page, const projekt::Book& model,
                                              const ausgabe::Meta& meta, std::size_t storey,
                                              const std::vector<raeume::DetectedRoom>& rooms, float c) {
  const Words& t = sheet_words(meta.lang);
  const int lang = static_cast<int>(std::min<std::size_t>(meta.lang, 3));
  auto& list = page.items;
  const float W = page.width, H = page.height;
  // V and R are the text margins of the title column, w the width between them: on A3 338, 404 and
  // 66. The second field of each title block row starts at split, 62 % across.
  const float V = c + 6, R = W - 16, w = R - V, split = V + 0.62f * w;
  const std::string storey_name = gebaeude::storey_name(model, storey, lang, true);

  // Plan area.
  papier::push_rectangle(list, 10, 10, W - 10, H - 10, ink, 0.35f);
  papier::push_path(list, papier::two_point_path(c, 10, c, H - 10), ink, 0.35f);
  papier::push_path(list, papier::two_point_path(10, 10, c, 10), teal, 0.72f);
  papier::push_text(list, 20, 22, std::string(t.title) + "   /   " + storey_name, 5.25f, ink, true, -1);
  const double e = model.house ? bezug::storey_elevation(*model.house, storey) : 0.0;
  // Below half a millimetre the three decimals would read zero, so the value is set to exactly 0
  // and shown with "±". This also keeps a tiny negative height from appearing as minus zero.
  const bool level = std::abs(e) < 0.0005;
  const std::string sign = level ? "±" : e > 0 ? "+" : "";
  papier::push_text(
      list,
      c - 10,
      22,
      std::string(t.level) + "  " + sign + papier::format_number_localized(meta, level ? 0.0 : e, 3) + " m",
      3.1f,
      teal,
      true,
      1);
  papier::push_path(list, papier::two_point_path(20, 30, c - 10, 30), light_rule, 0.18f);
  papier::push_path(list, papier::two_point_path(20, H - 30, c - 10, H - 30), light_rule, 0.18f);
  // Each segment is 10 mm long. At 1:50 four of them make 40 mm, which is 2 m; at 1:20, 1:100 and
  // 1:200 five make 50 mm, which is 1, 5 and 10 m. Both numbers must change together with the
  // scales allowed in compose.cpp.
  const int segments = meta.scale == 50 ? 4 : 5;
  const int label = meta.scale == 20 ? 1 : meta.scale == 50 ? 2 : meta.scale == 100 ? 5 : 10;
  for (int i = 0; i < segments; ++i) {
    const float x0 = 23.0f + 10.0f * static_cast<float>(i), x1 = x0 + 10.0f;
    // Even segments are filled and all are outlined, which gives the alternating bar.
    if (i % 2 == 0) papier::push_rectangle(list, x0, H - 18, x1, H - 16.1f, ink, 0.0f);
    papier::push_rectangle(list, x0, H - 18, x1, H - 16.1f, ink, 0.17f);
  }
  papier::push_text(list, 23, H - 20.8f, "0", 2.5f, grey, false, 0);
  papier::push_text(list,
                    23.0f + 10.0f * static_cast<float>(segments),
                    H - 20.8f,
                    std::to_string(label) + " m",
                    2.5f,
                    grey,
                    false,
                    0);
  papier::push_text(list, c - 10, H - 20, t.print_note, 2.9f, grey, false, 1);

  // Title column.
  papier::push_rectangle(list, c, 10, W - 10, 32, ink, 0.0f);
  papier::push_text(list, V, 21, "ORTVAL", 6.4f, papier::white, true, -1);
  papier::push_text(list, R, 21, "CAD Vela", 3.1f, papier::cyan, true, 1);
  papier::push_text(list, V, 41, t.project, 2.55f, teal, true, -1);
  papier::push_fitted_text(list, V, 49, meta.project, 4.6f, w, true);
  papier::push_path(list, papier::two_point_path(V, 56, R, 56), light_rule, 0.2f);
  papier::push_text(list, V, 65, t.room, 3, ink, true, -1);
  papier::push_text(list, R, 65, t.net_area, 3, ink, true, 1);

  const std::size_t n = rooms.size();
  // Rows of 7.6 mm that fit between the list head and the title block, at least one. A3 gives (297
  // - 187) / 7.6, rounded down to 14.
  const std::size_t r =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::max(0.0f, std::floor((H - 187) / 7.6f))));
  // Rounded up, and at least one column even without rooms, so the division below is never by
  // zero.
  const std::size_t columns = (std::max<std::size_t>(n, 1) + r - 1) / r;
  // The pitch holds a 4 mm gap. Adding 4 to w first makes the last column end exactly at R: two
  // columns on A3 have a pitch of 35 and lines of 31 mm.
  const float p = (w + 4) / static_cast<float>(columns);
  // With a minimum of 28 mm per column A3 takes two columns, thus 28 rooms; a 29th would need a
  // third column of 22 mm.
  if (w / static_cast<float>(columns) < 28) return grundlage::fail(t.too_long);
  // Read by the same index as rooms, so both lists must run in parallel.
  const std::vector<raeume::RoomEntry> entries = raeume::room_entries_of_storey(rooms, model, storey);
  bool all_net = true;
  double sum = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // The list fills one column from top to bottom before it starts the next.
    const float x = V + static_cast<float>(k / r) * p, y = 73 + static_cast<float>(k % r) * 7.6f;
    papier::push_path(list, papier::two_point_path(x, y - 3.8f, x + p - 4, y - 3.8f), light_rule, 0.13f);
    const std::string area =
        papier::format_number_localized(meta, rooms[k].area, 2) + " m²" + (rooms[k].inner ? "" : "*");
    all_net = all_net && rooms[k].inner;
    sum += rooms[k].area;
    const raeume::Info& info = entries[k].info;
    const std::string name = info.name.empty() ? info.number : info.number + " · " + info.name;
    // What the name may use: the line width p - 4, less the area text and a gap of 2 mm.
    const float room_left = p - 6 - papier::text_width_mm(area, 2.85f, false);
    if (papier::text_width_mm(name, 2.85f, true) <= room_left)
      papier::push_text(list, x, y, name, 2.85f, teal, true, -1);
    else
      papier::push_fitted_text(list, x, y, name, 2.85f, room_left, true);
    papier::push_text(list, x + p - 4, y, area, 2.85f, ink, false, 1);
  }
  // The end of the longest column. The cap H - 114 is 73 plus the H - 187 reserved for rows, which
  // keeps room for the total and two stair lines above the title block.
  const float Z = std::min(73 + static_cast<float>(std::min(n, r)) * 7.6f, H - 114);
  // A total is shown only if no area carries an asterisk, as net areas and areas up to the wall
  // axis would otherwise be added together.
  if (n > 0 && all_net) {
    papier::push_rectangle(list, V - 1, Z - 3.6f, R + 1, Z + 5, papier::pale_fill, 0.0f);
    papier::push_text(list, V, Z + 0.6f, t.total, 3, ink, true, -1);
    papier::push_text(
        list, R, Z + 0.6f, papier::format_number_localized(meta, sum, 2) + " m²", 3, ink, true, 1);
  } else if (n > 0) {
    papier::push_text(list, V, Z, t.footnote, 2.7f, grey, false, -1);
  } else {
    papier::push_text(list, V, Z, t.no_rooms, 2.8f, grey, false, -1);
  }
  if (model.house) {
    const gebaeude::House& house = *model.house;
    float y = Z + 12;
    for (const stufen::Stair& s : house.stairs) {
      if (s.lower != storey) continue;
      // Height of one step in centimetres: 2.80 m between the storeys and 16 rises give 17.5. A
      // stair without rises shows 0 instead of dividing by zero.
      const double rise =
          std::size_t(s.rises) == 0
              ? 0.0
              : (bezug::storey_elevation(house, storey + 1) - bezug::storey_elevation(house, storey)) /
                    static_cast<double>(s.rises) * 100.0;
      papier::push_text(list, V, y, t.stair, 2.75f, teal, true, -1);
      papier::push_text(list,
                        R,
                        y,
                        std::to_string(std::size_t(s.rises)) + " × " +
                            papier::format_number_localized(meta, rise, 1) + " / " +
                            papier::format_number_localized(meta, bezug::stair_going(s) * 100.0, 1) + " cm",
                        2.75f,
                        ink,
                        false,
                        1);
      y += 7;
      // Only the first stair that starts on this storey is listed. The opening line moves up if
      // there is none.
      break;
    }
    if (storey > 0)
      for (const stufen::Stair& s : house.stairs) {
        // A stair from the storey below arrives here through an opening in this floor. Its area is
        // shown for information and does not change the total above.
        if (s.lower + 1 != storey) continue;
        papier::push_text(list, V, y, t.opening, 2.75f, teal, true, -1);
        papier::push_text(list,
                          R,
                          y,
                          "–" + papier::format_number_localized(meta, bezug::stair_void_area(s), 2) + " m²",
                          2.75f,
                          ink,
                          false,
                          1);
        break;
      }
  }
  const float F = H - 85;
  papier::push_path(list, papier::two_point_path(c, F, W - 10, F), ink, 0.38f);
  papier::push_text(list, V, F + 7, t.title, 3, teal, true, -1);
  papier::push_fitted_text(list, V, F + 15, storey_name, 4.8f, w, true);
  // Each row holds two pairs of label and value, the first pair at V and the second at split.
  const std::string fields[3][4] = {
      {t.code, meta.code, t.revision, meta.revision},
      {t.scale,
       "1 : " + std::to_string(meta.scale),
       t.size,
       "A" + std::to_string(3 - std::min<std::size_t>(meta.format, 2))},
      {t.author, meta.author, t.date, meta.date},
  };
  // The rows start at F + 21 and are 14 mm high, so the third ends at H - 22, where the status bar
  // begins.
  for (int i = 0; i < 3; ++i) {
    const float y = F + 21 + 14.0f * static_cast<float>(i);
    papier::push_path(list, papier::two_point_path(V, y, R, y), light_rule, 0.17f);
    papier::push_text(list, V, y + 3.8f, fields[i][0], 2.45f, grey, false, -1);
    papier::push_text(list, split, y + 3.8f, fields[i][2], 2.45f, grey, false, -1);
    papier::push_fitted_text(list, V, y + 9.4f, fields[i][1], 3.2f, split - V - 2, true);
    papier::push_fitted_text(list, split, y + 9.4f, fields[i][3], 3.1f, R - split, true);
  }
  papier::push_rectangle(list, c, H - 22, W - 10, H - 10, teal, 0.0f);
  papier::push_text(list, V, H - 16, t.status, 2.9f, papier::white, true, -1);
  papier::push_text(list,
                    R,
                    H - 16,
                    two_digits(storey + 1) + " / " + two_digits(gebaeude::storey_count(model)),
                    3,
                    papier::white,
                    true,
                    1);
  return {};
}

}  // namespace ortval::planblatt

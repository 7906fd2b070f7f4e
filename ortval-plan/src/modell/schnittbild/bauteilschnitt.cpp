/*
 * Paints a vertical section as a list of texts, lines and shapes on a canvas about 1000 units
 * wide. With a valid active level in the house model the work goes to compute_section_picture;
 * otherwise draw_component_section draws the single storey itself. That one first fixes extents
 * and scale, then adds the view beyond, stairs, rooms, cut walls, dimensions, legend and detail
 * markers. The order matters, since the scale serves every later step, the view beyond yields the
 * ranges that room labels avoid, and the cut walls yield the heights and markers used at the end.
 */
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Grundlage/numbers/total_order.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"
#include "ortval-plan/src/modell/schnittbild/gebaeudeschnitt.hpp"
#include "ortval-plan/src/modell/schnittbild/maler.hpp"
#include "ortval-plan/src/modell/schnittbild/marken.hpp"
#include "ortval-plan/src/modell/schnittbild/masse.hpp"
#include "ortval-plan/src/modell/schnittbild/waende.hpp"

namespace ortval::schnittbild {
namespace {

using namespace draw;

using gebaeude::Item;
using gebaeude::Kind;

// Pads to at least two digits and cuts nothing off: 3 becomes 03 and 123 stays 123.
std::string two_digits(std::uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02llu", static_cast<unsigned long long>(v));
  return buf;
}

// An opening's piece matches through its own id or its host's, so selecting a window also picks
// the wall it sits in.
bool is_selected(std::optional<std::uint32_t> selected, const kontrolle::CutWall& piece) {
  return selected && (*selected == piece.wall ||
                      (piece.kind == kontrolle::CutKind::opening && *selected == piece.opening));
}

// Indexed by the numeric value of DetailKind, so the order here has to follow that enum.
constexpr const char* kind_names[] = {"Fensterbank", "Laibung", "Sturz", "Sockel", "Deckenrand"};

}  // namespace

SectionPicture draw_building_section(const gebaeude::Items& items, const projekt::Book& model,
                                     const kontrolle::SectionCut& cut,
                                     std::optional<std::uint32_t> selected) {
  if (model.house && model.house->active < model.house->levels.size()) {
    SectionPicture picture;
    compute_section_picture(picture, items, model, cut, selected, *model.house);
    return picture;
  }
  return draw_component_section(items, model, cut, selected);
}

SectionPicture draw_component_section(const gebaeude::Items& items, const projekt::Book& model,
                                      const kontrolle::SectionCut& cut,
                                      std::optional<std::uint32_t> selected) {
  SectionPicture picture;
  Picture& p = picture.items;
  // 1.–3. Index, stair pieces, the empty section.
  const ItemsById by_id = index_items(items);
  const OpeningsByHost by_host = index_openings(items);
  const std::vector<SlopedBand> stairs = stair_pieces_along_line(model, cut.start, cut.end);
  // Null when the cut names an id that is not among the items or is no longer a wall; the loops
  // below skip such pieces.
  const auto wall_of = [&](const kontrolle::CutWall& piece) -> const Item* {
    const auto found = by_id.find(piece.wall);
    return found != by_id.end() && found->second->kind == Kind::wall ? found->second : nullptr;
  };
  const bool any_wall =
      std::ranges::any_of(cut.walls, [&](const auto& piece) { return wall_of(piece) != nullptr; });
  // The negated test also catches the length 0 that compute_section_cut leaves for an unusable
  // line. Rooms or stairs alone are enough for a picture.
  if (!(cut.length > 1e-4) || (!any_wall && cut.rooms.empty() && stairs.empty())) {
    text(p, 500, 249, "Die Schnittlinie trifft kein Bauteil.", 15, kSlate, true, 0);
    text(p, 500, 273, "Linie im Grundriss durch eine Wand oder einen Raum legen.", 13, kSlate, false, 0);
    return picture;
  }
  // 4. The featured wall.
  const Item* featured = nullptr;
  // The first wall of whatever thickness. It only lends its build-up when no wall reaches 0.165 m
  // and gives no legend of its own.
  const Item* stand_in = nullptr;
  double wall_top = 0;
  for (const auto& piece : cut.walls) {
    const Item* w = wall_of(piece);
    if (!w) continue;
    wall_top = std::max(wall_top, w->height);
    if (!stand_in) stand_in = w;
    // The first wall of at least 0.165 m is featured until a selected one of that thickness
    // replaces it; a thinner selected wall changes nothing.
    if (w->thick >= 0.165 && (!featured || is_selected(selected, piece))) featured = w;
  }
  // 5. Extents.
  double left = cut.length, right = 0;
  const auto extend = [&](double a, double b) {
    left = std::min({left, a, b});
    right = std::max({right, a, b});
  };
  for (const auto& w : cut.walls) extend(w.from, w.to);
  for (const auto& r : cut.rooms) extend(r.from, r.to);
  for (const auto& s : stairs) extend(s.from, s.to);
  double top = wall_top, bottom = 0;
  // Without a cut wall, as when the line stays within one room, the tallest wall of the whole
  // storey sets the height.
  if (!(top > 0))
    for (const Item& it : items)
      if (it.kind == Kind::wall) top = std::max(top, it.height);
  const double room_height = top;  // before the stairs raise the top
  for (const auto& s : stairs) {
    top = std::max({top, s.z0, s.z1});
    bottom = std::min(bottom, std::min(s.z0, s.z1) - s.thickness);
  }
  // 6. Scale and placement.
  const double scale = std::min(248 / (top - bottom + 0.9), 786 / std::max(right - left, 0.001));
  picture.units_per_mm = float(scale / 1000);
  // Puts the middle of the height at y 209. In the same example base is 1.25 * 72.9 + 209 = 300.2,
  // and the top at 2.5 m lands at 117.8, since y grows downwards.
  const double mid = (left + right) / 2, base = (top + bottom) / 2 * scale + 209;
  const auto X = [&](double t) { return (t - mid) * scale + 500; };
  const auto Y = [&](double z) { return base - z * scale; };
  const SectionTransform tr{mid, float(scale), float(base), float(Y(top))};
  // 7. Build-up of the featured wall.
  const Item* build_up_wall = featured ? featured : stand_in;
  const detail::Spec spec =
      build_up_wall ? wall_spec_of(model, *build_up_wall) : detail::template_spec_for_thickness(360);
  // 8.–9. View beyond, stairs.
  const std::vector<Range> occupied = draw_view_beyond_cut(p, tr, cut, items, by_id, by_host);
  draw_sloped_bands(p, tr, stairs);
  // 10. Room names from the room book of storey 0.
  RoomNames names;
  if (!model.rooms.records.empty()) {
    const auto entries = raeume::room_entries_of_storey(raeume::storey_rooms(items, nullptr, 0), model, 0);
    // k + 1 is the 1-based number that CutRoom carries, so the entries have to come in the order
    // of the room detection. Rooms without a name are left out and get a label such as R 03
    // instead.
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (!entries[k].info.name.empty()) names[k + 1] = entries[k].info.name;
  }
  // 11. Rooms with their floors, ceilings and labels.
  const double mm = scale / 1000;
  bool any_net = false;
  for (const kontrolle::CutRoom& room : cut.rooms) {
    const double x0 = X(room.from), x1 = X(room.to);
    // The ceiling follows the lowest wall that meets an end of the room within 2 mm. The last such
    // wall of at least 0.165 m also supplies the floor and ceiling build-up; without one, the
    // build-up found above is used.
    double h = room_height;
    const Item* bounding = nullptr;
    for (const auto& piece : cut.walls) {
      const Item* w = wall_of(piece);
      if (!w) continue;
      if (std::abs(piece.to - room.from) <= 0.002 || std::abs(piece.from - room.to) <= 0.002) {
        h = std::min(h, w->height);
        if (w->thick >= 0.165) bounding = w;
      }
    }
    const detail::Spec rs = bounding ? wall_spec_of(model, *bounding) : spec;
    const bool net = room.net == 1;
    any_net |= net;
    // Only rooms measured to the wall faces get a floor and ceiling. The ceiling slab sits on top
    // of the room height, and the floor layers are stacked downwards from level 0 with the slab
    // last.
    if (net) {
      const double slab = rs.slab * mm, w = x1 - x0;
      draw_concrete_band(p, x0, Y(h) - slab, w, slab);
      double y = Y(0);
      for (const auto& [thickness, fill] : {std::pair{double(rs.finish), 0xcfac80u},
                                            std::pair{double(rs.screed), 0xe9e9e5u},
                                            std::pair{double(rs.impact), 0xffe6aeu}}) {
        rect(p, x0, y, w, thickness * mm, fill, kSlate, 0.65);
        y += thickness * mm;
      }
      draw_concrete_band(p, x0, y, w, slab);
      line(p, x0, Y(0), x1, Y(0), 1.65, kInk);
    }
    const std::string area = grundlage::text::decimal_comma(room.area, 2) + " m²";
    const auto named = names.find(room.number);
    const std::string name = named != names.end() ? named->second : "R " + two_digits(room.number);
    // An estimate from the number of characters. Code points are counted because umlauts and ²
    // take more than one byte. An area of 12,50 m² has 8 of them and gives 78.8, so the minimum of
    // 84 applies.
    const double w = std::max({double(grundlage::text::code_points(name)) * 8.5 + 10,
                               double(grundlage::text::code_points(area)) * 8.6 + 10,
                               84.0});
    // A room too narrow or too low for its label keeps its floor and ceiling but stays unlabelled.
    if (!(x1 - x0 > w + 8) || !(h * scale > 65)) continue;
    // When no free slot is found, the label goes to the middle of the room even over the view
    // beyond.
    const double cx = find_label_slot(x0, x1, w, occupied).value_or((x0 + x1) / 2);
    const double yc = Y(0.52 * h);
    // The white ground has to come before the texts. It is taller for rooms measured to the axes,
    // which carry a third line saying so.
    rect(p, cx - w / 2, yc - 24, w, net ? 48 : 61, kWhite, no_colour, 0);
    text(p, cx, yc - 11, name, 12.4, kTeal, true, 0);
    line(p, cx - 0.38 * w, yc, cx + 0.38 * w, yc, 0.8, kGrey);
    text(p, cx, yc + 12, area, 14, kInk, true, 0);
    if (!net) text(p, cx, yc + 28, "Achsfläche", 11, kSlate, false, 0);
  }
  // 12. Cut walls.
  const CutWallsResult walls = draw_cut_walls(p, tr, cut, by_id, model, selected);
  // 13.–14. Elevation marks and the vertical chain.
  if (walls.first_heights) {
    std::vector<double> levels = *walls.first_heights;
    std::ranges::stable_sort(levels, grundlage::numbers::total_less);
    std::optional<double> last;
    for (const double z : levels) {
      const double y = Y(z);
      // Levels run upwards, so the lower of two close ones keeps its mark. At 72.9 units per
      // metre, 23 units are about 0.32 m: with levels 0, 0.2 and 2.5, the mark at 0.2 is dropped.
      if (last && *last - y < 23) continue;
      last = y;
      text(p, 80, y - 10, format_section_level(z), 12, kSlate, true, 1);
      const CanvasPt tri[] = {{87, float(y)}, {82, float(y - 8)}, {92, float(y - 8)}};
      detail_ui::add_picture_polygon(p, tri, 3, kTeal, no_colour, 0);
      line(p, 28, y, X(left) - 5, y, 0.8, kGrey);
    }
    std::vector<double> heights = walls.last_heights.value_or(std::vector<double>{});
    std::ranges::stable_sort(heights, grundlage::numbers::total_less);
    for (std::size_t k = 0; k + 1 < heights.size(); ++k) {
      const double a = heights[k], b = heights[k + 1], ya = Y(a), yb = Y(b);
      // Repeated heights give a step of no size and are passed over. Steps of up to 17 units keep
      // their ticks but get no figure, as it would not fit.
      if (!(ya - yb >= 0.01)) continue;
      for (const double y : {ya, yb}) {
        line(p, X(right) + 5, y, 932, y, 0.65, kGrey);
        line(p, 920.4, y + 3.6, 927.6, y - 3.6, 1.45, kInk);
      }
      line(p, 924, ya, 924, yb, 0.82, kSlate);
      if (ya - yb > 17) text(p, 934, (ya + yb) / 2, format_section_metres(b - a), 12, kInk, true, -1);
    }
  }
  // 15. Horizontal chain.
  std::vector<double> distances;
  for (const auto& w : cut.walls) distances.push_back(w.from), distances.push_back(w.to);
  for (const auto& r : cut.rooms) distances.push_back(r.from), distances.push_back(r.to);
  for (const auto& s : stairs) distances.push_back(s.from), distances.push_back(s.to);
  draw_dimension_chain(p, tr, distances, 0);
  // 16. Legend of the featured wall.
  if (featured) {
    const double layers =
        double(spec.core) + double(spec.insulation) + double(spec.inside) + double(spec.outside);
    // The legend appears only when the layers add up to the drawn wall within 0.1 mm. Layers of
    // 20, 140, 175 and 15 make 350, which fits a wall of 0.35 m but not one of 0.36 m.
    if (std::abs(layers - featured->thick * 1000) < 0.1) {
      line(p, 27, 457, 973, 457, 0.7, 0xc0cdd2);
      text(p,
           28,
           477,
           "W " + two_digits(featured->id) + "   ·   " + grundlage::text::decimal_comma(layers, 0) + " mm",
           12.5,
           kInk,
           true,
           -1);
      text(p, 28, 494, "Außen → innen", 11.6, kSlate, false, -1);
      const struct {
        const char* name;
        double value;
        std::uint32_t fill;
        double x;
      } entries[] = {
          {"Außenputz", spec.outside, 0xebe4da, 165},
          {spec.wood ? "Holzfaser" : "Mineralwolle", spec.insulation, 0xffe6ae, 285},
          {typen::aufbau::core_label(detail::core_system(spec)).data(), spec.core, 0xe0e7e9, 435},
          {"Innenputz", spec.inside, 0xebe4da, 570},
      };
      for (const auto& e : entries) {
        rect(p, e.x, 472, 9, 26, e.fill, kGrey, 0.7);
        text(p, e.x + 15, 477, e.name, 12, kSlate, false, -1);
        text(p, e.x + 15, 494, grundlage::text::decimal_comma(e.value, 0) + " mm", 12, kInk, true, -1);
      }
      if (any_net) {
        text(p, 972, 477, "Boden und Decke schematisch", 12, kSlate, false, 1);
        text(p, 972, 494, "Maße und Höhen in m", 12, kSlate, false, 1);
      }
    }
  } else if (!cut.rooms.empty()) {
    text(p, 972, 484, "Boden und Decke schematisch   ·   Maße in m", 12, kSlate, false, 1);
  }
  // 17. Detail markers, at most 22, in slots along the top and bottom rows.
  std::vector<DetailMarker> markers = walls.markers;
  std::ranges::stable_sort(markers, [](const DetailMarker& a, const DetailMarker& b) {
    return grundlage::numbers::total_less(a.x, b.x);
  });
  const std::size_t n = std::min<std::size_t>(markers.size(), 22);
  if (n == 0) return picture;
  // With 22 markers a slot is 40.9 units wide, so circles of radius 15 stay apart; the upper limit
  // of 169 keeps a few markers near their junctions.
  const double slot = std::min(900.0 / double(n), 169.0);
  double previous = 20 - slot;
  struct Entry {
    const DetailMarker* marker;
    double cx;
    DetailKind kind;
    double junction_y;
  };
  std::vector<Entry> rows[2];
  for (std::size_t k = 0; k < n; ++k) {
    const DetailMarker& m = markers[k];
    const double jx = m.x, wish = jx < 500 ? jx - 36 : jx + 36;
    // Each circle stays a slot beyond the previous one, and the upper bound keeps a slot free for
    // every marker still to come. Two markers at 480 and 500 wish for 444 and 536; the second
    // moves to 444 + 169 = 613. The bound never falls below 46, as std::clamp requires, because
    // the slots take at most 900 in total.
    const double cx = std::clamp(std::max(previous + slot, wish), 46.0, 954 - double(n - 1 - k) * slot);
    previous = cx;
    // Entries point into markers, which must not change size from here on. Both rows use the same
    // cx, so the two circles of a marker stand above each other.
    rows[0].push_back({&m, cx, m.window ? DetailKind::lintel : DetailKind::slab_edge, m.top_y});
    rows[1].push_back({&m, cx, m.window ? DetailKind::sill : DetailKind::base, m.bottom_y});
  }
  for (int r = 0; r < 2; ++r) {
    const double row_y = r == 0 ? 43 : 365, bend_y = r == 0 ? 67 : 347;
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      const Entry& e = rows[r][k];
      const double jx = e.marker->x, jy = e.junction_y, cx = e.cx;
      const bool sel = selected && *selected == e.marker->id;
      line(p, cx, row_y, cx, bend_y, 0.92, kTeal);
      // The leader ends in a level piece of 16 units on the side facing its circle, so it does not
      // run back across the junction.
      const double kx = jx < cx ? jx + 16 : jx - 16;
      line(p, cx, bend_y, kx, jy, 0.92, kTeal);
      line(p, kx, jy, jx, jy, 0.92, kTeal);
      detail_ui::add_picture_circle(p, {float(jx), float(jy)}, 3, kTeal, kWhite, 0.8f);
      detail_ui::add_picture_circle(p, {float(cx), float(row_y)}, 15, sel ? kTeal : kWhite, kTeal, 1.35f);
      text(p, cx, row_y, marker_text(e.kind), 10.8, sel ? kWhite : kTeal, true, 0);
      // A slot above 138 means at most six markers. Captions face the middle of the picture, so
      // where a left and a right one are less than 250 apart, the right one is dropped.
      bool captions = slot > 138;
      if (captions && cx > 500)
        for (std::size_t j = 0; j < k; ++j)
          if (rows[r][j].cx < 500 && cx - rows[r][j].cx < 250) captions = false;
      if (captions) {
        const bool left_half = cx < 500;
        const double tx = left_half ? cx + 22 : cx - 22;
        const std::int8_t anchor = left_half ? -1 : 1;
        text(p, tx, row_y - 7, kind_names[std::size_t(e.kind)], 12.7, kInk, true, anchor);
        // Reverses Y to get the height in metres back from the junction: (300.2 - 117.8) / 72.9
        // gives about 2.5.
        const std::string level =
            grundlage::text::decimal_comma((base - jy) / scale, 3, grundlage::text::Zeros::keep, true);
        text(
            p,
            tx,
            row_y + 9,
            std::string(e.marker->window ? "F " : "W ") + two_digits(e.marker->id) + "   ·   " + level + " m",
            11.8,
            kSlate,
            false,
            anchor);
      }
      // Each drawn circle is also returned with its own position and that of its junction in
      // picture units, so a marker yields one entry per row.
      picture.markers.push_back(
          {e.marker->id, float(cx), float(row_y), float(jx), float(jy), float(scale), e.kind});
    }
  }
  return picture;
}

}  // namespace ortval::schnittbild

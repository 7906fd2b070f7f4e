/*
 * Writes the straight stair that starts on storey n as a stair entity without a shape of its own
 * and one flight that holds treads, risers and two stringers. The solids are built in the stair's
 * local frame, with x along the run and z up from the lower floor. The storey elevations fix the
 * total rise, and the number of rises then sets all step sizes. Only the stair joins the contained
 * list; the flight belongs to it by aggregation.
 */
#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::ifc {
namespace {

constexpr const char* stair_names[] = {"Treppe", "Scala", "Stair", "Escalier"};
constexpr const char* flight_names[] = {"Treppenlauf", "Rampa", "Stair flight", "Volée"};
constexpr std::uint32_t tread_colour = 0xDBAF7D, riser_colour = 0xBD9161, stringer_colour = 0x466270;

}  // namespace

void write_ifc_straight_stair(IfcWriter& w, std::size_t lang, const gebaeude::House& house, std::size_t n,
                              Id storey_placement, std::vector<Id>& contained) {
  // The first stair whose lower storey is n is taken; a further one with the same lower storey
  // would not be written.
  auto found = std::find_if(
      house.stairs.begin(), house.stairs.end(), [&](const stufen::Stair& s) { return s.lower == n; });
  // A stair on the top storey has no storey to rise to; the house check refuses it before an export.
  if (found == house.stairs.end() || n + 1 >= house.levels.size() || found->rises == 0) return;
  const stufen::Stair& s = *found;
  const std::size_t rises = s.rises;
  double R = bezug::storey_elevation(house, n + 1) - bezug::storey_elevation(house, n);
  // There is one tread fewer than rises, since the upper floor serves as the last step. A rise of
  // 2.8 in 16 steps gives r = 0.175, and a run of 4.05 gives g = 4.05 / 15 = 0.27. The lower bound
  // of 1 avoids dividing by 0 for a single rise.
  double r = R / static_cast<double>(rises);
  double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y, L = std::hypot(dx, dy);
  double g = L / static_cast<double>(std::max<std::size_t>(rises - 1, 1));
  Vec2 u{dx / std::max(L, 1e-8), dy / std::max(L, 1e-8)};
  std::string num = std::to_string(n);

  Id placement = write_local_placement(w, storey_placement, s.start.x, -s.start.y, 0, u);
  std::string key = "stair/" + num;
  Id stair = write_rooted_entity(w,
                                 "STAIR",
                                 key,
                                 stair_names[lang],
                                 "$," + ref(placement) + ",$,'STAIR-" + num + "',.STRAIGHT_RUN_STAIR.");
  bezug::Box opening = bezug::stair_opening_rect(s);
  // ClearHeight is the storey's clear height less the rises counted in covered: 2.5 with two rises
  // of 0.175 leaves 2.15.
  write_ifc_id_property_set(
      w,
      stair,
      key,
      "STAIR-" + num,
      {{"Width", step_measure("LENGTH", s.width)},
       {"Rise", step_measure("LENGTH", R)},
       {"OpeningArea",
        step_measure("AREA", (opening.max_x - opening.min_x) * (opening.max_y - opening.min_y))},
       {"ClearHeight", step_measure("LENGTH", house.levels[n].clear - r * static_cast<double>(s.covered))}});
  contained.push_back(stair);

  Id flight_placement = write_local_placement(w, placement, 0, 0, 0, std::nullopt);
  // Below half a rise, the tread thickness always leaves height for the riser under it; at r =
  // 0.175 the cap of 0.04 applies. The inner width leaves 0.045 on each side for a stringer.
  double t = std::min(0.48 * r, 0.04), inner = s.width - 0.09;
  std::vector<Id> solids;
  // Tread i has its top at r * (i + 1), and its riser stops at the tread's underside, so the two
  // boxes do not overlap.
  for (std::size_t i = 0; i + 1 < rises; ++i) {
    double k = static_cast<double>(i);
    solids.push_back(write_box_solid(w, {g * k, -inner / 2, r * (k + 1) - t}, {g, inner, t}, tread_colour));
    solids.push_back(write_box_solid(w, {g * k, -inner / 2, r * k}, {0.02, inner, r - t}, riser_colour));
  }
  // The last riser has no tread above it and ends at the upper floor, inside the end of the run.
  solids.push_back(write_box_solid(w, {L - 0.02, -inner / 2, R - r}, {0.02, inner, r}, riser_colour));
  // Side view of a stringer, x along the run and y up. Its upper edge climbs from (0, r) to (L, R)
  // at the slope r / g, and the lower edge runs parallel, r + 0.1 beneath it, cut level at the
  // floor. With g 0.27 and r 0.175 it leaves the floor at 0.154. On a run too short for that point
  // it is dropped, and the end height is held at 0.
  std::vector<Vec2> side{{0, 0}};
  if (0.1 * g / r < L - 1e-8) side.push_back({0.1 * g / r, 0});
  side.push_back({L, std::max(0.0, R - r - 0.1)});
  side.push_back({L, R});
  side.push_back({0, r});
  Id outline = write_polyline(w, side, true);
  Id profile = append_entity(w, "IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")");
  Id down = append_entity(w, "IFCDIRECTION((0.,-1.,0.))");
  Id along = append_entity(w, "IFCDIRECTION((1.,0.,0.))");
  // The profile is extruded towards negative y, with its own y pointing up. At width 1.0 the
  // stringers fill 0.5 to 0.455 and -0.455 to -0.5, flush with the treads.
  for (double y : {s.width / 2, 0.045 - s.width / 2}) {
    Id point = append_entity(w, "IFCCARTESIANPOINT((0.," + step_real(y) + ",0.))");
    Id position =
        append_entity(w, "IFCAXIS2PLACEMENT3D(" + ref(point) + "," + ref(down) + "," + ref(along) + ")");
    solids.push_back(write_extruded_solid(w, profile, position, 0.045, stringer_colour));
  }
  Id shape = write_product_shape(w, solids);
  std::string flight_key = "flight/" + num;
  Id flight = write_rooted_entity(w,
                                  "STAIRFLIGHT",
                                  flight_key,
                                  flight_names[lang],
                                  "$," + ref(flight_placement) + "," + ref(shape) + ",'FLIGHT-" + num + "'," +
                                      std::to_string(rises) + "," + std::to_string(rises - 1) + "," +
                                      step_real(r) + "," + step_real(g) + ",.STRAIGHT.");
  write_ifc_id_property_set(
      w,
      flight,
      flight_key,
      "FLIGHT-" + num,
      {{"Width", step_measure("LENGTH", s.width)}, {"Length", step_measure("LENGTH", L)}});
  write_aggregation(w, key, stair, {flight});
}

}  // namespace ortval::ifc

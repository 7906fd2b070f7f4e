/*
 * Writes one storey with its walls, fixtures, slabs, roof, stairs, bodies, network and spaces, and
 * returns the storey's id. The element writers add their ids to one shared list, which a single
 * relation ties to the storey at the end. Slabs, roof and straight stair need a house; without one
 * the storey lies at elevation 0 and takes its clear height from the walls. Elements are placed
 * relative to the storey, so its elevation enters through the storey placement. Walls come before
 * spaces, because the space boundaries refer to wall ids.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/junctions.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::ifc {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

// These tables are indexed by language and need four entries each. The two writers below turn any
// language from 4 upwards into 0, and write_fixture relies on its caller for that.
constexpr const char* slab_names[] = {"Tragplatte", "Solaio", "Slab", "Dalle"};
constexpr const char* floor_names[] = {"Bodenaufbau", "Pavimento", "Floor build-up", "Complexe de sol"};
constexpr const char* roof_names[] = {"Dach", "Tetto", "Roof", "Toiture"};
constexpr const char* roof_slab_names[] = {
    "Dachplatte", "Soletta di copertura", "Roof slab", "Dalle de toiture"};
constexpr const char* light_names[] = {
    "Leuchte", "Apparecchio di illuminazione", "Light fixture", "Luminaire"};
constexpr const char* air_names[] = {"Luftauslass", "Diffusore", "Air terminal", "Diffuseur"};
constexpr std::uint32_t slab_colour = 0xC3CACE, floor_colour = 0xE5D6BE;

std::vector<Vec2> outline_of(const gebaeude::Plate& plate) {
  std::vector<Vec2> out;
  out.reserve(plate.outline.size());
  for (const auto& p : plate.outline) out.push_back({p.x, p.y});
  return out;
}

// Takes the opening off the gross area before the volume is formed: 0.2 thick with 100 gross and 4
// open gives 96 net and a volume of 19.2.
Properties slab_properties(double thickness, double gross, double opening) {
  double net = gross - opening;
  return {{"Thickness", step_measure("LENGTH", thickness)},
          {"GrossArea", step_measure("AREA", gross)},
          {"OpeningArea", step_measure("AREA", opening)},
          {"NetArea", step_measure("AREA", net)},
          {"NetVolume", step_measure("VOLUME", thickness * net)}};
}

// Draws a light or an air outlet as a small box of fixed size, and marks it Symbolic because the
// size does not come from the item.
void write_fixture(IfcWriter& w, const Item& item, std::size_t lang, Id storey_placement, double clear,
                   std::vector<Id>& contained) {
  bool light = item.kind == Kind::light;
  double size = light ? 0.2 : 0.3;
  // The fixture hangs 0.08 below the clear height, so 2.5 gives 2.42. The lower bound of 0.06
  // keeps it above the floor when the clear height is 0 or very small.
  double mount = std::max(clear - 0.08, 0.06);
  Id placement = write_local_placement(w, storey_placement, item.a.x, -item.a.y, mount, std::nullopt);
  Id solid =
      write_box_solid(w, {-size / 2, -size / 2, -0.015}, {size, size, 0.03}, light ? 0xFFE6A4 : 0x82BDC8);
  Id shape = write_product_shape(w, {solid});
  std::string key = "item/" + std::to_string(item.id);
  std::string name = std::string((light ? light_names : air_names)[lang]) + " " + two_digits(item.id);
  Id fixture = write_rooted_entity(
      w,
      light ? "LIGHTFIXTURE" : "AIRTERMINAL",
      key,
      name,
      "$," + ref(placement) + "," + ref(shape) + ",'" + std::to_string(item.id) + "',.NOTDEFINED.");
  write_ifc_id_property_set(w, fixture, key, std::to_string(item.id), {{"Symbolic", "IFCBOOLEAN(.T.)"}});
  contained.push_back(fixture);
}

}  // namespace

// One call writes either the roof or the plate and floor build-up of storey n, as the roof flag
// says; the top storey needs both calls. The roof keys carry no storey number, so the roof may be
// written only once per export.
void write_ifc_slabs_and_roofs(IfcWriter& w, std::size_t lang, const gebaeude::House& house, std::size_t n,
                               Id storey_placement, bool roof, std::vector<Id>& contained) {
  if (lang >= 4) lang = 0;
  if (roof) {
    const gebaeude::Plate& plate = house.roof;
    Id profile = write_profile_def(w, outline_of(plate), std::nullopt);
    // The signed area depends on the direction in which the outline runs, so its sign is dropped.
    double gross = std::fabs(platte::polygon_signed_area(plate.outline));
    // The roof starts at the clear height of the top storey, which puts the underside of its slab
    // there.
    Id roof_placement = write_local_placement(w, storey_placement, 0, 0, house.levels[n].clear, std::nullopt);
    Id roof_id = write_rooted_entity(
        w, "ROOF", "roof", roof_names[lang], "$," + ref(roof_placement) + ",$,'ROOF',.FLAT_ROOF.");
    write_ifc_id_property_set(w, roof_id, "roof", "ROOF", {});
    // Only the roof joins the list. Its slab is placed relative to it and linked by aggregation,
    // and adding it here would tie it to the building twice.
    contained.push_back(roof_id);
    Id slab_placement = write_local_placement(w, roof_placement, 0, 0, 0, std::nullopt);
    Id position = write_axis_placement(w, 0, 0, 0, std::nullopt);
    Id solid = write_extruded_solid(w, profile, position, plate.slab, slab_colour);
    Id shape = write_product_shape(w, {solid});
    Id slab = write_rooted_entity(w,
                                  "SLAB",
                                  "roof-slab",
                                  roof_slab_names[lang],
                                  "$," + ref(slab_placement) + "," + ref(shape) + ",'ROOF-SLAB',.ROOF.");
    write_ifc_id_property_set(w, slab, "roof-slab", "ROOF-SLAB", slab_properties(plate.slab, gross, 0));
    write_aggregation(w, "roof", roof_id, {slab});
    return;
  }
  const gebaeude::Plate& plate = house.levels[n].plate;
  std::optional<Rect> void_rect;
  // The hole in this plate belongs to the stair that arrives from the storey below, so the plate
  // of storey 1 looks for a stair with lower 0. Storey 0 has nothing beneath it and stays whole.
  if (n >= 1) {
    for (const auto& stair : house.stairs) {
      if (stair.lower + 1 != n) continue;
      bezug::Box b = bezug::stair_opening_rect(stair);
      void_rect = Rect{b.min_x, b.min_y, b.max_x, b.max_y};
      break;
    }
  }
  Id profile = write_profile_def(w, outline_of(plate), void_rect);
  double gross = std::fabs(platte::polygon_signed_area(plate.outline));
  double opening = void_rect ? (void_rect->x1 - void_rect->x0) * (void_rect->y1 - void_rect->y0) : 0.0;
  // Height 0 of the storey is the top of the finished floor, and the layers lie below it. With a
  // slab of 0.2 and a build-up of 0.15, the slab reaches from -0.35 to -0.15 and the build-up from
  // there to 0.
  Id slab_placement =
      write_local_placement(w, storey_placement, 0, 0, -(plate.slab + plate.finish), std::nullopt);
  Id position = write_axis_placement(w, 0, 0, 0, std::nullopt);
  Id solid = write_extruded_solid(w, profile, position, plate.slab, slab_colour);
  Id shape = write_product_shape(w, {solid});
  std::string key = "slab/" + std::to_string(n), tag = "SLAB-" + std::to_string(n);
  // The lowest plate is declared a base slab, those above it floors.
  Id slab = write_rooted_entity(w,
                                "SLAB",
                                key,
                                slab_names[lang],
                                "$," + ref(slab_placement) + "," + ref(shape) + ",'" + tag + "'," +
                                    (n == 0 ? ".BASESLAB." : ".FLOOR."));
  write_ifc_id_property_set(w, slab, key, tag, slab_properties(plate.slab, gross, opening));
  contained.push_back(slab);

  Id floor_placement = write_local_placement(w, storey_placement, 0, 0, -plate.finish, std::nullopt);
  Id floor_position = write_axis_placement(w, 0, 0, 0, std::nullopt);
  // The build-up reuses the slab's profile, so both have the same outline and the same stair
  // opening.
  Id floor_solid = write_extruded_solid(w, profile, floor_position, plate.finish, floor_colour);
  Id floor_shape = write_product_shape(w, {floor_solid});
  std::string floor_key = "floor/" + std::to_string(n), floor_tag = "FLOOR-" + std::to_string(n);
  Id covering = write_rooted_entity(
      w,
      "COVERING",
      floor_key,
      floor_names[lang],
      "$," + ref(floor_placement) + "," + ref(floor_shape) + ",'" + floor_tag + "',.FLOORING.");
  // plate.finish is the whole build-up and goes out as Thickness, while the property Finish holds
  // only the top layer. The insulation is what remains: 0.15 less 0.015 top and 0.06 screed gives
  // 0.075.
  write_ifc_id_property_set(
      w,
      covering,
      floor_key,
      floor_tag,
      {{"Thickness", step_measure("LENGTH", plate.finish)},
       {"Finish", step_measure("LENGTH", plate.top)},
       {"Screed", step_measure("LENGTH", plate.screed)},
       {"ImpactInsulation", step_measure("LENGTH", plate.finish - plate.top - plate.screed)},
       {"NetArea", step_measure("AREA", gross - opening)}});
  contained.push_back(covering);
}

// With a house, n must be a valid index into its levels, since they are read without a check. The
// network and profile body lists may cover the whole building; each entry is matched to n by its
// storey.
Id write_ifc_storeys_and_elements(IfcWriter& w, const gebaeude::Items& items, const projekt::Book& model,
                                  const ausgabe::Meta& meta, Id building_placement, std::size_t n,
                                  const std::vector<netze::NetworkEntity>& network,
                                  const std::vector<ProfileBodyExport>& profile_bodies) {
  std::size_t lang = meta.lang < 4 ? std::size_t{meta.lang} : std::size_t{0};
  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  double elevation = house ? bezug::storey_elevation(*house, n) : 0.0;
  double clear = 0;
  std::string name;
  if (house) {
    clear = house->levels[n].clear;
    // A name given by the user of the book wins over the default, which is formed from n and the
    // ground storey.
    auto named = house->datum.names.find(n);
    name = named != house->datum.names.end()
               ? named->second
               : gebaeude::default_storey_name(n, house->datum.ground, static_cast<int>(lang), false);
  } else {
    // The tallest wall stands in for the clear height. Without walls it stays 0, and
    // write_ifc_spaces then writes no spaces.
    for (const Item& it : items)
      if (it.kind == Kind::wall) clear = std::max(clear, it.height);
    name = gebaeude::default_storey_name(0, 0, static_cast<int>(lang), false);
  }

  Id placement = write_local_placement(w, building_placement, 0, 0, elevation, std::nullopt);
  std::string key = "storey/" + std::to_string(n);
  Id storey = write_rooted_entity(
      w, "BUILDINGSTOREY", key, name, "$," + ref(placement) + ",$,$,.ELEMENT.," + step_real(elevation));
  write_ifc_id_property_set(
      w,
      storey,
      key,
      "LEVEL-" + std::to_string(n),
      {{"Elevation", step_measure("LENGTH", elevation)}, {"ClearHeight", step_measure("LENGTH", clear)}});

  // Groups the openings by the wall that hosts them, so that each wall is written together with
  // its own. The pointers refer into items and are used only during this call.
  std::map<std::uint32_t, std::vector<const Item*>> by_host;
  for (const Item& it : items)
    if (it.kind == Kind::door || it.kind == Kind::window) by_host[it.host].push_back(&it);

  // A light or air outlet that the network already shows on this storey is remembered here and
  // skipped below, or it would appear twice.
  std::set<std::uint32_t> represented;
  for (const netze::NetworkEntity& e : network)
    if (e.storey == n && e.source_item) represented.insert(*e.source_item);

  std::vector<Id> contained;
  std::map<std::uint32_t, Id> walls;
  // Gives walls without openings an empty list to refer to, without a copy of the hosted list in
  // the other case.
  static const std::vector<const Item*> none;
  // The outlines are matched to the walls by order alone: the counter must advance once for each
  // wall and for no other item, or later walls get the corners of their neighbours.
  const std::vector<schichten::JoinedWallOutline> outlines = schichten::joined_wall_outlines(items);
  std::size_t next_outline = 0;
  for (const Item& it : items) {
    if (it.kind == Kind::wall) {
      auto hosted = by_host.find(it.id);
      walls[it.id] = write_ifc_walls_and_openings(w,
                                                  placement,
                                                  lang,
                                                  it,
                                                  outlines[next_outline++].corners,
                                                  hosted != by_host.end() ? hosted->second : none,
                                                  model,
                                                  contained);
    } else if ((it.kind == Kind::light || it.kind == Kind::air) && !represented.contains(it.id)) {
      write_fixture(w, it, lang, placement, clear, contained);
    }
  }
  // The roof is added when n is the last level, which gives the building one roof.
  if (house) {
    write_ifc_slabs_and_roofs(w, lang, *house, n, placement, false, contained);
    if (n + 1 == house->levels.size())
      write_ifc_slabs_and_roofs(w, lang, *house, n, placement, true, contained);
    write_ifc_straight_stair(w, lang, *house, n, placement, contained);
  }
  write_ifc_profile_bodies(w, profile_bodies, n, placement, contained);
  write_ifc_building_bodies(w, model, n, placement, contained);
  write_ifc_turn_stairs(w, model, n, placement, contained);
  write_ifc_network_elements(w, network, placement, n, contained);
  write_ifc_spaces(w, lang, items, model, n, storey, placement, clear, elevation, walls);
  // The relation needs at least one related element, so an empty storey gets none.
  if (!contained.empty())
    write_rooted_entity(
        w, "RELCONTAINEDINSPATIALSTRUCTURE", key, "", "(" + step_id_list(contained) + ")," + ref(storey));
  return storey;
}

}  // namespace ortval::ifc

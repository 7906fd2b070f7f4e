/*
 * Writes one space for each inner room of a storey, with its solid, its properties and a boundary
 * relation to each of its walls. Rooms found in the plan are joined with the book; a linked record
 * supplies number and name, otherwise both are made from the room's position in the list. The wall
 * ids come from the map the storey writer fills, so the walls must be written first. The finished
 * spaces are attached to the storey by aggregation and do not pass through its contained list.
 */
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::ifc {
namespace {

// The language indexes this table without a check; write_ifc_storeys_and_elements brings it below
// 4 beforehand.
constexpr const char* room_names[] = {"Raum", "Vano", "Room", "Pièce"};
constexpr std::uint32_t space_colour = 0xE0F3F5;

}  // namespace

void write_ifc_spaces(IfcWriter& w, std::size_t lang, const gebaeude::Items& items,
                      const projekt::Book& model, std::size_t n, Id storey, Id storey_placement, double clear,
                      double elevation, const std::map<std::uint32_t, Id>& walls) {
  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  // The room data window's own join of the rooms with the book: the same key and the same linked record.
  const std::vector<raeume::RoomEntry> rooms =
      raeume::room_entries_of_storey(raeume::storey_rooms(items, house, n), model, n);
  std::optional<bezug::Box> opening;
  if (house) opening = raeume::storey_stair_opening(*house, n);
  std::vector<Id> spaces;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const raeume::DetectedRoom& room = rooms[i].room;
    // Outer areas get no space. A clear height of 0, as in a project without house and walls,
    // would give a solid without depth, and fewer than three points enclose no area.
    if (!room.inner || !(clear > 0) || room.outline.size() < 3) continue;
    const std::string& key = rooms[i].key;
    const raeume::Info* entry = rooms[i].linked ? &rooms[i].info : nullptr;
    // The number counts the skipped rooms too. If the first room is not an inner one, the second
    // still gets 02, with R-1-02 as its id text on storey 1 when it has no record.
    std::string k = two_digits(i + 1);
    std::string id_text = entry ? entry->number : "R-" + std::to_string(n) + "-" + k;
    std::string name = entry ? entry->number : std::string(room_names[lang]) + " " + k;
    // The bare $ is STEP's sign for an unset attribute, so it must not be quoted like a label.
    std::string long_name = entry && !entry->name.empty() ? step_label(entry->name) : "$";

    // The arriving stair's opening is cut only where it lies inside the room clear of its edges.
    std::optional<Rect> void_rect;
    if (opening && platte::check_slab_cutout(
                       room.outline, opening->min_x, opening->min_y, opening->max_x, opening->max_y))
      void_rect = Rect{opening->min_x, opening->min_y, opening->max_x, opening->max_y};
    std::vector<Vec2> outline;
    outline.reserve(room.outline.size());
    for (const auto& p : room.outline) outline.push_back({p.x, p.y});
    Id profile = write_profile_def(w, outline, void_rect);
    Id position = write_axis_placement(w, 0, 0, 0, std::nullopt);
    Id solid = write_extruded_solid(w, profile, position, clear, space_colour);
    Id shape = write_product_shape(w, {solid});
    Id placement = write_local_placement(w, storey_placement, 0, 0, 0, std::nullopt);
    Id space = write_rooted_entity(
        w,
        "SPACE",
        key,
        name,
        "$," + ref(placement) + "," + ref(shape) + "," + long_name + ",.ELEMENT.,.NOTDEFINED.,$");
    Properties properties{{"NetFloorArea", step_measure("AREA", room.area)},
                          {"Height", step_measure("LENGTH", clear)},
                          {"Volume", step_measure("VOLUME", room.area * clear)}};
    // Empty texts and a target of 0 count as not given and are left out. The offset is always
    // written, since 0 is a real value there. With elevation 2.8 and offset -0.1 the reference
    // elevation is 2.7.
    if (entry) {
      const raeume::Info& info = *entry;
      properties.push_back({"RoomNumber", step_identifier_value(info.number)});
      if (!info.name.empty()) properties.push_back({"RoomName", "IFCTEXT(" + step_string(info.name) + ")"});
      if (!info.usage.empty()) properties.push_back({"Usage", "IFCTEXT(" + step_string(info.usage) + ")"});
      if (!info.finish.empty())
        properties.push_back({"FloorFinish", "IFCTEXT(" + step_string(info.finish) + ")"});
      if (info.target > 0) properties.push_back({"TargetArea", step_measure("AREA", info.target)});
      properties.push_back({"HeightOffset", step_measure("LENGTH", info.offset)});
      properties.push_back({"ReferenceElevation", step_measure("LENGTH", elevation + info.offset)});
    }
    write_ifc_id_property_set(w, space, key, id_text, properties);
    // A wall without an entry in the map has no entity to refer to, so its boundary is left out.
    // Room key and wall token together keep the relation keys of one room's walls apart.
    for (std::uint32_t wall_id : room.walls) {
      auto wall = walls.find(wall_id);
      if (wall == walls.end()) continue;
      write_rooted_entity(w,
                          "RELSPACEBOUNDARY",
                          key + "/wall/" + identitaet::identity_token_u32(model.identities, "item", wall_id),
                          "",
                          ref(space) + "," + ref(wall->second) + ",$,.PHYSICAL.,.NOTDEFINED.");
    }
    spaces.push_back(space);
  }
  write_aggregation(w, "rooms/" + std::to_string(n), storey, spaces);
}

}  // namespace ortval::ifc

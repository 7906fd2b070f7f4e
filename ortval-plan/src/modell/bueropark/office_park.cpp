/*
 * Generates a regular office building of any size for trials with the model. storey_items lays out
 * the objects of one storey from bays and rows, and build_office_park_model stacks the storeys,
 * checks the house, moves it into the model and then derives the service nodes and remaining
 * parts. One running id links all storeys.
 */
#include "ortval-plan/src/modell/bueropark/office_park.hpp"

#include <memory>

#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/services.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"

namespace ortval::bueropark {

namespace {

using gebaeude::Item;
using gebaeude::Kind;

Item item(std::uint32_t id, Kind kind, gebaeude::Pt a, gebaeude::Pt b, double thick, double height,
          double sill, std::uint32_t host) {
  Item it;
  it.id = id;
  it.kind = kind;
  it.a = a;
  it.b = b;
  it.thick = thick;
  it.height = height;
  it.sill = sill;
  it.host = host;
  return it;
}

// next runs on from storey to storey, so an id is unique in the whole building.
gebaeude::Items storey_items(const OfficeParkSize& size, std::uint64_t s, std::uint32_t& next) {
  const double L = 4.5 * double(size.bays);
  gebaeude::Items items;
  // Seven objects per bay on two sides, plus two end walls and two corridor walls per row: 12 bays
  // and 2 rows give 344.
  items.reserve((14 * size.bays + 4) * size.rows);
  for (std::uint64_t m = 0; m < size.rows; ++m) {
    const double y0 = 21.0 * double(m);
    // Each pair runs from the facade to the corridor wall, the second one downwards, so one loop
    // body mirrors the rooms. Row 0 has rooms from 0 to 6 and from 14.5 to 8.5, with a corridor of
    // 2.5 m between.
    const double sides[2][2] = {{y0, y0 + 6}, {y0 + 14.5, y0 + 8.5}};
    for (const auto& side : sides) {
      const double v = side[0], w = side[1];
      for (std::uint64_t i = 0; i < size.bays; ++i) {
        const double G = 4.5 * double(i);
        // Every third bay has a window 2.0 m wide instead of 2.25 m, shifted by storey and row.
        const double e = (s + m + i) % 3 == 0 ? 1.25 : 1.125;
        // The facade wall must be pushed first and the corridor wall second, since window and door
        // name these ids as their host.
        const std::uint32_t outer = next, corridor = next + 1;
        items.push_back(item(next++, Kind::wall, {G, v}, {G + 4.5, v}, 0.36, 3.0, 0, 0));
        items.push_back(item(next++, Kind::wall, {G, w}, {G + 4.5, w}, 0.18, 3.0, 0, 0));
        items.push_back(item(next++, Kind::wall, {G, v}, {G, w}, i == 0 ? 0.36 : 0.15, 3.0, 0, 0));
        items.push_back(item(next++, Kind::window, {G + e, v}, {G + 4.5 - e, v}, 0.36, 1.5, 0.875, outer));
        items.push_back(item(next++, Kind::door, {G + 0.5, w}, {G + 1.5, w}, 0.18, 2.125, 0, corridor));
        const gebaeude::Pt light{G + 2.25, (v + w) / 2}, air{G + 3.125, (v + 3 * w) / 4};
        items.push_back(item(next++, Kind::light, light, light, 0.1, 3.0, 0, 0));
        items.push_back(item(next++, Kind::air, air, air, 0.1, 3.0, 0, 0));
      }
      items.push_back(item(next++, Kind::wall, {L, v}, {L, w}, 0.36, 3.0, 0, 0));
    }
    items.push_back(item(next++, Kind::wall, {0, y0 + 6}, {0, y0 + 8.5}, 0.36, 3.0, 0, 0));
    items.push_back(item(next++, Kind::wall, {L, y0 + 6}, {L, y0 + 8.5}, 0.36, 3.0, 0, 0));
  }
  return items;
}

}  // namespace

grundlage::Result<OfficeParkSize> parse_park_size(std::string_view name) {
  if (name == "klein") return OfficeParkSize{12, 2, 2};
  if (name == "mittel") return OfficeParkSize{30, 6, 4};
  if (name == "gross") return gross_park;
  if (name == "xxl") return xxl_park;
  if (name == "komplex") return komplex_park;
  return grundlage::fail("Modellgröße unbekannt");
}

grundlage::Result<OfficePark> build_office_park_model(const OfficeParkSize& size) {
  const double L = 4.5 * double(size.bays);
  // Two rows give 21 + 14.5 = 35.5 m; without rows the depth of a single one is used.
  const double D = size.rows == 0 ? 14.5 : 21.0 * double(size.rows - 1) + 14.5;
  const std::vector<gebaeude::Pt> outline{{0, 0}, {L, 0}, {L, D}, {0, D}};
  gebaeude::House house;
  house.active = 0;
  house.roof = gebaeude::Plate{outline, 0.2, 0, 0, 0};
  OfficePark park;
  std::uint32_t next = 1;
  house.levels.reserve(size.storeys);
  for (std::uint64_t s = 0; s < size.storeys; ++s) {
    gebaeude::Floor floor;
    floor.clear = 3.0;
    floor.plate = gebaeude::Plate{outline, 0.22, 0.11, 0.015, 0.06};
    gebaeude::Items items = storey_items(size, s, next);
    // Storey 0 is the active one: its objects go to the working list and its floor gets no plan
    // here.
    if (s == 0)
      park.working = std::move(items);
    else
      floor.plan = std::make_shared<const gebaeude::Doc>(gebaeude::Doc{std::move(items)});
    house.levels.push_back(std::move(floor));
  }
  if (auto ok = gebaeude::validate_house(house, park.working); !ok) return std::unexpected(ok.error());
  park.model.meta = messung::new_project_meta("Büropark · Modellversuch");
  park.model.house = std::move(house);
  // Takes the model as input, so the house has to be moved in before this call.
  park.model.tech.nodes = gebaeude::default_service_nodes(park.model, park.working);
  gebaeude::recompute_derived_parts(park.model, park.working);
  return park;
}

}  // namespace ortval::bueropark

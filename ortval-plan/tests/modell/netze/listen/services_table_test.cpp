// The services table: rows storey by storey, groups before open points per kind, number format by plan
// language, nodes of the other kind neither grouped nor open.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/listen/services_table.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using Row = std::vector<std::string>;

technik::Node node(std::uint32_t id, bool air, std::uint8_t group, double value,
                   technik::Bend bend = technik::Bend::across) {
  return {.id = id, .air = air, .group = group, .value = value, .bend = bend, .via = std::nullopt};
}

gebaeude::Item fixture(std::uint32_t id, gebaeude::Kind kind, gebaeude::Pt p) {
  return {.a = p,
          .b = p,
          .thick = 0,
          .height = 0,
          .sill = 0,
          .id = id,
          .host = 0,
          .kind = kind,
          .back_swing = false};
}

TEST(ServicesTable, RowsAndNumberFormat) {
  auto f = fixtures::house_of(2);
  f.working.push_back(fixture(50, gebaeude::Kind::light, {0, 0}));
  f.working.push_back(fixture(51, gebaeude::Kind::light, {3, 0.25}));
  f.working.push_back(fixture(52, gebaeude::Kind::light, {5, 5}));  // open
  f.working.push_back(fixture(53, gebaeude::Kind::light, {6, 6}));  // has an air node: neither
  f.working.push_back(fixture(60, gebaeude::Kind::air, {1, 1}));
  gebaeude::Items upper = f.model.house->levels[1].plan->items;
  upper.push_back(fixture(70, gebaeude::Kind::light, {2, 2}));
  gebaeude::store_plan(f.model.house->levels[1], upper);
  technik::Systems sys;
  sys.nodes = {node(50, false, 1, 12.5),
               node(51, false, 1, 18, technik::Bend::direct),
               node(53, true, 2, 30),
               node(60, true, 3, 45),
               node(70, false, 1, 24)};
  const auto eg = gebaeude::storey_label(f.model, 0), og = gebaeude::storey_label(f.model, 1);
  auto table = netze::build_services_table(sys, f.working, f.model);
  EXPECT_EQ(table.title, "Technik · Entwurfsplanung");
  EXPECT_EQ(table.rows,
            (std::vector<Row>{{"Ebene", "Gruppe", "Folge", "Punkt", "ID", "Wert", "Einheit", "Abschnitt m"},
                              {eg, "E-01", "1", "Leuchte", "50", "12,50", "W", "0,000"},
                              {eg, "E-01", "2", "Leuchte", "51", "18,00", "W", "3,010"},
                              {eg, "Offen", "", "Leuchte", "52", "", "W", ""},
                              {eg, "L-03", "1", "Luftauslass", "60", "45,00", "m³/h", "0,000"},
                              {og, "E-01", "1", "Leuchte", "70", "24,00", "W", "0,000"}}));
  f.model.meta.lang = 2;
  table = netze::build_services_table(sys, f.working, f.model);
  EXPECT_EQ(table.rows[1][5], "12.50");
  EXPECT_EQ(table.rows[2][7], "3.010");
  f.model.house->levels.clear();
  EXPECT_EQ(netze::build_services_table(sys, f.working, f.model).rows.size(), 1u);
}

}  // namespace

// The services card: totals per kind, fixtures counted over every storey, number texts, and the export
// button enabled only for an adopted plan with fixtures.
#include "ortval-plan/src/fenster/tafeln/gebaeude/technikkarte/summary.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;

Item fixture(std::uint32_t id, Kind kind) {
  return Item{.a = {1, 1}, .b = {1, 1}, .id = id, .kind = kind};
}

TEST(ServicesSummary, TotalsAndTexts) {
  auto f = fixtures::house_of(2, 0);
  f.working.push_back(fixture(50, Kind::light));
  Items upper = f.model.house->levels[1].plan->items;
  upper.push_back(fixture(150, Kind::air));
  upper.push_back(fixture(151, Kind::light));
  store_plan(f.model.house->levels[1], upper);
  const std::vector<technik::Node> entries{{.id = 50, .air = false, .value = 1000.25},
                                           {.id = 150, .air = true, .value = 120},
                                           {.id = 151, .air = false, .value = 500.25}};
  ServicesTotals t = services_totals(entries, f.model, f.working);
  EXPECT_EQ(format_power(t.electric), "1500,5 W");
  EXPECT_EQ(format_airflow(t.air), "120 m³/h");
  EXPECT_EQ(t.entries, 3u);
  EXPECT_EQ(t.fixtures, 3u);
  ServicesTotals none = services_totals({}, projekt::Book{}, fixtures::four_walls(1));
  EXPECT_EQ(none.entries + none.fixtures, 0u);
  // Without a house the working list is the one storey.
  Items loose = fixtures::four_walls(1);
  loose.push_back(fixture(60, Kind::air));
  EXPECT_EQ(services_totals({}, projekt::Book{}, loose).fixtures, 1u);
  EXPECT_EQ(format_power(0), "0 W");
}

TEST(ServicesSummary, ExportButton) {
  for (const auto& [draft, count, expected] : {std::tuple{false, std::size_t{2}, true},
                                               std::tuple{true, std::size_t{2}, false},
                                               std::tuple{false, std::size_t{0}, false}}) {
    bool clicked = false;
    fixtures::FieldFrames button([&] {
      services_export_button(clicked, draft, count);
      return false;
    });
    button.start_typing();  // a click on the button
    EXPECT_EQ(clicked, expected) << draft << " " << count;
  }
  bool clicked = false;
  auto f = fixtures::house_of(1, 0);
  fixtures::FieldFrames card([&] {
    show_services_summary({}, f.model, f.working, false, clicked);
    return false;
  });
  card.frame();
  EXPECT_FALSE(clicked);
}

}  // namespace

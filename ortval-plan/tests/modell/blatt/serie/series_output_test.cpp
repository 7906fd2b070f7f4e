// What the detail series of the selected component outputs: the junctions of its storey, the floor level
// of its figures, where its values come from, the title and the refusal when there is nothing to draw.
#include "ortval-plan/src/modell/blatt/serie/output.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail_serie;
using Kinds = std::vector<std::uint8_t>;

// Two storeys, `active` active; window 7 in the active storey's first wall.
struct Scene {
  projekt::Book model;
  gebaeude::Items items;
  std::uint32_t wall;
  explicit Scene(std::size_t active) : wall(static_cast<std::uint32_t>(100 * active + 1)) {
    auto f = fixtures::house_of(2, active);
    model = std::move(f.model);
    items = std::move(f.working);
    items.push_back(fixtures::window(7, {2, 0}, {3.26, 0}, wall));
  }
  std::string message(std::optional<std::uint32_t> id) {
    auto r = prepare_detail_series(items, model, "Haus & Hof", id);
    return r ? "ok" : r.error().text;
  }
};

TEST(DetailSeriesOutput, JunctionsFollowTheStorey) {
  Scene ground(0);
  auto wall = prepare_detail_series(ground.items, ground.model, "Haus", ground.wall);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->kinds, Kinds{3});
  EXPECT_EQ(wall->title, "Haus · EG");
  EXPECT_EQ(wall->detail.basis.ff, 0.0f);
  EXPECT_EQ(wall->file_name, "Haus - W-01 - Anschlüsse.svg");

  Scene upper(1);
  auto window = prepare_detail_series(upper.items, upper.model, "Haus", 7);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->kinds, (Kinds{0, 1, 2, 4}));
  EXPECT_EQ(window->title, "Haus · 1. OG");
  EXPECT_EQ(window->file_name, "Haus - F-07 - Anschlüsse.svg");
  EXPECT_EQ(window->detail.basis.ff,
            static_cast<float>(bezug::storey_elevation(*upper.model.house, 1) * 1000.0));
  EXPECT_GT(*window->detail.basis.ff, 0.0f);
  EXPECT_NE(window->svg.find("Haus · 1. OG"), std::string::npos);

  // A thicker floor build-up in the proposal raises the finished floor by the difference.
  detail::Spec thicker = window->detail.spec;
  thicker.screed += 20;
  auto raised = prepare_detail_series(upper.items, upper.model, "Haus", 7, thicker);
  ASSERT_TRUE(raised);
  EXPECT_EQ(*raised->detail.basis.ff, *window->detail.basis.ff + 20);

  // Without a building every base junction is drawn.
  projekt::Book loose;
  EXPECT_EQ(prepare_detail_series(upper.items, loose, "Haus", 7)->kinds, (Kinds{0, 1, 2, 3, 4}));
  EXPECT_EQ(prepare_detail_series(upper.items, loose, "Haus", upper.wall)->kinds, (Kinds{3, 4}));
  EXPECT_EQ(prepare_detail_series(upper.items, loose, "Haus", 7)->title, "Haus · EG");
}

TEST(DetailSeriesOutput, SourceOfTheValuesAndRefusals) {
  Scene s(0);
  EXPECT_EQ(resolve_output_detail(s.items, s.model, 7)->source, "Vorlage");
  s.model.walls[s.wall] = resolve_output_detail(s.items, s.model, s.wall)->spec;
  EXPECT_EQ(resolve_output_detail(s.items, s.model, s.wall)->source, "Modellstand");
  EXPECT_EQ(resolve_output_detail(s.items, s.model, 7)->source, "Vorlage") << "the window has no record yet";
  s.model.windows[7] = s.model.walls[s.wall];
  EXPECT_EQ(resolve_output_detail(s.items, s.model, 7)->source, "Modellstand");
  EXPECT_EQ(resolve_output_detail(s.items, s.model, 7, s.model.walls[s.wall])->source,
            "Vorschlag · ungeprüft");

  const std::string nothing = "Aufbau und Geometrie vor der Ausgabe abgleichen.";
  EXPECT_EQ(s.message(std::nullopt), nothing);
  EXPECT_EQ(s.message(999), nothing);
  s.model.walls[s.wall].core += 1;  // the layers no longer add up to the drawn wall
  EXPECT_EQ(s.message(7), nothing);
  EXPECT_EQ(s.message(s.wall), nothing);
}

}  // namespace

// Fixture node upkeep: nodes follow their lights and air outlets across storeys, and the list check
// names the first problem.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/technik/upkeep.hpp"

namespace {
using namespace ortval;
using technik::Node;

// The place is the same for all fixtures because the expectations here depend on number and kind
// alone.
gebaeude::Item fixture(std::uint32_t id, gebaeude::Kind kind) {
  return {.a = {1, 1}, .b = {1, 1}, .id = id, .kind = kind};
}

TEST(FixtureNodes, PruneFollowsTheDrawing) {
  gebaeude::House house;
  house.levels.resize(2);
  // Makes level 1 the other storey. The active storey's items are passed separately as `working`,
  // so level 0 is left without a plan.
  house.active = 0;
  gebaeude::Doc upper{{fixture(7, gebaeude::Kind::light)}};  // moved up from the active storey
  house.levels[1].plan = std::make_shared<const gebaeude::Doc>(upper);
  const std::vector<gebaeude::Item> working{fixture(3, gebaeude::Kind::air), fixture(5, gebaeude::Kind::air)};
  std::vector<Node> nodes{
      {.id = 3, .air = true, .group = 1, .value = 45, .bend = technik::Bend::across, .via = std::nullopt},
      {.id = 4,
       .air = false,
       .group = 1,
       .value = 24,
       .bend = technik::Bend::across,
       .via = std::nullopt},  // deleted
      {.id = 5,
       .air = false,
       .group = 2,
       .value = 18,
       .bend = technik::Bend::across,
       .via = std::nullopt},  // now an air outlet
      {.id = 7, .air = false, .group = 1, .value = 36, .bend = technik::Bend::across, .via = std::nullopt}};
  // A node stays if an item with its number and its kind exists in the working list or on another
  // storey. Point 3 is found in the first and 7 in the second; 4 is in neither, and 5 exists but
  // as the other kind.
  technik::prune_technical_nodes(nodes, working, house);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].id, 3u);
  EXPECT_EQ(nodes[1].id, 7u);
  std::vector<Node> bare{
      {.id = 3, .air = true, .group = 1, .value = 1, .bend = technik::Bend::across, .via = std::nullopt},
      {.id = 7, .air = false, .group = 1, .bend = technik::Bend::across, .via = std::nullopt}};
  // Without a house only the working list counts, so the light 7 upstairs is not found and its
  // node goes.
  technik::prune_technical_nodes(bare, working, std::nullopt);
  EXPECT_EQ(bare.size(), 1u);
}

TEST(FixtureNodes, ListCheck) {
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    const char* message;  // nullptr: valid
  };
  // Group 99 and value 1000000 are the largest accepted, so this node sits on both upper limits.
  const Node ok{.id = 1,
                .air = false,
                .group = 99,
                .value = 1000000,
                .bend = technik::Bend::across,
                .via = std::nullopt};
  // Cases lie on both sides of the limits: a via coordinate of 100000 passes and 100000.5 fails,
  // value 0 passes and -0.5 fails, groups 0 and 100 both fail. NaN has its own case because
  // comparisons with it are false, so a check written as "below the minimum or above the maximum"
  // would let it through.
  const Case cases[] = {
      {"limits",
       {ok, {.id = 2, .air = true, .group = 1, .value = 0, .via = gebaeude::Pt{100000, -100000}}},
       nullptr},
      {"same_id", {ok, ok}, "Ein Technikpunkt fehlt oder gehört zu mehreren Gruppen."},
      {"id_zero",
       {{.id = 0, .group = 1, .bend = technik::Bend::across, .via = std::nullopt}},
       "Ein Technikpunkt fehlt oder gehört zu mehreren Gruppen."},
      {"group_zero",
       {{.id = 12, .group = 0, .bend = technik::Bend::across, .via = std::nullopt}},
       "Zuordnung oder Wert für Punkt 12 ist ungültig."},
      {"group_100",
       {{.id = 12, .group = 100, .bend = technik::Bend::across, .via = std::nullopt}},
       "Zuordnung oder Wert für Punkt 12 ist ungültig."},
      {"negative",
       {{.id = 12, .group = 1, .value = -0.5, .bend = technik::Bend::across, .via = std::nullopt}},
       "Zuordnung oder Wert für Punkt 12 ist ungültig."},
      {"nan",
       {{.id = 12, .group = 1, .value = std::nan(""), .bend = technik::Bend::across, .via = std::nullopt}},
       "Zuordnung oder Wert für Punkt 12 ist ungültig."},
      {"via_far",
       {{.id = 12, .group = 1, .via = gebaeude::Pt{100000.5, 0}}},
       "Ein Zwischenpunkt liegt außerhalb der Zeichenfläche."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = technik::validate_technical_nodes(c.nodes);
    if (c.message)
      EXPECT_EQ(r.error().text, c.message);
    else
      EXPECT_TRUE(r) << r.error().text;
  }
  std::vector<Node> many(1000001);
  // Numbers start at 1 because 0 is refused, and they do not repeat. That leaves the count, one
  // above 1000000, as the only thing to complain about.
  for (std::uint32_t i = 0; i < many.size(); ++i)
    many[i] = {.id = i + 1, .group = 1, .bend = technik::Bend::across, .via = std::nullopt};
  EXPECT_EQ(technik::validate_technical_nodes(many).error().text, "Zu viele Technikpunkte.");
  // Taking one node off lands exactly on the limit, which is still allowed.
  many.pop_back();
  EXPECT_TRUE(technik::validate_technical_nodes(many));
}

}  // namespace

// Route ends, route evaluation and the search for variants A and B: the rule messages, merged clashes,
// ranking, staleness and kept manual variants; variant A against NetworkX's shortest clear orthogonal path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/koordination/route.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;
using ortval::fixtures::wall;
namespace gebaeude = ortval::gebaeude;

// One room of 10 m with an inner wall from (5, 0) to (5, 6); a supply central unit at (2, 3) and an outlet
// at (8, 3), both 2 m above the floor.
struct Task {
  // The house has one storey, and f.working holds the walls of the plan being drawn. The tests
  // change the two separately, because both take part in evaluation and staleness.
  ortval::fixtures::HouseFixture f = house_of(1);
  Network n;
  RouteSearchState state;
  // Nodes are numbered in the order they are pushed, so the central unit becomes 1 and the outlet
  // 2. The spec names them by these numbers, and nodes pushed later by a test start at 3.
  Task() {
    // The inner wall is pushed last, so tests reach it as working.back(). It leaves the room open
    // between y = 6 and y = 10, and any way from x = 2 to x = 8 inside the zone has to pass there.
    f.working.push_back(wall(9, {5, 0}, {5, 6}));
    push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 2, 3, 2);
    push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 8, 3, 2);
    state.spec.start = 1;
    state.spec.end = 2;
    state.spec.zone = {0, 0, 10, 10};
  }
  // Takes only the inner corners; start and end come from the spec. The link data is synchronised
  // on every call because tests alter the nodes between two evaluations. The ends must resolve,
  // since value() is taken without looking at a refusal.
  RouteEvaluation evaluate(const std::vector<gebaeude::Pt>& inner) {
    sync_route_spec_link(state.spec, n);
    const auto ends = resolve_route_ends(state.spec, n, f.model).value();
    return evaluate_route_conflicts(inner, ends, state.spec, n, f.working, f.model);
  }
};

TEST(RouteEnds, RefusalsInOrder) {
  struct Case {
    std::uint32_t start, end;
    const char* message;
  };
  // The three extra nodes each break one rule against start 1, and number 7 does not exist.
  Task t;
  push_network_node(t.n, Medium::water, 1, PointRole::tap, 0, t.f.model, 8, 3, 2);        // 3
  push_network_node(t.n, Medium::supply, 1, PointRole::terminal, 3, t.f.model, 8, 3, 2);  // 4, no such storey
  // Same plan position as node 1 and only 0.5 mm higher, which still counts as lying on top of it.
  push_network_node(t.n, Medium::supply, 1, PointRole::terminal, 0, t.f.model, 2, 3, 2.0005);  // 5
  // Each pair passes the checks of the rows above it and fails its own, so the message shows which
  // check answered. Pair 1 and 5, for instance, shares strand and storey and differs by height
  // alone.
  const Case cases[] = {{7, 2, "Startpunkt im Netz wählen."},
                        {1, 7, "Zielpunkt im Netz wählen."},
                        {1, 3, "Start und Ziel müssen im selben Strang liegen."},
                        {1, 4, "Geschossbezug der Punkte prüfen."},
                        {1, 5, "Start und Ziel liegen übereinander."}};
  for (const Case& c : cases) {
    RouteSpec spec;
    spec.start = c.start;
    spec.end = c.end;
    auto r = resolve_route_ends(spec, t.n, t.f.model);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().text, c.message);
  }
}

TEST(RouteEvaluation, RulesAndMeasures) {
  Task t;
  // Without corners the route is the straight line from (2, 3) to (8, 3), 6 m long. It meets the
  // inner wall at (5, 3), and that yields a clash entry but no message: messages are for a route
  // that breaks a rule, clashes for parts in its way.
  auto direct = t.evaluate({});
  EXPECT_EQ(direct.bends, 0);
  EXPECT_TRUE(direct.waypoints.empty());
  EXPECT_NEAR(direct.length, 6, 1e-12);
  ASSERT_EQ(direct.clashes.size(), 1u);
  EXPECT_EQ(direct.clashes[0].label, "W-09 · EG");
  EXPECT_TRUE(direct.message.empty());

  struct Case {
    const char* name;
    std::vector<gebaeude::Pt> inner;
    const char* message;
    int bends;
  };
  // Start (2, 3) and end (8, 3) are added around the inner points. The corner (2, 7) in
  // straight_on lies on the line to (2, 8) and is no bend, so three waypoints give two bends. At y
  // = 9.95 a duct with a half width of 0.125 m reaches 10.075 and leaves the zone ending at 10. In
  // crossing_itself the piece at x = 3 cuts the one at y = 7 in (3, 7).
  const Case cases[] = {
      {"around_the_wall", {{2, 7}, {8, 7}}, "", 2},
      {"straight_on", {{2, 7}, {2, 8}, {8, 8}}, "", 2},
      {"repeated_start", {{2, 3}}, "Zwei Wegpunkte fallen zusammen.", 0},
      {"u_turn", {{9, 3}}, "Der Weg läuft auf sich selbst zurück.", 0},
      // Every later failure overwrites the message: the pieces beside a repeated corner no longer count as
      // neighbours, so they meet as a crossing.
      {"repeated_corner", {{2, 7}, {2, 7}, {8, 7}}, "Der Weg kreuzt sich oder ist zu eng.", 2},
      {"outside_the_zone",
       {{2, 9.95}, {8, 9.95}},
       "Die Trasse mit Reserve liegt außerhalb der Freigabezone.",
       2},
      {"crossing_itself",
       {{2, 7}, {6, 7}, {6, 2}, {3, 2}, {3, 8}, {8, 8}},
       "Der Weg kreuzt sich oder ist zu eng.",
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bends and waypoints are filled in for refused routes as well, so a caller can still show a
    // route that carries a message.
    const auto ev = t.evaluate(c.inner);
    EXPECT_EQ(ev.message, c.message);
    EXPECT_EQ(ev.bends, c.bends);
    EXPECT_EQ(ev.waypoints.size(), c.inner.size());
  }
  // Height changes evenly along the plan length: the first corner lies 4 of 14 m along.
  t.n.points.at(2).z = 2.8;
  // The route measures 4 + 6 + 4 = 14 m and rises 0.8 m in total, so the first corner lies at
  // about 2.229 m.
  const auto rising = t.evaluate({{2, 7}, {8, 7}});
  EXPECT_NEAR(rising.waypoints[0].z, 2 + 0.8 * 4 / 14, 1e-12);
}

// Four separate reasons for a message on the same clear way round the wall, so that geometry
// cannot be the cause.
TEST(RouteEvaluation, MediumDirectionAndSecondFeed) {
  Task t;
  // Waste water flows from the tap at the route's end back to the source at its start. With both
  // at 2 m there is no fall; raising the tap to 2.1 m gives 0.1 m over 14 m, which is enough.
  t.n.points.at(1).s = t.n.points.at(2).s = Medium::drain;
  t.n.points.at(2).role = PointRole::tap;
  EXPECT_EQ(t.evaluate({{2, 7}, {8, 7}}).message, "Abwasser braucht Gefälle in Flussrichtung.");
  t.n.points.at(2).z = 2.1;
  EXPECT_EQ(t.evaluate({{2, 7}, {8, 7}}).message, "");

  Task u;
  // An outlet as the start would feed the duct from the wrong side, although the two ends share a
  // strand.
  u.n.points.at(1).role = PointRole::terminal;
  EXPECT_EQ(u.evaluate({{2, 7}, {8, 7}}).message, "Anschlussrichtung prüfen. An der Zentrale beginnen.");
  Task v;
  // Junction 3 already feeds outlet 2, so a further route ending there would give it a second
  // feed.
  push_network_node(v.n, Medium::supply, 1, PointRole::junction, 0, v.f.model, 8, 8, 2);  // 3
  connect_network_points(v.n, 3, 2, v.f.model).value();
  EXPECT_EQ(v.evaluate({{2, 7}, {8, 7}}).message, "Das Ziel besitzt bereits eine Zuleitung.");
}

TEST(RouteEvaluation, OneEntryPerPartCollisionWins) {
  Task t;
  t.state.spec.reserve_mm = 100;
  // First piece passes 50 mm beside the inner wall's end (near case), the second runs through it.
  const double y = 6 + 0.125 + 0.05;
  // The duct's half width of 0.125 m leaves 0.05 m to the wall end at y = 6, less than the reserve
  // of 100 mm. The third piece then crosses the wall at (5, 3). The corner points form a crossing
  // too, but here just the clash list counts.
  const auto ev = t.evaluate({{2, y}, {6, y}, {6, 3}, {4, 3}, {4, 8}, {8, 8}});
  // Two pieces touch the same wall, yet it may be listed once, and the collision must replace the
  // near case found earlier.
  std::size_t entries = 0;
  for (const Clash& c : ev.clashes)
    if (c.key == "item/9") {
      ++entries;
      EXPECT_TRUE(c.conflict);
    }
  EXPECT_EQ(entries, 1u);
}

// Every change of the model or of the drawn network makes the variants stale, wherever in the model it
// lies; a zero written with the other sign is no change.
TEST(RouteSearch, StaleAfterAnyChange) {
  using ortval::projekt::Book;
  // Edits a copy of the upper storey's items and puts it back through store_plan, so the change
  // takes the way a stored plan is replaced.
  const auto stored = [](Book& m, const std::function<void(gebaeude::Items&)>& edit) {
    gebaeude::Items items = m.house->levels[1].plan->items;
    edit(items);
    gebaeude::store_plan(m.house->levels[1], std::move(items));
  };
  struct Case {
    const char* what;
    std::function<void(Book&, Network&)> change;
    // Whether the change must be noticed. The last case sets it to false.
    bool seen = true;
  };
  const Case cases[] = {
      {"wall of a stored storey",
       [&](Book& m, Network&) { stored(m, [](gebaeude::Items& i) { i[0].b.x += 0.5; }); }},
      {"opening on a stored storey",
       [&](Book& m, Network&) {
         stored(m, [](gebaeude::Items& i) {
           i.push_back(ortval::fixtures::window(120, {2, 0}, {3, 0}, i[0].id));
         });
       }},
      {"storey height", [](Book& m, Network&) { m.house->levels[1].clear += 0.1; }},
      {"storey added", [](Book& m, Network&) { m.house->levels.push_back(m.house->levels[1]); }},
      {"phase key", [](Book& m, Network&) { m.phases[0].keys[1] = "k2"; }},
      {"phase item", [](Book& m, Network&) { m.phases[0].doc.items[0].thick += 0.01; }},
      {"identity", [](Book& m, Network&) { m.identities["item/9"] += "x"; }},
      {"identity text moved from key to value",
       [](Book& m, Network&) {
         // "ab" with "c" and "a" with "bc" read the same when joined, so a comparison must keep
         // the border between key and value.
         m.identities.erase("ab");
         m.identities["a"] = "bc";
       }},
      {"services point name", [](Book& m, Network&) { m.network.points.at(1).name = "Z"; }},
      {"services point storey token", [](Book& m, Network&) { m.network.points.at(1).level = "x"; }},
      {"services point anchor",
       [](Book& m, Network&) {
         m.network.points.at(1).anchor = {{5, "t"}};
       }},
      {"services point load of 0 given", [](Book& m, Network&) { m.network.points.at(2).load = 0.0; }},
      {"segment size", [](Book& m, Network&) { m.network.links.begin()->second.size[0] += 10; }},
      {"opening request", [](Book& m, Network&) { m.network.inquiries.emplace_back(); }},
      {"network counter", [](Book& m, Network&) { ++m.network.counter; }},
      {"other section", [](Book& m, Network&) { m.sketches["s"]; }},
      {"drawn point height", [](Book&, Network& n) { n.points.at(2).z += 0.1; }},
      {"drawn point name", [](Book&, Network& n) { n.points.at(2).name += "x"; }},
      {"phase height as -0", [](Book& m, Network&) { m.phases[0].z = -0.0; }, false},
  };
  for (const Case& c : cases) {
    // A fresh task per case keeps changes from adding up, so one case cannot hide that another
    // goes unnoticed.
    Task t;
    // The model gets a second storey for the cases that edit levels[1]; the drawn plan in
    // f.working stays that of the one-storey house.
    t.f.model = house_of(2).model;
    // One wall and one key give the phase cases something to alter. The height is +0.0, which the
    // last case replaces by -0.0.
    t.f.model.phases.push_back({"p", 0.0, {{wall(7, {0, 0}, {1, 0})}}, {{1, "k"}}});
    t.f.model.identities = {{"ab", "c"}, {"item/9", "g"}};
    // The model's network is a copy of the drawn one and gets a link of its own, which the segment
    // case needs. From here on the two can change independently, and both must be watched.
    t.f.model.network = t.n;
    connect_network_points(t.f.model.network, 1, 2, t.f.model).value();
    // Computing the variants also takes the snapshot that later states are compared with. The
    // check that follows proves it matches before the change, so a hit afterwards is due to the
    // change alone.
    ASSERT_EQ(compute_route_variants(t.state, t.n, t.f.working, t.f.model, false), std::nullopt) << c.what;
    ASSERT_FALSE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model)) << c.what;
    c.change(t.f.model, t.n);
    EXPECT_EQ(route_inputs_changed(t.state, t.n, t.f.working, t.f.model), c.seen) << c.what;
  }
  // A NaN equals nothing, not even itself: the variants count as stale from the start.
  Task t;
  t.f.model.phases.push_back({"p", std::numeric_limits<double>::quiet_NaN(), {}, {}});
  ASSERT_EQ(compute_route_variants(t.state, t.n, t.f.working, t.f.model, false), std::nullopt);
  EXPECT_TRUE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));
}

TEST(RouteSearch, VariantsRankingAndStaleness) {
  Task t;
  ASSERT_EQ(compute_route_variants(t.state, t.n, t.f.working, t.f.model, false), std::nullopt);
  ASSERT_EQ(t.state.variants.size(), 2u);
  EXPECT_EQ(t.state.variants[0].name, "A");
  EXPECT_EQ(t.state.variants[1].name, "B");
  EXPECT_TRUE(t.state.message.empty());
  for (const RouteVariant& v : t.state.variants) {
    // The variants hold inner corners only, so they go through the same evaluation as a drawn
    // route. The direct line is blocked, hence neither list may be empty.
    const auto ev = t.evaluate(v.points);
    EXPECT_TRUE(ev.free()) << v.name << ev.message;
    EXPECT_NE(v.points.size(), 0u);
  }
  EXPECT_NE(t.state.variants[0].points, t.state.variants[1].points);
  EXPECT_FALSE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));
  // Setting the reserve back to 0 makes the variants current again: staleness compares values and
  // does not remember that something was touched.
  t.state.spec.reserve_mm = 20;
  EXPECT_TRUE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));
  t.state.spec.reserve_mm = 0;
  EXPECT_FALSE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));
  const double before = t.f.working.back().b.y;
  // Shortens the inner wall in the drawn plan by 0.5 m. After the recomputation the roles are
  // reversed, and it is the old length that counts as a change.
  t.f.working.back().b.y = 5.5;
  EXPECT_TRUE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));
  // Taken again over the last one, the snapshot holds the changed plan and nothing of the old one.
  ASSERT_EQ(recompute_route_variants(t.state, t.n, t.f.working, t.f.model), std::nullopt);
  EXPECT_FALSE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));
  t.f.working.back().b.y = before;
  EXPECT_TRUE(route_inputs_changed(t.state, t.n, t.f.working, t.f.model));

  // An edited A survives a recomputation in place, and the manual variant stays selected.
  Task u;
  compute_route_variants(u.state, u.n, u.f.working, u.f.model, false);
  // A clear way of 5 + 6 + 5 = 16 m, longer than needed, so a search would hardly return it by
  // itself.
  u.state.variants[0].points = {{2, 8}, {8, 8}};
  u.state.variants[0].manual = true;
  u.state.selected = 0;
  // With the last argument true the selected edited route is carried over as an extra variant at
  // the end of the list, named "Manuell".
  ASSERT_EQ(compute_route_variants(u.state, u.n, u.f.working, u.f.model, true), std::nullopt);
  EXPECT_EQ(u.state.variants.back().name, "Manuell");
  EXPECT_TRUE(u.state.set_points);
  ASSERT_EQ(recompute_route_variants(u.state, u.n, u.f.working, u.f.model), std::nullopt);
  EXPECT_EQ(u.state.variants[0].points, (std::vector<gebaeude::Pt>{{2, 8}, {8, 8}}));
  EXPECT_EQ(u.state.variants.back().name, "Manuell");
  // The selection is an index, so it has to follow the manual variant to its place at the end.
  EXPECT_EQ(u.state.selected, u.state.variants.size() - 1);
}

TEST(RouteSearch, DirectRouteIsAAndNothingFreeIsSaid) {
  Task t;
  t.f.working.pop_back();  // no inner wall
  compute_route_variants(t.state, t.n, t.f.working, t.f.model, false);
  ASSERT_FALSE(t.state.variants.empty());
  // Empty points mean the straight connection without corners, not a missing result. It stays
  // first with priority 1 as well.
  EXPECT_TRUE(t.state.variants[0].points.empty());
  t.state.spec.priority = 1;
  compute_route_variants(t.state, t.n, t.f.working, t.f.model, false);
  EXPECT_TRUE(t.state.variants[0].points.empty());

  Task closed;
  // Moved by (7.5, 2.5), the square of 1 m closes round the outlet at (8, 3), so no route can
  // reach it.
  for (auto w : ortval::fixtures::four_walls(20, 1.0)) {
    w.a.x += 7.5, w.b.x += 7.5, w.a.y += 2.5, w.b.y += 2.5;
    closed.f.working.push_back(w);
  }
  // A search that finds nothing leaves its text in the state with no variants, whereas a start
  // that cannot be resolved is refused through the return value.
  compute_route_variants(closed.state, closed.n, closed.f.working, closed.f.model, false);
  EXPECT_TRUE(closed.state.variants.empty());
  EXPECT_EQ(closed.state.message, "Kein freier Weg gefunden. Die Verbindung bleibt unverändert.");
  EXPECT_EQ(compute_route_variants(closed.state, Network{}, closed.f.working, closed.f.model, false),
            "Startpunkt im Netz wählen.");
}

// NetworkX walks a 5 cm grid of the room whose nodes keep the duct's half width clear of every wall box:
// no clear orthogonal route can be shorter than its path, and A, restricted to few corners on the
// candidate alleys, stays within 0.4 m of it.
TEST(RouteSearch, VariantANearNetworkXShortestClearPath) {
  if (std::system("/usr/bin/python3 -c 'import networkx' 2>/dev/null") != 0) GTEST_SKIP() << "no networkx";
  Task t;
  compute_route_variants(t.state, t.n, t.f.working, t.f.model, false);
  ASSERT_FALSE(t.state.variants.empty());
  const double a = t.evaluate(t.state.variants[0].points).length;
  std::ostringstream walls;
  // 17 digits bring every double back unchanged, so the script works on exactly the same walls.
  walls.precision(17);
  for (const auto& w : t.f.working)
    walls << w.a.x << ' ' << w.a.y << ' ' << w.b.x << ' ' << w.b.y << ' ' << w.thick << '\n';
  const ortval::test_files::TempFolder temp("route");
  const std::string dir = temp.path().string() + "/";
  // The temporary streams close at the end of their statements, so both files are complete before
  // Python reads them.
  std::ofstream(dir + "route_walls.txt") << walls.str();
  // 201 nodes at 0.05 m span the 10 m room, and nodes (40, 60) and (160, 60) are the points (2, 3)
  // and (8, 3). The first free row above the inner wall is y = 6.15, since 6.10 lies within 6 +
  // 0.125. The path is therefore 3.15 + 6 + 3.15 = 12.3 m.
  std::ofstream(dir + "route_grid.py") << R"(import sys, networkx as nx
e, step = 0.125, 0.05
walls = [list(map(float, l.split())) for l in open(sys.argv[1])]
def blocked(x, y):
    for ax, ay, bx, by, t in walls:
        x0, x1 = sorted((ax, bx)); y0, y1 = sorted((ay, by))
        if ax == bx: x0, x1 = x0 - t/2, x1 + t/2
        else: y0, y1 = y0 - t/2, y1 + t/2
        if x0 - e < x < x1 + e and y0 - e < y < y1 + e: return True
    return False
G = nx.grid_2d_graph(201, 201)
G.remove_nodes_from([n for n in list(G) if blocked(n[0]*step, n[1]*step)])
print(nx.shortest_path_length(G, (40, 60), (160, 60)) * step)
)";
  FILE* pipe = popen(("/usr/bin/python3 " + dir + "route_grid.py " + dir + "route_walls.txt").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  double shortest = 0;
  // A script that fails prints no number, and the test stops here instead of comparing with 0.
  ASSERT_EQ(std::fscanf(pipe, "%lf", &shortest), 1);
  pclose(pipe);
  // More than the direct 6 m shows that the script did see the inner wall; otherwise the bounds
  // below would mean little.
  EXPECT_GT(shortest, 6.0);
  EXPECT_GE(a, shortest - 1e-6);
  EXPECT_LE(a, shortest + 0.4);
}

}  // namespace

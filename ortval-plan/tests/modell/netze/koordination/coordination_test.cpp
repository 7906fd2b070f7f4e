// The coordination tool's decisions: opening on a link or point, the release zone, opening requests and
// whether they still match the building, the variant texts and edits, and the controller that follows
// the plan, refuses once the project's network moved on and carries out the panel's actions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/netze/koordination/coordination.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;
using ortval::fixtures::wall;
namespace gebaeude = ortval::gebaeude;

// A supply duct from (2, 3) to (8, 3), 2 m above the floor, crossing the wall (5, 0)–(5, 6) at a right angle.
struct Duct {
  // House, draft network and duct belong to one value, so each test gets its own copy to move
  // walls and edit links in. The network's counter numbers points and links together, which makes
  // the two points 1 and 2 and the link between them 3; the tests use these numbers directly.
  ortval::fixtures::HouseFixture f = house_of(1);
  Network n;
  Duct() {
    // Pushed last on purpose: the tests move this wall through working.back(), and its id 9 is
    // what the finding key item/9 refers to.
    f.working.push_back(wall(9, {5, 0}, {5, 6}));
    push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 2, 3, 2);
    push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 8, 3, 2);
    connect_network_points(n, 1, 2, f.model).value();  // link 3
  }
  // The findings of the unbent route. The ends are resolved from the point ids in the spec, and
  // value() throws if one of them is missing, so a wrongly built spec fails the test instead of
  // yielding an empty list.
  std::vector<Clash> direct(const RouteSpec& spec) {
    return detect_network_clashes(resolve_route_ends(spec, n, f.model).value(), spec, n, f.working, f.model);
  }
};

// Each case builds its own network, so the ids follow the order of the media: the first entry
// becomes point 1, the second point 2. An expected end of 0 means that no point was found for it.
TEST(OpenRouteSearch, PicksEndsAndCrossSection) {
  auto f = house_of(1);
  struct Case {
    const char* name;
    std::vector<Medium> media;  // one point each at x = 1, 2, …; same strand 1
    bool link_12;
    std::optional<std::uint32_t> selection;
    std::uint32_t start, end;
    double width, height;
  };
  // The cross-section goes with the medium of the start point when no link gives one. In the row
  // with the selected drain point, point 1 is a supply point, yet 100 × 100 is expected because
  // the route starts at point 2. That row also has no second drain point, so its end stays 0.
  const Case cases[] = {
      {"empty network", {}, false, std::nullopt, 0, 0, 250, 150},
      {"return medium link runs b to a",
       {Medium::extract, Medium::extract},
       true,
       std::nullopt,
       2,
       1,
       250,
       150},
      {"two unlinked supply points", {Medium::supply, Medium::supply}, false, std::nullopt, 1, 2, 250, 150},
      {"two unlinked drain points", {Medium::drain, Medium::drain}, false, std::nullopt, 1, 2, 100, 100},
      {"selected point without partner", {Medium::supply, Medium::drain}, false, 2, 2, 0, 100, 100},
      {"unknown selection takes the first point", {Medium::water, Medium::water}, false, 77, 1, 2, 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Network n;
    double x = 1;
    // The points lie 1 m apart along y = 1, because x++ hands over the old value and then
    // advances. All share strand 1, so only the medium decides which points can be partners.
    for (Medium m : c.media) push_network_node(n, m, 1, PointRole::junction, 0, f.model, x++, 1, 2);
    // Stored a → b as a hand-made file may hold it; a return medium's route still runs from b.
    if (c.link_12) n.links[++n.counter] = Link{.id = n.counter, .a = 1, .b = 2, .size = {250, 150}};
    RouteSearchState s;
    // Leftovers of an earlier search. Without them the checks for an empty list and an empty
    // message below would pass even if opening the search reset nothing.
    s.variants.push_back({"A", {}, false});
    s.message = "alt";
    open_route_search(s, n, f.working, f.model, c.selection);
    EXPECT_EQ(s.spec.start, c.start);
    EXPECT_EQ(s.spec.end, c.end);
    EXPECT_EQ(s.spec.width_mm, c.width);
    EXPECT_EQ(s.spec.height_mm, c.height);
    // Only a route opened on an existing link replaces one; two points without a link between them
    // give a new connection.
    EXPECT_EQ(s.spec.replaces_link, c.link_12);
    EXPECT_TRUE(s.variants.empty());
    EXPECT_TRUE(s.message.empty());
    EXPECT_TRUE(s.initialised);
    EXPECT_EQ(s.spec.clearance_mm, 40);
    EXPECT_EQ(s.spec.reserve_mm, 60);
  }
}

TEST(OpenRouteSearch, ReleaseZoneCoversPointsAndWalls) {
  // The points at (2, 3) and (8, 3) widened by 0.8 m span 1.2 … 8.8 by 2.2 … 3.8, so at first the
  // walls alone set the box.
  Duct d;
  RouteSearchState s;
  open_route_search(s, d.n, d.f.working, d.f.model, 3);
  // The storey's outer walls span 0 … 10 m; the points widened by 0.8 m lie inside.
  EXPECT_EQ(s.spec.zone, (ReleaseZone{0, 0, 10, 10}));
  // A wall with a broken end does not poison the box; its other end still counts.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The sound end (3, 12) lifts the upper y limit from 10 to 12, while its x = 3 changes nothing.
  // If the NaN of the other end entered the minimum or maximum, the exact comparison below would
  // fail.
  d.f.working.push_back(wall(10, {nan, 1}, {3, 12}));
  fit_release_zone(s.spec, d.n, d.f.working, d.f.model);
  EXPECT_EQ(s.spec.zone, (ReleaseZone{0, 0, 10, 12}));
  // Points beyond the walls widen the box by 0.8 m.
  d.n.points.at(2).p = {11, 3};
  fit_release_zone(s.spec, d.n, d.f.working, d.f.model);
  EXPECT_EQ(s.spec.zone, (ReleaseZone{0, 0, 11.8, 12}));
  // A missing end leaves the zone as it was.
  s.spec.end = 99;
  // A box that fitting could not produce from this house, so finding it unchanged afterwards shows
  // that the call left it alone.
  s.spec.zone = {0, 0, 1, 1};
  fit_release_zone(s.spec, d.n, d.f.working, d.f.model);
  EXPECT_EQ(s.spec.zone, (ReleaseZone{0, 0, 1, 1}));
}

// A route request between two chosen points: its ends as chosen, refused like a new segment between them;
// the search set up on it keeps those ends when the panel follows the plan.
TEST(RouteEndpoints, CheckedRequestAndTheSearchOnIt) {
  // The points are laid out so that each refusal has its own pair: 3 differs from 1 only in strand
  // and place, 4 shares the position of 1 in all three coordinates, and 5 is already linked to 1.
  auto f = house_of(1);
  Network n;
  push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 0.8, 4, 2.45);    // 1
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 9.2, 4, 2.45);  // 2
  push_network_node(n, Medium::supply, 2, PointRole::terminal, 0, f.model, 5, 4, 2.45);  // 3, another strand
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 0.8, 4, 2.45);  // 4, on top of 1
  push_network_node(n, Medium::supply, 1, PointRole::junction, 0, f.model, 3, 4, 2.45);    // 5
  // Stored from 1 to 5, while the case below asks for 5 to 1: a connection counts as a duplicate
  // in either direction.
  ASSERT_TRUE(connect_network_points(n, 1, 5, f.model));
  struct Case {
    std::uint32_t a, b;
    const char* message;  // empty: accepted
  };
  // The accepted pair runs from 2 to 1, against the order of the ids. With 1 to 2 the later checks
  // could not tell the chosen ends from the ones the panel picks by itself.
  for (const Case& c : {Case{2, 1, ""},
                        Case{1, 99, "Zwei Punkte wählen."},
                        Case{1, 3, "Zwei Anschlüsse im selben Strang wählen."},
                        Case{1, 4, "Die Anschlüsse liegen übereinander."},
                        Case{5, 1, "Doppelte Verbindung 5 und 1."}}) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    auto request = check_route_endpoints(n, c.a, c.b, f.model);
    // Tests the first character of the text, so the empty string marks the accepted case. A
    // refused request holds no value, hence the continue before anything reads it.
    if (*c.message) {
      ASSERT_FALSE(request);
      EXPECT_EQ(request.error().text, c.message);
      continue;
    }
    ASSERT_TRUE(request);
    EXPECT_EQ(request->start, c.a);
    EXPECT_EQ(request->end, c.b);
    EXPECT_EQ(request->width_mm, 250);
    EXPECT_FALSE(request->replaces_link);

    CoordinationState co;
    RouteSearchState route;
    // An old variant that starting the new search has to clear, since it belongs to other ends.
    route.variants.push_back({"A", {}, false});
    start_route_search(co, route, *request, n, f.working, f.model, f.model.network);
    EXPECT_TRUE(route.variants.empty());
    follow_coordination_plan(co, route, n, f.working, f.model, std::nullopt);
    EXPECT_EQ(route.spec.start, c.a);  // not the panel's own choice of the first point
    EXPECT_EQ(route.spec.end, c.b);
    // The ends at x = 0.8 and x = 9.2 widened by 0.8 m reach just 0 and 10, so the box of the
    // outer walls stands unchanged.
    EXPECT_EQ(route.spec.zone, (ReleaseZone{0, 0, 10, 10}));
  }
}

// One request is prepared from a real finding and then held against three altered copies. Each
// copy changes a single thing, so each refusal has one cause, and the originals stay as they were
// for the next step.
TEST(RouteInquiry, PreparedNotedAndNoLongerCurrent) {
  Duct d;
  RouteSearchState s;
  open_route_search(s, d.n, d.f.working, d.f.model, 3);
  const auto found = d.direct(s.spec);
  // The duct runs from x = 2 to x = 8 and so stays clear of the outer walls; the wall at x = 5 is
  // the one object it meets, at a right angle.
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(found[0].conflict && found[0].crossing);
  const auto inquiry = prepare_route_inquiry(found[0], s.spec);
  ASSERT_TRUE(inquiry);
  // The opening is larger than the 250 × 150 duct by 100 mm on each side, which equals the 40 mm
  // clearance plus the 60 mm reserve: 250 + 2 · 100 = 450 and 150 + 2 · 100 = 350.
  EXPECT_EQ(inquiry->size, (std::array<double, 2>{450, 350}));
  EXPECT_EQ(inquiry->link, 3u);
  EXPECT_EQ(inquiry->object, found[0].key);
  EXPECT_EQ(route_inquiry_text(*inquiry),
            "Anfrage   450 × 350 mm   ·   Tiefe " +
                std::to_string(static_cast<int>(std::lround(found[0].value * 1000))) + " mm");
  EXPECT_TRUE(route_finding_hint(found[0], s.spec).empty());
  EXPECT_TRUE(inquiry_still_current(*inquiry, d.n, d.f.working, d.f.model));

  // The wall moves by 0.2 mm: the request no longer matches.
  auto moved = d.f.working;
  // Both ends shift together, so the wall stays at right angles to the duct and only its position
  // differs. The tolerance of the comparison must therefore be below 0.2 mm.
  moved.back().a.x = moved.back().b.x = 5.0002;
  EXPECT_FALSE(inquiry_still_current(*inquiry, d.n, moved, d.f.model));
  // The link is gone.
  Network without = d.n;
  without.links.clear();
  EXPECT_FALSE(inquiry_still_current(*inquiry, without, d.f.working, d.f.model));
  // The link's size changed since.
  Network wider = d.n;
  // The opening was sized for a 250 mm wide duct; ends and wall are untouched here, so the size
  // alone makes the request outdated.
  wider.links.at(3).size = {300, 150};
  EXPECT_FALSE(inquiry_still_current(*inquiry, wider, d.f.working, d.f.model));
}

TEST(RouteInquiry, HintsWhenNoRequestIsPossible) {
  struct Case {
    bool conflict, crossing, link;
    const char* hint;
  };
  // The rows also fix the order of the reasons. The second one lacks both a link and a
  // right-angled crossing and still gets the hint about the link, so the missing link is named
  // first. In the last row a crossing does not help, because without a conflict there is nothing
  // to open.
  const Case cases[] = {
      {true, true, false, "Eine Anfrage ist nur an einer bestehenden Strecke möglich."},
      {true, false, false, "Eine Anfrage ist nur an einer bestehenden Strecke möglich."},
      {true, false, true, "Verlauf ändern. Hier ist keine rechtwinklige Anfrage möglich."},
      {false, true, true, "Nur die Reserve ist betroffen. Verlauf prüfen."},
  };
  for (const Case& c : cases) {
    Clash clash{.key = "item/9", .conflict = c.conflict, .crossing = c.crossing};
    // The link number is 3 in all rows, also where replaces_link is false: the flag decides
    // whether there is a link, not the number.
    RouteSpec spec{.replaces_link = c.link, .link = 3, .width_mm = 250, .height_mm = 150};
    EXPECT_EQ(route_finding_hint(clash, spec), c.hint);
    EXPECT_FALSE(prepare_route_inquiry(clash, spec));
  }
  // Two decimals with a decimal comma; -2.345 is rounded away from zero to -2,35, and 0.3 is
  // padded to 0,30.
  EXPECT_EQ(format_point_xyz(1, -2.345, 0.3), "X 1,00   Y -2,35   Z 0,30 m");
}

TEST(RouteVariants, TextsDiscardAndWaypointEdits) {
  // The ends are 5 m apart in a straight line (3-4-5 triangle) at equal height, so a route of 7 m
  // shows a detour of +2,00 m in the texts below.
  RouteEnds ends{{0, 0}, {3, 4}, 0, 0};
  RouteEvaluation ev;
  ev.length = 7;
  ev.bends = 1;
  ev.clashes = {Clash{.conflict = false}};
  // A variant edited by hand gets the addition to its name, except the one already called Manuell,
  // where it would say the same twice.
  EXPECT_EQ(route_variant_title({"A", {{0, 4}}, true}, ev), "A · bearbeitet   7,00 m");
  EXPECT_EQ(route_variant_title({"Manuell", {}, true}, ev), "Manuell   7,00 m");
  EXPECT_EQ(route_variant_line(ev, ends), "1 Bögen   ·   +2,00 m   ·   0 Konflikte   ·   1 Nähefall");
  EXPECT_EQ(route_card_line(ev, ends),
            "7,00 m   ·   +2,00 m   ·   1 Bögen   ·   0 Konflikte   ·   1 Nähefall");
  // A near case is enough to block the insertion, although the list holds no conflict. Only once
  // the findings are empty does the same route with one bend become insertable.
  EXPECT_FALSE(route_insert_enabled(ev, {}));
  ev.clashes.clear();
  EXPECT_TRUE(route_insert_enabled(ev, {}));
  ev.bends = 0;
  EXPECT_FALSE(route_insert_enabled(ev, {.replaces_link = true})) << "re-routing needs a bend";

  RouteSearchState s;
  s.variants = {{"A", {}, false}, {"B", {}, false}};
  // The last of two is selected, so after discarding it the index 1 would point past the end of
  // the list; the selection has to step back to 0. The second discard empties the list, and then
  // the mode for setting points must end too, as no variant is left to take them.
  s.selected = 1;
  s.set_points = true;
  discard_route_variant(s);
  EXPECT_EQ(s.selected, 0u);
  discard_route_variant(s);
  EXPECT_TRUE(s.variants.empty());
  EXPECT_EQ(s.selected, 0u);
  EXPECT_FALSE(s.set_points);
  EXPECT_EQ(s.message, "Variante verworfen. Netz unverändert.");

  s.variants = {{"A", {}, false}};
  s.message.clear();
  // Points snap to a 0.05 m grid: 0.012 goes to 0.00 and 1.026, being 20.52 steps, to 1.05. The
  // loop fills the list to exactly 64 points, so the last one allowed must still pass without a
  // message.
  for (int i = 0; i < 64; ++i) add_route_waypoint(s, i * 0.1 + 0.012, 1.026);
  EXPECT_EQ(s.variants[0].points.size(), 64u);
  EXPECT_TRUE(s.variants[0].manual);
  EXPECT_TRUE(s.message.empty());
  EXPECT_NEAR(s.variants[0].points[0].x, 0.0, 1e-12);
  EXPECT_NEAR(s.variants[0].points[0].y, 1.05, 1e-12);
  // The 65th point is refused: the list keeps its length and the message says why.
  add_route_waypoint(s, 9, 9);
  EXPECT_EQ(s.variants[0].points.size(), 64u);
  EXPECT_EQ(s.message, "Maximal 64 Wegpunkte.");

  // Points 0 and 1 lie at the same distance from x = 0.5, and point 2 right on it but last in the
  // list. The search with radius 0.5 reaches all three and must return 2, so the nearest point
  // wins and not the first within reach.
  RouteVariant v{"B", {{0, 0}, {1, 0}, {0.5, 0}}, false};
  EXPECT_EQ(pick_route_waypoint(v, 0.5, 0.1, 0.2), 2u);
  EXPECT_EQ(pick_route_waypoint(v, 0.5, 0, 0.5), 2u);
  EXPECT_EQ(pick_route_waypoint(v, 0.25, 0, 0.3), 0u) << "the first one wins a tie";
  EXPECT_FALSE(pick_route_waypoint(v, 3, 3, 0.3));
  RouteSearchState d;
  d.variants = {v};
  d.drag_index = 1;
  // Dragging snaps like adding does, also below zero: 1.234 goes to 1.25 and -0.026 to -0.05. It
  // also turns the computed variant into a manual one.
  drag_route_waypoint(d, 1.234, -0.026);
  EXPECT_NEAR(d.variants[0].points[1].x, 1.25, 1e-12);
  EXPECT_NEAR(d.variants[0].points[1].y, -0.05, 1e-12);
  EXPECT_TRUE(d.variants[0].manual);
}

using Kind = CoordinationRequest::Kind;

// The steps build on each other: the snapshot records the project state, following sets up the
// search, and compute fills the variants that the later steps compare against.
TEST(CoordinationController, FollowsThePlanAndRefusesAfterProjectChange) {
  Duct d;
  // Project and draft start out equal. The snapshot is taken from the project's network, so a
  // later edit there can be told from an edit of the draft.
  d.f.model.network = d.n;
  CoordinationState c;
  RouteSearchState route;
  Network working = d.n;
  take_coordination_snapshot(c, d.f.model.network, d.f.working, d.f.model);
  follow_coordination_plan(c, route, working, d.f.working, d.f.model, std::nullopt);
  ASSERT_TRUE(c.search_ready);
  // Nothing is selected, yet the search opens on the existing link instead of on two loose points.
  EXPECT_EQ(route.spec.link, 3u);

  carry_out_coordination_request(c, route, working, {.kind = Kind::compute}, d.f.working, d.f.model);
  ASSERT_FALSE(route.variants.empty()) << c.message;
  const auto first = route.variants;

  // A search setting changed: nothing is recomputed until the user asks.
  route.spec.reserve_mm = 80;
  follow_coordination_plan(c, route, working, d.f.working, d.f.model, std::nullopt);
  EXPECT_EQ(route.variants, first);
  EXPECT_TRUE(c.message.empty());
  // Back to the value the variants were computed with, so that the wall move below is the only
  // difference left.
  route.spec.reserve_mm = 60;

  // The wall moves: the routes follow at once.
  d.f.working.back().a.x = d.f.working.back().b.x = 4.5;
  follow_coordination_plan(c, route, working, d.f.working, d.f.model, std::nullopt);
  EXPECT_EQ(c.message, "Modell geändert. Wege neu berechnet. Verlauf und Reserven erneut prüfen.");
  // The recomputation has to record the moved plan as its new basis, in the routes and in the
  // controller. Otherwise each further call would see the same move again and recompute once more.
  EXPECT_FALSE(route_inputs_changed(route, working, d.f.working, d.f.model));
  EXPECT_FALSE(coordination_plan_changed(c, d.f.working, d.f.model));

  // The project's network is edited elsewhere, then the plan moves: routes are no longer computed.
  push_network_node(d.f.model.network, Medium::power, 2, PointRole::source, 0, d.f.model, 1, 1, 0);
  d.f.working.back().a.x = d.f.working.back().b.x = 4.0;
  const auto before = route.variants;
  follow_coordination_plan(c, route, working, d.f.working, d.f.model, std::nullopt);
  EXPECT_EQ(route.variants, before) << "no silent recomputation on a changed project network";
  // An explicit request is refused just like the automatic one, but with a message, and the old
  // variants stay in place.
  carry_out_coordination_request(c, route, working, {.kind = Kind::compute}, d.f.working, d.f.model);
  EXPECT_EQ(c.message, "Netz im Projekt geändert. Entwurf schließen und neu öffnen.");
  EXPECT_EQ(route.variants, before);
}

TEST(CoordinationController, BoundPointFollowsItsMovedLight) {
  auto f = house_of(1);
  // Pushed last so that working.back() reaches it when it moves. A light is a point item, which is
  // why both ends are equal and are later moved together.
  f.working.push_back({.a = {2, 2}, .b = {2, 2}, .id = 50, .kind = gebaeude::Kind::light});
  Network n;
  push_network_node(n, Medium::power, 1, PointRole::source, 0, f.model, 6, 2, 2.4);
  // The import creates point 2 from the light and binds it to that item; point 1 is the source
  // placed by hand, so the link below joins the two.
  ASSERT_EQ(import_drawn_terminals(n, f.working, f.model), 1u);
  connect_network_points(n, 1, 2, f.model).value();
  f.model.network = n;
  CoordinationState c;
  RouteSearchState route;
  take_coordination_snapshot(c, f.model.network, f.working, f.model);
  follow_coordination_plan(c, route, n, f.working, f.model, std::nullopt);
  carry_out_coordination_request(c, route, n, {.kind = Kind::compute}, f.working, f.model);
  ASSERT_TRUE(route.snapshot) << c.message;
  f.working.back().a = f.working.back().b = {3, 4};
  follow_coordination_plan(c, route, n, f.working, f.model, std::nullopt);
  // Following updates the draft itself, not just the routes: the bound point takes the light's new
  // place before the routes are computed, since they end at that point.
  EXPECT_EQ(n.points.at(2).p, (gebaeude::Pt{3, 4}));
  EXPECT_EQ(c.message, "Modell geändert. Wege neu berechnet. Verlauf und Reserven erneut prüfen.");
}

TEST(CoordinationController, TakeRouteAndInquiries) {
  Duct d;
  d.f.model.network = d.n;
  CoordinationState c;
  RouteSearchState route;
  Network working = d.n;
  take_coordination_snapshot(c, d.f.model.network, d.f.working, d.f.model);
  follow_coordination_plan(c, route, working, d.f.working, d.f.model, std::nullopt);

  // Applying without a computed route is refused and changes nothing.
  carry_out_coordination_request(c, route, working, {.kind = Kind::apply}, d.f.working, d.f.model);
  EXPECT_EQ(c.message, "Zuerst einen Weg wählen.");
  EXPECT_EQ(working, d.n);

  // Written by hand instead of prepared from a finding, because this part checks only how the
  // draft's list takes and drops entries.
  const Inquiry noted{.link = 3, .object = "item/9", .label = "W-09 · EG", .p = {}};
  carry_out_coordination_request(
      c, route, working, {.kind = Kind::inquiry, .inquiry = noted}, d.f.working, d.f.model);
  ASSERT_EQ(working.inquiries.size(), 1u);
  EXPECT_EQ(c.message, "Anfrage im Entwurf vorgemerkt. Keine Änderung am Tragwerk. Entscheidung offen.");
  // The list holds one entry, so index 1 is the first invalid one and must leave it untouched.
  carry_out_coordination_request(
      c, route, working, {.kind = Kind::remove, .index = 1}, d.f.working, d.f.model);
  EXPECT_EQ(working.inquiries.size(), 1u) << "an index past the list removes nothing";
  carry_out_coordination_request(
      c, route, working, {.kind = Kind::remove, .index = 0}, d.f.working, d.f.model);
  EXPECT_TRUE(working.inquiries.empty());
  EXPECT_EQ(c.message, "Anfrage aus dem Entwurf entfernt.");

  carry_out_coordination_request(c, route, working, {.kind = Kind::compute}, d.f.working, d.f.model);
  ASSERT_FALSE(route.variants.empty());
  carry_out_coordination_request(c, route, working, {.kind = Kind::apply}, d.f.working, d.f.model);
  EXPECT_EQ(c.message, "Weg im Netzentwurf. Mit „Netz übernehmen“ wird er im Projekt gespeichert.");
  EXPECT_FALSE(working.links.contains(3)) << "the re-routed link is replaced";
  // The bends of the route become points of their own between the two old ends, so the single link
  // gives way to a chain of links.
  EXPECT_GT(working.points.size(), 2u);
  EXPECT_TRUE(route.variants.empty());
  EXPECT_FALSE(route.snapshot);
  // The variants referred to link 3, which no longer exists. Clearing the flag makes the next call
  // that follows the plan set the search up afresh.
  EXPECT_FALSE(c.search_ready);
  ASSERT_TRUE(c.last_link);
  const Link& left = working.links.at(*c.last_link);
  // The remembered link is the one at the route's start, point 1. Either of its ends may be that
  // point, as the direction in which it is stored is left open.
  EXPECT_TRUE(left.a == 1 || left.b == 1);
  // The next set-up opens on the link the route left at the start.
  follow_coordination_plan(c, route, working, d.f.working, d.f.model, std::nullopt);
  EXPECT_EQ(route.spec.link, *c.last_link);
  EXPECT_TRUE(route.spec.replaces_link);

  // Fewer than two points: the search waits to be set up again.
  Network one;
  // A single point offers no pair to route between, so the search that was ready a moment ago has
  // to give up that state.
  push_network_node(one, Medium::supply, 1, PointRole::source, 0, d.f.model, 2, 3, 2);
  follow_coordination_plan(c, route, one, d.f.working, d.f.model, std::nullopt);
  EXPECT_FALSE(c.search_ready);
}

}  // namespace

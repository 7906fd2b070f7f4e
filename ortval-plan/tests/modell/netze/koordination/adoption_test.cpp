// Route adoption: bends at the corners with heights from the start point's storey, sized links, the
// re-routed link removed, the refusals in order; installed as one journal step that undo and redo take back
// and bring again, the network valid after each.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/koordination/adoption.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;
using fixtures::house_of;
using fixtures::wall;

// The wall at 5 runs from 0 to 6, and the straight way from (2, 3) to (8, 3) crosses it. A way
// around has to pass above 6. Each test builds its own Task, because the tests change the house
// and the search state.
struct Task {
  fixtures::HouseFixture f = house_of(1);
  Network n;
  RouteSearchState state;
  Task() {
    f.working.push_back(wall(9, {5, 0}, {5, 6}));
    push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 2, 3, 0.3);
    push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 8, 3, 2.1);
    n.points.at(2).load = 40;
    state.spec.start = 1;
    state.spec.end = 2;
    state.spec.zone = {0, 0, 10, 10};
  }
  // Puts one hand-made way in place of the computed ones. The state the search remembers of model
  // and settings stays, so a computation must have run before and nothing may have changed since.
  void choose(std::vector<gebaeude::Pt> points) {
    state.variants = {{"Manuell", std::move(points), true}};
    state.selected = 0;
  }
};

TEST(RouteAdoption, BendsAndSizedLinks) {
  Task t;
  ASSERT_EQ(compute_route_variants(t.state, t.n, t.f.working, t.f.model, false), std::nullopt);
  t.choose({{2, 7}, {8, 7}});
  auto adopted = apply_route_variant(t.state, t.n, t.f.working, t.f.model);
  ASSERT_TRUE(adopted) << adopted.error().text;
  // Two corners join the two end points, and four points in a row need three links. New points
  // continue the numbering, so the first corner is 3.
  ASSERT_EQ(adopted->points.size(), 4u);
  ASSERT_EQ(adopted->links.size(), 3u);
  const Node& bend = adopted->points.at(3);
  EXPECT_EQ(bend.role, PointRole::elbow);
  // The way measures 4 + 6 + 4 = 14 m, and the height climbs 1.8 from 0.3 to 2.1. The first corner
  // comes after 4 m, at about 0.814.
  EXPECT_NEAR(bend.z, 0.3 + 1.8 * 4 / 14, 1e-12);  // rising evenly over 14 m of plan
  for (const auto& [id, l] : adopted->links) EXPECT_EQ(l.size, (std::array<double, 2>{250, 150}));
  const NetworkCheck c = validate_network(*adopted, t.f.working, t.f.model);
  // The terminal's load of 40 must arrive at the source through the new links.
  EXPECT_EQ(c.sums.at(1).sum, 40);
  EXPECT_TRUE(t.n.links.empty());  // the network given stays as it was
}

TEST(RouteAdoption, RefusalsInOrder) {
  Task t;
  EXPECT_EQ(apply_route_variant(t.state, t.n, t.f.working, t.f.model).error().text,
            "Zuerst einen Weg wählen.");
  compute_route_variants(t.state, t.n, t.f.working, t.f.model, false);
  // No corners means the straight line, which runs through the wall.
  t.choose({});
  EXPECT_EQ(apply_route_variant(t.state, t.n, t.f.working, t.f.model).error().text,
            "Weg mit Restkonflikt. Abstand oder Verlauf ändern.");
  t.choose({{2, 6.175}, {8, 6.175}});  // 50 mm beside the wall's end
  // Changing the reserve after the computation makes the result outdated. The way would clash as
  // well, but the outdated state is reported first.
  t.state.spec.reserve_mm = 100;
  EXPECT_EQ(apply_route_variant(t.state, t.n, t.f.working, t.f.model).error().text,
            "Modell oder Vorgaben geändert. Wege neu berechnen.");
  compute_route_variants(t.state, t.n, t.f.working, t.f.model, false);
  // The computation has replaced the variants, so the way is chosen again. A duct 250 mm wide
  // centred at 6.175 reaches down to 6.05, which is 50 mm from the wall's end and less than the
  // reserve of 100.
  t.choose({{2, 6.175}, {8, 6.175}});
  EXPECT_EQ(apply_route_variant(t.state, t.n, t.f.working, t.f.model).error().text,
            "Weg mit Restkonflikt. Abstand oder Verlauf ändern.");
  // The only corner lies exactly on the start point.
  t.choose({{2, 3}});
  EXPECT_EQ(apply_route_variant(t.state, t.n, t.f.working, t.f.model).error().text,
            "Zwei Wegpunkte fallen zusammen.");

  // Re-routing the existing link: the direct variant is there already; a detour replaces it.
  Task r;
  // The wall was added last, so this removes it and leaves the direct way free.
  r.f.working.pop_back();
  connect_network_points(r.n, 1, 2, r.f.model).value();  // 3
  compute_route_variants(r.state, r.n, r.f.working, r.f.model, false);
  EXPECT_TRUE(r.state.spec.replaces_link);
  r.choose({});
  EXPECT_EQ(apply_route_variant(r.state, r.n, r.f.working, r.f.model).error().text,
            "Die direkte Strecke ist bereits vorhanden.");
  // Four corners give five links and six points. Link 3 is gone, and its number is not given to a
  // new link.
  r.choose({{2, 5}, {5, 5}, {5, 7}, {8, 7}});
  auto adopted = apply_route_variant(r.state, r.n, r.f.working, r.f.model);
  ASSERT_TRUE(adopted) << adopted.error().text;
  EXPECT_FALSE(adopted->links.contains(3));
  EXPECT_EQ(adopted->links.size(), 5u);
  EXPECT_EQ(adopted->points.size(), 6u);
}

TEST(RouteAdoption, ClashSummary) {
  // A clash counts as a near case unless its conflict flag is set. Zero takes the plural form, one
  // the singular.
  Clash hit, near;
  hit.conflict = true;
  EXPECT_EQ(clash_summary_text({near}), "0 Konflikte   ·   1 Nähefall");
  EXPECT_EQ(clash_summary_text({hit, near, near}), "1 Konflikt   ·   2 Nähefälle");
}

TEST(RouteAdoption, OneJournalStepUndoneAndRedone) {
  Task t;
  app::EditorState s;
  t.f.model.network = t.n;
  app::install_project(s, t.f.working, t.f.model, "Test");
  // The search runs on the installed document and not on the fixture, since adoption compares its
  // inputs with those of the computation.
  compute_route_variants(t.state, s.document.model.network, s.document.items, s.document.model, false);
  ASSERT_FALSE(t.state.variants.empty());
  auto adopted = apply_route_variant(t.state, s.document.model.network, s.document.items, s.document.model);
  ASSERT_TRUE(adopted) << adopted.error().text;
  // The change is prepared on a clone, so the document stays untouched until the commit takes the
  // clone over as one step.
  projekt::Book next = gebaeude::clone_model(s.document.model);
  next.network = *adopted;
  const Network before = s.document.model.network;
  ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(next), false));
  // Reads the document anew at each call. Both end points must have a sum even after undo, when
  // the network has no links.
  auto valid = [&] {
    const NetworkCheck c = validate_network(s.document.model.network, s.document.items, s.document.model);
    return check_network_integrity(s.document.model.network).has_value() && c.sums.contains(1) &&
           c.sums.contains(2);
  };
  EXPECT_EQ(s.document.model.network, *adopted);
  EXPECT_TRUE(valid());
  // The last argument picks the direction: false takes the step back, true brings it again.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.network, before);
  EXPECT_TRUE(valid());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.network, *adopted);
  EXPECT_TRUE(valid());
}

}  // namespace

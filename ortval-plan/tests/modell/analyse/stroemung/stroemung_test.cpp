// Pressure loss per section (laminar, turbulent against the Colebrook equation itself, refused regions),
// path sums over a network tree and the refusals of a group, and the flow of a drawn supply strand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/stroemung/stroemung.hpp"
#include "ortval-plan/src/modell/netze/listen/lists.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using analyse::FlowSection;
using analyse::NetworkInputs;

// Calculates pressure losses for hand-built sections, for small trees of sections and for strands
// drawn into a house, and checks them against textbook formulas. duct() and pipe() build single
// sections, which section_pressure_loss takes one at a time and flow_paths_of_group adds up from
// the source outwards. analyse_flow does the same for a drawn network, whose sections come from
// its points and connections. These sample inputs are read by position, so their order is fixed;
// tests that need another value copy them first.
const NetworkInputs sample{1.2, 15, 998, 1, 0.05, 0, 120};

// Parent and child are node numbers and form the tree. Width and height are in millimetres, the
// flow in m³/h.
FlowSection duct(std::uint32_t id, std::uint32_t parent, std::uint32_t child, double w, double h, double m3h,
                 double length = 4) {
  return {id, parent, child, true, {w, h}, length, m3h, m3h, "m³/h"};
}
// A second dimension of 0 goes with a round pipe. The nodes are fixed at 1 and 2, so pipes from
// here suit tests of single sections, not of trees.
FlowSection pipe(std::uint32_t id, double d, double lh, double length = 10) {
  return {id, 1, 2, false, {d, 0}, length, lh, lh, "l/h"};
}

// Design flow of a pipe for a wanted Reynolds number.
double pipe_flow_for(double reynolds, double d_mm, double nu_mm2) {
  const double d = d_mm * 0.001;
  // From Re = v·d/ν and v = Q/(π·d²/4) follows Q = Re·ν·π·d/4 in m³/s; the last factor turns it
  // into l/h. Re 1000 in a 20 mm pipe needs about 56.5 l/h.
  return reynolds * nu_mm2 * 1e-6 * std::numbers::pi * d / 4 * 3'600'000;
}

TEST(FlowEstimate, SectionLossOfDuctAndPipe) {
  // A 200 × 100 duct: D = 0.1333 m; case B at 120 % is 240 × 120 with D = 0.16 m.
  auto a = analyse::section_pressure_loss(duct(1, 1, 2, 200, 100, 300), 1, sample);
  auto b = analyse::section_pressure_loss(duct(1, 1, 2, 200, 100, 300), 1.2, sample);
  ASSERT_TRUE(a && b);
  // Hydraulic diameter 2·w·h/(w + h) = 2 · 0.2 · 0.1/0.3.
  EXPECT_NEAR(a->hydraulic_m, 0.4 / 3, 1e-12);
  EXPECT_NEAR(b->hydraulic_m, 0.16, 1e-12);
  // The velocity uses the real cross-section of 0.02 m², not a circle of the hydraulic diameter:
  // about 4.17 m/s.
  EXPECT_NEAR(a->velocity_m_s, 300.0 / 3600 / 0.02, 1e-12);
  // A section taken alone has nothing upstream, so its path loss is its own loss.
  EXPECT_EQ(a->section_pa, a->path_pa);
  EXPECT_LT(b->section_pa, a->section_pa);
  // Turbulent: the friction factor satisfies the Colebrook–White equation.
  for (const auto& r : {*a, *b}) {
    // The equation below holds for turbulent flow, so the case has to be turbulent before the
    // friction factor is judged.
    ASSERT_GE(r.reynolds, 4000);
    const double rel = 0.05 * 0.001 / r.hydraulic_m;
    // The friction factor stands on both sides of the equation, so the result is put back in
    // instead of being solved for again. The tight tolerance demands a converged solution.
    EXPECT_NEAR(1 / std::sqrt(r.friction),
                -2 * std::log10(rel / 3.7 + 2.51 / (r.reynolds * std::sqrt(r.friction))),
                1e-8);
    // The 4 is the default length of duct(), and the sample has no single losses, so friction is
    // the whole loss.
    EXPECT_NEAR(
        r.section_pa, 1.2 * r.friction * 4 / r.hydraulic_m * r.velocity_m_s * r.velocity_m_s / 2, 1e-9);
  }
  // Laminar water in a 20 mm pipe at Re 1000: 64/Re and Hagen–Poiseuille, plus one single loss.
  NetworkInputs with_loss = sample;
  // Position 5 is the sum of the single loss coefficients, in multiples of the dynamic pressure.
  with_loss[5] = 2;
  auto lam = analyse::section_pressure_loss(pipe(2, 20, pipe_flow_for(1000, 20, 1)), 1, with_loss);
  ASSERT_TRUE(lam);
  EXPECT_NEAR(lam->reynolds, 1000, 1e-6);
  EXPECT_NEAR(lam->friction, 0.064, 1e-9);
  const double v = lam->velocity_m_s;
  EXPECT_NEAR(v, 0.05, 1e-12);
  // Friction gives 0.064 · 10/0.02 = 32, the single loss adds 2: 34 · 998 · 0.05²/2, about 42.4
  // Pa.
  EXPECT_NEAR(lam->section_pa, 998 * (2 + 0.064 * 10 / 0.02) * v * v / 2, 1e-9);
  // A smooth pipe is valid.
  NetworkInputs smooth = sample;
  // Position 4 is the roughness in millimetres; zero is a legal value, not a missing one.
  smooth[4] = 0;
  EXPECT_TRUE(analyse::section_pressure_loss(pipe(3, 20, pipe_flow_for(50000, 20, 1)), 1, smooth));
}

TEST(FlowEstimate, SectionRefusals) {
  NetworkInputs rough = sample;
  rough[4] = 2.5;  // 2.5 mm in a 20 mm pipe: r = 0.125
  struct Case {
    FlowSection section;
    double factor;
    NetworkInputs inputs;
    // Zero flow, zero length and a zero factor share one message. Zero diameter is reported as
    // outside the model instead.
    const char* message;
  } cases[] = {
      {pipe(1, 20, 0), 1, sample, "Länge oder Last fehlt."},
      {pipe(1, 20, 100, 0), 1, sample, "Länge oder Last fehlt."},
      {pipe(1, 20, 100), 0, sample, "Länge oder Last fehlt."},
      {pipe(1, 20, pipe_flow_for(50000, 20, 1)),
       1,
       rough,
       "Reynoldszahl oder Rauheit außerhalb des Modells."},
      {pipe(1, 0, 100), 1, sample, "Reynoldszahl oder Rauheit außerhalb des Modells."},
      {pipe(1, 20, pipe_flow_for(2300.001, 20, 1)),
       1,
       sample,
       "Übergangsströmung. Keine eindeutige Reibungszahl."},
      {pipe(1, 20, pipe_flow_for(3999, 20, 1)),
       1,
       sample,
       "Übergangsströmung. Keine eindeutige Reibungszahl."},
  };
  for (const Case& c : cases) {
    auto r = analyse::section_pressure_loss(c.section, c.factor, c.inputs);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().text, c.message);
  }
  // The refused band lies between Re 2300 and 4000. The cases keep a little off both limits,
  // because a flow derived from a Reynolds number need not return to exactly that number after
  // rounding.
  EXPECT_TRUE(analyse::section_pressure_loss(pipe(1, 20, pipe_flow_for(2299.9, 20, 1)), 1, sample));
  EXPECT_TRUE(analyse::section_pressure_loss(pipe(1, 20, pipe_flow_for(4000.001, 20, 1)), 1, sample));
}

TEST(FlowEstimate, PathSumsFromTheCentralUnit) {
  // Unit 1 feeds 2, which feeds 3 and 4; listed with a branch first to show the order is kept.
  const std::vector<FlowSection> tree{
      duct(7, 2, 3, 200, 100, 150), duct(5, 1, 2, 250, 150, 300), duct(8, 2, 4, 160, 100, 150)};
  auto [key, r] = analyse::flow_paths_of_group("Zuluft 01", tree, sample);
  EXPECT_EQ(key, "Zuluft 01");
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].model.id, 7u);
  // The trunk is section 5, second in the list although it comes first in the flow.
  const auto& trunk = (*r)[1].computed;
  EXPECT_EQ(trunk[0].path_pa, trunk[0].section_pa);
  // Both branches hang on the trunk, and each of the two cases must add the trunk loss of its own
  // case.
  for (std::size_t i : {0u, 2u})
    for (std::size_t c = 0; c < 2; ++c)
      EXPECT_NEAR((*r)[i].computed[c].path_pa, (*r)[i].computed[c].section_pa + trunk[c].path_pa, 1e-12);
  // If the two cases had equal trunk losses, the sums above could not show a mix-up between them.
  EXPECT_NE(trunk[0].section_pa, trunk[1].section_pa);
}

TEST(FlowEstimate, GroupRefusals) {
  struct Case {
    const char* name;
    // A group is either a list of sections or an error found earlier, which must come through
    // unchanged. In the loops each node has a parent, so no source leads into them, even when a
    // sound tree stands beside them.
    analyse::FlowSections group;
    const char* message;
  } cases[] = {
      {"two feeds",
       std::vector{duct(1, 1, 3, 200, 100, 100), duct(2, 2, 3, 200, 100, 100)},
       "Mehrere Zuleitungen."},
      {"loop",
       std::vector{duct(1, 2, 3, 200, 100, 100), duct(2, 3, 2, 200, 100, 100)},
       "Kein eindeutiger Flussweg."},
      {"loop hanging from nothing beside a tree",
       std::vector{duct(1, 1, 2, 200, 100, 100), duct(2, 5, 6, 200, 100, 100), duct(3, 6, 5, 200, 100, 100)},
       "Kein eindeutiger Flussweg."},
      {"empty", std::vector<FlowSection>{}, "Keine verbundenen Strecken."},
      {"no flow",
       std::vector{duct(1, 1, 2, 200, 100, 100), duct(9, 2, 3, 200, 100, 0)},
       "Strecke 9 · Länge oder Last fehlt."},
      {"message kept", grundlage::fail("Strecke 4 · Volumenstrom fehlt."), "Strecke 4 · Volumenstrom fehlt."},
  };
  for (const Case& c : cases) {
    auto [key, r] = analyse::flow_paths_of_group("Abluft 02", c.group, sample);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.message) << c.name;
  }
}

// A central unit at (1, 1) feeding one end point with its load on the ground storey.
bool add_feed(fixtures::HouseFixture& f, netze::Medium medium, std::uint16_t group, netze::PointRole end,
              gebaeude::Pt at, double z, double load) {
  using namespace netze;
  const std::uint32_t source =
      push_network_node(f.model.network, medium, group, PointRole::source, 0, f.model, 1, 1, z);
  const std::uint32_t point =
      push_network_node(f.model.network, medium, group, end, 0, f.model, at.x, at.y, z);
  // The load belongs to the end point and is set through the id returned on insertion, before the
  // two points are connected.
  f.model.network.points.at(point).load = load;
  return connect_network_points(f.model.network, source, point, f.model).has_value();
}

TEST(FlowEstimate, DrawnSupplyStrandAndMissingNetwork) {
  auto f = fixtures::house_of(1);
  analyse::Settings settings = analyse::example_analysis_settings();
  auto none = analyse::analyse_flow(settings, f.working, f.model);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "Ein bestätigtes Luft- oder Flüssigkeitsnetz mit Entnahmen anlegen.");

  using namespace netze;
  ASSERT_TRUE(add_feed(f, Medium::supply, 1, PointRole::terminal, {5, 4}, 2.5, 120.0));
  auto flow = analyse::analyse_flow(settings, f.working, f.model);
  ASSERT_TRUE(flow) << flow.error().text;
  ASSERT_EQ(flow->size(), 1u);
  // The key joins the name of the medium and the group number in two digits.
  const auto& group = flow->at("Zuluft 01");
  ASSERT_TRUE(group) << group.error().text;
  ASSERT_EQ(group->size(), 1u);
  // With a single end point the one section carries its full load.
  EXPECT_EQ((*group)[0].model.design, 120.0);
  EXPECT_TRUE((*group)[0].model.air);
  EXPECT_GT((*group)[0].computed[0].path_pa, 0);

  // Position 6 is the size of case B in percent. A value out of range refuses the whole analysis,
  // not a single group.
  settings.groups[4].values[6].number = 10;  // below the 25 % of the template
  auto refused = analyse::analyse_flow(settings, f.working, f.model);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Querschnitt B je Abmessung · Bereich 25 bis 300 % prüfen.");
}

// The network's share of the analysis: the network assumptions are judged before the network itself, so
// a project without a network but with a wrong assumption hears about the assumption.
TEST(FlowEstimate, NetworkInputJudgesAssumptionsFirst) {
  auto f = fixtures::house_of(1);
  analyse::Settings settings = analyse::example_analysis_settings();
  // The network is still empty here, so two refusals are possible and the text shows which check
  // comes first.
  settings.groups[4].values[6].number = 10;
  auto refused = netze::network_flow_analysis_input(f.working, f.model, settings);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Querschnitt B je Abmessung · Bereich 25 bis 300 % prüfen.");

  // Starts from fresh settings, since the wrong percentage would refuse the network below as well.
  settings = analyse::example_analysis_settings();
  using namespace netze;
  ASSERT_TRUE(add_feed(f, Medium::water, 2, PointRole::tap, {4, 1}, 0.6, 180.0));
  push_network_node(
      f.model.network, Medium::power, 1, PointRole::source, 0, f.model, 2, 2, 0.3);  // not a flow strand
  auto strands = network_flow_analysis_input(f.working, f.model, settings);
  ASSERT_TRUE(strands) << strands.error().text;
  ASSERT_EQ(strands->size(), 1u);
  EXPECT_TRUE(strands->contains("Trinkwasser 02"));
}

}  // namespace

// Example networks and editor helpers: the exercise's sums and refusal, the synthetic network, importing
// drawn terminals once with their technical data, the bounded undo list, and the sample house's network
// with byte-stable lists.
#include <gtest/gtest.h>

#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/netze/listen/lists.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;
namespace gebaeude = ortval::gebaeude;

TEST(ExampleNetworks, ExerciseSumsAndRefusal) {
  for (const bool with_house : {true, false}) {
    SCOPED_TRACE(with_house);
    auto f = house_of(2);
    ortval::projekt::Book bare;
    const ortval::projekt::Book& model = with_house ? f.model : bare;
    // The conditional yields a temporary here, so items is bound to a copy that lives until the
    // end of the loop body. The model above is the object itself, since both of its branches are
    // variables.
    const gebaeude::Items& items = with_house ? f.working : gebaeude::Items{};
    NetworkEditor editor;
    load_dialog_example_network(editor, model);
    EXPECT_EQ(editor.status,
              "Übung · Zwei Abzweige, eine Steigzone und ein offenes Ende. Das Schema zeigt den Weg bis zum "
              "Anschluss.");
    EXPECT_EQ(editor.selection, 1u);
    EXPECT_EQ(editor.view, 1);
    const Network& n = editor.network;
    ASSERT_EQ(n.points.size(), 12u);
    ASSERT_EQ(n.links.size(), 10u);
    EXPECT_EQ(n.points.at(5).ix, with_house ? 1u : 0u);
    if (!with_house) {
      // Points and links draw their numbers from one counter, so link 12 is not the twelfth link.
      EXPECT_NEAR(network_segment_length(n, n.links.at(12), model), 0.4, 1e-12);
    }
    const NetworkCheck c = validate_network(n, items, model);
    EXPECT_EQ(c.findings.at(8).front(), "Offenes Ende.");
    EXPECT_EQ(c.sums.at(1), (FlowSum{624, 324, 0}));
    EXPECT_EQ(c.sums.at(16), (FlowSum{75, 75, 0}));
    // A full copy, so that the comparison after the second load also notices changes beyond points
    // and links. That load meets a draft that already has points and must only set the status.
    const Network before = editor.network;
    load_dialog_example_network(editor, model);
    EXPECT_EQ(editor.status, "Das Beispiel benötigt einen leeren Netzentwurf.");
    EXPECT_EQ(editor.network, before);
  }
}

TEST(ExampleNetworks, SyntheticBranches) {
  ortval::projekt::Book bare;
  const Network n = build_synthetic_branch_network(bare);
  // Eight points joined by six links cannot hang together as one tree: the network has at least
  // two separate parts, and the two sums below are taken at entries 2 and 9.
  EXPECT_EQ(n.points.size(), 8u);
  EXPECT_EQ(n.links.size(), 6u);
  const NetworkCheck c = validate_network(n, {}, bare);
  EXPECT_EQ(c.sums.at(2).projected, 150);
  EXPECT_EQ(c.sums.at(9).projected, 800);
}

TEST(ExampleNetworks, ImportDrawnTerminalsOnce) {
  auto f = house_of(1);
  f.working.push_back({.a = {3, 4}, .b = {3, 4}, .id = 14, .kind = gebaeude::Kind::light});
  f.working.push_back({.a = {6, 4}, .b = {6, 4}, .id = 15, .kind = gebaeude::Kind::air});
  // Only item 14 gets technical data. Item 15 has none and shows the defaults further down: group
  // 1 and a load that stays unknown instead of becoming zero.
  f.model.tech.nodes.push_back({.id = 14,
                                .air = false,
                                .group = 3,
                                .value = 60,
                                .bend = ortval::technik::Bend::across,
                                .via = std::nullopt});
  Network n;
  // The return value counts the points added. The second call finds both items already bound to a
  // point and adds nothing, so a repeated import does no harm.
  EXPECT_EQ(import_drawn_terminals(n, f.working, f.model), 2u);
  EXPECT_EQ(import_drawn_terminals(n, f.working, f.model), 0u);
  const Node& lamp = n.points.at(1);
  EXPECT_EQ(lamp.name, "Leuchte 14");
  EXPECT_EQ(lamp.group, 3);
  EXPECT_EQ(lamp.load, 60.0);
  EXPECT_EQ(lamp.z, 2.4);
  const Node& outlet = n.points.at(2);
  EXPECT_EQ(outlet.name, "Auslass 15");
  EXPECT_EQ(outlet.s, Medium::supply);
  EXPECT_EQ(outlet.group, 1);
  EXPECT_FALSE(outlet.load);
  // Redrawn with a new identity: a second point, and the old one's binding is reported.
  f.model.identities["item/15"] = "k" + std::string(40, 'c');
  // Item 14 keeps its identity and is skipped, hence one new point and not two. The old point
  // keeps number 2, which is where the finding is looked up.
  EXPECT_EQ(import_drawn_terminals(n, f.working, f.model), 1u);
  EXPECT_EQ(validate_network(n, f.working, f.model).findings.at(2).front(),
            "Zeichenpunkt fehlt oder wurde ersetzt.");
}

TEST(ExampleNetworks, UndoListKeepsTheLast32Changes) {
  NetworkEditor editor;
  for (int i = 0; i < 40; ++i) {
    // Change i stores the state before it, whose counter is i. Forty changes store the counters 0
    // to 39, and the bound of 32 leaves 8 to 39, the oldest in front. The second call passes a
    // state equal to the current one and must store nothing, or the range would shift.
    Network before = editor.network;
    editor.network.counter = static_cast<std::uint32_t>(i + 1);
    record_network_undo_step(editor, before);
    record_network_undo_step(editor, editor.network);  // a frame without a change
  }
  ASSERT_EQ(editor.undo.size(), 32u);
  EXPECT_EQ(editor.undo.front().counter, 8u);
  EXPECT_EQ(editor.undo.back().counter, 39u);
}

TEST(ExampleNetworks, SampleHouseNetworkAndStableLists) {
  auto sample = ortval::wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  const Network& n = sample->model.network;
  ASSERT_FALSE(n.points.empty());
  // The points are ordered by number, so the first entry is the one created first.
  EXPECT_EQ(n.points.begin()->second.role, PointRole::light);  // drawn terminals come first
  const NetworkCheck c = validate_network(n, sample->working, sample->model);
  EXPECT_EQ(c.sources.size(), 7u);
  // A point without a parent that is not a source would be cut off from its supply.
  for (const auto& [id, node] : n.points)
    EXPECT_TRUE(c.parents.contains(id) || node.role == PointRole::source) << id;
  const auto lists = write_network_lists(n, c, sample->model);
  // Built from scratch a second time instead of reusing the first network, so that the lists are
  // shown to depend on the content alone and not on the order or addresses of one run.
  auto again = ortval::wohnhaus::build_sample_house();
  ASSERT_TRUE(again);
  EXPECT_EQ(write_network_lists(again->model.network,
                                validate_network(again->model.network, again->working, again->model),
                                again->model),
            lists);
}

}  // namespace

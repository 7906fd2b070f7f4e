// Direct move orders: the phrase table, amounts and refusals, the millimetre texts, and a command carried
// out into an open proposal on a small plan.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/tafeln/direkt/direct.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::direkt {
namespace {

// Shared by the parser table and the refusal table. The latter keeps a pointer into this string,
// so it has to stay at namespace scope and unchanged.
const std::string amount_message =
    "Genau ein positives Maß in mm, cm oder m angeben. / Indica una misura positiva in mm, cm o m.";

// Three outcomes are possible: a command, a message for a recognised move with an unusable amount,
// or a text that is no direct command at all.
TEST(DirectCommands, PhrasesAmountsAndRefusals) {
  struct Case {
    const char* text;
    ParseOutcome outcome;
  };
  // Offsets are in metres, with x growing to the right and y downwards: "12,5 mm in alto" gives y
  // = -0.0125. An amount of 0,5 mm gets the message although it is positive, and so do a missing
  // unit, a sign, a split number and a leading comma.
  const Case cases[] = {
      {"Verschiebe das ausgewählte Objekt 40 cm nach rechts.", DirectCommand{0.4, 0, KindFilter::any}},
      {"  VERSCHIEBE DIESE TÜR UM 1,5 m NACH UNTEN...  ", DirectCommand{0, 1.5, KindFilter::door}},
      {"verschiebe nur das ausgewählte fenster um 250 mm nach links",
       DirectCommand{-0.25, 0, KindFilter::window}},
      {"sposta questa porta di 12,5 mm in alto", DirectCommand{0, -0.0125, KindFilter::door}},
      {"Sposta la finestra selezionata di 2 m a sinistra.", DirectCommand{-2, 0, KindFilter::window}},
      {"sposta di 3cm in basso", DirectCommand{0, 0.03, KindFilter::any}},
      {"verschiebe um 0,5 mm nach links", grundlage::Message{amount_message}},
      {"verschiebe um 25 nach links", grundlage::Message{amount_message}},
      {"verschiebe um -25 cm nach links", grundlage::Message{amount_message}},
      {"verschiebe um 2 5 cm nach links", grundlage::Message{amount_message}},
      {"verschiebe um ,5 m nach links", grundlage::Message{amount_message}},
      {"verschiebe das fenster 2 meter nach rechts", NotDirect{}},
      {"verschiebe die wand nach rechts", NotDirect{}},
      {"verschiebe um 40 cm a destra", NotDirect{}},  // German phrase, Italian direction
      {"sposta di 40 cm nach rechts", NotDirect{}},
      {"Zeichne eine Wand", NotDirect{}},
      {"VERSCH\u0130EBE UM 40 CM NACH RECHTS", NotDirect{}},  // İ lowers to i and a combining dot
  };
  for (const auto& c : cases) EXPECT_EQ(parse_direct_command(c.text), c.outcome) << c.text;
  // Probes the length limit by widening the gap after "verschiebe um ", which is 14 characters
  // long. At 321 bytes the text is no direct command; with one space fewer, at 320, it parses
  // normally. The long gap itself does no harm.
  std::string long_text = "verschiebe um 40 cm nach rechts";
  long_text.insert(14, 321 - long_text.size(), ' ');
  ASSERT_EQ(long_text.size(), 321u);
  EXPECT_EQ(parse_direct_command(long_text), ParseOutcome{NotDirect{}});
  long_text.erase(14, 1);
  EXPECT_EQ(parse_direct_command(long_text), (ParseOutcome{DirectCommand{0.4, 0, KindFilter::any}}));
}

TEST(DirectCommands, SignedMillimetres) {
  // Metres in, millimetres out, with the sign written even for zero, and negative zero shown as
  // "+0". At most three decimals remain, without trailing zeros: 1.2345678 m is 1234.5678 mm and
  // becomes "+1234,568".
  const std::pair<double, const char*> cases[] = {
      {0.4, "+400"}, {-0.0125, "-12,5"}, {0.0, "+0"}, {-0.0, "+0"}, {1.2345678, "+1234,568"}, {-2, "-2000"}};
  for (const auto& [m, text] : cases) EXPECT_EQ(format_signed_mm(m), text) << m;
}

// Four walls and door 5, which sits in wall 1 from x = 2 to 3. The door is appended last, so the
// tests can reach it as the last item.
struct Editor {
  app::EditorState s;
  Editor() {
    s.document.items = fixtures::four_walls(1);
    s.document.items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
    s.document.saved_items = s.document.items;
  }
  // Sets the number together with the copy of the item. The number has to exist, since the search
  // result is dereferenced unchecked; the case of a vanished selection therefore sets the number
  // directly.
  void select(std::uint32_t id) {
    s.project_view.selection.item = id;
    s.project_view.selection.copy = *std::find_if(
        s.document.items.begin(), s.document.items.end(), [&](const auto& i) { return i.id == id; });
  }
};

TEST(DirectCommands, AMoveOpensAProposalAndLeavesTheModel) {
  Editor e;
  e.select(5);
  e.s.view.tool = app::EditorTool(1);
  // A copy taken before the command, to show that the move lives in the proposal and the
  // document's items stay as they were.
  const auto before = e.s.document.items;
  ASSERT_TRUE(
      run_direct_command(e.s, app::WindowCalls{}, "Verschiebe das ausgewählte Objekt 40 cm nach rechts."));
  ASSERT_TRUE(e.s.project_view.open_proposal);
  const auto& p = *e.s.project_view.open_proposal;
  EXPECT_EQ(p.title, "Direktbefehl · ohne Modell · #5\nΔX +400 mm   ΔY +0 mm");
  EXPECT_EQ(p.focus, 5u);
  EXPECT_FALSE(p.adjusted);
  EXPECT_NE(p.original_commands.find("\"op\": \"move\""), std::string::npos) << p.original_commands;
  // The recorded commands are indented text, not a single line.
  EXPECT_NE(p.original_commands.find("\n  {"), std::string::npos);
  const auto& door = p.items.back();
  // 40 cm to the right moves both ends alike: 2 becomes 2.4 and 3 becomes 3.4, so the door keeps
  // its width.
  EXPECT_NEAR(door.a.x, 2.4, 1e-12);
  EXPECT_NEAR(door.b.x, 3.4, 1e-12);
  EXPECT_EQ(e.s.document.items, before);
  EXPECT_FALSE(e.s.project_view.status_notice);
  EXPECT_EQ(e.s.view.tool, app::EditorTool::Select);
  EXPECT_EQ(e.s.project_view.selection.item, 5u);
}

// A refused order still returns true, because it was recognised and answered with a notice. Only a
// text that is no direct command returns false, and that one leaves no notice.
TEST(DirectCommands, RefusalsAreWarningsAndChangeNothing) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> selected;
    const char* order;
    // Null where the wording is not checked and any warning will do.
    const char* notice;
  };
  const Case cases[] = {
      {"nothing selected",
       std::nullopt,
       "verschiebe um 1 m nach rechts",
       "Bitte zuerst ein Objekt auswählen. / Seleziona un oggetto."},
      {"selection gone", 77, "verschiebe um 1 m nach rechts", "Das gewählte Objekt fehlt."},
      {"window phrase on a door",
       5,
       "verschiebe dieses fenster um 1 m nach rechts",
       "Die Auswahl passt nicht zum Auftrag. / Controlla la selezione."},
      {"amount", 5, "verschiebe um 0,5 mm nach links", amount_message.c_str()},
      {"door leaves its wall", 5, "verschiebe um 1 m nach unten", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    // A proposal with a known text is already open, so the last check can tell that a refused
    // order neither replaced nor closed it.
    e.s.project_view.open_proposal.emplace();
    e.s.project_view.open_proposal->order_text = "alt";
    if (c.selected) e.s.project_view.selection.item = *c.selected;
    EXPECT_TRUE(run_direct_command(e.s, app::WindowCalls{}, c.order));
    ASSERT_TRUE(e.s.project_view.status_notice);
    EXPECT_EQ(e.s.project_view.status_notice->kind, 1);
    if (c.notice) {
      EXPECT_EQ(e.s.project_view.status_notice->text, c.notice);
    }
    EXPECT_EQ(e.s.project_view.open_proposal->order_text, "alt");
  }
  Editor e;
  EXPECT_FALSE(run_direct_command(e.s, app::WindowCalls{}, "Zeichne ein Fenster"));
  EXPECT_FALSE(e.s.project_view.status_notice);
}

// A light whose number a wall of the upper storey holds as well: the proposal keeps its number, and
// "Übernehmen" gives it a fresh one, which its circuit and its bound network point follow.
TEST(DirectCommands, AnAdoptedMoveCarriesARenumberedLightsCircuitAndPoint) {
  auto h = fixtures::house_of(2, 0);
  // Borrows the number of an item on the upper storey, so the light added below clashes with it on
  // purpose.
  const std::uint32_t shared = h.model.house->levels[1].plan->items.front().id;
  app::Items items = h.working;
  items.push_back({.a = {1, 1}, .b = {1, 1}, .id = shared, .kind = gebaeude::Kind::light});
  // Circuit entry and network point both refer to the light by the shared number, so both have to
  // follow when it changes.
  h.model.tech.nodes = {{.id = shared, .air = false, .group = 1, .value = 18}};
  netze::Node point{
      .id = 1, .name = "L1", .s = netze::Medium::power, .group = 1, .role = netze::PointRole::light};
  point.level = identitaet::identity_token_u64(h.model.identities, "storey", 0);
  point.p = {1, 1};
  // The anchor pairs the number with the item's identity token. The token is drawn from the
  // house's identities, so this has to happen before the model is moved into the project.
  point.anchor = {{shared, identitaet::identity_token_u32(h.model.identities, "item", shared)}};
  h.model.network.points.emplace(1, point);
  h.model.network.counter = 1;
  app::EditorState s;
  app::install_project(s, items, std::move(h.model), "Hof");
  s.project_view.selection.item = shared;
  s.project_view.selection.copy = s.document.items.back();

  ASSERT_TRUE(
      run_direct_command(s, app::WindowCalls{}, "Verschiebe das ausgewählte Objekt 50 cm nach rechts."));
  ASSERT_TRUE(s.project_view.open_proposal) << s.project_view.status_notice->text;
  // The move alone keeps the shared number; the fresh one is given when the change is adopted.
  ASSERT_EQ(fixtures::message(app::apply_checked_change(s, s.project_view.open_proposal->items)), "ok");
  const app::Item& moved = s.document.items.back();
  ASSERT_EQ(moved.kind, gebaeude::Kind::light);
  EXPECT_NEAR(moved.a.x, 1.5, 1e-12);
  EXPECT_NE(moved.id, shared);
  ASSERT_EQ(s.document.model.tech.nodes.size(), 1u);
  EXPECT_EQ(s.document.model.tech.nodes[0].id, moved.id);
  const netze::Node& bound = s.document.model.network.points.at(1);
  ASSERT_TRUE(bound.anchor);
  EXPECT_EQ(bound.anchor->first, moved.id);
  // Compares addresses: the point has to lead to this very light, not to the upper storey's item
  // with the old number.
  EXPECT_EQ(netze::find_anchored_item(bound, s.document.items, s.document.model), &moved);

  // One step: undo brings back the shared number with its entries, redo the carried ones.
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));
  EXPECT_EQ(s.document.items.back().id, shared);
  EXPECT_EQ(s.document.model.tech.nodes[0].id, shared);
  EXPECT_EQ(s.document.model.network.points.at(1).anchor->first, shared);
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, true)));
  // Item and point are fetched again instead of reusing the earlier references, because undo and
  // redo may have replaced the containers those point into.
  const app::Item& again = s.document.items.back();
  EXPECT_NE(again.id, shared);
  EXPECT_EQ(s.document.model.tech.nodes[0].id, again.id);
  const netze::Node& rebound = s.document.model.network.points.at(1);
  EXPECT_EQ(rebound.anchor->first, again.id);
  EXPECT_EQ(netze::find_anchored_item(rebound, s.document.items, s.document.model), &again);
}

// This test is stricter than running the order: a recognised phrase with an unusable amount is
// refused here, although running it would answer with a warning. A multiple selection rules out a
// direct command too, unless a proposal is open.
TEST(DirectCommands, TheSendButtonTestFollowsTheOrderFieldAndTheMultipleSelection) {
  Editor e;
  e.s.project_view.assistant_fields.floor_plan_order = "verschiebe um 1 m nach rechts";
  EXPECT_TRUE(is_direct_command(e.s.project_view));
  e.s.project_view.plan_interaction.selected = {1, 2};
  EXPECT_FALSE(is_direct_command(e.s.project_view));
  e.s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_TRUE(is_direct_command(e.s.project_view));
  e.s.project_view.assistant_fields.floor_plan_order = "verschiebe um 25 nach links";
  EXPECT_FALSE(is_direct_command(e.s.project_view));
}

}  // namespace
}  // namespace ortval::direkt

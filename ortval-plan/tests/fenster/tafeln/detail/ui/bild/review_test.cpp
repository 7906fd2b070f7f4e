// The detail editor's review of a component's order: adoption through the plan-wide resolution, a renewal
// that rebuilds a stale order and keeps the user's own values, the wall-type review's refusals in their
// order, the rooms a thicker wall shrinks, and the review tab drawn in each of its states.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <set>
#include <utility>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using detail_ui::DetailWork;

// An editor on the fixture house with nothing ordered yet. The target holds the figures of wall 1
// as they were at the start and is not refreshed, so a test that thickens the wall computes the
// figures anew where it needs them.
struct Review {
  app::EditorState s;
  DetailWork work;
  detail::Basis target;
  Review() {
    auto f = fixtures::house_of(2, 0);
    s.document.model = std::move(f.model);
    s.document.items = std::move(f.working);
    target = *gebaeude::wall_figures(s.document.items, 1);
  }
  // A hand edit that thickens the insulation by `more` millimetres.
  detail::Spec edit(float more) {
    // Starts from the looked-up detail and changes the insulation alone, so a later comparison can
    // tell the user's value from the derived ones. The result is filed as the order of wall 1.
    detail::Spec spec = detail::lookup_detail_record(s.document.model, target);
    spec.insulation += more;
    detail_ui::store_hand_edit(work, s.document.model, target, spec);
    return spec;
  }
  // Takes metres, unlike the edit above: 0.01 is 10 mm. Only the plan item changes, so an order
  // filed before this call keeps its old basis and goes stale.
  void thicken_wall_in_plan(double metres) {
    for (auto& it : s.document.items)
      if (it.id == target.wall) it.thick += metres;
  }
};

// An order resolves while its component still has the figures the order was made on. Wall 2 has no
// order at all and gets a different refusal from the stale one.
TEST(DetailReview, OrderResolvesWithItsConsequencesUntilTheWallChanges) {
  Review r;
  r.edit(20);
  const auto& order = r.work.orders.at(1);
  ASSERT_TRUE(order.source.floor) << "the slab of the order's time is recorded";
  ASSERT_TRUE(detail::resolve_detail_order(r.work, r.s.document, 1));
  const auto lines = detail::detail_consequence_lines(order, r.s.document.model);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("Wand 01   ");
  })) << "the wall grows by the thicker insulation";

  r.thicken_wall_in_plan(0.01);
  auto refused = detail::resolve_detail_order(r.work, r.s.document, 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Bauteil oder Wandgruppe inzwischen geändert. Bitte neu erstellen.");
  EXPECT_EQ(detail::resolve_detail_order(r.work, r.s.document, 2).error().text, "Das Wanddetail fehlt.");
}

// A hand-edited order leaves the queue with the pick on it; the pause lifts only with the last one.
TEST(DetailReview, HandEditTakesTheOrderOutOfTheQueueWithItsPick) {
  Review r;
  r.edit(20);
  r.s.project_view.detail_orders.queue = {1, 2};
  r.s.project_view.detail_orders.paused = true;
  r.s.project_view.detail_orders.selected = 1;
  r.s.project_view.detail_focus.id = 1;
  r.s.project_view.detail_focus.correction_pending = true;
  // Number 2 is still queued after this call, so the pause has to stay, although the pick on 1 and
  // the pending correction go.
  detail::take_hand_edited_out_of_queue(r.work, r.s.project_view, 1);
  EXPECT_EQ(r.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{2}));
  EXPECT_FALSE(r.s.project_view.detail_orders.selected);
  EXPECT_TRUE(r.s.project_view.detail_orders.paused);
  EXPECT_FALSE(r.s.project_view.detail_focus.correction_pending) << "the correction is filed";
  // Now 1 is the only entry. Taking it out empties the queue, which lifts the pause, and the pick
  // on 2 must survive because it belongs to another component.
  r.s.project_view.detail_orders.queue = {1};
  r.s.project_view.detail_orders.selected = 2;
  detail::take_hand_edited_out_of_queue(r.work, r.s.project_view, 1);
  EXPECT_TRUE(r.s.project_view.detail_orders.queue.empty());
  EXPECT_FALSE(r.s.project_view.detail_orders.paused);
  EXPECT_EQ(r.s.project_view.detail_orders.selected, 2u) << "another component's pick stays";
}

TEST(DetailReview, RenewalKeepsTheOwnValuesOnTheNewBasisForReview) {
  Review r;
  const detail::Spec mine = r.edit(20);
  r.thicken_wall_in_plan(0.01);
  const detail::Basis now = *gebaeude::wall_figures(r.s.document.items, 1);
  // Precondition for the rest: with a current basis the renewal would refuse, as it does further
  // down.
  ASSERT_FALSE(detail_ui::order_basis_current(r.work.orders.at(1), now));

  // Read-only mode and the queue entry are set here so that the checks after the renewal can see
  // it clear both.
  r.work.read_only = true;
  r.s.project_view.detail_orders.queue = {1};
  // An empty result means the renewal went through; otherwise it returns the message for the user.
  EXPECT_EQ(detail::renew_detail_order(r.work, r.s, 1), std::nullopt);
  const auto& order = r.work.orders.at(1);
  EXPECT_TRUE(detail_ui::order_basis_current(order, now));
  // The insulation is the user's; every other value follows the thicker wall.
  detail::Spec expected = detail::lookup_detail_record(r.s.document.model, now);
  // The expected detail is looked up on the new figures, and the insulation alone comes from the
  // user. Comparing whole details then catches a value wrongly carried over from the old basis.
  expected.insulation = mine.insulation;
  EXPECT_EQ(order.spec, expected);
  EXPECT_TRUE(order.edited);
  EXPECT_FALSE(r.work.read_only);
  EXPECT_TRUE(r.s.project_view.detail_orders.queue.empty())
      << "own work goes back to review, not to the assistant";
  EXPECT_TRUE(detail::resolve_detail_order(r.work, r.s.document, 1));
  // The first renewal made the basis current, so a second one finds nothing to rebuild and says
  // so.
  EXPECT_EQ(detail::renew_detail_order(r.work, r.s, 1), "Dieser Entwurf ist bereits zur Prüfung bereit.");
  // A check note of the proposal is no message: the order that still fits the plan stays as it is.
  r.work.orders.at(1).check = "Anschlussfuge vor Ort prüfen.";
  EXPECT_EQ(detail::renew_detail_order(r.work, r.s, 1), "Dieser Entwurf ist bereits zur Prüfung bereit.");
  EXPECT_EQ(detail::renew_detail_order(r.work, r.s, 3), "Der Auftrag ist nicht mehr offen.");
}

// A renewal that cannot rebuild the element's detail changes nothing.
TEST(DetailReview, RenewalRefusesAnElementGoneOrRenumbered) {
  struct Case {
    const char* expected;
    // Runs after the edit, so the order already exists when the plan changes under it.
    void (*change)(Review&);
  };
  const Case cases[] = {
      {"Das Bauteil wurde entfernt.",
       [](Review& r) { std::erase_if(r.s.document.items, [](const app::Item& i) { return i.id == 1; }); }},
      {"Diese Nummer gehört jetzt zu einem anderen Bauteil. Bitte einen eigenen Auftrag anlegen.",
       [](Review& r) {
         // The wall keeps number 1 but gets another identity. It also grows by 10 mm, so the order
         // is stale in its figures too, and it is the identity that speaks against rebuilding it.
         r.s.document.model.identities["item/1"] = "W-Fremd";
         r.thicken_wall_in_plan(0.01);
       }},
  };
  for (const Case& c : cases) {
    Review r;
    r.edit(20);
    c.change(r);
    // A copy, not a reference: it is compared after the refused renewal to show that no order was
    // touched.
    const auto kept = r.work.orders;
    EXPECT_EQ(detail::renew_detail_order(r.work, r.s, 1), c.expected);
    EXPECT_EQ(r.work.orders, kept) << c.expected;
  }
}

// Adoption writes the order's detail into the model and then drops the order, its queue entry
// included. With a floor-plan proposal open it must do neither, so the order has to survive the
// first attempt.
TEST(DetailReview, AdoptionForgetsTheOrderAndRefusesUnderAnOpenProposal) {
  Review r;
  const detail::Spec mine = r.edit(20);
  r.s.project_view.detail_orders.queue = {1, 2};
  r.s.project_view.open_proposal.emplace();
  EXPECT_FALSE(detail::adopt_construction_state(r.work, r.s, 1));
  EXPECT_TRUE(r.work.orders.contains(1));
  r.s.project_view.open_proposal.reset();

  ASSERT_TRUE(detail::adopt_construction_state(r.work, r.s, 1));
  EXPECT_FALSE(r.work.orders.contains(1));
  // Only the adopted number leaves the queue; the entry for 2 keeps its place.
  EXPECT_EQ(r.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{2}));
  EXPECT_EQ(r.s.document.model.walls.at(1).insulation, mine.insulation);
  EXPECT_EQ(r.work.focus_request, 1u) << "the frame selects the adopted element";
  EXPECT_FALSE(detail::adopt_construction_state(r.work, r.s, 1)) << "nothing left to adopt";
}

// The obstacles are set up together and removed one at a time, so each message shows which check
// comes first: the open proposal, then a running or queued order, then the missing detail.
TEST(DetailReview, WallTypeReviewRefusesInItsOrder) {
  Review r;
  r.edit(20);
  r.s.project_view.open_proposal.emplace();
  // Both obstacles hold at this point, and the proposal's message has to win.
  r.work.running = 1;
  EXPECT_EQ(detail::open_wall_type_review(r.work, r.s, 1), "Den Grundrissauftrag zuerst abschließen.");
  r.s.project_view.open_proposal.reset();
  EXPECT_EQ(detail::open_wall_type_review(r.work, r.s, 1), "Die Detailbearbeitung läuft noch.");
  r.work.running.reset();
  // Waiting in the queue blocks the review just like running does, with the same text.
  r.s.project_view.detail_orders.queue = {1};
  EXPECT_EQ(detail::open_wall_type_review(r.work, r.s, 1), "Die Detailbearbeitung läuft noch.");
  r.s.project_view.detail_orders.queue.clear();
  EXPECT_EQ(detail::open_wall_type_review(r.work, r.s, 2), "Das Wanddetail fehlt.");
  // None of the refusals may leave a half-made draft behind.
  EXPECT_FALSE(r.s.project_view.type_draft.has_value());

  r.s.project_view.detail_focus.open = true;
  ASSERT_EQ(detail::open_wall_type_review(r.work, r.s, 1), std::nullopt);
  // The outer check asks whether a draft is set, the inner one whether it holds something. The
  // prepared draft is also kept under the component's number, so that discarding the order can
  // remove it later.
  EXPECT_TRUE(r.s.project_view.type_draft && *r.s.project_view.type_draft);
  EXPECT_TRUE(r.work.prepared_drafts.contains(1));
  EXPECT_FALSE(r.s.project_view.detail_focus.open) << "the detail editor closes for the type review";
}

TEST(DetailReview, ThickerWallShrinksTheRoomsItBounds) {
  Review r;
  // A changed copy: the document's own items serve as the state before, the copy as the state
  // after. Wall 1 grows by 0.1 m.
  gebaeude::Items thicker = r.s.document.items;
  for (auto& it : thicker)
    if (it.id == 1) it.thick += 0.1;
  const auto lines = detail::room_effect_lines(r.s.document.items, thicker, r.s.document.model, 1);
  // Wall 1 bounds one room in the fixture, so there is one line: the room's name, padding, and the
  // inner area before and after the arrow.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Raum 1    ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(" m² innen")) << lines[0];
  EXPECT_NE(lines[0].find(" → "), std::string::npos);
  EXPECT_TRUE(detail::room_effect_lines(r.s.document.items, thicker, r.s.document.model, 99).empty())
      << "wall bounds no room";

  // A room linked in the room book goes by its record's name; a record set aside does not name it.
  const std::uint64_t storey = r.s.document.model.house->active;
  const auto rooms = raeume::storey_rooms(r.s.document.items, &*r.s.document.model.house, storey);
  // Every room of the storey gets a record under its own key, all with the same name. The test
  // therefore need not know which key belongs to the room at wall 1.
  for (const std::string& key : raeume::room_keys(r.s.document.model, storey, rooms)) {
    raeume::Record& record = r.s.document.model.rooms.records.emplace_back();
    record.key = record.slot = key;
    record.ix = storey;
    record.info.name = "Küche";
  }
  EXPECT_TRUE(detail::room_effect_lines(r.s.document.items, thicker, r.s.document.model, 1)
                  .at(0)
                  .starts_with("Küche    "));
  // Archiving keeps the records and their keys, so the return to the numbered name comes from
  // their state alone.
  for (raeume::Record& record : r.s.document.model.rooms.records)
    record.state = raeume::RecordState::archived;
  EXPECT_TRUE(detail::room_effect_lines(r.s.document.items, thicker, r.s.document.model, 1)
                  .at(0)
                  .starts_with("Raum 1    "));
}

// Every state of the review tab draws and closes its stacks: no order, a current order, an order whose
// wall moved on (restart offered), a failed order.
TEST(DetailReview, ReviewTabDrawsInEveryState) {
  plattform::testing::HeadlessWindow gui({420, 1200}, "Prüfung", {}, ImGuiWindowFlags_NoDecoration);
  Review r;
  // Selects the review tab. The value is checked again at the end, so drawing must not switch
  // tabs.
  r.work.tab = 1;
  // The figures and the reference detail are computed anew on each call because the wall changes
  // between frames. With the fixture's stored target, the stale order would still look current.
  const auto frame = [&] {
    const detail::Basis target = *gebaeude::wall_figures(r.s.document.items, 1);
    const detail::Spec reference = detail::lookup_detail_record(r.s.document.model, target);
    gui.frame([&] {
      detail::show_detail_side_panel(
          r.work, r.s, target, detail_ui::shown_detail_spec(r.work, target, reference), reference);
      detail::detail_action_row(detail::detail_has_proposal(r.work, 1), r.work, r.s, target);
    });
  };
  // No order exists yet. The mouse is not used either, so drawing alone must not request the
  // series.
  frame();
  EXPECT_FALSE(r.work.series_request);
  r.edit(20);
  r.work.review = true;
  frame();
  r.thicken_wall_in_plan(0.01);
  frame();
  r.work.orders.at(1).error = "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.";
  frame();
  EXPECT_EQ(r.work.tab, 1);
  EXPECT_TRUE(r.work.orders.contains(1));
}

// Only an order that came back, or a hand edit, is a proposal: a prepared order and the running one are not.
TEST(DetailReview, OnlyAReturnedOrderIsAProposal) {
  using detail::OrderStatus;
  // The full table of states. A failed or conflicting order counts as a proposal too, because it
  // has come back and awaits a decision.
  const std::pair<OrderStatus, bool> rows[] = {{OrderStatus::waiting, false},
                                               {OrderStatus::running, false},
                                               {OrderStatus::ready, true},
                                               {OrderStatus::edited, true},
                                               {OrderStatus::failed, true},
                                               {OrderStatus::conflict, true}};
  Review r;
  EXPECT_FALSE(detail::detail_has_proposal(r.work, 1)) << "no order";
  r.edit(20);
  for (const auto& [status, proposal] : rows) {
    r.work.orders.at(1).status = status;
    EXPECT_EQ(detail::detail_has_proposal(r.work, 1), proposal) << static_cast<int>(status);
  }
  // The loop leaves the order in conflict, which counts as a proposal. The running number has to
  // override that status.
  r.work.running = 1;
  EXPECT_FALSE(detail::detail_has_proposal(r.work, 1)) << "a restarted order runs again";
}

// Without a proposal the bottom row offers only the detail series, which the frame then writes; a prepared
// order waiting in the queue is no proposal and stays.
TEST(DetailReview, BottomRowWithoutAProposalRequestsTheSeries) {
  plattform::testing::HeadlessWindow gui({420, 200}, "Zeile", {}, ImGuiWindowFlags_NoDecoration);
  Review r;
  r.edit(20);
  // The edit alone would leave a proposal, and the row would then offer other buttons. Setting the
  // order to waiting brings up the row with the series request.
  r.work.orders.at(1).status = detail::OrderStatus::waiting;
  // One click spread over three frames: the first puts the mouse on the button, the second
  // presses, the third releases. An ImGui button reports the click on release, so leaving out a
  // frame would lose it.
  for (bool down : {false, true, false}) {
    ImGuiIO& io = ImGui::GetIO();
    // A fixed point that must lie on the series button. A change to the row's layout or the window
    // padding may require moving it.
    io.MousePos = {60.5f, 20.5f};
    io.MouseDown[0] = down;
    gui.frame(
        [&] { detail::detail_action_row(detail::detail_has_proposal(r.work, 1), r.work, r.s, r.target); });
  }
  EXPECT_TRUE(r.work.series_request);
  EXPECT_TRUE(r.work.orders.contains(1));
}

// "Verwerfen" drops the order with the draft it handed to the wall-type review, and leaves the review.
TEST(DetailReview, BottomRowDiscardTakesTheHandedOnDraftAlong) {
  plattform::testing::HeadlessWindow gui({420, 200}, "Zeile", {}, ImGuiWindowFlags_NoDecoration);
  Review r;
  r.edit(20);
  // Stands in for an earlier hand-over to the wall-type review, so that there is a draft for the
  // discard to take along.
  r.work.prepared_drafts.emplace(1, detail_ui::order_draft(r.work.orders.at(1), r.s.document.model));
  r.work.review = true;
  for (bool down : {false, true, false}) {
    ImGuiIO& io = ImGui::GetIO();
    // With a proposal the row is laid out differently, and this point hits the discard button.
    io.MousePos = {40.5f, 20.5f};
    io.MouseDown[0] = down;
    gui.frame(
        [&] { detail::detail_action_row(detail::detail_has_proposal(r.work, 1), r.work, r.s, r.target); });
  }
  EXPECT_TRUE(r.work.orders.empty());
  EXPECT_TRUE(r.work.prepared_drafts.empty());
  EXPECT_FALSE(r.work.review);
  // Shows that the click did not land on the series request, which the row offers without a
  // proposal.
  EXPECT_FALSE(r.work.series_request);
}

}  // namespace

namespace {

// Wall 1 runs (0,0)–(10,0) in the fixture: a window in its middle shares its junction point.
TEST(DetailReview, JunctionSelectionFollowsTheModelAndTheOrders) {
  // One refresh: the ids selected before it, the element picked in the plan if there is one, and
  // the junctions expected to be selected afterwards.
  struct Row {
    const char* name;
    std::set<std::uint32_t> selected;
    std::optional<std::uint32_t> selected_element;
    std::set<std::uint32_t> expected;
  };
  // Number 77 exists nowhere and drops out. The window runs from x = 4 to 6, so its middle (5, 0)
  // is also that of wall 1, and picking 50 yields {1, 50}. The door's middle is at 7.5, away from
  // that point, and picking it falls back to the first junction.
  const Row rows[] = {
      {"kept ids stay, gone ones leave", {1, 2, 77}, std::nullopt, {1, 2}},
      {"empty: the selected element with its point", {}, 2, {2}},
      {"empty: a window and its wall at one point go together", {}, 50, {1, 50}},
      {"empty without a selected junction: the first", {}, 900, {1, 50}},
  };
  for (const Row& row : rows) {
    Review r;
    r.s.document.items.push_back(fixtures::window(50, {4, 0}, {6, 0}, 1));
    r.s.document.items.push_back(fixtures::door(900, {7, 0}, {8, 0}, 1));
    r.work.junctions.selected = row.selected;
    // Marks the selection as outdated; the refresh has to clear this mark and set the valid one.
    r.work.junctions.stale = true;
    if (row.selected_element) r.s.project_view.selection.item = row.selected_element;
    detail::refresh_junction_selection(r.work, r.s);
    EXPECT_EQ(r.work.junctions.selected, row.expected) << row.name;
    EXPECT_TRUE(r.work.junctions.valid && !r.work.junctions.stale) << row.name;
    EXPECT_FALSE(r.work.junctions.has_order) << row.name;
  }

  Review r;
  r.work.junctions.focused = 3;
  detail::refresh_junction_selection(r.work, r.s);
  EXPECT_EQ(r.work.junctions.focused, std::nullopt) << "no detail record holds junction 3";
  // Replaces the whole junction state, flags included: 2 is selected and 1 has the focus. Wall 1
  // then gets a stored detail, which is what lets the focus on it survive the refresh.
  r.work.junctions = {{2}, 1};
  r.s.document.model.walls[1] = detail::lookup_detail_record(r.s.document.model, r.target);
  detail::refresh_junction_selection(r.work, r.s);
  EXPECT_EQ(r.work.junctions.focused, 1u);
  // An order, a queue entry and a running job each count on their own as an order for the selected
  // junction. A fresh fixture per round keeps one cause from hiding another.
  for (int how = 0; how < 3; ++how) {
    Review o;
    o.work.junctions.selected = {2};
    if (how == 0) o.work.orders[2] = {};
    if (how == 1) o.s.project_view.detail_orders.queue = {2};
    if (how == 2) o.work.running = 2;
    detail::refresh_junction_selection(o.work, o.s);
    EXPECT_TRUE(o.work.junctions.has_order) << how;
  }
}

}  // namespace

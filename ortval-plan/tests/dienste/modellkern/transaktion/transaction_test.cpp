/*
 * Runs change lists against a small model and checks both the refusal texts and the state left
 * behind. A list is opened on a document, filled through the add functions and moved into
 * run_model_transaction, which either advances the document's revision or returns an error. A list
 * belongs to the revision it was opened on, so a second change needs a new list. The later tests
 * cover what this rests on: object references, the local frame of a wall and the placement of
 * openings along its axis.
 */
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

using namespace ortval;
using namespace ortval::modellkern;
using namespace ortval::modellkern::transaktion;

namespace {

// Builds a fresh image on each call, so tests may change theirs freely. They rely on wall 1
// running from (0,0) to (10,0) and on window 9 in it, centred at 2.5 and 1.0 wide.
ModelImage document() {
  auto h = store_testing::project(2);
  return *abbild::roundtrip_model_image(h.working, h.model);
}

// Dereferences without a check, so the id must exist in the image; for an absent one such as 4711
// make_object_ref returns an error.
ObjectRef ref(const ModelImage& d, std::uint32_t id) {
  return *make_object_ref(d, id);
}

}  // namespace

TEST(ModelTransaction, ListFailuresStick) {
  auto d = document();
  auto list = open_change_list(d);
  ASSERT_TRUE(add_offset_change(list, ref(d, 9), 0.5));
  EXPECT_EQ(add_offset_change(list, ref(d, 9), 0.5).error().text,
            "Das Bauteil ist in diesem Vorgang bereits geändert.");
  // Wall 1 has no change in this list yet, but the add still returns the earlier error about
  // window 9. The run below reports it too, so a caller may check once at the end.
  EXPECT_EQ(add_axis_change(list, ref(d, 1), 0, 0, 9, 0, 0.2, 2.5).error().text,
            "Das Bauteil ist in diesem Vorgang bereits geändert.");
  EXPECT_EQ(run_model_transaction(d, std::move(list)).error().text,
            "Das Bauteil ist in diesem Vorgang bereits geändert.");

  auto tiny = open_change_list(d);
  EXPECT_EQ(add_offset_change(tiny, ref(d, 9), 5e-9).error().text,
            "Gib einen gültigen Versatz in Metern an.");
  EXPECT_EQ(run_model_transaction(d, open_change_list(d)).error().text,
            "Es sind keine Änderungen vorgemerkt.");
}

struct Case {
  const char* name;
  std::uint32_t id;
  ComponentChange change;
  std::string message;
};

TEST(ModelTransaction, RunRefusals) {
  auto d0 = document();
  // Taken from a separate image, yet usable in the rows below because document() builds the same
  // content each time.
  auto current = *opening_placement(d0, ref(d0, 9));
  // In the first row the window covers 2.0 to 3.0 and would move to about 9.5 to 10.5, beyond the
  // wall's end at 10. The short axis is 0.9 mm long, just under the 1 mm a wall axis needs.
  const Case rows[] = {
      {"past_wall_end", 9, OffsetChange{7.5 + 1e-7}, "Öffnung 9 passt mit diesen Maßen nicht in Wand 1."},
      {"axis_for_window", 9, AxisChange{{0, 0}, {5, 0}, 0.2, 2.5}, "Die neue Achse braucht einen Wandbezug."},
      {"short_axis",
       1,
       AxisChange{{0, 0}, {0.0009, 0}, 0.2, 2.5},
       "Für den lokalen Bezug ist eine gültige Wandachse nötig."},
      {"unchanged", 9, OpeningChange{current}, "Die Parameter sind unverändert."},
      {"other_host",
       9,
       OpeningChange{[&] {
         // Everything but the host token stays as it is, so the refusal can come from the
         // exchanged host alone.
         auto o = current;
         o.host.token = "2";
         return o;
       }()},
       "Der Wandbezug der Öffnung wurde ausgetauscht."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = document();
    auto list = open_change_list(d);
    // Adding succeeds for all these rows; the refusal comes when the list is run, against the
    // document's content.
    ASSERT_TRUE(add_transaction_change(list, ref(d, row.id), row.change));
    auto before = d.content_digest;
    EXPECT_EQ(run_model_transaction(d, std::move(list)).error().text, row.message);
    // A refused run must leave the content as it was.
    EXPECT_EQ(d.content_digest, before);
  }
  auto d = document();
  auto list = open_change_list(d);
  ASSERT_TRUE(add_offset_change(list, ref(d, 9), 1.0));
  // The number changes after the list was opened while the content stays the same, which is enough
  // for a conflict.
  d.revision = 3;  // saved in between
  EXPECT_EQ(run_model_transaction(d, std::move(list)).error().text,
            "Revisionskonflikt. Der Plan wurde inzwischen geändert. Bitte den Vorschlag erneut prüfen.");
}

TEST(ModelTransaction, MovedWallCarriesItsWindowAndEndFits) {
  auto d = document();
  auto list = open_change_list(d);
  // The wall shifts by (1,1) and keeps its length of 10. The window's centre is measured along the
  // wall, so it stays at 2.5, while the window takes over the new thickness.
  ASSERT_TRUE(add_axis_change(list, ref(d, 1), 1, 1, 11, 1, 0.3, 2.5));
  auto rev = run_model_transaction(d, std::move(list));
  ASSERT_TRUE(rev) << rev.error().text;
  EXPECT_EQ(rev->number, 1u);
  auto w = *opening_placement(d, ref(d, 9));
  EXPECT_NEAR(w.center, 2.5, 1e-12);
  EXPECT_NEAR(w.width, 1.0, 1e-12);
  EXPECT_EQ(item_at(d, *resolve_object_ref(d, ref(d, 9))).thick, 0.3);

  // Opened after the first run, since a list from before it would meet a revision conflict. The
  // window moves from 2.0 to 3.0 up to 9.0 to 10.0, and touching the end is allowed.
  auto to_end = open_change_list(d);
  ASSERT_TRUE(add_offset_change(to_end, ref(d, 9), 7.0));  // ends exactly at the wall's end
  EXPECT_TRUE(run_model_transaction(d, std::move(to_end)));
  EXPECT_EQ(d.revision, 2u);
}

// An adopted reference member still without a token gets its item's token on the way through.
TEST(ModelTransaction, ReferenceMembersGetTheirItemTokens) {
  auto d = document();
  referenzen::Imported link;
  link.wall = "2O2Fr$t4X7Zf8NOew3FLOH";
  link.fingerprint = std::string(64, 'a');
  link.members.resize(2);
  link.members[0].guid = link.wall;
  link.members[0].initial = item_at(d, *resolve_object_ref(d, ref(d, 1)));
  link.members[1].guid = "2O2Fr$t4X7Zf8NOew3FLOI";
  link.members[1].opening = "2O2Fr$t4X7Zf8NOew3FLOJ";
  link.members[1].initial = item_at(d, *resolve_object_ref(d, ref(d, 9)));
  link.members[1].token = "kept";
  d.model.references.links = {link};
  auto list = open_change_list(d);
  // The change concerns the window only, yet the wall's member receives its token too, so the pass
  // covers members whose items were not edited.
  ASSERT_TRUE(add_offset_change(list, ref(d, 9), 0.5));
  auto rev = run_model_transaction(d, std::move(list));
  ASSERT_TRUE(rev) << rev.error().text;
  const auto& members = d.model.references.links.at(0).members;
  EXPECT_FALSE(members[0].token.empty());
  EXPECT_EQ(members[0].token, identitaet::identity_token_u32(d.model.identities, "item", 1));
  EXPECT_EQ(members[1].token, "kept");
}

TEST(ModelTransaction, NewOpeningsTakeTheirKindsMeasures) {
  gebaeude::Items items = {fixtures::wall(1, {0, 0}, {10, 0})};
  // The second argument is the wall's id. With 0 no wall is named, and the host is still found as
  // wall 1.
  auto window = place_new_opening(items, 0, 5, 0, 1.0, gebaeude::Kind::window);
  ASSERT_TRUE(window) << window.error().text;
  EXPECT_EQ(window->height, 1.5);
  EXPECT_EQ(window->sill, 0.9);
  EXPECT_EQ(window->host, 1u);
  auto door = place_new_opening(items, 1, 2, 0, 0.9, gebaeude::Kind::door);
  EXPECT_EQ(door->height, 2.1);
  EXPECT_EQ(door->sill, 0.0);
  // The new opening gets its id and its place in the items here, not in place_new_opening. The id
  // reappears in the overlap message.
  window->id = 2;
  items.push_back(*window);
  // The window covers 4.5 to 5.5 and the door would cover 4.7 to 5.7. The two calls after this one
  // overlap it as well, but kind and width are refused first.
  EXPECT_EQ(place_new_opening(items, 1, 5.2, 0, 1.0, gebaeude::Kind::door).error().text,
            "Hier liegt bereits die Öffnung 2.");
  EXPECT_EQ(place_new_opening(items, 1, 5, 0, 1.0, gebaeude::Kind::line).error().text,
            "Wähle eine Tür oder ein Fenster.");
  EXPECT_EQ(place_new_opening(items, 1, 5, 0, 0.0005, gebaeude::Kind::door).error().text,
            "Wähle eine gültige Position und eine Öffnungsbreite ab 1 mm.");
}

TEST(WallFrame, OpeningsSortedByCenterAlongTheWallAxis) {
  auto h = store_testing::project(2);
  const std::uint32_t wall = h.working.front().id;  // (0,0) → (10,0)
  // Added before the window at 5.5 and drawn from 8 to 7, so the order of insertion differs from
  // the order along the wall, and `reversed` must be set while the width stays positive.
  h.working.push_back(fixtures::door(20, {8, 0}, {7, 0}, wall));
  h.working.push_back(fixtures::window(21, {5, 0}, {6, 0}, wall));
  const ModelImage d = *abbild::roundtrip_model_image(h.working, h.model);
  auto frame = wall_with_openings(d, ref(d, wall));
  ASSERT_TRUE(frame) << frame.error().text;
  ASSERT_EQ(frame->openings.size(), 3u);
  EXPECT_EQ(frame->openings[0].center, 2.5);
  EXPECT_EQ(frame->openings[1].center, 5.5);
  EXPECT_EQ(frame->openings[2].center, 7.5);
  EXPECT_TRUE(frame->openings[2].reversed);
  EXPECT_EQ(frame->openings[2].width, 1.0);
  EXPECT_EQ(frame->length, 10.0);
  EXPECT_EQ(frame->base, 0.0);
  // Corners lie half the thickness, 0.12, to either side of the axis; indices 0 and 2 are
  // diagonally opposite.
  EXPECT_EQ(frame->corners[0], (gebaeude::Pt{0, -0.12}));
  EXPECT_EQ(frame->corners[2], (gebaeude::Pt{10, 0.12}));
  EXPECT_EQ(wall_with_openings(d, {"ortval-test-hof", ref(d, wall).token}).error().text,
            "Der Objektbezug stammt aus einem anderen Projekt.");
}

TEST(ObjectRefs, ResolveToTheirItemsOrSayWhy) {
  const ModelImage d = document();
  const ObjectRef window = ref(d, 9);
  EXPECT_EQ(window.project, "ORTVAL-TEST-HOF");
  auto item = object_ref_item(d, window);
  ASSERT_TRUE(item) << item.error().text;
  EXPECT_EQ(item->id, 9u);
  EXPECT_EQ(opening_placement(d, window)->center, 2.5);

  EXPECT_EQ(make_object_ref(d, 4711).error().text,
            "Das Bauteil wurde entfernt oder ersetzt. Bitte erneut auswählen.");
  EXPECT_EQ(object_ref_item(d, {window.project, "4711"}).error().text,
            "Das Bauteil wurde entfernt oder ersetzt. Bitte erneut auswählen.");
  // The token is valid, so the trailing space alone causes the refusal: project names are compared
  // exactly.
  EXPECT_EQ(object_ref_item(d, {"ORTVAL-TEST-HOF ", window.token}).error().text,
            "Der Objektbezug stammt aus einem anderen Projekt.");
  EXPECT_EQ(opening_placement(d, ref(d, 1)).error().text, "Bitte eine Öffnung wählen.");

  // The host is looked up through its own reference, so a lost host and a host that is no wall say so.
  struct HostCase {
    std::uint32_t host;
    const char* refusal;
  };
  for (const HostCase& c :
       {HostCase{4711, "Das Bauteil wurde entfernt oder ersetzt. Bitte erneut auswählen."},
        HostCase{9, "Für den lokalen Bezug ist eine gültige Wandachse nötig."}}) {
    // Works on a copy, so each host case starts from the intact image. Host 9 is the window
    // itself: it is found, but is no wall.
    ModelImage broken = d;
    broken.working[resolve_object_ref(broken, window)->second].host =
        c.host;  // the window is on the active storey
    auto placed = opening_placement(broken, window);
    EXPECT_EQ(placed ? std::string() : placed.error().text, c.refusal) << c.host;
  }
}

TEST(WallFrame, OnlyAValidWallAxisHasALocalFrame) {
  gebaeude::Item w = fixtures::wall(1, {0, 0}, {0.00099, 0});
  EXPECT_EQ(wall_local_frame(w, 0, {}).error().text,
            "Für den lokalen Bezug ist eine gültige Wandachse nötig.");
  // Exactly 1 mm is the shortest axis accepted; 0.99 mm above was not.
  w.b.x = 0.001;
  EXPECT_TRUE(wall_local_frame(w, 2.8, {}));
  w.kind = gebaeude::Kind::line;
  EXPECT_FALSE(wall_local_frame(w, 0, {}));
}

TEST(WallFrame, OpeningsArePlacedOnTheUnboundedAxisOfTheirOwnWall) {
  const gebaeude::Item wall = fixtures::wall(1, {0, 0}, {10, 0});
  const ObjectRef host{"P", "1"};
  struct Case {
    gebaeude::Item opening;
    std::string refusal;  // empty: placed
    double center;
  };
  // Placement does not check the wall's length, so a door centred at 11 on a wall of 10 is placed.
  // An end 1e-7 off the axis is already too far, and an item that is no opening gets the same
  // refusal as a foreign host.
  const Case cases[] = {
      {fixtures::window(2, {3, 0}, {4, 0}, 1), "", 3.5},
      {fixtures::window(2, {4, 0}, {3, 0}, 1), "", 3.5},     // drawn backwards: same place, reversed
      {fixtures::door(2, {10.5, 0}, {11.5, 0}, 1), "", 11},  // past the wall's end, on its line
      {fixtures::window(2, {3, 1e-7}, {4, 0}, 1), "Die Öffnung verläuft außerhalb der Achse.", 0},
      {fixtures::window(2, {3, 0}, {4, 0}, 7), "Der Wandbezug der Öffnung ist ungültig.", 0},
      {fixtures::wall(2, {3, 0}, {4, 0}), "Der Wandbezug der Öffnung ist ungültig.", 0},
  };
  for (const Case& c : cases) {
    auto placed = abbild::place_opening_on_wall(wall, c.opening, host);
    if (!c.refusal.empty()) {
      // An unexpected success becomes an empty string, so the comparison fails cleanly instead of
      // asking a placed result for its error.
      EXPECT_EQ(placed ? std::string() : placed.error().text, c.refusal);
      continue;
    }
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(placed->center, c.center);
    EXPECT_EQ(placed->width, 1.0);
    EXPECT_EQ(placed->reversed, c.opening.a.x > c.opening.b.x);
    EXPECT_EQ(placed->host.token, "1");
  }
}

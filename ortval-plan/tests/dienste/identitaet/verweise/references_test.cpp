// Labels, identity entries, stale picks, sketches of the active storey, choices and sheet views by identity
// token, on a three-storey house where storey 1 carries the token of storey 2's old slot.
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::identitaet;
using gebaeude::Kind;

// Slot and token differ on purpose: storey 1 is known as storey/2, and storey 2 has a long token.
// Code that takes a storey's index for its token therefore finds the wrong storey. Storey 0 and
// items other than 17 have no entry of their own here.
fixtures::HouseFixture mapped_house() {
  auto f = fixtures::house_of(3, 1);
  f.model.identities["storey/1"] = "storey/2";
  f.model.identities["storey/2"] = "k" + std::string(40, 'a');
  f.model.identities["item/17"] = "k" + std::string(40, 'b');
  return f;
}

TEST(Labels, BySlotAndKind) {
  auto f = mapped_house();
  struct Case {
    const char* slot;
    const char* kind;
    const char* label;
  };
  // The kind chooses the word and the slot gives the number. A missing or unreadable storey number
  // falls back to the ground floor, while +2 is read as 2. Labels follow the slot and not the
  // token, so storey/1 stays 1. OG.
  for (const Case& c : {Case{"storey/1", "BUILDINGSTOREY", "Geschoss 1. OG"},
                        Case{"storey/x", "BUILDINGSTOREY", "Geschoss EG"},
                        Case{"storey/+2", "COVERING", "Boden 2. OG"},
                        Case{"storey", "BUILDINGSTOREY", "Geschoss EG"},
                        Case{"roof-slab", "SLAB", "Dachplatte"},
                        Case{"slab/1", "SLAB", "Platte 1. OG"},
                        Case{"stair/0", "STAIR", "Treppe ab EG"},
                        Case{"roof", "ROOF", "Dach"},
                        Case{"item/7", "WALL", "Wand 7"},
                        Case{"item/7", "AIRTERMINAL", "Luftauslass 7"},
                        Case{"item/7", "LINE", "Linie 7"},
                        Case{"item/7", "PIPE", "Linie 7"}})
    EXPECT_EQ(object_label(f.model, c.slot, c.kind), c.label) << c.slot << " " << c.kind;
  Item win = fixtures::window(7, {1, 0}, {2, 0}, 1);
  EXPECT_EQ(wall_opening_label(win), "Fenster #7");
  win.kind = Kind::line;
  EXPECT_EQ(wall_opening_label(win), "Wand #7");
}

TEST(Tokens, EntriesAndStalePicks) {
  auto f = mapped_house();
  const Identities& ids = f.model.identities;
  const std::string k17 = "k" + std::string(40, 'b');
  // An item without an entry yields nothing, not a made-up pair.
  EXPECT_FALSE(mapped_item_entry(ids, 3));
  EXPECT_EQ(mapped_item_entry(ids, 17), (std::pair<std::string, std::string>{"item/17", k17}));

  EXPECT_FALSE(item_tokens_stale(ids, {}));
  // An unmapped item counts under its own number, so 3 with token "3" is current. Item 17 has a
  // token, so a pick still holding "17" is stale.
  EXPECT_FALSE(item_tokens_stale(ids, {{3, "3"}, {17, k17}}));
  EXPECT_TRUE(item_tokens_stale(ids, {{3, "3"}, {17, "17"}}));
}

TEST(Sketches, OfTheActiveStoreyAndTheirChoices) {
  auto f = mapped_house();
  // The floor field holds a storey token: "2" means storey 1 in this house.
  profil::Drawing open{.title = "Attika", .floor = "2"};
  open.shape.outside.start = {0, 0};
  open.shape.outside.edges.push_back(geometriekern::Line{{1, 0}});
  profil::Drawing closed = open;
  closed.title = "Sockel";
  // With these two edges the outline returns to its start at 0, 0 and is offered as a profile. The
  // single edge of the other sketch stays an open curve.
  closed.shape.outside.edges.push_back(geometriekern::Line{{0, 1}});
  closed.shape.outside.edges.push_back(geometriekern::Line{{0, 0}});
  profil::Drawing ground = open;
  ground.floor = "0";
  // Written with b first, yet a comes out first. The ground floor sketch is left out.
  f.model.sketches = {{"b", closed}, {"a", open}, {"c", ground}};
  auto active = active_storey_sketches(f.model);
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]->title, "Attika");
  EXPECT_EQ(profile_sketch_choices(f.model, 1),
            (std::vector<std::pair<std::string, std::string>>{{"a", "Attika · Kurvenzug"},
                                                              {"b", "Sockel · Profil"}}));
  EXPECT_EQ(storey_choice_text(f.model, 1), "storey/2");
  EXPECT_EQ(storey_choice_text(f.model, 0), "storey/0");
  // A book without a house still offers one storey.
  EXPECT_EQ(storey_choice_count(projekt::Book{}), 1u);
  EXPECT_EQ(storey_choice_count(f.model), 3u);
}

TEST(Sheets, References) {
  auto f = mapped_house();
  using planbuch::Source;
  auto first = next_sheet_reference(Source::plan_of(1), 0, f.model);
  EXPECT_EQ(first.token, "2");
  EXPECT_EQ((std::pair{first.x, first.y}), (std::pair{18.0f, 32.0f}));
  EXPECT_EQ(first.scale, 100u);
  EXPECT_EQ(first.pen, 0.25f);
  // Each step of the second argument shifts the view by 5 and 6: 18 + 2 * 5 = 28 and 32 + 2 * 6 =
  // 44. The scale depends on the kind of source, 100 for a plan and 5 for a detail.
  auto third = next_sheet_reference(Source::detail_of(17, 0), 2, f.model);
  EXPECT_EQ((std::pair{third.x, third.y}), (std::pair{28.0f, 44.0f}));
  EXPECT_EQ(third.scale, 5u);
  EXPECT_EQ(third.token, "k" + std::string(40, 'b'));
  // An elevation belongs to no storey or item, so its token stays empty.
  EXPECT_EQ(next_sheet_reference(Source::elevation_of(2), 1, f.model).token, "");
}

}  // namespace

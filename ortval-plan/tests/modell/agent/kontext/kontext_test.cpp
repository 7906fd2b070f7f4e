// The drawing order's context: order bounds, the whole document, the cut-out around a selection with its
// fill order, editable ids and scope figures.
#include <gtest/gtest.h>

#include <algorithm>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::agent;
using ortval::fixtures::wall;
using ortval::fixtures::window;
using ortval::gebaeude::Kind;

// The tests build small plans from line, wall and window items, hand them to build_agent_context
// and compare either the refusal text or the resulting JSON, counts and ids. The helpers document,
// at and number parse the context's text back, so the assertions see what the text itself carries
// and not just the struct's fields. doc_ids keeps the order of the items array, on which the
// checks of the fill order rest. The last two tests skip the context and call add_to_cut_out and
// free_item_id directly.
Item line(std::uint32_t id, double x, double y, double length = 0.5) {
  return Item{.a = {x, y}, .b = {x + length, y}, .id = id, .kind = Kind::line};
}

json::Value document(const AgentContext& c) {
  return json::parse_value(c.text).value();
}
// The value must hold an object, since the pointer from get is dereferenced unchecked. The member
// is returned as a copy, so calls can be nested on temporaries such as the result of document.
json::Value at(const json::Value& v, std::string_view key) {
  return v.get<json::Object>()->at(std::string(key));
}
std::uint64_t number(const json::Value& v, std::string_view key) {
  return *at(v, key).get<std::uint64_t>();
}

std::vector<std::uint32_t> doc_ids(const AgentContext& c) {
  std::vector<std::uint32_t> ids;
  // Kept in a named variable because get returns a pointer into it; looping over a pointer taken
  // from a temporary would read a destroyed array.
  const json::Value items = at(at(document(c), "doc"), "items");
  for (const json::Value& it : *items.get<json::Array>())
    ids.push_back(static_cast<std::uint32_t>(number(it, "id")));
  return ids;
}

TEST(AgentContext, OrderTextBounds) {
  // Three blanks count as an empty order, so the lower bound applies after trimming.
  EXPECT_EQ(build_agent_context({}, std::nullopt, "   ").error().text,
            "Gib einen Auftrag mit 1 bis 4000 Zeichen ein.");
  std::string wide;
  // An umlaut takes two bytes in UTF-8, so 4000 of them make 8000 bytes. The order is accepted,
  // which shows that the limit counts characters; one more makes 4001 and is refused.
  for (int i = 0; i < 4000; ++i) wide += "ä";
  EXPECT_TRUE(build_agent_context({}, std::nullopt, wide).has_value());
  EXPECT_FALSE(build_agent_context({}, std::nullopt, wide + "ä").has_value());
  EXPECT_EQ(build_agent_context({line(1, 0, 0)}, 7u, "x").error().text,
            "Das gewählte Objekt fehlt. Wähle es erneut aus.");
  // The storey's own check speaks first.
  EXPECT_EQ(build_agent_context({line(1, 0, 0), line(1, 1, 1)}, std::nullopt, "x").error().text,
            "Kennung 1 ist null oder mehrfach vergeben.");
}

TEST(AgentContext, WholeDocumentHasSortedCompactKeys) {
  auto empty = build_agent_context({}, std::nullopt, "  Zeichne eine Wand ");
  ASSERT_TRUE(empty.has_value());
  // The order arrives trimmed, and a missing selection is written as null instead of being left
  // out.
  EXPECT_EQ(empty->text, "{\"doc\":{\"items\":[]},\"request\":\"Zeichne eine Wand\",\"selected\":null}");
  EXPECT_EQ(empty->mode, ContextMode::whole);
  Items items{wall(3, {0, 0}, {4, 0})};
  // Even when set to false, the field leaves no key in the expected text.
  items[0].back_swing = false;
  auto one = build_agent_context(items, 3u, "x");
  EXPECT_EQ(one->text,
            "{\"doc\":{\"items\":[{\"a\":{\"x\":0.0,\"y\":0.0},\"b\":{\"x\":4.0,\"y\":0.0},\"height\":2.5,"
            "\"host\":0,"
            "\"id\":3,\"kind\":\"wall\",\"sill\":0.0,\"thick\":0.24}]},\"request\":\"x\",\"selected\":3}");
}

TEST(AgentContext, LargePlanNeedsASelection) {
  Items items;
  // 48 items still go out whole without a selection; the 49th, added below, turns the same call
  // into a refusal.
  for (std::uint32_t i = 1; i <= 48; ++i) items.push_back(line(i, i, 0));
  auto whole = build_agent_context(items, std::nullopt, "x");
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->shown_count, 48u);
  items.push_back(line(49, 49, 0));
  EXPECT_EQ(build_agent_context(items, std::nullopt, "x").error().text,
            "Wähle im großen Plan zuerst das betroffene Objekt aus. Die lokale KI erhält dessen Umgebung.");
}

// A 40 m wall with 30 windows, ten lines beside it and twenty far off.
Items crowded_wall() {
  // The plan holds 1 + 30 + 10 + 20 = 61 items, past the 48 that may be sent whole. Windows are
  // 0.8 m wide at a pitch of 1.3 m, so the last one ends at 39.0 m, still on the wall.
  Items items{wall(1, {0, 0}, {40, 0})};
  for (std::uint32_t i = 0; i < 30; ++i)
    items.push_back(window(10 + i, {0.5 + 1.3 * i, 0}, {1.3 + 1.3 * i, 0}, 1));
  // The rising y makes the distance from the wall grow with the id, so the nearest lines are those
  // with the smallest ids.
  for (std::uint32_t i = 0; i < 10; ++i) items.push_back(line(100 + i, 20, 1 + 0.1 * i));
  for (std::uint32_t i = 0; i < 20; ++i) items.push_back(line(200 + i, 500, 500 + i));
  return items;
}

TEST(AgentContext, CutOutAroundAWindowOfACrowdedWall) {
  const Items items = crowded_wall();
  auto c = build_agent_context(items, 25u, "Mach das Fenster breiter");
  ASSERT_TRUE(c.has_value()) << c.error().text;
  EXPECT_EQ(c->mode, ContextMode::wall_cut_out);
  // The anchor is the wall that hosts the selected window, not the window itself.
  EXPECT_EQ(c->anchor_id, 1u);
  EXPECT_EQ(c->shown_count, 24u);
  // The order is fixed: index 0 is the selection, 1 its wall, 2 to 18 the windows and 19 to 23 the
  // lines. Windows 24 and 26 both lie 1.3 m from window 25, and 23 and 27 both 2.6 m, so each pair
  // is ordered by id.
  const std::vector<std::uint32_t> ids = doc_ids(*c);
  ASSERT_EQ(ids.size(), 24u);
  EXPECT_EQ(ids[0], 25u);
  EXPECT_EQ(ids[1], 1u);
  // The 17 windows nearest to window 25, by distance then id, then the five nearest lines.
  EXPECT_EQ(std::vector<std::uint32_t>(ids.begin() + 2, ids.begin() + 6),
            (std::vector<std::uint32_t>{24, 26, 23, 27}));
  EXPECT_EQ(std::vector<std::uint32_t>(ids.begin() + 19, ids.end()),
            (std::vector<std::uint32_t>{100, 101, 102, 103, 104}));
  const json::Value scope = at(document(*c), "scope");
  // The openings figure counts the wall's whole set, while shown_openings counts window 25 and its
  // 17 neighbours.
  EXPECT_EQ(number(scope, "openings"), 30u);
  EXPECT_EQ(number(scope, "shown_openings"), 18u);
  EXPECT_EQ(number(scope, "shown"), 24u);
  EXPECT_EQ(number(scope, "total"), 61u);
  EXPECT_EQ(number(scope, "wall"), 1u);
  // Id 1 is the wall and the windows start at 10, so 2 is the first gap.
  EXPECT_EQ(number(scope, "free_id"), 2u);
  EXPECT_EQ(*at(scope, "mode").get<std::string>(), "selection");
  // The wall is shown but locked, because 30 - 18 = 12 of its openings are not in the cut-out and
  // a change to it could reach them.
  EXPECT_FALSE(c->editable(1));
  EXPECT_EQ(c->editable_ids.size(), 18u);
  EXPECT_FALSE(c->editable(100));
  EXPECT_EQ(at(scope, "editable").get<json::Array>()->size(), 18u);
}

TEST(AgentContext, AnOpeningWithoutItsWallIsRefusedNotACrash) {
  Items items = crowded_wall();
  items.push_back(window(90, {30, 5}, {31, 5}, 77));  // its wall 77 is not in the plan
  EXPECT_EQ(build_agent_context(items, 90u, "Mach das Fenster breiter").error().text,
            "Öffnung 90 hat keine gültige Bezugswand.");
  // Window 25 has a valid wall, yet the order is refused too: the check covers the plan and not
  // just the selected item.
  EXPECT_EQ(build_agent_context(items, 25u, "Mach das Fenster breiter").error().text,
            "Öffnung 90 hat keine gültige Bezugswand.");
}

TEST(AgentContext, SelectedWallOrLineIsItsOwnAnchor) {
  Items items;
  // 59 lines and one wall make 60 items, so a cut-out is needed. Ids 1 to 60 are then all taken,
  // which gives 61 as the free id.
  for (std::uint32_t i = 2; i <= 60; ++i) items.push_back(line(i, 0, i));
  items.push_back(wall(1, {0, 0}, {4, 0}));
  auto w = build_agent_context(items, 1u, "Mach die Wand dicker");
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->mode, ContextMode::wall_cut_out);
  // With no openings left outside the cut-out, the selected wall can be edited.
  EXPECT_TRUE(w->editable(1));
  EXPECT_EQ(number(at(document(*w), "scope"), "openings"), 0u);
  EXPECT_EQ(number(at(document(*w), "scope"), "free_id"), 61u);
  auto l = build_agent_context(items, 30u, "Lösche die Linie");
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(l->mode, ContextMode::cut_out);
  EXPECT_TRUE(at(at(document(*l), "scope"), "wall").is_null());
  // Lines 29 and 31 lie equally far from the midpoint of line 30: the smaller id comes first.
  const std::vector<std::uint32_t> near = doc_ids(*l);
  EXPECT_EQ(std::vector<std::uint32_t>(near.begin(), near.begin() + 3),
            (std::vector<std::uint32_t>{30, 29, 31}));
}

TEST(AgentContext, CutOutStopsAtItsByteBudget) {
  // Items of about 230 bytes: the 4608-byte budget ends the cut-out before its 24 places do.
  Items many;
  for (std::uint32_t i = 1; i <= 40; ++i) {
    // Coordinates with many digits make the JSON of each item long.
    Item it = line(i, 12345.678901234 + i, 98765.432109876);
    it.thick = it.height = it.sill = 0.123456789012345;
    many.push_back(it);
  }
  CutOut cut;
  // After the loop this is both the number of items accepted and the index of the first one
  // refused.
  std::size_t added = 0;
  while (added < many.size() && add_to_cut_out(cut, many[added])) ++added;
  EXPECT_LT(added, max_cut_out_items);
  EXPECT_LE(cut.bytes, max_cut_out_bytes);
  // The refused item, counted with one extra byte, would have gone past the budget, so the cut-out
  // did not stop too early.
  EXPECT_GT(cut.bytes + item_context_json(many[added]).size() + 1, max_cut_out_bytes);
  EXPECT_TRUE(add_to_cut_out(cut, many[0]));  // already in: true, nothing added
  EXPECT_EQ(cut.items.size(), added);
}

TEST(AgentContext, FreeIdIsTheSmallestUnused) {
  // Counting starts at 1, since 0 is refused as an id in a plan. Gaps are filled first: with 2 and
  // 5 taken the answer is 1, not 6.
  EXPECT_EQ(free_item_id({}), 1u);
  EXPECT_EQ(free_item_id({line(2, 0, 0), line(5, 1, 1)}), 1u);
  EXPECT_EQ(free_item_id({line(1, 0, 0), line(2, 1, 1)}), 3u);
}

}  // namespace

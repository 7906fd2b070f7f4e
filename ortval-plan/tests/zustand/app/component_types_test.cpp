// The plan-wide type update: every component of every storey ends linked to a fitting type, stale links
// are renewed, and the refusals change nothing.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"
#include "ortval-plan/src/zustand/app/component_types.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::app {
namespace {

using gebaeude::Kind;

// Types are derived from the components' measures and kept in a TypeBook, whose links map a
// component id to the number of its definition. update_component_types works on an EditorState and
// records an undo step, while derive_component_types takes groups and a model and returns the
// result for inspection. The tests check which components share a definition, how old links are
// treated and that a refusal leaves book and journal alone. This helper counts the definitions of
// one kind.
std::size_t definitions_of(const typen::TypeBook& book, Kind kind) {
  return std::count_if(
      book.definitions.begin(), book.definitions.end(), [&](const auto& d) { return d.second.kind == kind; });
}

TEST(ComponentTypes, EveryStoreysComponentsFollowATypeAfterOneUndoableStep) {
  fixtures::HouseFixture h = fixtures::house_of(2);
  EditorState s;
  s.document.model = h.model;
  s.document.items = h.working;
  s.document.items.push_back(fixtures::window(5, {2, 0}, {3.2, 0}, 1));
  s.document.items.push_back(fixtures::window(6, {5, 0}, {6.2, 0}, 1));
  Items thinner = s.document.items;
  // One wall gets a different thickness, which is why two wall types are expected below. The
  // windows are both 1.2 m wide and share one.
  thinner[1].thick = 0.115;
  s.document.items = thinner;
  const std::size_t steps = s.document.history.undo.size();

  ASSERT_EQ(fixtures::message(update_component_types(s)), "ok");
  const typen::TypeBook& book = s.document.model.types;
  EXPECT_EQ(book.links.size(), 10u);  // four walls on each storey and the two windows
  EXPECT_EQ(definitions_of(book, Kind::wall), 2u);
  EXPECT_EQ(definitions_of(book, Kind::window), 1u);
  EXPECT_EQ(book.definitions.begin()->second.name, "Wand 01");
  EXPECT_EQ(book.links.at(5).source, book.links.at(6).source);
  EXPECT_NE(book.links.at(1).source, book.links.at(2).source);
  // Types reach across storeys: wall 101 upstairs follows the same definition as wall 1.
  EXPECT_EQ(book.links.at(1).source, book.links.at(101).source);
  EXPECT_EQ(fixtures::message(gebaeude::check_type_book(book, s.document.items, s.document.model.house)),
            "ok");
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);

  // A second update finds every link fitting and issues no further type.
  const typen::TypeBook before = book;
  ASSERT_EQ(fixtures::message(update_component_types(s)), "ok");
  EXPECT_EQ(s.document.model.types, before);
}

TEST(ComponentTypes, StaleLinksAreRenewedAndLinksOfRemovedComponentsDropped) {
  std::vector<ComponentGroup> groups{{std::nullopt, fixtures::four_walls(1)}};
  projekt::Book model;
  typen::Definition thick{Kind::wall, "Altbau", {500, 2500, 0}, std::nullopt};
  model.types.definitions.emplace(7, thick);
  // The counter has to match the highest number in use, since the next type is numbered from it: 7
  // here, so the new one becomes 8.
  model.types.last = 7;
  model.types.links[1] = {7, 0};                   // measures no longer the type's
  model.types.links[2] = {7, typen::local_first};  // keeps its own thickness: stays
  model.types.links[99] = {7, 0};                  // its component is gone

  auto derived = derive_component_types(groups, model);
  ASSERT_TRUE(derived) << derived.error().text;
  const typen::TypeBook& book = derived->types;
  EXPECT_FALSE(book.links.contains(99));
  EXPECT_EQ(book.links.at(2).source, 7u);
  EXPECT_NE(book.links.at(1).source, 7u);
  // Wall 3 had no link at all and ends up with the same new type as wall 1, whose link was stale.
  EXPECT_EQ(book.links.at(1).source, book.links.at(3).source);
  EXPECT_EQ(book.links.at(1).source, 8u);  // numbers continue after the last one issued
  EXPECT_TRUE(book.definitions.contains(7));
  EXPECT_EQ(fixtures::message(gebaeude::check_type_book(book, groups[0].components, std::nullopt)), "ok");
}

TEST(ComponentTypes, RefusalsChangeNothing) {
  EditorState empty;
  empty.document.items.clear();
  const projekt::Book before = empty.document.model;
  EXPECT_EQ(fixtures::message(update_component_types(empty)), "Der Plan enthält noch keine Bauteile.");
  EXPECT_EQ(empty.document.model.types, before.types);

  EditorState busy;
  busy.document.items = beispiel::build_example_plan();
  // The plan has items, so the open proposal is the only thing that can block the update.
  busy.project_view.open_proposal.emplace();
  EXPECT_EQ(fixtures::message(update_component_types(busy)), "Zuerst den Zeichenauftrag abschließen.");
  EXPECT_TRUE(busy.document.model.types.links.empty());
  EXPECT_TRUE(busy.document.history.undo.empty());
}

}  // namespace
}  // namespace ortval::app

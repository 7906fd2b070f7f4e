// Identity tokens across committed changes: moved walls keep theirs, reclassified, removed and re-added
// walls get new ones, and undo and redo bring back the tokens of the state they restore.
#include <gtest/gtest.h>

#include <variant>

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;

// Reads from the document's current model, so the same call before and after a commit, undo or
// redo shows which token that state holds for the number.
std::string token_of(const app::EditorState& s, std::uint32_t id) {
  return identitaet::identity_token_u32(s.document.model.identities, "item", id);
}

TEST(IdentityOnCommit, UnchangedObjectsKeepTheirTokensThroughEditsUndoAndRedo) {
  app::EditorState s;
  auto f = fixtures::house_of(1, 0);
  app::install_project(s, f.working, f.model, "Test");
  // Edits go into a copy that is handed to the commit. Each later edit copies s.document.items
  // again, so it builds on the state just committed.
  gebaeude::Items items = s.document.items;
  items.push_back(fixtures::wall(5, {0, 5}, {10, 5}));
  items.push_back(fixtures::wall(6, {5, 0}, {5, 5}));
  ASSERT_TRUE(app::commit_model_change(s, items, s.document.model, false));
  const std::string five = token_of(s, 5), six = token_of(s, 6), one = token_of(s, 1);

  items = s.document.items;
  // The one-storey house brings four items, so the appended walls 5 and 6 sit at indexes 4 and 5.
  items[4].a.x = 0.5;  // a move
  ASSERT_TRUE(app::commit_model_change(s, items, s.document.model, false));
  EXPECT_EQ(token_of(s, 5), five);
  EXPECT_EQ(token_of(s, 1), one);

  items = s.document.items;
  items[5].kind = gebaeude::Kind::line;  // reclassified
  ASSERT_TRUE(app::commit_model_change(s, items, s.document.model, false));
  const std::string line = token_of(s, 6);
  EXPECT_NE(line, six);
  EXPECT_TRUE(identitaet::is_generated_token(line));
  EXPECT_EQ(token_of(s, 5), five);

  items = s.document.items;
  // Wall 6 slides to index 4 here and the redrawn wall 5 is appended behind it, so positions no
  // longer match the earlier ones. The tokens are looked up by number.
  items.erase(items.begin() + 4);  // wall 5 removed …
  ASSERT_TRUE(app::commit_model_change(s, items, s.document.model, false));
  EXPECT_FALSE(s.document.model.identities.contains("item/5"));
  items = s.document.items;
  items.push_back(fixtures::wall(5, {0, 5}, {10, 5}));  // … and drawn again under its old number
  ASSERT_TRUE(app::commit_model_change(s, items, s.document.model, false));
  const std::string again = token_of(s, 5);
  EXPECT_NE(again, five);
  EXPECT_EQ(token_of(s, 6), line);
  EXPECT_EQ(token_of(s, 1), one);

  // Back over the removal, the reclassification and forward again.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));
  // The journal holds five commits: add, move, reclassify, remove, draw again. Two undos land
  // after the third, where wall 5 has its first token and 6 the one from its reclassification.
  EXPECT_EQ(token_of(s, 5), five);
  EXPECT_EQ(token_of(s, 6), line);
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));
  EXPECT_EQ(token_of(s, 6), six);
  // Three redos reach the fifth commit. The redrawn wall must get back the token stored with that
  // state; one generated during the redo would differ from `again`.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, true)));
  EXPECT_EQ(token_of(s, 5), again);
  EXPECT_EQ(token_of(s, 6), line);
  EXPECT_EQ(token_of(s, 1), one);
}

TEST(IdentityOnCommit, ANumberTakenByAnotherKindAndANewStoreyGetFreshTokens) {
  auto f = fixtures::house_of(2, 0);
  f.model.identities["storey/0"] = identitaet::new_identity_token();
  gebaeude::Items items = f.working;
  items[3] = fixtures::door(items[3].id, {0, 2}, {0, 3}, items[0].id);  // the wall's number now a door's
  projekt::Book next = f.model;
  // The first pair is the state before, the second the state after, and `next` is updated in
  // place.
  app::update_identity_tokens(f.working, f.model, items, next);
  const std::string key = "item/" + std::to_string(items[3].id);
  EXPECT_TRUE(identitaet::is_generated_token(next.identities.at(key)));
  EXPECT_EQ(next.identities.at("storey/0"), f.model.identities.at("storey/0"));
  EXPECT_FALSE(next.identities.contains("item/1"));  // had no token, still has none

  auto taller = fixtures::house_of(3, 0);
  projekt::Book grown = taller.model;
  // `grown` comes from a separately built house, so the token of storey 0 can only reach it
  // through this call. Storeys count from 0: two storeys are 0 and 1, so 2 is new, while storey 1
  // already existed without a token and stays without.
  app::update_identity_tokens(f.working, f.model, taller.working, grown);
  EXPECT_EQ(grown.identities.at("storey/0"), f.model.identities.at("storey/0"));
  EXPECT_TRUE(identitaet::is_generated_token(grown.identities.at("storey/2")));
  EXPECT_TRUE(identitaet::is_generated_token(grown.identities.at("slab/2")));
  EXPECT_FALSE(grown.identities.contains("storey/1"));
}

}  // namespace

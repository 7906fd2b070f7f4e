/*
 * Checks that a view's content hash follows what is drawn, that its state hash adds the placement
 * on the sheet, and when a revision cloud is drawn round a view. The content hash feeds the state
 * hash, and the cloud test compares such a hash, here a plain "h", with those recorded for the
 * same page and view index.
 */
#include "ortval-plan/src/modell/planbuch/revision/revision.hpp"

#include <gtest/gtest.h>

namespace ortval::planbuch {
namespace {

TEST(ViewFingerprints, ContentAndState) {
  EXPECT_EQ(view_content_hash({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  papier::DrawingList drawing;
  papier::push_rectangle(drawing, 0, 0, 10, 5, papier::ink, 0.35f);
  papier::push_text(drawing, 5, 2, "Küche", 3, papier::teal, true, 0);
  const std::string content = view_content_hash(drawing);
  EXPECT_EQ(content, view_content_hash(drawing));
  papier::DrawingList moved = drawing;
  papier::translate_items(moved, 0.5f, 0);
  EXPECT_NE(view_content_hash(moved), content);
  papier::DrawingList regular = drawing;
  // Item 1 is the text because the rectangle was pushed first; std::get would throw on the other
  // type.
  std::get<papier::SheetText>(regular[1]).bold = false;
  EXPECT_NE(view_content_hash(regular), content);

  View view{Source::plan_of(0), "storey/0", 20, 40, 100, 0.25f, {}};
  const std::string state = view_state_hash(content, view);
  EXPECT_EQ(state.size(), 64u);
  View shifted = view;
  shifted.x += 1;
  EXPECT_NE(view_state_hash(content, shifted), state);
  EXPECT_EQ(view_state_hash(content, view), state);
}

TEST(RevisionClouds, WhenAndHow) {
  Sheets book;
  papier::DrawingList list;
  const papier::SheetBox frame{30, 40, 42, 50};
  EXPECT_FALSE(push_revision_cloud(list, frame, 420, 297, "A-01", 0, "h", book)) << "before the first issue";
  book.last = Record{};
  book.last->pages["A-01"].views = {"h"};
  EXPECT_FALSE(push_revision_cloud(list, frame, 420, 297, "A-01", 0, "h", book)) << "unchanged";
  // The hash "x" is not recorded, so only the frame's position can refuse this cloud.
  EXPECT_FALSE(push_revision_cloud(list, {5, 40, 42, 50}, 420, 297, "A-01", 0, "x", book))
      << "outside the area";
  EXPECT_TRUE(list.empty());
  // Index 1 lies past the single recorded hash, so even the known "h" counts as new.
  ASSERT_TRUE(push_revision_cloud(list, frame, 420, 297, "A-01", 1, "h", book)) << "a view added since";
  const auto& cloud = std::get<papier::SheetPath>(list.back());
  // The edges carry 3, 2, 3 and 2 bumps of 8 points each, plus one point: 10 × 8 + 1 = 81.
  EXPECT_EQ(cloud.points.size(), (3u + 2u + 3u + 2u) * 8u + 1u);  // edges of 12, 10, 12 and 10 mm
  EXPECT_EQ(cloud.colour, 0xB54231u);
  EXPECT_FLOAT_EQ(cloud.width, 0.24f);
  EXPECT_NEAR(cloud.points[4].y, 40 - 1.15f, 1e-5) << "the bump stands away from the frame";
  // Page B-07 has no record at all. Its 1960 mm edges take 392 bumps each, its 2 mm edges still
  // one.
  EXPECT_TRUE(push_revision_cloud(list, {30, 40, 32, 2000}, 420, 2400, "B-07", 0, "h", book));
  EXPECT_EQ(std::get<papier::SheetPath>(list.back()).points.size(), (1u + 392u + 1u + 392u) * 8u + 1u);
}

}  // namespace
}  // namespace ortval::planbuch

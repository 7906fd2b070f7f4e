#include "Geometriekern/src/koerper/form.hpp"

#include <gtest/gtest.h>

namespace geometriekern {
namespace {

using B = BodyErrorCode;

TEST(BodyError, ComparesCodeEdgeAndProfileFault) {
  const ProfileError crossing{EdgeRef{0, 3}, EdgeRef{0, 5}, ProfileErrorCode::Crossing};
  const BodyError kink = body_fail_at_edge(B::GuideKink, 1).error();
  EXPECT_EQ(kink, (BodyError{B::GuideKink, 1u, std::nullopt}));
  EXPECT_NE(kink, body_fail_at_edge(B::GuideKink, 2).error());
  EXPECT_NE(kink, body_fail_at_edge(B::GuideArc, 1).error());
  EXPECT_EQ(body_fail(B::GuideOverlap, crossing).error().profile, crossing);
  EXPECT_NE(body_fail(B::Profile, crossing).error(), body_fail(B::GuideOverlap, crossing).error());
}

TEST(Form, MotionsAreDistinctRecords) {
  const Form a{0.5, Extrude{3, {0, 0}}};
  EXPECT_EQ(a, (Form{0.5, Extrude{3, {0, 0}}}));
  EXPECT_NE(a, (Form{0.5, Extrude{3, {0.1, 0}}}));
  EXPECT_NE((Form{0, Sweep{0}}), (Form{0, Revolve{}}));
}

}  // namespace
}  // namespace geometriekern

// The layer blocks of a build-up cut and the language halves of layer names.
#include "ortval-study/src/ui_pages/layer_profile.hpp"

#include <gtest/gtest.h>

namespace studie::ui {
namespace {

TEST(LayerProfile, BlocksAsWideAsTheirShareAndNamesByLanguage) {
  records::Fabric f;
  f.layers.resize(3);
  f.layers[0].mm = 15;
  f.layers[1].mm = 120;
  f.layers[2].mm = 15;
  const auto edges = layer_edges(f, 100, 400);
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_FLOAT_EQ(edges[0], 130);
  EXPECT_FLOAT_EQ(edges[1], 370);
  EXPECT_FLOAT_EQ(edges[2], 400);
  f.layers[1].mm = 0;
  f.layers[0].mm = f.layers[2].mm = 0;
  for (float e : layer_edges(f, 100, 400)) EXPECT_FLOAT_EQ(e, 100);  // no thickness: no width, no division by zero

  EXPECT_EQ(pick_language_part("Ziegel / Laterizio", false), "Ziegel");
  EXPECT_EQ(pick_language_part("Ziegel / Laterizio", true), "Laterizio");
  EXPECT_EQ(pick_language_part("Lehmputz", true), "Lehmputz");
}

}  // namespace
}  // namespace studie::ui

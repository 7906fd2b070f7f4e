#include <gtest/gtest.h>

#include "Plattform/bild/png.hpp"

namespace plattform::bild {

TEST(Png, RoundTripKeepsEveryPixelAndRefusesBrokenInput) {
  Image image{3, 2, {}};
  for (int i = 0; i < 6; ++i)
    image.rgba.insert(image.rgba.end(), {std::uint8_t(i * 40), 7, 200, std::uint8_t(255 - i)});
  auto bytes = encode_png(image);
  ASSERT_TRUE(bytes);
  auto back = decode_png(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, image.rgba);

  std::vector<std::uint8_t> broken(bytes->begin(), bytes->begin() + 20);
  EXPECT_FALSE(decode_png(broken));
  EXPECT_FALSE(encode_png(Image{2, 2, std::vector<std::uint8_t>(3)}));
}

}  // namespace plattform::bild

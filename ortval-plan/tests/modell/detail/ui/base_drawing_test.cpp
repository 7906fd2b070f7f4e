// The wall base and slab drawing with its textures: hatch and zigzag counts, board joints, bed joints, the
// two number texts, the scale, the levels of both kinds and repeatable textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <variant>

#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/base_textures.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail_ui;

// Picks out one texture by its line colour, so that outlines and other strokes in the same picture
// do not count.
std::vector<Line> lines_of(const DetailPicture& pic, std::uint32_t colour) {
  std::vector<Line> out;
  for (const auto& it : pic.items)
    if (const auto* l = std::get_if<Line>(&it); l && l->colour == colour) out.push_back(*l);
  return out;
}

// Compares whole texts, not parts: looking for "20" is not satisfied by "120 mm".
bool has_text(const DetailPicture& pic, const std::string& t) {
  return std::any_of(pic.items.begin(), pic.items.end(), [&](const PictureItem& it) {
    const auto* x = std::get_if<Text>(&it);
    return x && x->text == t;
  });
}

TEST(BaseTextures, CountsAndPositions) {
  {
    DetailPicture pic;
    hatch45(pic, 100, 200, 10, 10, 9, 1, 0.5);
    ASSERT_EQ(pic.items.size(), 2u);
    const Line& second = std::get<Line>(pic.items[1]);
    // A 45 degree line keeps x + y constant: 103.5 + 210 = 110 + 203.5. Its ends lie on the bottom
    // edge at 210 and the right edge at 110, so the line is clipped to the 10 by 10 box.
    EXPECT_FLOAT_EQ(second.a.x, 103.5f);
    EXPECT_FLOAT_EQ(second.a.y, 210);
    EXPECT_FLOAT_EQ(second.b.x, 110);
    EXPECT_FLOAT_EQ(second.b.y, 203.5f);
  }
  auto zigzags = [](double w, double h, bool down) {
    DetailPicture pic;
    zigzag_insulation_rect(pic, 0, 0, w, h, down);
    return lines_of(pic, 0x9f7d33).size();
  };
  EXPECT_EQ(zigzags(91, 80, true), 4u);
  EXPECT_EQ(zigzags(175, 17.2, false), 32u);
  EXPECT_EQ(zigzags(3, 1, false), 2u);
  auto joints = [](double w, double h) {
    DetailPicture pic;
    rigid_insulation_rect(pic, 0, 0, w, h);
    return lines_of(pic, 0x977541);
  };
  // The joints run across the longer side. This board stands upright, the next one lies flat, and
  // both get four.
  EXPECT_EQ(joints(78, 341.25).size(), 4u);
  const auto vertical = joints(327, 78);
  ASSERT_EQ(vertical.size(), 4u);
  // Four joints cut the long side into five equal boards: 327 / 5 = 65.4 for the first and 4 ×
  // 65.4 = 261.6 for the last.
  EXPECT_NEAR(vertical[0].a.x, 65.4, 1e-4);
  EXPECT_NEAR(vertical[3].a.x, 261.6, 1e-4);
  EXPECT_TRUE(joints(70, 70).empty());
  // A height that is not a number must still lead to a fixed, finite count instead of an endless
  // loop or a crash.
  EXPECT_EQ(joints(100, std::numeric_limits<double>::quiet_NaN()).size(), 1u);
  {
    DetailPicture pic;
    detail::Spec masonry;
    draw_core_layer(pic, 0, 80, 100, 0.5, masonry);
    const auto beds = lines_of(pic, 0xfffcf8);
    ASSERT_EQ(beds.size(), 1u);
    EXPECT_FLOAT_EQ(beds[0].a.y, 37.5f);
  }
  for (double h : {10.0, 60.0}) {  // no marks up to 10 units, identical marks on repeat
    DetailPicture a, b;
    concrete_rect(a, 0, 200, h);
    concrete_rect(b, 0, 200, h);
    // Compares whole pictures, so any mark placed by real chance would fail here. The scattered
    // marks have to be the same on every drawing.
    EXPECT_EQ(a, b);
    if (h == 10)
      EXPECT_EQ(a.items.size(), 2u);
    else
      EXPECT_GT(a.items.size(), 20u);
    DetailPicture soil;
    // The soil is tried at 11 units where the concrete uses 10. At that height it is still the
    // bare area without marks.
    soil_rect(soil, 0, 0, 200, h == 10 ? 11 : h, false);
    if (h == 10) {
      EXPECT_EQ(soil.items.size(), 1u);
    }
  }
}

TEST(BaseTextures, NumberTexts) {
  // One decimal at most, and a zero decimal is dropped. 12.25 and -3.25 are exact in binary and go
  // to the even digit, while 12.35f is stored slightly above 12.35 and goes up to 12,4.
  const std::pair<float, const char*> mm[] = {{120, "120"},
                                              {12.5f, "12,5"},
                                              {12.25f, "12,2"},
                                              {12.35f, "12,4"},
                                              {7.9996f, "8"},
                                              {120.0004f, "120"},
                                              {-3.25f, "-3,2"}};
  for (auto [v, t] : mm) EXPECT_EQ(format_base_mm(v), t) << v;
  // Millimetres in, metres with three decimals out. Halves go away from zero here, so -0.5 becomes
  // -0,001, and a value that rounds to zero gets the sign ±.
  const std::pair<float, const char*> levels[] = {{2750, "+2,750"},
                                                  {-300, "-0,300"},
                                                  {0.6f, "+0,001"},
                                                  {2647.5f, "+2,648"},
                                                  {0.4f, "±0,000"},
                                                  {-0.5f, "-0,001"}};
  for (auto [v, t] : levels) EXPECT_EQ(format_base_level(v), t) << v;
}

// The sums appear as texts in the tests below: 20 + 160 + 240 + 15 = 435 for the wall and 15 + 60
// + 30 = 105 for the floor on the slab. With the slab of 200 its underside is at -0,305.
detail::Spec example() {
  detail::Spec s;
  s.outside = 20;
  s.insulation = 160;
  s.core = 240;
  s.inside = 15;
  s.finish = 15;
  s.screed = 60;
  s.impact = 30;
  s.slab = 200;
  s.perimeter = 120;
  s.ground = 300;
  return s;
}

TEST(DrawBaseDetail, WallBase) {
  detail::Basis basis;
  DetailPicture pic;
  draw_base_detail(pic, 3, example(), basis);
  EXPECT_FLOAT_EQ(pic.scale, float(172.0 / 300.0));
  for (const char* t : {"435",
                        "20",
                        "160",
                        "240",
                        "15",
                        "-0,300",
                        "±0,000",
                        "105 mm",
                        "-0,305",
                        "Gelände",
                        "Perimeter · 120 mm",
                        "Maße in mm   ·   Höhen in m",
                        "UK Bodenplatte"})
    EXPECT_TRUE(has_text(pic, t)) << t;
  // A link pairs the index of a picture item with a field number. The index must point at a text,
  // so items must not be moved or removed once their links are stored.
  for (auto [index, field] : pic.links) {
    ASSERT_TRUE(std::holds_alternative<Text>(pic.items[index]));
    EXPECT_LE(field, 16u);
  }
  DetailPicture again;
  draw_base_detail(again, 3, example(), basis);
  EXPECT_EQ(pic, again);
  detail::Spec flat = example();
  // Ground level with the floor: the scale has to follow the new extent, and the height is still
  // written, as "0".
  flat.ground = 0;
  DetailPicture level;
  draw_base_detail(level, 3, flat, basis);
  EXPECT_FLOAT_EQ(level.scale, float(162.0 / 255.0));
  EXPECT_TRUE(has_text(level, "0"));
  detail::Spec concrete = example();
  // Both materials differ from the default, so the labels must take the name from the flags and
  // the number from the layer.
  concrete.concrete = true;
  concrete.wood = true;
  DetailPicture named;
  draw_base_detail(named, 3, concrete, basis);
  EXPECT_TRUE(has_text(named, "Stahlbeton · 240 mm"));
  EXPECT_TRUE(has_text(named, "Holzfaser · 160 mm"));
}

TEST(DrawBaseDetail, SlabEdgeLevelsAndOtherKinds) {
  detail::Basis basis;
  // The levels count down from here: 2750 - 105 = 2645 for the top of the raw slab and 2645 - 200
  // = 2445 for its underside.
  basis.wall_height = 2750;
  DetailPicture pic;
  draw_base_detail(pic, 4, example(), basis);
  for (const char* t : {"+2,750", "+2,645", "+2,445", "OK Rohdecke", "UK Rohdecke", "UK Decke", "Deckenputz"})
    EXPECT_TRUE(has_text(pic, t)) << t;
  // A level set in ff takes the place of the wall height; the old top level must not remain in the
  // picture.
  basis.ff = 3000;
  DetailPicture ff;
  draw_base_detail(ff, 4, example(), basis);
  EXPECT_TRUE(has_text(ff, "+3,000"));
  EXPECT_FALSE(has_text(ff, "+2,750"));
  for (std::uint8_t kind : {0, 1, 2, 5}) {
    DetailPicture none;
    // A value of its own, so that resetting the scale for a kind not drawn here would be noticed.
    // Such a call has to leave the picture as it was.
    none.scale = 2;
    draw_base_detail(none, kind, example(), basis);
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(none.scale, 2);
  }
}

}  // namespace

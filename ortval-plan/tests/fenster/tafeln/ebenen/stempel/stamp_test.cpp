// The storey stamp's view, stair opening and wall raster, and the slab section's rows and their texts.
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/stamp.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/slab_rows.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::ebenen::stempel;
using gebaeude::Item;

const std::vector<Pt> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(StoreyStamp, BoundsAndView) {
  // The scale is the smaller of (112 − 16) / width and (85 − 14) / height. The square gives
  // min(9.6, 7.1) = 7.1; walls from −2 to 18 make it 20 wide, so 96 / 20 = 4.8 wins over 71 / 5. A
  // single point has no extent and counts as 0.1, which gives 71 / 0.1 = 710 instead of a division
  // by zero.
  struct Case {
    const char* name;
    std::vector<Pt> outline;
    Items items;
    StampView view;
  };
  // Each coordinate is skipped on its own, not the whole wall: the 2 and the 4 still count. With
  // the outline point at the origin the bounds are 4 × 2, so the centre is (2, 1) and the scale 96
  // / 4 = 24.
  Items nan_wall{fixtures::wall(1, {NAN, 2}, {4, NAN})};
  const Case cases[] = {
      {"square", square, {}, {5, 5, 7.1f}},
      {"walls widen it", {}, {fixtures::wall(1, {-2, 0}, {18, 5})}, {8, 2.5, 4.8f}},
      {"one point", {{3, 4}}, {fixtures::wall(1, {3, 4}, {3, 4})}, {3, 4, 710}},
      {"NaN coordinates skipped", {{0, 0}}, nan_wall, {2, 1, 24}},
      {"lines are not walls",
       square,
       {Item{.a = {-50, 0}, .b = {50, 0}, .kind = gebaeude::Kind::line}},
       {5, 5, 7.1f}},
  };
  for (const Case& c : cases) {
    StampView v = vector_view(c.outline, c.items, 112, 85);
    EXPECT_EQ(v.centre_x, c.view.centre_x) << c.name;
    EXPECT_EQ(v.centre_y, c.view.centre_y) << c.name;
    EXPECT_FLOAT_EQ(v.scale, c.view.scale) << c.name;
  }
  // The plan's y is not flipped: y = 0 lies above the centre at y = 5, at 42.5 − 35.5 = 7 on the
  // screen.
  auto [x, y] = to_screen({5, 5, 7.1f}, {10, 0}, 56, 42.5f);
  EXPECT_FLOAT_EQ(x, 56 + 5 * 7.1f);
  EXPECT_FLOAT_EQ(y, 42.5f - 5 * 7.1f);
}

TEST(StoreyStamp, StairOpeningFromBelow) {
  // A copy of the fixture's house, since the loop changes its active storey and replaces its
  // stairs for every case.
  auto house = *fixtures::house_of(3, 1).model.house;
  stufen::Stair s;
  s.lower = 0;
  s.start = {0, 0};
  s.end = {4, 0};
  s.width = 1;
  s.margin = 0.1;
  s.covered = 1;
  struct Case {
    const char* name;
    std::size_t active, lower, rises;
    std::optional<bezug::Box> box;
  };
  // 5 rises make 4 goings of 1 m; one is covered, so the opening runs from x = 1 to 4, and half
  // the width plus the margin gives ±0.6 in y. With 1 or 0 rises the step count stays at one, the
  // covered step takes the full 4 m, and the box shrinks to zero length at x = 4 instead of
  // vanishing. Only a stair whose lower storey is directly below the active one gives a box.
  const Case cases[] = {
      {"5 rises: going 1", 1, 0, 5, bezug::Box{1, -0.6, 4, 0.6}},
      {"1 rise counts one step", 1, 0, 1, bezug::Box{4, -0.6, 4, 0.6}},
      {"0 rises as well", 1, 0, 0, bezug::Box{4, -0.6, 4, 0.6}},
      {"no stair arrives", 2, 0, 5, std::nullopt},
      {"storey 0", 0, 0, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    house.active = c.active;
    s.lower = c.lower;
    s.rises = c.rises;
    house.stairs = {s};
    EXPECT_EQ(ebenen::stempel::stamp_stair_opening(house), c.box) << c.name;
  }
}

TEST(StoreyStamp, RasterClipsAndKeepsItsBrushInside) {
  // Walls along the outline's edges reach the last pixel column and row, which the brush skips.
  std::vector<WallSegment> walls{{0, 0, 10, 0}, {10, 0, 10, 10}};
  // The image has two pixels per thumbnail point, hence 224 × 170, while the returned view keeps
  // the scale in points, 7.1. Code that places something over the image must not double that scale
  // again.
  auto [image, view] = rasterise_wall_axes(walls, square, 112, 85);
  EXPECT_EQ(image.width, 224);
  EXPECT_EQ(image.height, 170);
  ASSERT_EQ(image.rgba.size(), 224u * 170u * 4u);
  EXPECT_FLOAT_EQ(view.scale, 7.1f);
  // Rows of 224 pixels with four bytes each, alpha last. The index is not checked, which is why
  // the buffer size is asserted first.
  auto alpha = [&](int x, int y) { return image.rgba[(std::size_t(y) * 224 + std::size_t(x)) * 4 + 3]; };
  // Wall 1 runs along y = 42.5 − 71 = 14 (pixel rows 14 and 15) from x = 41 to 183.
  EXPECT_EQ(alpha(41, 14), 255);
  EXPECT_EQ(alpha(112, 15), 255);
  EXPECT_EQ(alpha(112, 16), 0);
  EXPECT_EQ(alpha(40, 14), 0);
  EXPECT_EQ(alpha(0, 0), 0);
  // A tiny thumbnail clamps the image to 2 × 2 pixels: only the brush at (0, 0) fits, the rest of the
  // diagonal is skipped.
  auto [tiny, tiny_view] = rasterise_wall_axes({{0, 0, 10, 10}}, square, 0.2f, 0.2f);
  EXPECT_EQ(tiny.width, 2);
  EXPECT_EQ(tiny.rgba,
            std::vector<std::uint8_t>(
                {80, 101, 123, 255, 80, 101, 123, 255, 80, 101, 123, 255, 80, 101, 123, 255}));
  // A wide thumbnail clamps the image to 1024 pixels while its scale runs on: walls beyond it are skipped.
  auto [huge, huge_view] = rasterise_wall_axes(walls, square, 4000, 4000);
  EXPECT_EQ(huge.width, 1024);
  EXPECT_EQ(huge.rgba.size(), 1024u * 1024u * 4u);
}

// Starts from the four walls and fills up with lines until count is reached; a smaller count still
// returns the walls. The lines do not widen the stamp's bounds, and their ids start ten above the
// number of walls.
Items storey_of(std::size_t count) {
  Items items = fixtures::four_walls(1);
  for (std::size_t k = items.size(); k < count; ++k)
    items.push_back(Item{
        .a = {0, double(k)}, .b = {1, double(k)}, .id = std::uint32_t(k + 10), .kind = gebaeude::Kind::line});
  return items;
}

TEST(StoreyStamp, RasterOnlyForLargeStoreysAndRebuiltOnChange) {
  plattform::testing::HeadlessWindow gui({800, 600});
  int uploads = 0;
  // Each upload returns its running number as the texture's id. The id therefore tells a reused
  // raster (same number) from a rebuilt one (next number), with no graphics device involved.
  TextureUpload fake = [&](const StampImage&) {
    return plattform::gui::Texture{std::uintptr_t(++uploads), {}};
  };
  ImGuiContext* ctx = gui.context();
  Items large = storey_of(2000);
  // The raster begins at exactly 2000 items; one fewer, or an empty outline, returns nothing and
  // must not upload either.
  EXPECT_FALSE(storey_stamp_raster(ctx, storey_of(1999), square, 112, 85, fake));
  EXPECT_FALSE(storey_stamp_raster(ctx, large, {}, 112, 85, fake));
  EXPECT_EQ(uploads, 0);

  auto first = storey_stamp_raster(ctx, large, square, 112, 85, fake);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->second, 1u);
  EXPECT_EQ(storey_stamp_raster(ctx, large, square, 112, 85, fake)->second, 1u);  // reused
  Items moved = large;
  // The shift is far below a pixel, yet it has to trigger a rebuild: the stored raster is not
  // matched with a tolerance.
  moved[0].b.x += 1e-9;
  EXPECT_EQ(storey_stamp_raster(ctx, moved, square, 112, 85, fake)->second, 2u);
  std::vector<Pt> edited = square;
  edited[2].y = 10.5;
  EXPECT_EQ(storey_stamp_raster(ctx, moved, edited, 112, 85, fake)->second, 3u);
  // The thumbnail's size is part of the match as well. One point more in width rebuilds the
  // raster, and repeating the same call reuses it.
  EXPECT_EQ(storey_stamp_raster(ctx, moved, edited, 113, 85, fake)->second, 4u);
  EXPECT_EQ(storey_stamp_raster(ctx, moved, edited, 113, 85, fake)->second, 4u);

  // One headless frame paints both modes and the whole section without tripping the toolkit.
  auto house = *fixtures::house_of(2, 1).model.house;
  ebenen::StoreyInputs inputs = ebenen::inputs_from_house(house);
  gui.bare([&] {
    ImGui::Begin("Geschoss");
    // 2000 items take the raster path, the 4 items of the next call the vector path. The stamp
    // gets the fake upload in both.
    ebenen::stempel::paint_storey_stamp(square, large, 85, house, fake);
    ebenen::stempel::paint_storey_stamp(square, storey_of(4), 85, house, fake);
    show_slab_height_rows(inputs, 1);
    show_clear_height_steps(inputs, 1, 2);
    show_apply_buttons();
    show_outline_body(inputs, 1, 2);
    ImGui::End();
  });
}

// The filled triangles of the outline cover its area at the stamp's scale; a broken outline is not filled.
TEST(StoreyStamp, FillCoversTheOutline) {
  plattform::testing::HeadlessWindow gui({800, 600}, "Geschoss", {300, 400}, 0);
  ImGui::GetStyle().AntiAliasedFill = false;  // one plain triangle per fill triangle
  // Fully opaque, because the triangles are picked out below by comparing the whole vertex colour,
  // alpha included.
  const ImU32 fill = IM_COL32(outline_fill_colour.r, outline_fill_colour.g, outline_fill_colour.b, 255);
  // The L is a 4 × 2 bar plus a 2 × 2 block, 12 in all.
  const std::vector<Pt> l_shape{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  // The edges from (0, 0) to (1, 1) and from (1, 0) to (0, 1) cross in the middle, so this outline
  // has no valid inside to fill.
  const std::vector<Pt> bow_tie{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  auto house = *fixtures::house_of(1, 0).model.house;
  gui.frame([&] {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    auto filled_area = [&](const std::vector<Pt>& outline) {
      const float width = ImGui::GetContentRegionAvail().x;
      // The draw list already holds the window's own shapes and, on the second call, the first
      // stamp. Counting from here takes in only what this stamp adds.
      const int first = draw->IdxBuffer.Size;
      ebenen::stempel::paint_storey_stamp(outline, {}, 85, house);
      double area = 0;
      for (int i = first; i + 2 < draw->IdxBuffer.Size; i += 3) {
        const ImDrawVert &a = draw->VtxBuffer[draw->IdxBuffer[i]],
                         &b = draw->VtxBuffer[draw->IdxBuffer[i + 1]],
                         &c = draw->VtxBuffer[draw->IdxBuffer[i + 2]];
        // The stamp may add triangles in other colours; only those with all three corners in the
        // fill colour count. The absolute value makes the winding direction irrelevant.
        if (a.col == fill && b.col == fill && c.col == fill)
          area += std::abs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) -
                           (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x)) /
                  2;
      }
      // The same outline, width and height as the painted stamp give the same scale. Dividing by
      // its square turns pixels back into plan units, so the result does not depend on the
      // window's width.
      const double scale = vector_view(outline, {}, width, 85).scale;
      return area / (scale * scale);
    };
    EXPECT_NEAR(filled_area(l_shape), 12, 1e-3);
    EXPECT_EQ(filled_area(bow_tie), 0);
  });
}

TEST(SlabRows, ValuesAndTexts) {
  struct Step {
    double clear;
    bool up;
    double result;
  };
  // A step is 0.15 m, and the result is rounded to the millimetre: 2.6004 + 0.15 = 2.7504 becomes
  // 2.75. The comparison is exact, so leftover fractions from the addition would fail it.
  const Step steps[] = {{2.6, true, 2.75}, {2.6, false, 2.45}, {2.6004, true, 2.75}, {0.55, false, 0.4}};
  for (const Step& s : steps) EXPECT_EQ(stepped_clear_height(s.clear, s.up), s.result) << s.clear;
  // Millimetres are rounded to whole ones before the conversion, with halves going away from zero:
  // 180.5 becomes 181 and −0.5 becomes −1.
  const std::pair<double, double> typed[] = {{180.4, 0.18}, {180.5, 0.181}, {-0.5, -0.001}, {120, 0.12}};
  for (auto [mm, m] : typed) EXPECT_EQ(stored_metres(mm), m) << mm;

  // Storey 0 has the same name in both texts, but above it the field label and the heading use
  // different words.
  EXPECT_EQ(slab_field_label(0), "Bodenplatte");
  EXPECT_EQ(slab_field_label(1), "Deckenplatte");
  EXPECT_EQ(slab_heading(0), "Bodenplatte");
  EXPECT_EQ(slab_heading(3), "Geschossdecke");
  EXPECT_EQ(corner_count_text(12), "12 Eckpunkte");
  EXPECT_TRUE(is_top_storey(0, 1));
  EXPECT_FALSE(is_top_storey(0, 2));
}

// Typed numbers take a decimal comma, are clamped to each field's range, and Escape keeps the value.
TEST(SlabRows, TypedFieldsKeepTheirRanges) {
  ebenen::StoreyInputs inputs;
  inputs.clear = 2.6;
  fixtures::FieldFrames clear([&] { return show_clear_height_field(inputs); });
  const std::pair<const char*, double> heights[] = {{"0,3", 0.5}, {"2,45", 2.45}, {"120", 100}};
  for (auto [text, stored] : heights) {
    clear.enter(text);
    EXPECT_EQ(inputs.clear, stored) << text;
  }

  // Typed in millimetres, stored in metres and limited to 120 to 350 mm: 2500 ends at 0.35 and 12
  // at 0.12.
  double slab = 0.2;
  fixtures::FieldFrames thickness([&] { return show_slab_thickness_field("Bodenplatte", slab); });
  const std::pair<const char*, double> slabs[] = {
      {"180,4", 0.18}, {"250,5", 0.251}, {"2500", 0.35}, {"12", 0.12}};
  for (auto [text, stored] : slabs) {
    thickness.enter(text);
    EXPECT_EQ(slab, stored) << text;
  }
  // 300 lies within the range, so it would have been stored as 0.3 on Enter. The 0.12 left by the
  // last entry above shows that Escape dropped it.
  thickness.escape("300");
  EXPECT_EQ(slab, 0.12);

  Pt corner{1.5, 2};
  fixtures::FieldFrames point([&] { return show_outline_point_row(1, corner); });  // the Y field is last
  point.enter("-2,5");
  EXPECT_EQ(corner.y, -2.5);
  // Exponents are accepted, and the value stops at 100000. The last check makes sure that editing
  // Y leaves X alone.
  point.enter("1e6");
  EXPECT_EQ(corner.y, 100000);
  EXPECT_EQ(corner.x, 1.5);
}

TEST(SlabRows, OutlineFromWallsAndRoofCopy) {
  ebenen::StoreyInputs inputs;
  // Three points on purpose: a size of 3 shows that the refusal kept the outline, a size of 4 that
  // the walls replaced it.
  inputs.outline = {{1, 1}, {2, 1}, {2, 2}};
  inputs.roof_outline = square;
  // No walls: the canvas's message, and the outline stays.
  auto refused = outline_from_walls(inputs, {});
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().text.empty());
  EXPECT_EQ(inputs.outline.size(), 3u);
  ASSERT_TRUE(outline_from_walls(inputs, fixtures::four_walls(1)));
  EXPECT_EQ(inputs.outline.size(), 4u);
  copy_outline_to_roof(inputs);
  EXPECT_EQ(inputs.roof_outline.size(), 4u);
  // An empty outline is copied like any other and clears the roof's; the earlier roof outline is
  // not kept.
  inputs.outline.clear();
  copy_outline_to_roof(inputs);
  EXPECT_TRUE(inputs.roof_outline.empty());
}

}  // namespace

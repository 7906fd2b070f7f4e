// As-built edit pieces: the scaled field's text, the wall choice entries, and in headless frames a drag of
// a millimetre field stored back in metres.
#include "ortval-plan/src/fenster/bausatz/stuecke/asbuilt.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval::stuecke;

// The scale decides how many decimals appear: 1000 gives at most one and drops a trailing zero
// ("365,5", "240"), while 1 keeps three even for zero ("0,000").
TEST(AsBuiltPieces, TextsOfFieldsAndWalls) {
  EXPECT_EQ(ortval::stuecke::format_scaled_value(1000, 0.3655 * 1000), "365,5");
  // Rounds to zero at three decimals, and no minus sign may survive the rounding.
  EXPECT_EQ(ortval::stuecke::format_scaled_value(1, -0.0004), "0,000");
  EXPECT_EQ(ortval::stuecke::format_scaled_value(1, 12.3456), "12,346");
  EXPECT_EQ(ortval::stuecke::format_scaled_value(1000, 240), "240");
  EXPECT_EQ(ortval::stuecke::format_scaled_value(1000, 1.001 * 1000),
            "1001");  // 1000.9999999999999 before rounding
  EXPECT_EQ(ortval::stuecke::format_scaled_value(1000, (0.1 + 0.044 + 1) * 1000), "1144");
  EXPECT_EQ(ortval::stuecke::format_scaled_value(100, 0.0125 * 100), "1,25");

  duzurazoruz::bestand::Wall a, b;
  a.b = {4.2, 0};
  b.a = {4.2, 0};
  b.b = {4.2, 3.05};
  b.gaps.emplace_back();
  // The index counts from zero but the text from one. The length is the distance between the ends,
  // so b, from (4.2, 0) to (4.2, 3.05), reads 3,050 m.
  EXPECT_EQ(ortval::stuecke::wall_choice_text(0, a), "Wand 1   ·   4,200 m");
  EXPECT_EQ(ortval::stuecke::wall_choice_text(1, b), "Wand 2   ·   3,050 m   ·   Lücke");
}

TEST(AsBuiltPieces, MillimetreFieldStoresMetres) {
  double thick = 0.24;
  ortval::fixtures::FieldFrames field([&] { return show_measure_row("Dicke", thick, 50, 1000, 1000, " mm"); },
                                      ImVec2(400, 200));
  field.frame();
  EXPECT_FLOAT_EQ(field.item_size().y, 27) << "the label row is as high as its 27-point field";
  field.drag(1, 12);
  // From 0.24 the full 12 points would give 0.252, so the upper limit rules out a faster rate,
  // while the lower one tolerates a few points that don't count.
  EXPECT_GT(thick, 0.245);
  EXPECT_LT(thick, 0.253) << "one millimetre per point";
}

}  // namespace

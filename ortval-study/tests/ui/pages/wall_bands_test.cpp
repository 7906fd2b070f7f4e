// The façade sound-reduction table of a library wall, as the materials section shows it.
#include "ortval-study/src/ui/pages/wall_bands.hpp"

#include <gtest/gtest.h>

#include "Bibliothek/src/library.hpp"

namespace studie::ui {
namespace {

TEST(WallBandTable, BandsOfRAndInnerAbsorptionWithTheirReference) {
  EXPECT_EQ(octave_band_labels().front(), "63 Hz");
  EXPECT_EQ(octave_band_labels().back(), "4000 Hz");
  const auto library = bibliothek::builtin_library();
  records::Entry brick = library[0];
  brick.materials[3].alpha = records::Bands{0.02, 0.02, 0.03, 0.04, 0.05, 0.05, 0.06};
  const WallBandTable shown = wall_band_table(brick, false);
  EXPECT_FALSE(shown.note);  // its R values come from the wall's own source
  EXPECT_EQ(shown.values[0], "R 28,0 dB · α 0,02");

  brick.wall.r_source = "Prüfbericht 9";
  EXPECT_EQ(wall_band_table(brick, false).note, "Prüfbericht 9");
  brick.wall.r_db.reset();
  brick.wall.r_source.reset();
  brick.materials[3].alpha.reset();
  const WallBandTable none = wall_band_table(brick, true);
  EXPECT_EQ(none.note, "R di facciata assente");
  EXPECT_EQ(none.values[6], "R — · α —");
}

}  // namespace
}  // namespace studie::ui

// The shipped sans-serif face's widths as a plan SVG's reader sets them: the advances of the face's own
// metrics table, kerned pairs, and the size scaling them.
#include "Plattform/schrift/schrift.hpp"

#include <gtest/gtest.h>

namespace {

using plattform::schrift::sans_text_width;

TEST(SansWidths, AdvancesComeFromTheFaceItself) {
  ASSERT_TRUE(sans_text_width("N", 13)) << plattform::schrift::sans_font_file();
  // Advances of DejaVu Sans in font units of 2048 per em.
  struct Case {
    const char* text;
    double units;
  } cases[] = {{"N", 1532}, {"0", 1303}, {"-", 739}, {"·", 651}, {"N-55", 1532 + 739 + 2 * 1303}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(*sans_text_width(c.text, 13), c.units * 13 / 2048, 1e-3);
    EXPECT_NEAR(*sans_text_width(c.text, 26), 2 * *sans_text_width(c.text, 13), 1e-3);
  }
  // A kerned pair sets closer than its letters alone; nothing is no width.
  EXPECT_LT(*sans_text_width("AV", 13), *sans_text_width("A", 13) + *sans_text_width("V", 13));
  EXPECT_EQ(*sans_text_width("", 13), 0);
}

}  // namespace

// Section pictures as SVG elements: the element forms, escaping, and a drawing with markers, a slab and a
// dimension chain rendered by rsvg-convert and read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/modell/schnittbild/maler.hpp"
#include "ortval-plan/src/modell/schnittbild/marken.hpp"
#include "ortval-plan/src/modell/schnittbild/masse.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnittbild;
namespace fs = std::filesystem;

// The comparison is exact, so element order, attribute order, number format and the newline after
// each element are all fixed here.
TEST(SectionSvg, ElementForms) {
  Picture p;
  // Point coordinates are written with three decimals, so 1.23456 becomes 1.235 and 2 becomes
  // 2.000, while single attributes stay short, as in 20.5.
  const CanvasPt pts[] = {{1.23456f, 2}, {3, 4.5f}};
  detail_ui::add_picture_polygon(p, pts, 2, 0xff0000, no_colour, 0.5f);
  // A count of 0 still yields an element, with an empty points list, and no_colour is written as
  // none.
  detail_ui::add_picture_polygon(p, pts, 0, no_colour, no_colour, 0);
  // The last argument picks the anchor: 0 gives middle, -1 gives start. The apostrophe stays as it
  // is, while &, <, > and double quotes are escaped.
  detail_ui::add_picture_text(p, 10, 20.5f, "A & \"B\" <c> 'd'", 12, kTeal, true, 0);
  detail_ui::add_picture_text(p, 0, 0, "", 9, kInk, false, -1);
  detail_ui::add_picture_line(p, 0, 0, 0, 0, 1, kGrey);
  EXPECT_EQ(
      write_svg_lines(p),
      "<polygon points=\"1.235,2.000 3.000,4.500\" fill=\"#ff0000\" stroke=\"none\" stroke-width=\"0.5\"/>\n"
      "<polygon points=\"\" fill=\"none\" stroke=\"none\" stroke-width=\"0\"/>\n"
      "<text x=\"10\" y=\"20.5\" font-size=\"12\" font-weight=\"600\" dominant-baseline=\"central\" "
      "text-anchor=\"middle\" fill=\"#00788c\">A &amp; &quot;B&quot; &lt;c&gt; 'd'</text>\n"
      "<text x=\"0\" y=\"0\" font-size=\"9\" font-weight=\"400\" dominant-baseline=\"central\" "
      "text-anchor=\"start\" fill=\"#172b37\"></text>\n"
      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\" stroke=\"#899da6\" stroke-width=\"1\"/>\n");
}

TEST(SectionSvg, RendersWithRsvg) {
  if (!fs::exists("/usr/bin/rsvg-convert")) GTEST_SKIP() << "rsvg-convert fehlt";
  Picture p;
  // 60 units per metre with 5 m at x = 500, so the 10 m slab spans x = 200 to 800 with its
  // finished floor at y = 300.
  const SectionTransform tr{5, 60, 300, 150};
  draw_floor_slab(p, tr, {{}, 0.22, 0.12, 0.015, 0.06}, {{0, 10}}, true);
  draw_dimension_chain(p, tr, {0, 3.5, 10}, 0);
  const auto spots = place_markers({{4, 480, 160, 290, true}}, 4u, 200, 800, 0, 60);
  draw_markers(p, spots, 4u);
  ASSERT_EQ(spots.size(), 2u);
  // The picture gives only elements, so the root is added here. Its 1000 × 520 size maps one unit
  // to one pixel, which lets the checks below use picture coordinates directly.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"520\" "
      "font-family=\"sans-serif\"><rect width=\"100%\" height=\"100%\" fill=\"white\"/>" +
      write_svg_lines(p) + "</svg>";
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-schnittbild");
  { std::ofstream(dir / "schnitt.svg", std::ios::binary) << svg; }
  // The temporary stream above closes at the end of its statement, so the SVG is complete on disk
  // before the converter reads it.
  const std::string command = "/usr/bin/rsvg-convert -o '" + (dir / "schnitt.png").string() + "' '" +
                              (dir / "schnitt.svg").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "schnitt.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The PNG is already in memory, and removing the folder now keeps a failed decode from leaving
  // it behind.
  fs::remove_all(dir);
  auto image = plattform::bild::decode_png(bytes);
  ASSERT_TRUE(image) << image.error().text;
  ASSERT_EQ(image->width, 1000);
  // Four bytes per pixel, row by row; x and y must lie inside the image, as nothing checks them.
  auto pixel = [&](int x, int y) {
    const std::size_t at = (std::size_t(y) * image->width + x) * 4;
    return std::array<int, 3>{image->rgba[at], image->rgba[at + 1], image->rgba[at + 2]};
  };
  // The selected marker's circle is filled teal; the slab's concrete is grey (fill or hatch); the sky is
  // white.
  const auto marker = pixel(int(spots[0].x), int(spots[0].y) + 8);
  EXPECT_LT(marker[0], 40);
  EXPECT_GT(marker[2], 100);
  // Halfway down the 0.22 m slab below the 0.12 m build-up: 300 + 7.2 + 6.6 = 313.8, cut to row
  // 313.
  const auto concrete = pixel(250, int(300 + 0.12 * 60 + 0.11 * 60));
  EXPECT_LT(concrete[0], 250);
  EXPECT_GT(concrete[0], 120);
  EXPECT_NEAR(concrete[0], concrete[2], 40);
  EXPECT_EQ(pixel(500, 60), (std::array<int, 3>{255, 255, 255}));
}

}  // namespace

// The detail series document: panels per junction, headings, footer and escaping, and a render by rsvg.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/blatt/serie/series_svg.hpp"

namespace {
using namespace ortval::detail_serie;
using ortval::detail::Basis;
using ortval::detail::Spec;
namespace fs = std::filesystem;

// Id 7 and wall 3 differ, which makes this a window standing in a wall. The tests find both
// numbers again, as F-07 in the footer and file name and as "Wand 03" in the heading.
Basis window_basis() {
  Basis b;
  b.id = 7;
  b.wall = 3;
  b.width = 1200;
  b.height = 1400;
  b.sill = 900;
  b.wall_height = 2750;
  b.thickness = 365;
  b.length = 5000;
  return b;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DetailSeriesSvg, PanelsHeadingsAndFooter) {
  const Spec spec = ortval::detail::template_spec_for_thickness(365);
  // Kind 3 is left out so that the fourth panel shows its numbering: it is titled 05, kind 4 plus
  // one, and not 04 after its place in the list.
  const std::vector<std::uint8_t> kinds{0, 1, 2, 4};
  const std::string svg =
      write_detail_series_svg("Haus & Hof am langen Feldweg · 1. OG", window_basis(), spec, "Vorlage", kinds);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The height is 840 per panel, 4 * 840 = 3360.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1120\" height=\"3360\" viewBox=\"0 "
                      "0 1120 3360\"",
                      0),
            0u);
  EXPECT_EQ(count(svg, "<rect width=\"1060\" height=\"790\" fill=\"white\"/>"), 4u);
  // Fourth panel: 3 * 840 + 25 = 2545 down, and (1120 - 1060) / 2 = 30 from the left.
  EXPECT_NE(svg.find("<g transform=\"translate(30 2545)\">"), std::string::npos);
  EXPECT_NE(svg.find("ORTVAL  /  CAD Vela    ·    F-07   /   05   ·   Deckenrand</text>"), std::string::npos);
  // The title cut to 26 characters (the ampersand counts as one) and escaped.
  EXPECT_NE(svg.find(">Haus &amp; Hof am langen Feldw   ·   Vorlage</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Wand 03   ·   365 mm   ·   "), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
  EXPECT_TRUE(grundlage::testing::well_formed_svg(svg));
  EXPECT_EQ(svg.find('\n'), std::string::npos);

  Basis wall = window_basis();
  // With equal id and wall the basis stands for the wall itself, so the label changes from F to W.
  wall.id = wall.wall = 3;
  EXPECT_EQ(component_label(wall), "W-03");
  EXPECT_EQ(detail_series_file_name("Haus", window_basis()), "Haus - F-07 - Anschlüsse.svg");
  const std::vector<std::uint8_t> base{3};
  const std::string one = write_detail_series_svg("Haus", wall, spec, "Modellstand", base);
  EXPECT_NE(one.find("height=\"840\""), std::string::npos);
  EXPECT_NE(one.find("W-03   /   04   ·   Sockel"), std::string::npos);
  // An empty list is no error: it gives a complete document of height 0 that holds just the
  // background.
  EXPECT_EQ(write_detail_series_svg("Haus", wall, spec, "Modellstand", {}),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1120\" height=\"0\" viewBox=\"0 0 1120 0\" "
            "font-family=\"Inter,Segoe UI,sans-serif\"><rect width=\"100%\" height=\"100%\" "
            "fill=\"#eef2f5\"/></svg>");
}

TEST(DetailSeriesSvg, RendersWithRsvg) {
  if (!fs::exists("/usr/bin/rsvg-convert")) GTEST_SKIP() << "rsvg-convert fehlt";
  const std::vector<std::uint8_t> kinds{0, 1, 2, 3, 4};
  const std::string svg = write_detail_series_svg(
      "Haus", window_basis(), ortval::detail::template_spec_for_thickness(365), "Vorlage", kinds);
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-serie");
  { std::ofstream(dir / "serie.svg", std::ios::binary) << svg; }
  // The block above has already destroyed the stream, so the SVG is flushed and closed before the
  // converter opens it. Error output is discarded, leaving the exit status and the size of the PNG
  // to decide.
  const std::string command = "/usr/bin/rsvg-convert -o '" + (dir / "serie.png").string() + "' '" +
                              (dir / "serie.svg").string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_GT(fs::file_size(dir / "serie.png"), 1000u);
  fs::remove_all(dir);
}

}  // namespace

// Profile drawings as exact curves: number texts, DXF entities with their handles, layers, mirrored arc
// angles and splines, and the SVG group with its path, fill and escaped title.
#include "ortval-plan/src/daten/profil/export/export.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
using namespace ortval::profil;
using geometriekern::Arc;
using geometriekern::Cubic;
using geometriekern::Line;

// A 6 by 5 rectangle, running counterclockwise with y up. The last line returns to the start
// point, which makes the contour closed and so filled in SVG.
Drawing rectangle() {
  Drawing d;
  d.title = "Nische <A> & B";
  d.z = 0.5;
  d.shape.outside = {{0, 0}, {Line{{6, 0}}, Line{{6, 5}}, Line{{0, 5}}, Line{{0, 0}}}};
  return d;
}

// The DXF text as (code, value) pairs.
std::vector<std::pair<int, std::string>> pairs(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  std::istringstream in(text);
  // Two lines are consumed per round, so a code without a value line ends the loop and is dropped.
  // A code line that is not a number makes std::stoi throw, which fails the test.
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    out.emplace_back(std::stoi(code), value);
  return out;
}

std::vector<std::string> values(const std::string& text, int code) {
  std::vector<std::string> out;
  for (const auto& [c, v] : pairs(text))
    if (c == code) out.push_back(v);
  return out;
}

TEST(ProfileCurves, NumberTexts) {
  // The sum 0.1 + 0.2 is slightly above 0.3 in binary, so the text must be rounded. Values that
  // round to zero, and minus zero itself, must lose their sign and exponent.
  for (const auto& [x, text] : std::vector<std::pair<double, std::string>>{
           {1.25, "1.25"}, {2, "2"}, {0.1 + 0.2, "0.3"}, {1e-15, "0"}, {-0.5, "-0.5"}, {-0.0, "0"}})
    EXPECT_EQ(format_export_number(x), text) << x;
}

TEST(ProfileCurves, DxfEntities) {
  Drawing d = rectangle();
  // Two half circles around (2, 2) with radius 1: from (3, 2) through (2, 3) to (1, 2), then
  // through (2, 1) back.
  d.shape.holes.push_back({{3, 2}, {Arc{{2, 3}, {1, 2}}, Arc{{2, 1}, {3, 2}}}});
  d.shape.holes.push_back({{4, 1}, {Cubic{{4.5, 1.5}, {5, 1.5}, {5.5, 1}}, Line{{4, 1}}}});
  std::string out;
  // The handle is passed by reference and advanced once per entity. Eight entities take 1F to 26
  // in hexadecimal, which leaves 0x27 as the next free one.
  std::uint32_t handle = 0x1F;
  write_profile_dxf(out, d, handle, "1A");
  // Every entity names the same owner, the last argument, under code 330.
  EXPECT_EQ(values(out, 330), std::vector<std::string>(8, "1A"));
  EXPECT_EQ(values(out, 0),
            (std::vector<std::string>{"LINE", "LINE", "LINE", "LINE", "ARC", "ARC", "SPLINE", "LINE"}));
  EXPECT_EQ(values(out, 5), (std::vector<std::string>{"1F", "20", "21", "22", "23", "24", "25", "26"}));
  EXPECT_EQ(handle, 0x27u);
  EXPECT_EQ(values(out, 8),
            (std::vector<std::string>{"ORTVAL_PROFILE",
                                      "ORTVAL_PROFILE",
                                      "ORTVAL_PROFILE",
                                      "ORTVAL_PROFILE",
                                      "ORTVAL_CUT",
                                      "ORTVAL_CUT",
                                      "ORTVAL_CUT",
                                      "ORTVAL_CUT"}));
  const auto ys = values(out, 20);
  EXPECT_EQ(ys.front(), "0") << "a y of 0 is never minus zero";
  // Y is negated on output: the second line ends at (6, 5) in the drawing and at -5 in the DXF.
  EXPECT_EQ(values(out, 21)[1], "-5");
  // The first half circle runs from (3, 2) through +Y to (1, 2): positive sweep from 0.
  EXPECT_EQ(values(out, 50)[0], "180");
  // DXF arcs run counterclockwise. Negating y turns the sweep from 0 to 180 into one from 0 to
  // -180, so the ends swap: it starts at 180 and ends at 0.
  EXPECT_EQ(values(out, 51)[0], "0");
  // Code 40 serves two purposes here: first the radii of the two arcs, then the eight knots of the
  // spline, four zeros and four ones.
  EXPECT_EQ(values(out, 40), (std::vector<std::string>{"1", "1", "0", "0", "0", "0", "1", "1", "1", "1"}));
  EXPECT_EQ(values(out, 73), (std::vector<std::string>{"4"}));
  // z on every point: the lines' starts (30) and ends (31), the arc centres and the spline's control points.
  EXPECT_EQ(values(out, 30).size(), 5u + 2 + 4);
  // Only lines have an end point under code 31: four from the rectangle and one that closes the
  // spline's hole.
  EXPECT_EQ(values(out, 31), (std::vector<std::string>(5, "0.5")));

  Drawing broken = rectangle();
  broken.shape.outside.edges[1] = Arc{{6, 0}, {6, 5}};  // through point equal to its start
  std::string partial;
  std::uint32_t h = 1;
  write_profile_dxf(partial, broken, h, "1A");
  // Entities written before the broken edge stay in the text, so a caller may receive a partial
  // drawing.
  EXPECT_EQ(values(partial, 0), (std::vector<std::string>{"LINE"})) << "stops at the broken edge";
}

TEST(ProfileCurves, SvgGroup) {
  std::string out;
  write_profile_svg(out, rectangle());
  // Unlike the DXF, the SVG path keeps y as drawn. The z of 0.5 travels in the data attribute, and
  // the title is escaped because it contains markup characters.
  EXPECT_EQ(out,
            "<g class=\"ORTVAL_PROFILE\" data-uk-m=\"0.5\"><title>Nische &lt;A&gt; &amp; B</title><path "
            "d=\"M 0 0 L 6 "
            "0 L 6 5 L 0 5 L 0 0 Z\" stroke=\"#00788C\" stroke-width=\"0.016\" fill=\"#00788C\" "
            "fill-opacity=\"0.08\" "
            "fill-rule=\"evenodd\"/></g>\n");

  Drawing open;
  open.title = "Kante";
  // The contour ends at (2, 2), not at its start, so the path gets neither the closing Z nor a
  // fill. The arc is a half circle of radius 1 around (2, 1).
  open.shape.outside = {{0, 0}, {Line{{2, 0}}, Arc{{3, 1}, {2, 2}}}};
  std::string path;
  write_profile_svg(path, open);
  EXPECT_NE(path.find("d=\"M 0 0 L 2 0 A 1 1 0 0 1 2 2\""), std::string::npos) << path;
  EXPECT_NE(path.find("fill=\"none\""), std::string::npos);

  Drawing three_quarters;
  three_quarters.shape.outside = {{1, 0}, {Arc{{0, -1}, {0, 1}}}};  // clockwise in y-up: 270° the long way
  std::string big;
  write_profile_svg(big, three_quarters);
  // The start lies at 0° and the end at 90°, reached clockwise through -90°. That is a sweep of
  // -270°, hence large-arc flag 1 and sweep flag 0.
  EXPECT_NE(big.find("A 1 1 0 1 0 0 1"), std::string::npos) << big;

  Drawing broken = rectangle();
  broken.shape.outside.edges[1] = Arc{{6, 0}, {6, 5}};
  std::string none;
  write_profile_svg(none, broken);
  // Where the DXF writer keeps the edges before the broken one, the SVG writer leaves the output
  // untouched.
  EXPECT_TRUE(none.empty());
}

}  // namespace

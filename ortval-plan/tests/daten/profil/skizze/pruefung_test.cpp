// The rules of a stored profile drawing and the texts describing it.
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"

#include <gtest/gtest.h>

namespace {
using namespace ortval::profil;
using namespace ortval::profil::skizze;
using geometriekern::Line;

// The outline is a closed chain of four lines whose last end lies on the start (0, 0). With a good
// title and height the drawing therefore passes, and a refusal in a test comes from what that test
// changed.
Drawing square(std::string title, double z) {
  Drawing d;
  d.title = std::move(title);
  d.z = z;
  // Width 2 and depth 1 give the area 2 and the perimeter 6 that the descriptive text is later
  // compared with.
  d.shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 1}}, Line{{0, 1}}, Line{{0, 0}}}};
  return d;
}

// An accepted drawing yields the empty string, so a table row can state acceptance as "" beside
// the refusal texts.
std::string message_of(const Drawing& d) {
  const auto check = validate_drawing(d);
  return check ? std::string() : check.error().text;
}

TEST(DrawingRules, TitleAndHeight) {
  const std::string title_rule = "Einen Profilnamen mit bis zu 80 Zeichen angeben.";
  const std::string height_rule = "Bezugshöhe zwischen −10.000 und +10.000 m angeben.";
  std::string umlauts;
  // In UTF-8 these 80 letters take 160 bytes, so the first row passes only if the limit counts
  // characters and not bytes. One further letter makes 81 and is refused.
  for (int i = 0; i < 80; ++i) umlauts += "ä";
  struct Case {
    std::string title;
    double z;
    std::string message;
  };
  // Both height bounds are inclusive: 10,000 passes and 10,000.001 does not. NAN makes every
  // ordered comparison false, so a check asking only whether z is too small or too large would let
  // it through.
  const Case cases[] = {
      {umlauts, 0, ""},
      {umlauts + "x", 0, title_rule},
      {"   ", 0, title_rule},
      {"", 0, title_rule},
      {"Tab\tName", 0, title_rule},
      {"A\xc2\x85", 0, title_rule},  // a C1 control character
      {"Nische", 10'000, ""},
      {"Nische", -10'000, ""},
      {"Nische", 10'000.001, height_rule},
      {"Nische", NAN, height_rule},
  };
  for (const Case& c : cases) EXPECT_EQ(message_of(square(c.title, c.z)), c.message) << c.title << " " << c.z;
}

TEST(DrawingRules, OpenPathsAndProfiles) {
  // The height is given in metres and described in millimetres, so 0.25 appears as 250 mm.
  Drawing d = square("Rand", 0.25);
  EXPECT_EQ(describe_drawing(d), "Rand · 4 Kanten · UK 250 mm · 2 m² netto  ·  6 m Rand");

  Drawing open = d;
  // Without the closing edge the path measures 2 + 1 + 2 = 5 m. It is accepted as an open curve
  // and no longer described by an area.
  open.shape.outside.edges.pop_back();
  EXPECT_EQ(summarize_check_text(validate_drawing(open)), "Kurvenzug  ·  5 m");
  // The same open path becomes an error as soon as there is a hole, because a hole needs a closed
  // outside around it.
  open.shape.holes.push_back(*geometriekern::profil::make_circle_path(1, 0.5, 0.2));
  EXPECT_NE(message_of(open).find(
                "Die Kontur ist offen. Zum Anfang weiterzeichnen oder mit einer Linie schließen."),
            std::string::npos)
      << "an open outside with a hole";

  Drawing outside_hole = d;
  // The centre (5, 5) with radius 0.2 lies clear of the 2 by 1 outline, so the hole touches no
  // edge and fails for its position alone.
  outside_hole.shape.holes.push_back(*geometriekern::profil::make_circle_path(5, 5, 0.2));
  EXPECT_NE(message_of(outside_hole).find("Die Öffnung liegt außerhalb des Profils."), std::string::npos);
  // For a refused drawing the description is the refusal itself, so a caller gets a text in either
  // case.
  EXPECT_EQ(describe_drawing(outside_hole), message_of(outside_hole));
}

// The order a drawing came from is judged after the height and the title and before the geometry.
TEST(DrawingRules, SourceBetweenTitleAndGeometry) {
  const SourceCheck refuse = [](const Origin&) -> grundlage::Result<void> {
    return grundlage::fail("Auftrag abweichend.");
  };
  Drawing d = square("Rand", 0);
  // An empty origin is enough, since what counts is that a source is set and not what it holds.
  d.source = Origin{};
  d.shape.holes.push_back(*geometriekern::profil::make_circle_path(5, 5, 0.2));  // a faulty geometry too
  EXPECT_EQ(validate_drawing(d, refuse).error().text, "Auftrag abweichend.");
  // Title, source and geometry are now all faulty, and the title's text wins.
  d.title = "";
  EXPECT_EQ(validate_drawing(d, refuse).error().text, "Einen Profilnamen mit bis zu 80 Zeichen angeben.");
  d.title = "Rand";
  // The title was repaired just before, so with the source gone the hole is the one fault left to
  // report.
  d.source.reset();
  EXPECT_NE(validate_drawing(d, refuse).error().text.find("außerhalb"), std::string::npos)
      << "without a source the check is not asked";
}

}  // namespace

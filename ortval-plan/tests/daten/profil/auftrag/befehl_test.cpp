// Typed profile commands: word splitting, the rectangle with and without a shaft, the turned extension in
// German and Italian, their refusals, and the profiles built from their recipes.
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Geometriekern/src/profil/eigenschaften.hpp"

namespace {
using namespace ortval::profil;

// The answer to words that cannot be split and to orders that do not fit the rectangle form. A
// misfit in the extension's form gets the other message, with an example.
const std::string kGeneral =
    "Rechteck, Breite, Tiefe und Anfang in mm angeben. Optional einen Schacht mit Durchmesser und "
    "Mittelpunkt "
    "ergänzen.";
const std::string kExtension =
    "Maße mit Einheit eintragen. Beispiel „Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 "
    "mm“.";

// Gives an empty string on success, so a comparison with a message also fails when the order is
// wrongly accepted.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(ProfileCommand, Words) {
  // Splitting also normalises: lower case, the multiplication sign to x, decimal comma to point,
  // the minus sign U+2212 to a hyphen, and a unit cut from its number as in "280cm". Later steps
  // can rely on this one spelling.
  EXPECT_EQ(split_order_words("Anbau 4,25 m × 280cm bei \u221217,5"),
            (std::vector<std::string>{"anbau", "4.25", "m", "x", "280", "cm", "bei", "-17.5"}));
  // Colon, semicolon, equals sign and a closing point fall away, but the point inside "1.000"
  // stays, so it is not taken as a thousands mark here.
  EXPECT_EQ(split_order_words("Breite: 1.000 mm; Tiefe=5."),
            (std::vector<std::string>{"breite", "1.000", "mm", "tiefe", "5"}));
  // A digit of another script is neither a letter nor a digit of an order.
  for (const char* bad : {"5-3 mm", "Rechteck - 5", "Rechteck # 5", "", "a\x01", "Breite \u0663 mm"})
    EXPECT_EQ(error_of(split_order_words(bad)), kGeneral) << bad;
}

TEST(ProfileCommand, MeasureWordsTakeANumberAndItsUnit) {
  const std::vector<std::string> words{"anbau", "4.25", "m", "280", "cm", "17.5", "grad", "200"};
  struct Case {
    std::size_t at;
    MeasureMode mode;
    double value;  // metres or radians
  } const cases[] = {{1, MeasureMode::length, 4.25},
                     {3, MeasureMode::length, 2.8},
                     {5, MeasureMode::angle, 17.5 * std::numbers::pi / 180}};
  for (const Case& c : cases) {
    // A copy, because the call moves the index on. A measure takes two words, so reading at 1 must
    // leave it at 3, where the next measure starts.
    std::size_t at = c.at;
    auto v = read_measure_words(words, at, c.mode);
    ASSERT_TRUE(v) << c.at << ": " << v.error().text;
    EXPECT_NEAR(*v, c.value, 1e-12) << c.at;
    EXPECT_EQ(at, c.at + 2);
  }
  // The number is the last word, so the lookup of its unit must not run past the end of the list.
  std::size_t last = 7;  // a number without its unit
  EXPECT_EQ(error_of(read_measure_words(words, last, MeasureMode::length)), kExtension);
  std::size_t unitless = 0;  // "anbau 4.25" is no measure
  EXPECT_FALSE(read_measure_words(words, unitless, MeasureMode::length));
}

TEST(ProfileCommand, RectangleWithShaft) {
  // Without a unit of its own each number is in millimetres, and the recipe keeps them so. The
  // fields run width, depth, start, then shaft diameter and centre. No model name is set, which
  // marks the order as typed.
  auto origin = read_command_order("Rechteck 6000 x 5000 mm ab X 0 Y 0, Schacht 1300 mm bei X 2000 Y 2000");
  ASSERT_TRUE(origin) << origin.error().text;
  EXPECT_EQ(origin->recipe, (Recipe{6000, 5000, 0, 0, 1300, 2000, 2000, std::nullopt}));
  EXPECT_FALSE(origin->model);
  auto profile = build_profile_from_recipe(origin->recipe);
  ASSERT_TRUE(profile) << profile.error().text;
  auto props = geometriekern::profil::compute_profile_properties(*profile);
  ASSERT_TRUE(props);
  // The profile is in metres: 6 by 5 gives 30 m², less a circle of radius 0.65 m, which leaves
  // about 28.673 m².
  EXPECT_NEAR(props->area, 30 - M_PI * 0.65 * 0.65, 1e-9);

  EXPECT_EQ(parse_profile_command("Rechteck 6000,5 x 5000 mm ab X 0 Y 0")->breite, 6000.5);
  struct Case {
    const char* text;
    std::string message;
  };
  // This form takes millimetres alone, so "6 x 5 m" is refused. The third row has a fourth decimal
  // and also a malformed number. The general message wins, so the form is settled before decimals
  // are counted.
  const Case refused[] = {
      {"Rechteck 6 x 5 m ab X 0 Y 0", kGeneral},
      {"Rechteck 6000,1234 x 5000 mm ab X 0 Y 0", "Höchstens drei Nachkommastellen in mm verwenden."},
      {"Rechteck 6000,1234 x 5000,1,2 mm ab X 0 Y 0", kGeneral},
      {"Rechteck 6000 x 5000 mm ab X 0 Y 0, Kreis 1300 mm bei X 2000 Y 2000", kGeneral},
      {"Rechteck 6000 x 5000 mm ab X 0", kGeneral},
      {"Rechteck 6000 x 5000 mm von X 0 Y 0", kGeneral},
      {"anbau: 4 m x 3 m", kGeneral},
  };
  for (const Case& c : refused) EXPECT_EQ(error_of(parse_profile_command(c.text)), c.message) << c.text;

  // The second recipe has no shaft, as its diameter is 0, but a centre at X 1. Leftover shaft
  // values are refused, not ignored.
  for (const Recipe& r :
       {Recipe{0, 5000, 0, 0, 0, 0, 0, std::nullopt}, Recipe{6000, 5000, 0, 0, 0, 1, 0, std::nullopt}})
    EXPECT_EQ(error_of(build_profile_from_recipe(r)), "Breite, Tiefe, Position oder Schachtmaß ungültig.");
  // The centre at 5900 lies inside the width of 6000, but with the radius of 650 the shaft reaches
  // to 6550.
  EXPECT_NE(error_of(build_profile_from_recipe({6000, 5000, 0, 0, 1300, 5900, 2000, std::nullopt})), "")
      << "a shaft outside the rectangle";
}

TEST(ProfileCommand, TurnedExtension) {
  const char* example = "Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 mm";
  ASSERT_TRUE(is_extension_command(example));
  auto r = parse_profile_command(example);
  ASSERT_TRUE(r) << r.error().text;
  // The typed millimetres come back whole: the recipe is compared with the text later.
  EXPECT_EQ(r->breite, 4250);
  EXPECT_EQ(r->tiefe, 2800);
  EXPECT_EQ(r->start_x, 200);
  EXPECT_EQ(r->start_y, 3800);
  ASSERT_TRUE(r->placement);
  // Size and start stay in millimetres, but the placement holds radians and metres: 17,5 degrees
  // is about 0.3054, and 1120 mm is 1.12.
  EXPECT_DOUBLE_EQ(r->placement->radians, 0.3054326190990077);
  EXPECT_DOUBLE_EQ(r->placement->z, 1.12);
  auto profile = build_profile_from_recipe(*r);
  ASSERT_TRUE(profile) << profile.error().text;
  // The first edge runs along the width, turned about the start point (0.2, 3.8). Its end lies
  // near (4.253, 5.078), which would differ if the turn were about the plan's origin.
  const auto& second = std::get<geometriekern::Line>(profile->outside.edges[0]).end;
  EXPECT_NEAR(second.x, 0.2 + 4.25 * std::cos(0.3054326190990077), 1e-12);
  EXPECT_NEAR(second.y, 3.8 + 4.25 * std::sin(0.3054326190990077), 1e-12);

  EXPECT_TRUE(
      parse_profile_command("AMPLIAMENTO 4,25 M X 280 CM DA X 200 MM Y 3800 MM A 17,5° QUOTA 1120 MM"));
  struct Case {
    const char* text;
    std::string message;
  };
  // Both a word too many and a missing height break the extension's form. The doubled sign gets
  // the general message because it already fails in word splitting. A missing unit or a height out
  // of range gets the message of that one measure.
  const Case refused[] = {
      {"Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 mm bitte", kExtension},
      {"Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad", kExtension},
      {"Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei +-17,5 Grad UK 1120 mm", kGeneral},
      {"Anbau 4250 × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 mm",
       "Längen in mm, cm oder m angeben."},
      {"Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 12000 m",
       "Bezugshöhe zwischen −10.000 und +10.000 m angeben."},
  };
  for (const Case& c : refused) EXPECT_EQ(error_of(parse_profile_command(c.text)), c.message) << c.text;
  Recipe shaft = *r;
  shaft.durchmesser = 500;
  // A turned profile takes no shaft, although the same diameter field is valid in a plain
  // rectangle.
  EXPECT_EQ(error_of(build_profile_from_recipe(shaft)), "Öffnung im geneigten Profil separat konstruieren.");
  EXPECT_EQ(error_of(build_extension_profile(0, 0, 1, 1, 1e6, 0)), "Winkel ungültig.");
}

}  // namespace

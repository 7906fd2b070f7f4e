// Elevations, level texts, storey names and the datum check.
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/datum.hpp"

namespace {
using namespace ortval;
using gebaeude::House;

// Checks how heights and names of storeys derive from a house and its datum, and which datums are
// refused. three_storeys supplies a house whose ground storey is index 1, with different clear
// heights and plates so that a mixed-up term shows in the sum. The elevation tests change that
// house step by step, so later expectations include earlier edits such as the offset. The datum
// test likewise keeps altering one datum and compares the message returned.
House three_storeys() {
  House h;
  h.datum.ground = 1;
  h.levels.resize(3);
  h.levels[0].clear = 2.40;
  h.levels[1].clear = 2.60;
  h.levels[1].plate.slab = 0.20;
  h.levels[1].plate.finish = 0.10;
  h.levels[2].plate.slab = 0.25;
  h.levels[2].plate.finish = 0.12;
  h.levels[2].clear = 2.5;
  h.roof.slab = 0.2;
  return h;
}

TEST(Elevation, FromTheGroundStorey) {
  House h = three_storeys();
  // Going down takes the clear height of storey 0 and the plate of storey 1: 2.40 + 0.20 + 0.10 =
  // 2.70 below the ground storey.
  EXPECT_DOUBLE_EQ(bezug::storey_elevation(h, 0), -2.70);
  EXPECT_EQ(bezug::storey_elevation(h, 1), 0.0);
  // Going up takes the clear height of storey 1 and the plate of storey 2: 2.60 + 0.25 + 0.12 =
  // 2.97.
  EXPECT_DOUBLE_EQ(bezug::storey_elevation(h, 2), 2.97);
  h.levels[0].plate.slab = 0.3;  // the lowest plate never enters
  EXPECT_DOUBLE_EQ(bezug::storey_elevation(h, 0), -2.70);
  h.datum.offset = 1.5;
  EXPECT_EQ(bezug::storey_elevation(h, 1), 1.5);
  // A plane tied to a storey includes the datum offset, giving 5.67; one without a storey keeps
  // its own height and ignores the offset.
  EXPECT_DOUBLE_EQ(bezug::plane_elevation(h, {"P", 2, 1.2}), 1.5 + 2.97 + 1.2);
  EXPECT_EQ(bezug::plane_elevation(h, {"P", std::nullopt, 1.2}), 1.2);
  EXPECT_EQ(bezug::active_storey_elevation(std::nullopt), 0.0);
  EXPECT_EQ(bezug::storey_elevation(h, 99), bezug::storey_elevation(h, 2));  // never past the end
  // Storey 7 does not exist and is taken as the top storey 2, so the result is 0.5 + 4.47 = 4.97.
  EXPECT_DOUBLE_EQ(bezug::node_elevation(0.5, 7, h), 0.5 + 1.5 + 2.97);

  House one;
  one.levels.resize(1);
  one.levels[0].clear = 2.5;
  one.roof.slab = 0.2;
  EXPECT_DOUBLE_EQ(bezug::roof_top_level(one), 2.70);
}

TEST(LevelText, SignsAndRounding) {
  struct Row {
    double value;
    const char* text;
  };
  // The sign follows the rounded value: 0.0004 and -0.0004 both become zero and get ±, while
  // 0.0006 rounds to a signed 0,001.
  const Row rows[] = {{2.75, "+2,750 m"},
                      {-0.1, "-0,100 m"},
                      {-0.0, "±0,000 m"},
                      {0.0004, "±0,000 m"},
                      {-0.0004, "±0,000 m"},
                      {0.0006, "+0,001 m"},
                      {0.0005, "+0,001 m"},
                      {1234.5678, "+1234,568 m"}};
  for (const Row& r : rows) EXPECT_EQ(bezug::format_level_m(r.value), r.text) << r.value;
}

TEST(StoreyNames, FourLanguages) {
  using gebaeude::default_storey_name;
  // The number is the distance between the storey index and the ground index: 0 against 2 gives
  // the second basement, 4 against 2 the second upper floor.
  EXPECT_EQ(default_storey_name(0, 2, 0, false), "2. UG");
  EXPECT_EQ(default_storey_name(2, 2, 0, false), "EG");
  EXPECT_EQ(default_storey_name(4, 2, 0, false), "2. OG");
  EXPECT_EQ(default_storey_name(3, 2, 3, false), "Étage 1");
  EXPECT_EQ(default_storey_name(0, 2, 3, false), "Sous-sol 2");
  EXPECT_EQ(default_storey_name(3, 2, 0, true), "1. Obergeschoss");
  EXPECT_EQ(default_storey_name(1, 2, 1, false), "Interrato 1");
  EXPECT_EQ(default_storey_name(2, 2, 2, false), "Ground floor");
  // Language 9 is unknown and falls back to German.
  EXPECT_EQ(default_storey_name(5, 2, 9, false), "3. OG");
  House h = three_storeys();
  // A stored name takes precedence over the default; storey 0 has none and is numbered from ground
  // index 1.
  h.datum.names[2] = "Dach";
  EXPECT_EQ(gebaeude::prefix_storey_label(h, 2, "x"), "Dach · x");
  EXPECT_EQ(gebaeude::prefix_storey_label(h, 0, "x"), "1. UG · x");
}

TEST(DatumCheck, Rules) {
  auto message = [](const gebaeude::Datum& d, std::size_t n) {
    auto r = bezug::check_datum(d, n);
    return r ? std::string("ok") : r.error().text;
  };
  gebaeude::Datum d;
  EXPECT_EQ(message(d, 3), "ok");
  // Valid ground indices for three storeys are 0 to 2.
  d.ground = 3;
  EXPECT_EQ(message(d, 3), "Erdgeschoss oder Höhenbezug außerhalb des Gebäudes.");
  d.ground = 0;
  d.names[1] = std::string(25, 'x');
  EXPECT_EQ(message(d, 3), "Geschossbezeichnung prüfen. Maximal 24 Zeichen ohne Zeilenumbruch verwenden.");
  // Outer blanks, a line break, a text direction control character and an empty name all give the
  // same message.
  for (const char* bad : {" Galerie", "Galerie ", "Gale\nrie", "Gale\u202Erie", ""}) {
    d.names[1] = bad;
    EXPECT_EQ(message(d, 3), "Geschossbezeichnung prüfen. Maximal 24 Zeichen ohne Zeilenumbruch verwenden.")
        << bad;
  }
  d.names[1].assign(22, 'x').append("ä");  // 23 code points in 24 bytes
  EXPECT_EQ(message(d, 3), "ok");
  // The ground index is 0 here, so storey 0 already bears the default name EG, and case does not
  // distinguish names.
  d.names[1] = "eg";
  EXPECT_EQ(message(d, 3), "Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss.");
  d.names[1] = "2. og";  // the default name of storey 2, in another case
  EXPECT_EQ(message(d, 3), "Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss.");
  d.names[1] = "ΏΡΑ";
  d.names[2] = "ώρα";  // beyond Latin-1 letters clash in any case as well
  EXPECT_EQ(message(d, 3), "Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss.");
  d.names.erase(2);
  d.names[1] = "Galerie";
  // Planes and storeys share one set of names, so the plane clashes with the storey called
  // Galerie.
  d.planes.push_back({"GALERIE", std::nullopt, 1.0});
  EXPECT_EQ(message(d, 3),
            "Name, Höhe oder Geschossbezug der Arbeitsebene prüfen. Jeder Name darf nur einmal vorkommen.");
  d.planes[0].label = "Traufe";
  EXPECT_EQ(message(d, 3), "ok");
  // All these planes carry the same label, yet the count is reported, so it is checked before
  // duplicate names.
  d.planes.resize(4097, d.planes[0]);
  EXPECT_EQ(message(d, 3), "Zu viele Bezugsebenen.");
}

}  // namespace

// The area schedule: headings and notes in the plan languages, number texts, wall and opening rows, the
// stair void of a slab, building bodies, and a project without a house.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/mengen/schedule.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/tests/dienste/mengen/plan_language.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::mengen {
namespace {

const std::vector<std::string>* row_named(const ScheduleTable& t, std::size_t column,
                                          const std::string& text) {
  for (const auto& r : t.rows)
    if (r.at(column) == text) return &r;
  return nullptr;
}

TEST(AreaSchedule, NumberTextsFollowThePlanLanguage) {
  struct Case {
    std::size_t lang;
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0, 12.5, 4, "12,5000"},
      {2, 12.5, 4, "12.5000"},
      {1, 0.0005, 3, "0,001"},
      {3, 2.675, 2, "2,67"},
      {0, -0.0, 4, "0,0000"},
      {0, 7.5, 0, "8"},
      {2, 1e-9, 3, "0.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_schedule_number(in(c.lang), c.value, c.decimals), c.text) << c.value << " " << c.lang;
  EXPECT_EQ(format_dimensions(in(0), 1.6, 1.2), "1,600 × 1,200");
  EXPECT_EQ(ring_perimeter({}), 0.0);
  EXPECT_EQ(ring_perimeter({{0, 0}, {3, 0}, {3, 4}}), 12.0);
}

// Every number text equals the general fixed conversion of the same value: exact ties (which go to the even
// digit), subnormal, huge and negative values, and random values of every size for 0 to 8 decimals.
TEST(AreaSchedule, NumberTextsEqualTheGeneralConversion) {
  auto general = [](double v, int decimals) {
    if (v == 0) v = 0;
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
  };
  std::vector<double> values{0.5,    1.5,     2.5,     0.125,   0.375,  -0.125,  2.675, 0.0005, -0.00001,
                             5e-324, 1e-300,  4.5e-7,  9.5e-7,  1e15,   1.8e15,  1e19,  3e30,   -7.25e18,
                             1e-5,   0.99995, 0.99994, 9.99995, 1234.5, -1234.5, 1e300, 0.05,   0.15};
  auto& random = grundlage::testing::rng();
  std::uniform_int_distribution<int> exponent(-40, 70), power(0, 24);
  std::uniform_int_distribution<std::int64_t> whole(-1'000'000'000, 1'000'000'000);
  for (int k = 0; k < 20000; ++k) {
    values.push_back(std::ldexp(double(random() >> 11) / double(std::uint64_t{1} << 53), exponent(random)) *
                     (k % 2 ? -1 : 1));
    values.push_back(std::ldexp(double(whole(random)), -power(random)));  // many exact ties
  }
  for (double v : values)
    for (int decimals = 0; decimals <= 8; ++decimals)
      ASSERT_EQ(format_schedule_number(in(2), v, decimals), general(v, decimals)) << v << " " << decimals;
  EXPECT_EQ(format_schedule_number(in(0), -1234.5, 1), "-1234,5");
}

TEST(AreaSchedule, StoreyAbbreviationsInFourLanguages) {
  auto f = fixtures::house_of(4);
  f.model.house->datum.ground = 1;
  f.model.house->datum.names[3] = "Dachgeschoss";
  const std::vector<std::vector<std::string>> expected = {
      {"1. UG", "EG", "1. OG", "Dachgeschoss"},
      {storey_abbreviation(f.model, in(1), 0), "PT", "P1", "Dachgeschoss"},
      {storey_abbreviation(f.model, in(2), 0), "GF", "L1", "Dachgeschoss"},
      {storey_abbreviation(f.model, in(3), 0), "RDC", "R+1", "Dachgeschoss"},
  };
  for (std::size_t lang = 0; lang < 4; ++lang)
    for (std::size_t n = 0; n < 4; ++n)
      EXPECT_EQ(storey_abbreviation(f.model, in(lang), n), expected[lang][n]);
  EXPECT_EQ(storey_abbreviation(f.model, in(0), 0), gebaeude::default_storey_name(0, 1, 0, false));
}

TEST(AreaSchedule, WallsOpeningsAndSlabsOfAHouse) {
  auto f = fixtures::house_of(2);
  auto& w = f.working;
  w[0].thick = 0.2375;                                     // W-01 from (0,0) to (10,0)
  w.push_back(fixtures::window(12, {3, 0}, {4.5, 0}, 1));  // 3 m from the start
  w.push_back(fixtures::door(11, {4.5, 0}, {3, 0}, 1));    // the same distance: ids decide
  w.push_back(fixtures::door(13, {6, 0}, {7, 0}, 0));      // host 0: no row, no deduction
  w.push_back(fixtures::window(5, {1, 0}, {2, 0}, 1));
  const auto tables = build_area_schedule(f.model, f.working, in(0));
  ASSERT_EQ(tables.size(), 3u);
  const auto& [rooms, quantities, openings] = std::tie(tables[0], tables[1], tables[2]);
  EXPECT_EQ(rooms.title, "Räume");
  EXPECT_EQ(rooms.columns.size(), 8u);
  EXPECT_EQ(quantities.title, "Bauteilmengen");
  EXPECT_EQ(openings.columns.back(), "Abzug m²");

  std::vector<std::string> names;
  for (const auto& r : openings.rows) names.push_back(r[1]);
  EXPECT_EQ(names, (std::vector<std::string>{"F-05 Fenster", "T-11 Tür", "F-12 Fenster"}));
  EXPECT_EQ(
      openings.rows[1],
      (std::vector<std::string>{"EG", "T-11 Tür", "W-01", "3,000", "1,500", "2,100", "0,000", "3,1500"}));
  const auto* wall = row_named(quantities, 1, "W-01 Wand");
  ASSERT_TRUE(wall);
  const double deduction = 1.4 * 1.5 + 2.1 * 1.5 + 1.4 * 1.0;
  EXPECT_EQ(*wall,
            (std::vector<std::string>{"EG",
                                      "W-01 Wand",
                                      "10,000 × 2,500",
                                      "237,50",
                                      "25,0000",
                                      format_schedule_number(in(0), deduction, 4),
                                      format_schedule_number(in(0), 25 - deduction, 4),
                                      format_schedule_number(in(0), 0.2375 * (25 - deduction), 4)}));
  EXPECT_EQ(row_named(quantities, 1, "W-02 Wand")->at(3), "240");
  EXPECT_EQ(row_named(quantities, 1, "W-102 Wand")->at(0), "1. OG");
  EXPECT_EQ(*row_named(quantities, 1, "P-01 EG"),
            (std::vector<std::string>{
                "EG", "P-01 EG", "U 40,000", "220", "100,0000", "0,0000", "100,0000", "22,0000"}));
  EXPECT_EQ(quantities.rows.back()[1], "D-01 Platte");
  EXPECT_EQ(quantities.rows.back()[0], "Dach");

  const auto english = build_area_schedule(f.model, f.working, in(2));
  EXPECT_EQ(row_named(english[1], 1, "P-01 GF")->at(2), "P 40.000");
  EXPECT_EQ(english[1].rows.back()[1], "D-01 Slab");
}

TEST(AreaSchedule, TheStairVoidIsDeductedFromTheSlabAbove) {
  auto f = fixtures::house_of(2);
  f.model.house->stairs.push_back(stufen::Stair{
      .lower = 0, .start = {0, 0}, .end = {4, 0}, .width = 1.0, .rises = 16, .covered = 9, .margin = 0.1});
  const auto box = stair_opening_rect(*f.model.house, 1);
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->min_x, 2.4, 1e-12);
  EXPECT_NEAR(box->max_x, 4.0, 1e-12);
  EXPECT_NEAR(box->min_y, -0.6, 1e-12);
  EXPECT_NEAR(box->max_y, 0.6, 1e-12);
  EXPECT_FALSE(stair_opening_rect(*f.model.house, 0));
  const auto q = build_area_schedule(f.model, f.working, in(0))[1];
  const auto* slab = row_named(q, 1, "P-02 1. OG");
  ASSERT_TRUE(slab);
  EXPECT_EQ(slab->at(2), "Loch 1,600 × 1,200");
  EXPECT_EQ(slab->at(5), "1,9200");
  EXPECT_EQ(row_named(q, 1, "P-01 EG")->at(5), "0,0000");
}

TEST(AreaSchedule, RoomBookRecordsExtendTheRoomList) {
  auto f = fixtures::house_of(1);
  raeume::Record r;
  r.state = raeume::RecordState::review;
  f.model.rooms.records.push_back(r);
  r.state = raeume::RecordState::archived;
  f.model.rooms.records.push_back(r);
  const auto rooms = build_area_schedule(f.model, f.working, in(0))[0];
  EXPECT_EQ(rooms.columns.size(), 13u);
  EXPECT_EQ(rooms.columns[12], "Bodenbelag");
  EXPECT_TRUE(rooms.note.ends_with("Geometrische Entwurfswerte. 1 Zuordnungen prüfen.")) << rooms.note;
  const auto french = build_area_schedule(f.model, f.working, in(3))[0];
  EXPECT_EQ(french.title, "Locaux");
  EXPECT_TRUE(french.note.ends_with(" 1 affectations à vérifier."));
}

TEST(AreaSchedule, BodiesAndAProjectWithoutAHouse) {
  projekt::Book model;
  const gebaeude::Items working = {fixtures::wall(1, {0, 0}, {4, 0}), fixtures::window(2, {1, 0}, {2, 0}, 1)};
  baukoerper::Body roof;
  roof.label = "Vordach";
  roof.kind = baukoerper::BodyKind::roof;
  roof.pitch = 30;
  roof.z = 3.2;
  roof.depth = 0.2;
  roof.ring = {{0, 0}, {5, 0}, {5, 2}, {0, 2}};
  baukoerper::Body slab = roof;
  slab.label = "Terrasse";
  slab.kind = baukoerper::BodyKind::slab;
  slab.cuts = {{"c", {1, 0.5}, {2, 1.5}}};
  model.volumes.bodies = {roof, slab};
  const auto it = build_area_schedule(model, working, in(1));
  EXPECT_EQ(it[1].rows[0][0], "Pianta");
  EXPECT_EQ(it[2].rows[0][0], "Pianta");
  const auto de = build_area_schedule(model, working, in(0));
  const auto& q = de[1];
  ASSERT_EQ(q.rows.size(), 3u);  // the wall and two bodies; no slab or roof row
  EXPECT_EQ(
      q.rows[1],
      (std::vector<std::string>{
          "Projekt", "B-01 Vordach", "30,0°  ·  z 3,200", "200", "11,5470", "0,0000", "11,5470", "2,3094"}));
  EXPECT_EQ(q.rows[2][2], "z 3,200  ·  U 14,000");
  EXPECT_EQ(q.rows[2][5], "1,0000");
  EXPECT_TRUE(q.note.ends_with(" Freie Dächer mit geneigter Fläche und senkrechter Dicke."));
}

}  // namespace
}  // namespace ortval::mengen

namespace ortval::mengen {
namespace {

double column_sum(const ScheduleTable& t, std::size_t column, const std::string& prefix) {
  double sum = 0;
  for (const auto& r : t.rows) {
    if (!r[1].starts_with(prefix)) continue;
    std::string cell = r[column];
    std::replace(cell.begin(), cell.end(), ',', '.');
    sum += std::stod(cell);
  }
  return sum;
}

double value_of(const SummaryLine& line) {
  std::string v = line.value.substr(0, line.value.find(' '));
  std::replace(v.begin(), v.end(), ',', '.');
  return std::stod(v);
}

TEST(ScheduleSummary, FiguresAgreeWithTheListColumns) {
  auto f = fixtures::house_of(2);
  f.working.push_back(fixtures::window(12, {3, 0}, {4.5, 0}, 1));
  f.working.push_back(fixtures::door(11, {6, 0}, {7, 0}, 1));
  f.working.push_back(fixtures::door(13, {8, 0}, {9, 0}, 0));  // counted nowhere
  f.model.house->stairs.push_back(stufen::Stair{
      .lower = 0, .start = {0, 0}, .end = {4, 0}, .width = 1.0, .rises = 16, .covered = 9, .margin = 0.1});
  baukoerper::Body slab;
  slab.depth = 0.3;
  slab.ring = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  slab.cuts = {{"c", {0, 0}, {1, 1}}};
  f.model.volumes.bodies.push_back(slab);
  const auto tables = build_area_schedule(f.model, f.working, in(0));
  const auto q = schedule_summary(f.working, f.model, in(0), 2);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].label, "Wandvolumen netto");
  EXPECT_TRUE(q[0].value.ends_with(" m³"));
  EXPECT_NEAR(value_of(q[0]), column_sum(tables[1], 7, "W-"), 1e-3);
  EXPECT_NEAR(
      value_of(q[1]),
      column_sum(tables[1], 7, "P-") + column_sum(tables[1], 7, "D-") + column_sum(tables[1], 7, "B-"),
      1e-3);
  EXPECT_NEAR(
      value_of(q[2]),
      column_sum(tables[1], 6, "P-") + column_sum(tables[1], 6, "D-") + column_sum(tables[1], 6, "B-"),
      1e-3);

  const auto o = schedule_summary(f.working, f.model, in(2), 3);
  EXPECT_EQ(o[0], (SummaryLine{"Türen", "1"}));
  EXPECT_EQ(o[1], (SummaryLine{"Fenster", "1"}));
  EXPECT_EQ(o[2], (SummaryLine{"Wandabzug", "4.2000 m²"}));  // 1.5 × 1.4 + 1.0 × 2.1
}

TEST(ScheduleSummary, NoHouseNoSlabsAndUnknownListsAreEmpty) {
  projekt::Book model;
  const gebaeude::Items walls = {fixtures::wall(1, {0, 0}, {4, 0})};
  const auto q = schedule_summary(walls, model, in(0), 2);
  EXPECT_EQ(q[1].value, "0,0000 m³");
  EXPECT_EQ(q[2].value, "0,0000 m²");
  EXPECT_EQ(schedule_summary({}, model, in(2), 3)[2].value, "0.0000 m²");
  for (int list : {0, 4}) EXPECT_EQ(schedule_summary(walls, model, in(0), list), std::vector<SummaryLine>(3));
}

}  // namespace
}  // namespace ortval::mengen

namespace ortval::mengen {
namespace {

// A basement body adds its wall row (wall volume over the wall thickness as area) and its wall volume to
// the summary; a basement without wall thickness writes 0 instead of dividing by it.
TEST(AreaSchedule, BasementBodiesGetTheirWallRow) {
  projekt::Book model;
  baukoerper::Body cellar;
  cellar.label = "Keller";
  cellar.kind = baukoerper::BodyKind::basement;
  cellar.depth = 0.25;
  cellar.clear = 2.5;
  cellar.wall = 0.3;
  cellar.ring = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
  // Inner ring 9.4 × 7.4: (80 − 69.56) × 2.5 = 26.1 m³.
  EXPECT_NEAR(baukoerper::basement_wall_volume(cellar), 26.1, 1e-9);
  model.volumes.bodies = {cellar};
  const auto q = build_area_schedule(model, {}, in(0))[1];
  ASSERT_EQ(q.rows.size(), 2u);
  EXPECT_EQ(q.rows[1],
            (std::vector<std::string>{
                "UG", "B-01 Keller · Wände", "h 2,500", "300", "87,0000", "0,0000", "87,0000", "26,1000"}));
  EXPECT_EQ(schedule_summary({}, model, in(0), 2)[0].value, "26,1000 m³");

  baukoerper::Body slab = cellar;
  slab.kind = baukoerper::BodyKind::slab;
  EXPECT_EQ(baukoerper::basement_wall_volume(slab), 0.0);
  cellar.wall = 0;
  model.volumes.bodies = {cellar};
  EXPECT_EQ(build_area_schedule(model, {}, in(0))[1].rows[1][4], "0,0000");
}

}  // namespace
}  // namespace ortval::mengen

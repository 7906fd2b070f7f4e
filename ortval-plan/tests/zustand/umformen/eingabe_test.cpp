// Typed form values: units, defaults and refusals of the reader, the writer's round trip, the number texts,
// and the form's operation with its description.
#include "ortval-plan/src/zustand/umformen/eingabe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "ortval-plan/src/zustand/umformen/vorgang.hpp"

namespace {

using namespace ortval::umformen;

constexpr double pi = std::numbers::pi;

// Fills a single field and leaves the others at their defaults. An empty result stands for a
// refusal whose message has already been checked here, so the table needs only values.
std::optional<double> read(std::size_t field, const std::string& text) {
  FormTexts t;
  t[field] = text;
  auto r = read_form_value(t, field);
  if (!r) {
    EXPECT_EQ(r.error().text, "Bitte eine gültige Zahl eingeben.");
    return std::nullopt;
  }
  return *r;
}

TEST(FormValue, ReadsLengthsAndAnglesWithTheirUnits) {
  struct Case {
    std::size_t field;
    const char* text;
    std::optional<double> value;
  };
  // Field 0 is the angle, read as degrees unless a unit follows and returned in radians. The
  // length fields take bare numbers as millimetres and return metres, so "1500" gives 1.5. Degree
  // signs may follow "grad" but not precede it. The minus sign stands in its own literal because a
  // hex escape would otherwise swallow the digits of 300.
  const Case cases[] = {
      {1, "1500", 1.5},
      {1, "1500 mm", 1.5},
      {1, "150cm", 1.5},
      {1, "1,5 m", 1.5},
      {7, " 1.5M ", 1.5},
      {2, "-300", -0.3},
      {2,
       "\xE2\x88\x92"
       "300",
       -0.3},
      {3, "1e3", 1.0},
      {3, "+20", 0.02},
      {1, "9999999999", 9999999.999},
      {1, "10000000000", std::nullopt},
      {1, "12 km", std::nullopt},
      {1, "1.000,5", std::nullopt},
      {1, "1 000", std::nullopt},
      {1, "", std::nullopt},
      {1, "inf", std::nullopt},
      {1, "nan", std::nullopt},
      {1, "0x10", std::nullopt},
      {0, "90", pi / 2},
      {0, "90°", pi / 2},
      {0, "90 °", pi / 2},
      {0, "90 grad", pi / 2},
      {0, "90grad°", pi / 2},
      {0, "1,5708 rad", 1.5708},
      {0, "100 gon", pi / 2},
      {0, "90 gradi", std::nullopt},
      {0, "90°grad", std::nullopt},
      {0, "-45°°", -pi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = read(c.field, c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_NEAR(*v, *c.value, 1e-12);
    }
  }
}

TEST(FormValue, WritesTheShownUnitAndReadsBack) {
  FormTexts t;
  // Values go in as metres and are shown in millimetres without a unit. Binary noise is rounded
  // away, so 4.249999999999999 shows as 4250, and negative zero loses its sign.
  const std::pair<double, const char*> lengths[] = {
      {4.25, "4250"}, {0.0125, "12,5"}, {4.249999999999999, "4250"}, {-0.0, "0"}, {1e-7, "0,0001"}};
  for (auto [v, text] : lengths) {
    write_form_value(t, 5, v);
    EXPECT_EQ(t[5], text);
  }
  // The angle is passed to the writer in degrees, although read_form_value returns radians for the
  // same field.
  write_form_value(t, 0, -90);
  EXPECT_EQ(t[0], "-90");
  for (double v : {0.1, 1.0 / 3, 123.456789012, -7.77777777}) {
    write_form_value(t, 4, v);
    // The limit of 1e-9 m is a millionth of a millimetre, so the writer has to keep more decimals
    // than the four that format_plain_number shows.
    EXPECT_LT(std::abs(*read_form_value(t, 4) - v), 1e-9) << t[4];
  }
}

TEST(FormValue, FormatsPlainNumbers) {
  EXPECT_EQ(format_plain_number(2.5), "2,5");
  EXPECT_EQ(format_plain_number(3.0), "3");
  EXPECT_EQ(format_plain_number(0.00004), "0");
  // Rounding to four decimals gives zero here, and the sign has to go with it so that no "-0"
  // appears.
  EXPECT_EQ(format_plain_number(-0.00004), "0");
  EXPECT_EQ(format_plain_number(1234.56789), "1234,5679");
  EXPECT_EQ(format_plain_number(-12.0), "-12");
  EXPECT_EQ(format_mm(1.2345), "1234,5 mm");
  EXPECT_EQ(format_point_m(1.5, -2), "1,5 / -2");
}

// Item 9 is selected too but is 50 m long, so defaults taken from it instead of item 4 would miss
// the expected values.
TransformSnapshot one_wall(double length) {
  TransformSnapshot s;
  s.selected = {4, 9};
  s.items[4] = ortval::gebaeude::Item{.a = {1, 2}, .b = {1 + length, 2}, .id = 4};
  s.items[9] = ortval::gebaeude::Item{.a = {0, 0}, .b = {50, 0}, .id = 9};
  return s;
}

TEST(TransformForm, DefaultsFollowTheFirstSelectedItem) {
  // The expected margins fit 9 % of the length, held between 0.1 m and 0.6 m: 5 m gives 0.45,
  // while 1 m would give 0.09 and 10 m would give 0.9. The frame reaches one margin to each side
  // of end B, which lies at x = 1 + length.
  const std::pair<double, double> margins[] = {{1, 0.1}, {5, 0.45}, {10, 0.6}};
  for (auto [length, margin] : margins) {
    TransformForm f = default_transform_form(one_wall(length), true, OperationKind::stretch);
    auto op = read_transform_form(f);
    ASSERT_TRUE(op);
    const auto& s = std::get<geometriekern::Stretch>(std::get<MapAct>(op->act).op);
    EXPECT_NEAR(s.b.x - s.a.x, 2 * margin, 1e-9);
    EXPECT_NEAR((s.a.x + s.b.x) / 2, 1 + length, 1e-9);
    EXPECT_NEAR(s.delta.x, 0.25, 1e-12);
    EXPECT_TRUE(op->linked);
  }
  TransformForm split = default_transform_form(one_wall(5), true, OperationKind::split);
  // The default cut is the middle of the 5 m wall, written in millimetres.
  EXPECT_EQ(split.texts[7], "2500");
  EXPECT_EQ(default_transform_form(one_wall(5), true, OperationKind::rotate).texts[0], "30");
  EXPECT_EQ(split.texts[0], "90");
}

TEST(TransformForm, ReadsFlagsAndReportsTheFirstBadField) {
  TransformForm f = default_transform_form(one_wall(5), true, OperationKind::rotate);
  f.as_copy = true;
  auto copy = read_transform_form(f);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(is_copy(*copy));
  EXPECT_FALSE(copy->linked);  // a copy never carries joined walls
  // The copy flag stays set from above, but a stretch ignores it. A split likewise reads as not
  // linked, although the form was created with carrying switched on.
  f.operation = OperationKind::stretch;
  EXPECT_FALSE(is_copy(*read_transform_form(f)));
  f.operation = OperationKind::split;
  EXPECT_FALSE(read_transform_form(f)->linked);
  f.operation = OperationKind::rotate;
  f.texts[0] = "x";
  f.texts[1] = "y";
  EXPECT_FALSE(read_transform_form(f));
  // With x repaired, the bad angle alone must still refuse the form.
  f.texts[1] = "0";
  EXPECT_EQ(read_transform_form(f).error().text, "Bitte eine gültige Zahl eingeben.");
}

TEST(TransformForm, OperationRoundTripsAndDescribes) {
  using geometriekern::Reflect;
  using geometriekern::Rotate;
  using geometriekern::Stretch;
  struct Case {
    TransformOperation op;
    const char* text;
  };
  const Case cases[] = {
      {{MapAct{Rotate{{1.5, -2}, pi / 2}, false}, true}, "Um 90° um 1,5 / -2 m drehen"},
      {{MapAct{Reflect{{0, 3}, 0}, true}, false}, "Kopie · An 0° durch 0 / 3 m spiegeln"},
      {{MapAct{Stretch{{1, 1}, {2, 2}, {0.25, 0}}, false}, true},
       "Im Rahmen 1 / 1 bis 2 / 2 m strecken · ΔX 250 mm · ΔY 0 mm"},
      {{SplitAct{1.25}, false}, "Bei 1250 mm ab A teilen"},
      {{ExtendAct{-0.3, true}, true}, "An A um 300 mm kürzen"},
      {{ExtendAct{0.3, false}, true}, "An B um 300 mm verlängern"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe_transform(c.op), c.text);
    TransformForm f;
    // A copy is stored as not linked, yet the form starts with carrying on. Reading the form back
    // has to clear it again.
    f.carry_connections = c.op.linked || is_copy(c.op);
    fill_form_from_operation(f, c.op);
    auto back = read_transform_form(f);
    ASSERT_TRUE(back) << c.text;
    // The numbers have passed through text, so the round trip is compared by kind and description,
    // not by exact values.
    EXPECT_EQ(operation_kind(*back), operation_kind(c.op));
    EXPECT_EQ(describe_transform(*back), c.text);
  }
}

}  // namespace

// The numbered measures of a detail, its material names and the slab measures taken from a storey plate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "ortval-plan/src/daten/detail/fields.hpp"

namespace {
using namespace ortval::detail;
using ortval::gebaeude::Plate;

TEST(DetailFields, NumberingReachesEveryMeasureOnceInItsOwnOrder) {
  // Each measure gets its own value through the table of member pointers. Whole numbers from 1000
  // to 1016 are exact as floats, so two fields can't look alike by rounding.
  Spec s;
  for (std::size_t i = 0; i < detail_parameters.size(); ++i)
    s.*detail_parameters[i].member = 1000.0f + static_cast<float>(i);
  // A set drops repeats. Seventeen different values therefore mean that no field number reads the
  // same measure twice and none is skipped.
  std::set<float> seen;
  for (std::size_t i = 0; i < detail_parameters.size(); ++i) seen.insert(detail_value_by_field(s, i));
  EXPECT_EQ(seen.size(), 17u);
  EXPECT_EQ(detail_value_by_field(s, 0), s.outside);
  EXPECT_EQ(detail_value_by_field(s, 8), s.glass);
  EXPECT_EQ(detail_value_by_field(s, 9), s.projection);
  EXPECT_EQ(detail_value_by_field(s, 11), s.finish);
  EXPECT_EQ(detail_value_by_field(s, 16), s.ground);
  // These three constants index the parameter table and are not checked here against the numbering
  // of `detail_value_by_field`.
  EXPECT_EQ(detail_parameters[first_window_field].key, "frame");
  EXPECT_EQ(detail_parameters[last_window_field].key, "slope");
  EXPECT_EQ(detail_parameters[last_slab_field].key, "slab");
}

TEST(DetailFields, CoreMaterialFollowsSystemThenConcrete) {
  // A given system decides the core name, and `concrete` matters only without one. The insulation
  // name follows `wood` alone: the timber composite row has `wood` false and gets mineral wool.
  struct Case {
    std::optional<CoreSystem> system;
    bool concrete, wood;
    const char *core, *insulation;
  } cases[] = {
      {std::nullopt, false, false, "Mauerwerk", "Mineralwolle"},
      {std::nullopt, true, true, "Stahlbeton", "Holzfaser"},
      {CoreSystem::clt, false, true, "Brettsperrholz", "Holzfaser"},
      {CoreSystem::steel_frame, false, false, "Stahlständer", "Mineralwolle"},
      {CoreSystem::timber_composite, false, false, "Holz-Beton-Verbund", "Mineralwolle"},
  };
  for (const Case& c : cases) {
    Spec s;
    s.system = c.system;
    s.concrete = c.concrete;
    s.wood = c.wood;
    EXPECT_EQ(core_material_text(s), c.core);
    EXPECT_EQ(insulation_material_name(s), c.insulation);
  }
}

TEST(DetailFields, EqualityIsExactAndNanIsUnequal) {
  Spec a, b;
  EXPECT_EQ(a, b);
  // `nextafter` gives the nearest larger float, the smallest possible difference, so any tolerance
  // in the comparison would show up here.
  b.gap = std::nextafter(a.gap, 100.0f);
  EXPECT_NE(a, b);
  a.gap = b.gap = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(a, b);
}

TEST(DetailFields, PlateValuesInMillimetresRoundedToHundredths) {
  // The floor finish of 0.11 m is the whole build-up above the slab. Taking off 0.06 screed and
  // 0.015 top leaves 0.035, which becomes the impact layer of 35 mm. The detail's own `finish`
  // comes from `top`, not from the plate's `finish`.
  const Plate plate{.outline = {}, .slab = 0.22, .finish = 0.11, .top = 0.015, .screed = 0.06};
  Spec s;
  // The defaults of a new detail equal the values expected below, so without this reset the test
  // would pass even if nothing were taken from the plate.
  s.slab = s.finish = s.screed = s.impact = 0;
  take_plate_values(plate, s);
  EXPECT_EQ(s.slab, 220.0f);
  EXPECT_EQ(s.finish, 15.0f);
  EXPECT_EQ(s.screed, 60.0f);
  EXPECT_EQ(s.impact, 35.0f);
  // 0.000125 m is 0.125 mm, halfway between two hundredths.
  EXPECT_EQ(plate_millimetres(0.000125), 0.13f);  // halves away from zero
  EXPECT_EQ(plate_millimetres(-0.000125), -0.13f);
  EXPECT_EQ(plate_millimetres(0.0601234), 60.12f);
}

}  // namespace

// The change list of two build-ups: material lines first, then the measures in field order.
#include "ortval-plan/src/modell/detail/ui/changes.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval;
using detail::CoreSystem;
using detail::Spec;
using Lines = std::vector<std::string>;

// Starts from the default Spec, so each case names only the fields it is about. Any field left
// alone is equal on both sides and gives no line.
Spec with(void (*edit)(Spec&)) {
  Spec s;
  edit(s);
  return s;
}

TEST(SpecChanges, LinesInOrder) {
  struct Case {
    const char* name;
    Spec a, b;
    Lines lines;
  };
  // Values that a row does not set show up as defaults, such as the core of 175. A missing system
  // and an explicit masonry mean the same, and the concrete flag counts as a system of its own, so
  // the comparison goes by the resulting material.
  const Case cases[] = {
      {"equal", Spec{}, Spec{}, {}},
      {"outside",
       with([](Spec& s) { s.outside = 10; }),
       with([](Spec& s) { s.outside = 15; }),
       {"Außenputz   10 → 15 mm"}},
      {"slope with a decimal comma",
       with([](Spec& s) { s.slope = 5; }),
       with([](Spec& s) { s.slope = 7.5f; }),
       {"Neigung   5 → 7,5 °"}},
      {"fractions in their shortest digits",
       with([](Spec& s) { s.outside = 0.0004f; }),
       with([](Spec& s) {
         // Neither number may be rounded to a fixed count of decimals: 0.0004 would vanish, and
         // 0.1f must not show the digits of its binary value.
         s.outside = 0.1f;
         s.core = 12345.678f;
       }),
       {"Außenputz   0,0004 → 0,1 mm", "Tragschicht   175 → 12345,678 mm"}},
      {"concrete flag against system",
       with([](Spec& s) { s.concrete = true; }),
       with([](Spec& s) { s.system = CoreSystem::clt; }),
       {"Stahlbeton → Brettsperrholz"}},
      {"system masonry equals no system", Spec{}, with([](Spec& s) { s.system = CoreSystem::masonry; }), {}},
      {"materials before measures",
       with([](Spec& s) { s.ground = 100; }),
       with([](Spec& s) {
         // Set in mixed order on purpose. The insulation and core materials come first, then the
         // measures in field order, whatever was changed first.
         s.wood = true;
         s.system = CoreSystem::steel_frame;
         s.core = 180.5f;
         s.ground = 120;
       }),
       {"Mineralwolle → Holzfaser",
        "Mauerwerk → Stahlständer",
        "Tragschicht   175 → 180,5 mm",
        "Gelände unter FFB   100 → 120 mm"}},
  };
  for (const Case& c : cases) EXPECT_EQ(detail_ui::describe_spec_changes(c.a, c.b), c.lines) << c.name;
}

TEST(SpecChanges, NotANumberAlwaysListed) {
  Spec s;
  // NaN is unequal even to itself, so comparing a Spec with its own copy still reports the gap. An
  // invalid measure therefore cannot disappear from the list as unchanged.
  s.gap = std::nanf("");
  EXPECT_EQ(detail_ui::describe_spec_changes(s, s), Lines{"Montagefuge   nan → nan mm"});
}

}  // namespace

// The built-in IFC4 room pair: read in metres and in millimetres under a turned building placement,
// aligned by point pairs, compared. Only the four edits of B show; everything else lies on A.
#include "ortval-plan/src/daten/referenzen/beispiel/self_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ortval-plan/src/daten/referenzen/lage.hpp"

namespace {
using namespace ortval::referenzen;

TEST(IfcGeometrySelfCheck, OnlyTheEditsDiffer) {
  // A is 4,281 bytes; B, 4,391 bytes before its edits, grows by two letters of "Trennwand", loses one of
  // "SOLIDWALL" and gains the three property lines.
  EXPECT_EQ(geometry_fixture_a().size(), 4281u);
  EXPECT_EQ(geometry_fixture_b().size(), 4391u + 2 - 1 + 214);
  auto check = run_ifc_geometry_self_check();
  ASSERT_TRUE(check) << check.error().text;
  EXPECT_EQ(check->models[0].length_unit, "m");
  EXPECT_EQ(check->models[1].length_unit, "mm");
  EXPECT_EQ(check->selected_key, "0000000000000000000037");
  const Alignment& b = check->references.sources[1]->alignment;
  EXPECT_NEAR(b.north_deg, -36.8698976, 1e-6);
  EXPECT_NEAR(b.origin[0], -20, 1e-9);
  EXPECT_NEAR(b.origin[1], -10, 1e-9);
  EXPECT_TRUE(b.registered);
  EXPECT_NEAR(placement_residual(b, 2), 0.005, 1e-6);  // the control pair misses by 5 mm

  std::map<std::string, ComparisonRow> rows;
  for (const auto& r : check->rows) rows[r.key] = r;
  ASSERT_EQ(rows.size(), 11u);  // building, storey, five walls, slab, opening, window, space
  std::map<std::string, ChangeFlags> changed;
  for (const auto& [key, r] : rows)
    if (r.changes) changed[key] = r.changes;
  using namespace change;
  EXPECT_EQ(changed,
            (std::map<std::string, ChangeFlags>{{"0000000000000000000037", Moved},
                                                {"0000000000000000000047", Reshaped | Retyped | Revalued},
                                                {"0000000000000000000057", Removed},
                                                {"0000000000000000000157", New}}))
      << testing::PrintToString(rows["0000000000000000000027"].notes);
  const auto& north = rows["0000000000000000000037"];
  ASSERT_EQ(north.notes.size(), 1u);
  EXPECT_EQ(north.notes[0], "Δ XYZ   +0,00 / -80,00 / +0,00 mm");
  const auto& west = rows["0000000000000000000047"];
  EXPECT_EQ(west.notes,
            (std::vector<std::string>{"Form    200,0 × 3600,0 × 2800,0 mm → 310,0 × 3600,0 × 2800,0 mm",
                                      "Typ   IFCWALL NOTDEFINED → IFCWALL SOLIDWALL",
                                      "Pset_WallCommon.FireRating   – → R60"}));
  EXPECT_EQ(rows["0000000000000000000157"].label, "Trennwand");

  // The same again gives the same rows.
  auto again = run_ifc_geometry_self_check();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rows, check->rows);
}

}  // namespace

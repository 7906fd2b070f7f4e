// The storey name, ground storey and reference plane edits of the storey panel, adopted through the
// storey change.
#include "ortval-plan/src/modell/ebenen/reference.hpp"

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::ebenen;

TEST(ReferenceSection, NamesGroundAndPlanes) {
  auto f = fixtures::house_of(3, 1);
  StoreyInputs in = inputs_from_house(*f.model.house);
  set_storey_name(in, 1, "Halle");
  EXPECT_EQ(storey_name_field(in, 1), "Halle");
  // Clearing the name leaves the field empty, and the change below is still accepted.
  set_storey_name(in, 1, "");
  EXPECT_EQ(storey_name_field(in, 1), "");
  EXPECT_EQ(ground_storey_text(in, 0), "Das ist das Erdgeschoss");

  // Storey 1 becomes the zero level, which puts storey 0 below it at a negative height.
  set_ground_storey(in, 1);
  EXPECT_EQ(ground_storey_text(in, 1), "Das ist das Erdgeschoss");
  auto change = apply_storey_inputs(f.working, f.model, in);
  ASSERT_TRUE(change);
  const gebaeude::House& h = *change->model.house;
  EXPECT_EQ(bezug::storey_elevation(h, 1), 0.0);
  EXPECT_LT(bezug::storey_elevation(h, 0), 0.0);
  EXPECT_EQ(h.levels[0].clear, f.model.house->levels[0].clear);

  add_reference_plane(in, 2);
  add_reference_plane(in, 0);
  EXPECT_EQ(in.datum.planes[1].label, "Bezug 2");
  // The new planes exist only in the inputs. The stored house has none, so there is no stored
  // height to show.
  EXPECT_FALSE(stored_plane_text(*f.model.house, 0));
  // The plane hangs on storey 2, which is called 1. OG now that storey 1 is the ground storey.
  EXPECT_EQ(plane_anchor_caption(in, in.datum.planes[0], 3), "1. OG");
  EXPECT_EQ(plane_anchor_choices(in, 3), (std::vector<std::string>{"Projektnull", "1. UG", "EG", "1. OG"}));
  remove_reference_plane(in, 0);
  ASSERT_EQ(in.datum.planes.size(), 1u);
  // The remaining plane keeps its label and is not renumbered.
  EXPECT_EQ(in.datum.planes[0].label, "Bezug 2");

  // The stored house still has storey 0 as ground, so the height is 5.66 + 1.2 = 6.86 m.
  gebaeude::House stored = *f.model.house;
  stored.datum.planes.push_back({"Traufe", 2, 1.2});
  EXPECT_EQ(*stored_plane_text(stored, 0), "Im Modell   +6,860 m");
}

}  // namespace

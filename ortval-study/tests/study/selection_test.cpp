#include "ortval-study/src/study/selection.hpp"

#include <gtest/gtest.h>

#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::study {
namespace {

// Five zones on two storeys; a window in a face of zone 4 and a wall of zone 1.
records::Study five_zones() {
  records::Study s = testing::box_study();
  s.selected = 1;
  s.opening.reset();
  records::Model& m = s.project.cases[1].model;
  const records::Zone first = m.zones[0];
  m.zones.clear();
  for (std::uint64_t k = 0; k < 5; ++k) {
    records::Zone z = first;
    z.id = "zone/" + std::to_string(k);
    z.floor = k >= 2 ? 1 : 0;
    m.zones.push_back(z);
  }
  m.faces[0].from = 4;
  records::Face wall = m.faces[0];
  wall.wall = 7;
  wall.from = 1;
  wall.openings.clear();
  m.faces.push_back(wall);
  return s;
}

TEST(ZoneSelection, PicksMoveTheActiveZoneAndOnlyOpeningsTheStudysOpening) {
  records::Study s = five_zones();
  VolumeView v = default_volume_view(s);
  EXPECT_EQ(v.selection.kind, pick_zone);
  EXPECT_EQ(v.yaw, 0.54);
  EXPECT_EQ(v.pitch, 0.43);
  EXPECT_EQ(v.mode, ViewMode::model);

  apply_volume_selection(v, s, {pick_zone, 0, 2});
  EXPECT_EQ(s.zone, 2u);
  EXPECT_EQ(v.selection.zone, 2u);
  EXPECT_EQ(v.floor, 1);

  apply_volume_selection(v, s, {pick_opening, 21, 0});
  EXPECT_EQ(s.zone, 4u);
  EXPECT_EQ(s.opening, 21u);

  apply_volume_selection(v, s, {pick_zone, 0, 0});
  EXPECT_EQ(s.zone, 0u);
  EXPECT_EQ(s.opening, 21u);  // a zone keeps the last opening
  EXPECT_EQ(v.floor, 0);

  apply_volume_selection(v, s, {pick_wall, 7, 0});
  EXPECT_EQ(s.zone, 1u);
  apply_volume_selection(v, s, {pick_wall, 99, 0});  // no such wall: only the view changes
  EXPECT_EQ(s.zone, 1u);
  EXPECT_EQ(v.selection.id, 99);
  apply_volume_selection(v, s, {pick_zone, 0, 9});  // beyond the list: the view keeps the index
  EXPECT_EQ(s.zone, 1u);
  EXPECT_EQ(v.selection.zone, 9u);

  const VolumeView with_opening = default_volume_view(s);
  EXPECT_EQ(with_opening.selection, (BuildingPick{pick_opening, 21, 1}));
}

}  // namespace
}  // namespace studie::study

/*
 * Creates projects from dimensions alone and checks the geometry that results: a single box room,
 * a grid of rooms on storeys, and a single component. Expected positions in the lists are part of
 * the test, because neighbours are given as zone indexes. Input out of range has to come back as
 * an error with a fixed text.
 */
#include <gtest/gtest.h>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"

namespace studie::model {
namespace {

TEST(NewProjects, BoxRoomWithItsWindow) {
  auto m = build_box_model(5, 4, 2.5);
  ASSERT_TRUE(m) << m.error().text;
  ASSERT_EQ(m->faces.size(), 4u);
  const double angles[] = {180, 90, 0, 270};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(m->faces[i].plan_angle_deg, angles[i], 1e-9) << i;
  const records::Face& f = m->faces[2];
  ASSERT_EQ(f.openings.size(), 1u);
  const records::Opening& w = f.openings[0];
  // The 2 m window is centred in 5 m: (5 - 2) / 2 = 1.5. It is half the room's height, with its
  // sill at three tenths of it, so 5 × 2.5 - 2 × 1.25 = 10 stays opaque.
  EXPECT_DOUBLE_EQ(w.a.x, 1.5);
  EXPECT_DOUBLE_EQ(w.b.x, 3.5);
  EXPECT_DOUBLE_EQ(w.a.y, 4);
  EXPECT_DOUBLE_EQ(w.height, 1.25);
  EXPECT_DOUBLE_EQ(w.sill, 0.75);
  EXPECT_DOUBLE_EQ(f.opaque, 10);
  EXPECT_EQ(m->horizontal.size(), 2u);
  EXPECT_TRUE(m->horizontal[0].top);

  auto small = build_box_model(1, 1, 1);
  ASSERT_TRUE(small);
  EXPECT_DOUBLE_EQ(small->faces[2].openings[0].height, 0.5);
  EXPECT_DOUBLE_EQ(small->faces[2].openings[0].sill, 0.3);

  // Both limits belong to the range: 100 passes here, and 1 passed above.
  for (double h : {100.0, 100.001, 0.999}) {
    auto r = build_box_model(3, 3, h);
    EXPECT_EQ(bool(r), h == 100.0) << h;
    if (!r) {
      EXPECT_EQ(r.error().text, "Raummaße 1–100 m / Dimensioni 1–100 m");
    }
  }
}

TEST(NewProjects, GridOfRoomsOnStoreys) {
  auto p = new_grid_project("Raster", 5, 4, 3, 3, 2);
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_EQ(p->uid.rfind("BP-", 0), 0u);
  EXPECT_EQ(p->sheet, "01");
  const records::Model& m = p->cases[0].model;
  ASSERT_EQ(m.zones.size(), 6u);
  EXPECT_EQ(m.zones[0].id, "zone/0/0");
  EXPECT_EQ(m.zones[5].id, "zone/1/2");
  EXPECT_EQ(m.zones[0].name, "0.01");
  EXPECT_EQ(m.zones[5].name, "1.03");
  EXPECT_DOUBLE_EQ(m.zones[4].z, 3);
  EXPECT_EQ(m.faces.size(), 20u);
  std::vector<std::uint32_t> walls;
  for (const auto& f : m.faces) walls.push_back(f.wall);
  // Walls are numbered four to a room, 24 in all. Numbers 8, 12, 20 and 24 are left out, since
  // those walls already exist as the neighbouring room's.
  EXPECT_EQ(walls, (std::vector<std::uint32_t>{1,  2,  3,  4,  5,  6,  7,  9,  10, 11,
                                               13, 14, 15, 16, 17, 18, 19, 21, 22, 23}));
  EXPECT_EQ(m.faces[1].to, 1u);
  EXPECT_DOUBLE_EQ(m.faces[1].thickness, 0.18);
  EXPECT_FALSE(m.faces[8].to) << "the last room's side faces outside";
  // Three rooms side by side on three levels: ground floor, the deck between the storeys and the
  // top ceiling.
  EXPECT_EQ(m.horizontal.size(), 9u);
  EXPECT_EQ(m.horizontal[0].to, 3u);
  EXPECT_FALSE(m.horizontal.back().to) << "top storey ceiling";
  std::vector<std::uint32_t> ids;
  for (const auto& f : m.faces)
    for (const auto& o : f.openings) ids.push_back(o.id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

  for (auto [n, s] : {std::pair{17, 1}, std::pair{1, 25}, std::pair{0, 1}}) {
    auto bad = new_grid_project("R", 5, 4, 3, n, s);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().text, "Raster / Griglia");
  }
  auto one = new_grid_project("R", 5, 4, 3, 1, 1);
  ASSERT_TRUE(one);
  // A single room gets another id pattern than the rooms of a grid.
  EXPECT_EQ(one->cases[0].model.zones[0].id, "room/1");
}

TEST(NewProjects, SingleComponent) {
  auto p = new_component_project("Wand");
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_TRUE(p->component);
  EXPECT_EQ(p->sheet, "1 m²");
  ASSERT_EQ(p->cases.size(), 2u);
  for (const auto& c : p->cases) {
    EXPECT_EQ(c.model.zones[0].id, "component/1");
    ASSERT_EQ(c.model.faces.size(), 1u);
    EXPECT_TRUE(c.model.faces[0].openings.empty());
    EXPECT_TRUE(c.model.horizontal.empty());
  }
  EXPECT_TRUE(validate_project(*p));
}

}  // namespace
}  // namespace studie::model

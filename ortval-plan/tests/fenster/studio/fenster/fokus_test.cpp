// "Zur Auswahl" in 3D: target height, distance and the side the camera looks from.
#include "ortval-plan/src/fenster/studio/fokus.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using fixtures::wall;

TEST(Focus3d, HeightAndDistanceByKind) {
  app::Items items = {wall(1, {0, 0}, {4, 0}, 2.5), fixtures::window(2, {1, 0}, {2, 0}, 1)};
  items[1].height = 1.3;
  items[1].sill = 0.9;
  app::Item light = wall(3, {2, 2}, {2, 2});
  light.kind = gebaeude::Kind::light;
  items.push_back(light);
  app::Item dim = wall(4, {0, 1}, {4, 1});
  dim.kind = gebaeude::Kind::dim;
  items.push_back(dim);

  const auto w = focus_for_item(items, 1, 0);
  ASSERT_TRUE(w);
  EXPECT_FLOAT_EQ(w->height, 1.25f);
  EXPECT_FLOAT_EQ(w->distance, 5.4f);
  EXPECT_FLOAT_EQ(w->pitch, 0.21f);
  const auto win = focus_for_item(items, 2, 0);
  ASSERT_TRUE(win);
  EXPECT_FLOAT_EQ(win->height, 1.55f);
  EXPECT_FLOAT_EQ(win->distance, 3.2f);
  const auto l = focus_for_item(items, 3, 0);
  ASSERT_TRUE(l);
  EXPECT_FLOAT_EQ(l->height, 2.42f);
  EXPECT_FLOAT_EQ(l->pitch, 1.36f);
  EXPECT_FALSE(l->yaw);
  EXPECT_FALSE(focus_for_item(items, 4, 0));
  EXPECT_FALSE(focus_for_item(items, 99, 0));
  // A light on a storey without walls.
  EXPECT_FLOAT_EQ(focus_for_item({light}, 3, 0)->height, 0.06f);
}

TEST(Focus3d, LooksFromTheSideWithMoreRoom) {
  // Wall 1 along x; its normal (sin a, cos a) with a = 0 points to +y. A wall 1 m on that side blocks it.
  const app::Items blocked_ahead = {wall(1, {0, 0}, {4, 0}), wall(2, {-1, 1}, {5, 1})};
  EXPECT_NEAR(*focus_for_item(blocked_ahead, 1, 0)->yaw, std::numbers::pi, 1e-6);
  const app::Items blocked_behind = {wall(1, {0, 0}, {4, 0}), wall(2, {-1, -1}, {5, -1})};
  EXPECT_NEAR(*focus_for_item(blocked_behind, 1, 0)->yaw, 0, 1e-6);
  // Free on both sides: the side the user already looks from.
  const app::Items free = {wall(1, {0, 0}, {4, 0})};
  EXPECT_NEAR(*focus_for_item(free, 1, 0.1f)->yaw, 0, 1e-6);
  EXPECT_NEAR(*focus_for_item(free, 1, 3.0f)->yaw, std::numbers::pi, 1e-6);
  // A low wall in front does not block the view over it.
  const app::Items low = {wall(1, {0, 0}, {4, 0}), wall(2, {-1, 1}, {5, 1}, 0.5)};
  EXPECT_NEAR(*focus_for_item(low, 1, 0)->yaw, 0, 1e-6);
}

// The camera is written only for an element the focus can show; in a house its storey is shown alone.
TEST(Focus3d, WritesTheCameraOrSaysWhatToChoose) {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  app::install_project(s, h.working, std::move(h.model), "Hof");
  s.view.view3d.camera.zoom = 2.5f;
  s.view.view3d.camera.pan_x = 3;
  focus_3d_on_selection(s);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Zuerst eine Wand, Öffnung, Leuchte oder einen Luftauslass wählen.");
  EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, 2.5f);
  EXPECT_FALSE(s.view.view3d.single_storey);

  s.project_view.selection.item = 1;
  focus_3d_on_selection(s);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, 1.0f);
  EXPECT_EQ(s.view.view3d.camera.pan_x, 0);
  ASSERT_TRUE(s.view.view3d.camera.focus_target);
  // The focus carries the distance that shows the whole wall, not a fixed frame.
  const auto f = focus_for_item(app::shown_items(s), 1, 0);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.focus_target->distance, f->distance);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.focus_target->height, f->height);
  EXPECT_EQ(s.view.view3d.camera.focus_target->scale, 1.0f);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.pitch, 0.21f);
  EXPECT_TRUE(s.view.view3d.single_storey);
}

}  // namespace
}  // namespace ortval::studio

// The built-in example opens as a validated two-storey house with its names, elevations, section line and
// opening targets.
#include "ortval-plan/src/zustand/app/example_house.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;

// The storey being edited keeps its items in document.items, while the other storey keeps its own
// inside the house. That is why the 36 items of the ground floor and the 34 of the upper floor are
// counted in two places.
TEST(ExampleHouse, TwoStoreysAsGiven) {
  app::EditorState s;
  auto loaded = app::load_example_house(s);
  ASSERT_TRUE(loaded) << loaded.error().text;
  ASSERT_TRUE(s.document.model.house);
  const gebaeude::House& h = *s.document.model.house;
  // Stops the test here if the count differs, because levels[1] is indexed below.
  ASSERT_EQ(h.levels.size(), 2u);
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  EXPECT_EQ(s.document.items.size(), 36u);
  EXPECT_EQ(h.levels[0].clear, 3.0);
  EXPECT_EQ(h.levels[1].clear, 2.75);
  const auto& upper = h.levels[1].plan->items;
  EXPECT_EQ(upper.size(), 34u);
  for (const auto& it : upper) {
    EXPECT_NE(it.id, 47u);
    EXPECT_NE(it.id, 53u);
    // Upper walls must be exactly as high as their storey's clear height, 2.75 m, not the ground
    // floor's 3.0 m.
    if (it.kind == gebaeude::Kind::wall) {
      EXPECT_EQ(it.height, 2.75);
    }
    if (it.id == 49) {
      EXPECT_EQ(it.kind, gebaeude::Kind::window);
    }
  }
  // The working items are passed beside the house because the active storey's plan is not held in
  // the house itself.
  EXPECT_TRUE(gebaeude::validate_house(h, s.document.items));
  // An L shape: the 12 by 8 m rectangle without its corner of 4 by 2 m, so 96 - 8 = 88 m².
  EXPECT_EQ(h.levels[0].plate.outline,
            (std::vector<gebaeude::Pt>{{0, 0}, {8, 0}, {8, 2}, {12, 2}, {12, 8}, {0, 8}}));
  // With 3.0 m clear height below, 0.33 m remains up to the next storey's level.
  EXPECT_EQ(bezug::format_level_m(bezug::storey_elevation(h, 1)), "+3,330 m");
  EXPECT_EQ(gebaeude::storey_label_for_messages(h, 0), "EG");
  EXPECT_EQ(gebaeude::storey_label_for_messages(h, 1), "1. OG");
  // The section runs along y = 4 and reaches 1 m past the outline on both sides, from x = -1 to
  // 13.
  EXPECT_EQ(*s.document.model.section, (gebaeude::Axis{{-1, 4}, {13, 4}}));
  EXPECT_FALSE(app::has_unsaved_changes(s.document));
  EXPECT_TRUE(s.view.three_d_mode);
  // A project of its own whose check list judges door widths and sills.
  EXPECT_NE(s.document.model.meta.uid, ausgabe::Meta{}.uid);
  EXPECT_EQ(s.document.model.meta.door_mm, 950u);
  EXPECT_EQ(s.document.model.meta.sill_mm, 800u);
}

}  // namespace

namespace {
using namespace ortval;

// The view is first set to values the sample must replace, so the checks cannot pass on an
// editor's defaults.
TEST(SampleHouse, OpensInThePlanWithItsCameraAndItem122Inspected) {
  app::EditorState s;
  s.view.three_d_mode = true;
  s.view.views.alternate_side_panel = true;
  s.view.view3d.storey_spacing_m = 2.0f;
  auto loaded = app::load_sample_house(s);
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_EQ(s.document.project_title, "Wohnhaus mit Anbau");
  EXPECT_FALSE(s.view.three_d_mode);
  EXPECT_FALSE(s.view.views.alternate_side_panel);
  EXPECT_EQ(s.view.view3d.storey_spacing_m, 0.0f);
  EXPECT_TRUE(s.view.view3d.spacing_on);
  EXPECT_EQ(s.view.view3d.camera.yaw, -0.65f);
  EXPECT_EQ(s.view.view3d.camera.pitch, 0.46f);
  EXPECT_TRUE(s.project_view.selection.empty());
  ASSERT_TRUE(s.project_view.inspected.id);
  EXPECT_EQ(*s.project_view.inspected.id, 122u);

  // A sample without item 122 opens with nothing inspected.
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample);
  // Items hosted by 122 go as well, otherwise they would name a host that is no longer in the
  // list.
  std::erase_if(sample->working, [](const gebaeude::Item& it) { return it.id == 122 || it.host == 122; });
  // Installed into the same editor, which still inspects 122 from the load above, so the last
  // check also shows that the old inspection is dropped.
  app::install_sample_house(s, std::move(*sample));
  EXPECT_FALSE(s.project_view.inspected.id);
}

}  // namespace

// The pages of the as-built editing tools: the model wall against its scan points as a corner moves, a
// planned opening against the derived gap and the points inside it, a cut relabelled on the wall page, the
// scan placement restored, and every page drawn headless without changing the recipe.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/werkzeugseiten.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

struct Room {
  app::EditorState state;
  Bundle bundle;
  Recipe recipe;
  FaceMap witnesses;
};

const Room& scanned() {
  static const Room r = [] {
    Room r;
    const auto& s = raumprobe::scanned_room();
    app::install_project(r.state, {}, projekt::default_book(), "Bestand");
    r.bundle = derive_scan_model(s.finding, {}, s.link).value();
    r.recipe = default_scan_recipe(r.state.document.model, r.state.document.items, r.bundle).value();
    auto points = verify_scan_original_for_element(r.bundle, s.scan.source, nullptr).value();
    r.witnesses = group_witness_points(points, check_scan_bundle(r.bundle).value());
    return r;
  }();
  return r;
}

const AdoptionWorkspace& apartment() {
  static const AdoptionWorkspace w = [] {
    const ScanWorkspace scan = open_sample_apartment_scan(nullptr).value();
    const ScanFinding finding = base_scan_finding(scan, 0.008, nullptr).value();
    app::EditorState s;
    app::install_project(s, {}, projekt::default_book(), "Bestand");
    return derive_for_test(s, scan, finding).value();
  }();
  return w;
}

TEST(AsBuiltToolPages, ModelWallFollowsTheCornerCorrection) {
  const Room& r = scanned();
  const double e = active_elevation(r.state.document.model);
  Recipe recipe = r.recipe;
  auto fitted = wall_model_check(recipe, r.bundle, r.witnesses, 0, 1, e);
  ASSERT_TRUE(fitted.distances) << fitted.distances.error().text;
  ASSERT_TRUE(*fitted.distances);
  EXPECT_LT((*fitted.distances)->first, 12.0);

  // Both corners of wall 1 moved 50 mm across it (its start and the next wall's start).
  const auto axes = area_plan_contour(recipe.rooms[0], r.bundle.rooms[0], recipe.transform).value().axes;
  const double l = std::hypot(axes[1].b.x - axes[1].a.x, axes[1].b.y - axes[1].a.y);
  const Pt across{0.05 * (axes[1].b.y - axes[1].a.y) / l, -0.05 * (axes[1].b.x - axes[1].a.x) / l};
  recipe.rooms[0].walls[1].offset = across;
  recipe.rooms[0].walls[2].offset = across;
  auto moved = wall_model_check(recipe, r.bundle, r.witnesses, 0, 1, e);
  ASSERT_TRUE(moved.distances && *moved.distances);
  EXPECT_NEAR((*moved.distances)->first, 50.0, 12.0);

  // No points for the plane: no figures; a contour that cannot be built: its text.
  auto none = wall_model_check(r.recipe, r.bundle, FaceMap{}, 0, 1, e);
  ASSERT_TRUE(none.distances);
  EXPECT_FALSE(*none.distances);
  Recipe broken = r.recipe;
  broken.rooms[0].name.clear();
  EXPECT_FALSE(wall_model_check(broken, r.bundle, r.witnesses, 0, 1, e).distances);
}

TEST(AsBuiltToolPages, OpeningChecksAgainstGapAndPoints) {
  // A hand-drawn window over solid wall holds scan points; moved below the floor it holds none.
  const Room& r = scanned();
  const double e = active_elevation(r.state.document.model);
  Recipe recipe = r.recipe;
  recipe.rooms[0].walls[0].cuts.push_back(
      Cut{std::nullopt, GapLabel::window, 0.5, 1.0, 0.9, 1.0, std::nullopt});
  const OpeningCheck solid = opening_check(recipe, r.bundle, r.witnesses, 0, 0, 0, e);
  EXPECT_GT(solid.points, 0u);
  EXPECT_FALSE(solid.edges);  // no derived gap to compare with
  recipe.rooms[0].walls[0].cuts[0].sill = -3;
  EXPECT_EQ(opening_check(recipe, r.bundle, r.witnesses, 0, 0, 0, e).points, 0u);

  // Every measured window and door of the apartment, restored to its measured values on an uncorrected
  // wall with the floor on the storey, lies within 1 mm of its derived gap.
  const AdoptionWorkspace& w = apartment();
  Recipe flat = w.recipe;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < flat.rooms.size(); ++i) {
    const bestand::Room& room = w.bundle->rooms[i];
    floor_to_storey(flat.transform, room, 0);
    Choice& c = flat.rooms[i];
    c.end = {0, 0};
    for (Shape& s : c.walls) s.offset = {0, 0};
    for (std::size_t j = 0; j < c.walls.size(); ++j)
      for (std::size_t k = 0; k < c.walls[j].cuts.size(); ++k) {
        Cut& cut = c.walls[j].cuts[k];
        const bestand::Opening* g = measured_gap(cut, room.walls[j]);
        if (!g) continue;
        restore_measured_cut(cut, *g, flat.transform.scale);
        cut.label = GapLabel::window;
        const OpeningCheck check = opening_check(flat, *w.bundle, FaceMap{}, i, j, k, 0);
        ASSERT_TRUE(check.edges);
        for (double d : *check.edges) EXPECT_NEAR(d, 0, 1.0) << i << "/" << j << "/" << k;
        ++checked;
      }
  }
  EXPECT_GE(checked, 3u);
}

TEST(AsBuiltToolPages, ScanPlacementRestoredOnlyWhenTheReferenceGivesOne) {
  const Room& r = scanned();
  Recipe recipe = r.recipe;
  recipe.transform.at = {77, 77};
  recipe.transform.aligned = false;
  ASSERT_TRUE(restore_scan_placement(recipe, r.bundle, r.state.document));
  EXPECT_EQ(recipe.transform, r.recipe.transform);
  Bundle far = r.bundle;
  for (auto& room : far.rooms)
    for (auto& wall : room.walls) wall.a[0] = wall.b[0] = 5e9;  // outside every drawing range
  recipe.transform.at = {77, 77};
  EXPECT_FALSE(restore_scan_placement(recipe, far, r.state.document));
  EXPECT_EQ(recipe.transform.at, (Pt{77, 77}));
}

TEST(AsBuiltToolPages, WallPageChoosesAndRelabelsItsCuts) {
  // A hand-drawn window made a door on the wall page stands on the floor with its former head as height.
  const AdoptionWorkspace& w = apartment();
  app::EditorState state;
  app::install_project(state, {}, projekt::default_book(), "Bestand");
  Recipe recipe = w.recipe;
  auto& cuts = recipe.rooms[0].walls[0].cuts;
  cuts.push_back(Cut{std::nullopt, GapLabel::window, 0.2, 0.9, 0.8, 1.2, std::nullopt});
  const FaceMap none;
  ToolState t;
  t.page = ToolPage::wall;
  t.cut = cuts.size() - 1;
  rahmen::testing::FrameDriver d;
  const auto page = [&] { show_asbuilt_tools(420, t, {recipe, *w.bundle, none, state}, false); };
  d.press_id(page, [&] { return d.id("Tür", {"Werkzeuge"}); });
  EXPECT_EQ(cuts.back().label, GapLabel::door);
  EXPECT_EQ(cuts.back().sill, 0);
  EXPECT_NEAR(cuts.back().height, 2.0, 1e-9);
  EXPECT_EQ(t.cut, cuts.size() - 1);
}

// The titled tool rows "Innenkante korrigieren" and "Lage im Projekt" keep their tools working in their
// group.
TEST(AsBuiltToolPages, TitledToolRowsKeepTheirTools) {
  const AdoptionWorkspace& w = apartment();
  app::EditorState state;
  app::install_project(state, {}, projekt::default_book(), "Bestand");
  Recipe recipe = w.recipe;
  recipe.rooms[0].walls[0].offset = {0.1, -0.2};
  recipe.transform.aligned = true;
  const FaceMap none;
  ToolState t;
  rahmen::testing::FrameDriver d;
  const auto page = [&] { show_asbuilt_tools(420, t, {recipe, *w.bundle, none, state}, false); };
  d.press_id(page, [&] { return d.id("Ecke wie im Scan", {"Werkzeuge"}); });
  EXPECT_EQ(recipe.rooms[0].walls[0].offset.x, 0);
  EXPECT_EQ(recipe.rooms[0].walls[0].offset.y, 0);
  t.page = ToolPage::position;
  d.press_id(page, [&] { return d.id("Eigene Lage angeben", {"Werkzeuge"}); });
  EXPECT_FALSE(recipe.transform.aligned);
}

TEST(AsBuiltToolPages, EveryPageDrawsWithoutChangingTheRecipe) {
  const AdoptionWorkspace& w = apartment();
  app::EditorState state;
  app::install_project(state, {}, projekt::default_book(), "Bestand");
  plattform::testing::HeadlessWindow gui({1100, 800});
  Recipe recipe = w.recipe;
  recipe.rooms[0].walls[0].cuts.push_back(Cut{std::nullopt, GapLabel::door, 0.2, 0.9, 0, 2.0, std::nullopt});
  const Recipe before = recipe;
  const FaceMap none;
  for (bool narrow : {false, true})
    for (std::size_t i = 0; i < recipe.rooms.size(); ++i)
      for (std::size_t j = 0; j < recipe.rooms[i].walls.size(); ++j)
        for (ToolPage page : {ToolPage::plan, ToolPage::wall, ToolPage::position}) {
          ToolState t;
          t.area = i, t.wall = j, t.page = page, t.cut = 9;  // the page clamps a cut past the end
          gui.bare([&] {
            ImGui::SetNextWindowSize(ImVec2(420, 760));
            ImGui::Begin("Werkzeuge");
            show_asbuilt_tools(narrow ? 300 : 420, t, {recipe, *w.bundle, none, state}, narrow);
            ImGui::End();
          });
          const std::size_t cuts = recipe.rooms[i].walls[j].cuts.size();
          EXPECT_EQ(t.cut, page == ToolPage::wall && cuts ? cuts - 1 : 9);
          EXPECT_FALSE(t.image_check);
        }
  EXPECT_EQ(recipe, before);
  ToolState stale;
  stale.area = 7;
  gui.bare([&] {
    ImGui::Begin("Werkzeuge");
    show_asbuilt_tools(420, stale, {recipe, *w.bundle, none, state}, false);  // draws nothing
    ImGui::End();
  });
}

}  // namespace

// The workspace's layouts: the compact navigation by the user's kept choice or the narrow window, the overlay
// that expands it over the page, and the single column that shows the page or the properties.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Plattform/gui/headless.hpp"
#include "imgui.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui_frame/frame.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace fs = std::filesystem;

struct Workspace : ::testing::Test {
  fs::path home = studie::testing::temp_path("arbeitsbereich");
  plattform::gui::HeadlessGui gui{1440, 900};
  study::StudyState s;

  void SetUp() override {
    fs::remove_all(home);
    setenv("ORTVAL_BP_HOME", home.c_str(), 1);
    s = study::new_study_state(study::new_study_from_project(model::load_sample_study()), std::nullopt);
  }
  void TearDown() override { unsetenv("ORTVAL_BP_HOME"); }

  void frame(float width, float height = 800) {
    ImGui::GetIO().DisplaySize = ImVec2(width, height);
    gui.begin_frame();
    show_study_frame(s, gui.context());
    gui.end_frame();
  }
  std::optional<study::Rect> place(std::string_view id) const {
    for (const auto& [name, r] : s.page_items)
      if (name == id) return r;
    return std::nullopt;
  }
  void click_at(float x, float y, float width) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    frame(width);
    io.MouseDown[0] = true;
    frame(width);
    io.MouseDown[0] = false;
    frame(width);
    io.MouseClickedTime[0] = -10;
  }
  void click(std::string_view id, float width) {
    const auto r = place(id);
    ASSERT_TRUE(r) << id;
    click_at(r->x + r->w / 2, r->y + r->h / 2, width);
  }
  std::string navigation_file() const {
    std::ifstream in(home / "navigation", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(Workspace, NarrowWindowsCompactTheNavigationAndShowOneColumn) {
  const struct {
    float width;
    bool compact, which;
  } cases[] = {
      {1440, false, false}, {1160, false, false}, {1159, true, false}, {940, true, false}, {939, true, true}};
  for (const auto& c : cases) {
    frame(c.width);
    frame(c.width);
    EXPECT_EQ(s.compact_nav, c.compact) << c.width;
    EXPECT_FLOAT_EQ(s.nav_rows[0].w, c.compact ? 52 : 204) << c.width;
    EXPECT_EQ(place("which:Eigenschaften").has_value(), c.which) << c.width;
  }
  // The single column shows the properties instead of the page until a page is chosen.
  click("which:Eigenschaften", 939);
  EXPECT_TRUE(s.narrow_shows_properties);
  EXPECT_FLOAT_EQ(s.primary_action.x, 72 + 23);  // the properties fill the column
  study::go_to_page(s, study::StudyPage::parts);
  EXPECT_FALSE(s.narrow_shows_properties);
}

TEST_F(Workspace, TheNarrowOverlayOpensOverThePageAndCollapsesByScrimOrPage) {
  frame(1000);
  ASSERT_TRUE(s.compact_nav);
  click("menu", 1000);
  frame(1000);
  EXPECT_FALSE(s.compact_nav);
  EXPECT_FLOAT_EQ(s.nav_rows[0].w, 204);
  EXPECT_FALSE(fs::exists(home / "navigation"));  // a choice in the narrow layout is not kept
  click_at(600, 400, 1000);                       // the scrim
  EXPECT_TRUE(s.compact_nav);
  click("menu", 1000);
  frame(1000);
  const study::Rect parts = s.nav_rows[std::size_t(study::StudyPage::parts)];
  click_at(parts.x + parts.w / 2, parts.y + parts.h / 2, 1000);
  EXPECT_EQ(s.page, study::StudyPage::parts);
  EXPECT_TRUE(s.compact_nav);
  // Crossing the threshold drops the explicit choice.
  click("menu", 1000);
  ASSERT_FALSE(s.compact_nav);
  frame(1400);
  EXPECT_FALSE(s.compact_nav);
  frame(1000);
  EXPECT_TRUE(s.compact_nav);
}

TEST_F(Workspace, TheSearchBoxOpensTheSearchAndNarrowsBesideTheLanguageSwitch) {
  frame(1440);
  ASSERT_TRUE(place("search"));
  EXPECT_FLOAT_EQ(place("search")->w, 0.38f * 1440);
  frame(720);
  ASSERT_TRUE(place("search"));
  EXPECT_LE(place("search")->x + place("search")->w + 20, place("lang:DE")->x);
  click("search", 1440);
  EXPECT_EQ(s.dialog, study::DialogKind::search);
}

TEST_F(Workspace, TheWideChoiceIsKeptInTheHomeFolderForTheNextStart) {
  frame(1440);
  click("menu", 1440);
  EXPECT_TRUE(s.compact_nav);
  EXPECT_EQ(navigation_file(), "compact");
  EXPECT_TRUE(study::new_study_state(study::new_study_from_project(model::load_sample_study()), std::nullopt)
                  .compact_nav_pref);
  click("menu", 1440);
  EXPECT_EQ(navigation_file(), "full");
  EXPECT_FALSE(study::read_compact_navigation());

  // A home folder that cannot be made: the choice holds for this run and the user is told.
  fs::remove_all(home);
  std::ofstream(home) << "no folder";
  click("menu", 1440);
  EXPECT_TRUE(s.compact_nav);
  ASSERT_TRUE(s.toast);
  EXPECT_EQ(s.toast->text, "Menüauswahl nicht gespeichert / Preferenza menu non salvata");
  fs::remove(home);
}

}  // namespace
}  // namespace studie::ui

// The workspace's layouts: the compact navigation by the user's kept choice or the narrow window, the overlay
// that expands it over the page, and the single column that shows the page or the properties.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "Plattform/tests/support/headless_window.hpp"
#include "Plattform/tests/support/window_fit.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/style/brand.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace fs = std::filesystem;

struct Workspace : ::testing::Test {
  fs::path home = studie::testing::temp_path("arbeitsbereich");
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  study::StudyState s;

  void SetUp() override {
    fs::remove_all(home);
    setenv("ORTVAL_BP_HOME", home.c_str(), 1);
    s = study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  }
  void TearDown() override { unsetenv("ORTVAL_BP_HOME"); }

  void frame(float width, float height = 800) {
    ImGui::GetIO().DisplaySize = ImVec2(width, height);
    headless.bare([&] { show_study_frame(s, headless.context()); });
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
  // The bounds of what the last frame drew with the texture, one per draw command.
  static std::vector<ImVec4> drawn_with(std::uintptr_t texture) {
    std::vector<ImVec4> out;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
      const ImDrawList& list = *data->CmdLists[l];
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (reinterpret_cast<std::uintptr_t>(cmd.TextureId) != texture || cmd.ElemCount == 0) continue;
        ImVec4 box(1e9f, 1e9f, -1e9f, -1e9f);
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
          const ImVec2 p = list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + i)])].pos;
          box =
              ImVec4(std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y));
        }
        out.push_back(box);
      }
    }
    return out;
  }
  // Escape pressed for one frame, with Ctrl held when asked.
  void escape(float width, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Escape] = 301;
    io.KeyCtrl = ctrl;
    io.KeysDown[301] = true;
    frame(width);
    io.KeysDown[301] = false;
    io.KeyCtrl = false;
    frame(width);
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
    EXPECT_FLOAT_EQ(s.nav_rows[0].w, c.compact ? 48 : 200) << c.width;
    EXPECT_EQ(place("which:Eigenschaften").has_value(), c.which) << c.width;
  }
  // The single column shows the properties instead of the page until a page is chosen.
  click("which:Eigenschaften", 939);
  EXPECT_TRUE(s.narrow_shows_properties);
  EXPECT_FLOAT_EQ(s.primary_action.x, 72 + 23);  // the properties fill the column
  study::go_to_page(s, study::StudyPage::parts);
  EXPECT_FALSE(s.narrow_shows_properties);
}

// The rows share the column's height: each group is led by a gap of 0.042 of the column clamped to 25 to
// 39 (8 when compact), the pitch fills what is left up to 46 points, and the help entry sits at the foot.
TEST_F(Workspace, NavigationRowsShareTheColumnAndEndWithTheHelpEntry) {
  const struct {
    float width, height, gap, pitch;
  } cases[] = {{1440, 800, 31.08f, (740 - 67 - 3 * 31.08f) / 17},
               {1440, 1400, 39, 46},
               {1000, 800, 8, (740 - 67 - 3 * 8) / 17.f}};
  for (const auto& c : cases) {
    frame(c.width, c.height);
    frame(c.width, c.height);
    for (std::size_t page :
         {std::size_t(0), std::size_t(4), std::size_t(5), std::size_t(12), std::size_t(16)}) {
      const float groups = page < 5 ? 1 : page < 13 ? 2 : 3;
      const study::Rect r = s.nav_rows[page];
      EXPECT_NEAR(r.y + r.h / 2, groups * c.gap + 63 + (page + 0.5f) * c.pitch - 1, 1e-3)
          << c.height << " " << page;
      EXPECT_NEAR(r.h, c.pitch - 2, 1e-3) << c.height;
    }
  }
  click_at(40, 800 - 27, 1440);
  EXPECT_EQ(s.dialog, study::DialogKind::help);
}

// The primary action leads each page to its next step; in a single component the room pages lead to the
// build-up.
TEST_F(Workspace, ThePrimaryActionGoesToTheNextPage) {
  using study::StudyPage;
  const struct {
    bool component;
    StudyPage page, next;
  } cases[] = {
      {false, StudyPage::model, StudyPage::compare},
      {false, StudyPage::materials, StudyPage::heat},
      {false, StudyPage::rooms, StudyPage::air},
      {false, StudyPage::rules, StudyPage::report},
      {true, StudyPage::parts, StudyPage::materials},
      {true, StudyPage::sound, StudyPage::materials},
      {true, StudyPage::materials, StudyPage::heat},
  };
  for (const auto& c : cases) {
    s.study.project.component = c.component;
    study::go_to_page(s, c.page);
    frame(1440);
    frame(1440);
    click_at(s.primary_action.x + s.primary_action.w / 2, s.primary_action.y + s.primary_action.h / 2, 1440);
    EXPECT_EQ(s.page, c.next) << int(c.page) << " " << c.component;
  }
}

TEST_F(Workspace, TheNarrowOverlayOpensOverThePageAndCollapsesByScrimOrPage) {
  frame(1000);
  ASSERT_TRUE(s.compact_nav);
  click("menu", 1000);
  frame(1000);
  EXPECT_FALSE(s.compact_nav);
  EXPECT_FLOAT_EQ(s.nav_rows[0].w, 200);
  EXPECT_FALSE(fs::exists(home / "navigation"));  // a choice in the narrow layout is not kept
  click_at(600, 400, 1000);                       // the scrim
  EXPECT_TRUE(s.compact_nav);
  // Escape collapses it as well, then leaves the properties column; with Ctrl held it does nothing.
  click("menu", 1000);
  escape(1000, true);
  EXPECT_FALSE(s.compact_nav);
  escape(1000);
  EXPECT_TRUE(s.compact_nav);
  s.narrow_shows_properties = true;
  escape(1000);
  EXPECT_FALSE(s.narrow_shows_properties);
  click("menu", 1000);
  frame(1000);
  const study::Rect parts = s.nav_rows[std::size_t(study::StudyPage::parts)];
  click_at(parts.x + parts.w / 2, parts.y + parts.h / 2, 1000);
  EXPECT_EQ(s.page, study::StudyPage::parts);
  EXPECT_TRUE(s.compact_nav);
  // The page already shown is chosen as well: the single column shows it instead of the properties.
  s.narrow_shows_properties = true;
  click("menu", 1000);
  frame(1000);
  click_at(parts.x + parts.w / 2, parts.y + parts.h / 2, 1000);
  EXPECT_EQ(s.page, study::StudyPage::parts);
  EXPECT_FALSE(s.narrow_shows_properties);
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
  frame(1440);
  click("search", 1440);
  EXPECT_EQ(s.dialog, study::DialogKind::search);
}

TEST_F(Workspace, TheWideChoiceIsKeptInTheHomeFolderForTheNextStart) {
  frame(1440);
  click("menu", 1440);
  EXPECT_TRUE(s.compact_nav);
  EXPECT_EQ(navigation_file(), "compact");
  EXPECT_TRUE(study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt)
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
  EXPECT_EQ(s.toast->text, "Menüauswahl nicht gespeichert");
  s.study.lang = records::Lang::it;
  click("menu", 1440);
  ASSERT_TRUE(s.toast);
  EXPECT_EQ(s.toast->text, "Preferenza menu non salvata");
  fs::remove(home);
}

}  // namespace
}  // namespace studie::ui

namespace studie::ui {
namespace {

// From 885 points the sign leads the lettered brand word in the top bar; below it the sign stands alone, and
// the search box moves up to it. The wordmark picture, which carries no letters, is not drawn.
TEST_F(Workspace, TheTopBarShowsTheBrandWordFrom885PointsAndTheSignBelow) {
  EXPECT_EQ(sign_image().width, 128);
  EXPECT_EQ(sign_image().height, 128);
  EXPECT_EQ(wordmark_image().width, 2268);
  EXPECT_EQ(wordmark_image().height, 504);
  EXPECT_EQ(screen_wordmark_image().width, 283);
  EXPECT_EQ(screen_wordmark_image().height, 63);
  // A block of transparent red beside opaque blue reduces to half-covered blue, the transparent colour
  // weighing nothing; the ragged column is dropped.
  plattform::bild::Image block{5, 2, {}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      for (std::uint8_t b :
           x == 0 ? std::array<std::uint8_t, 4>{255, 0, 0, 0} : std::array<std::uint8_t, 4>{0, 0, 255, 255})
        block.rgba.push_back(x < 2 ? b : std::uint8_t(9));
  const auto reduced = reduce_image(block, 2);
  EXPECT_EQ(reduced.width, 2);
  EXPECT_EQ(reduced.height, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(reduced.rgba.begin(), reduced.rgba.begin() + 4),
            (std::vector<std::uint8_t>{0, 0, 255, 128}));
  EXPECT_EQ(reduced.rgba[4], 9);
  s.brand_texture = 2;
  s.sign_texture = 3;
  const struct {
    float width;
    std::uintptr_t shown, hidden;
    ImVec4 box;
    float search_x;
  } cases[] = {{885, 3, 2, {70, 16, 97.33f, 43.33f}, 366}, {884, 3, 2, {61, 15, 91, 45}, 109}};
  for (const auto& c : cases) {
    frame(c.width);
    const auto shown = drawn_with(c.shown);
    ASSERT_EQ(shown.size(), 1u) << c.width;
    EXPECT_NEAR(shown[0].x, c.box.x, 1e-3) << c.width;
    EXPECT_NEAR(shown[0].y, c.box.y, 1e-3) << c.width;
    EXPECT_NEAR(shown[0].z, c.box.z, 1e-3) << c.width;
    EXPECT_NEAR(shown[0].w, c.box.w, 1e-3) << c.width;
    EXPECT_TRUE(drawn_with(c.hidden).empty()) << c.width;
    ASSERT_TRUE(place("search")) << c.width;
    EXPECT_FLOAT_EQ(place("search")->x, c.search_x) << c.width;
  }

  study::go_to_page(s, study::StudyPage::report);
  frame(1440);
  EXPECT_TRUE(drawn_with(2).empty());
  const auto logo = drawn_with(3);
  ASSERT_EQ(logo.size(), 2u);  // the top bar's and the sheet's sign
  const ImVec4 sheet = logo[0].x == 70 ? logo[1] : logo[0];
  EXPECT_NEAR(sheet.z - sheet.x, 24.4, 1e-3);
  EXPECT_NEAR(sheet.w - sheet.y, 24.4, 1e-3);

  // Without textures (a window that made none) neither picture is drawn.
  s.brand_texture = s.sign_texture = 0;
  for (float width : {1440.f, 800.f}) {
    frame(width);
    for (std::uintptr_t texture : {0, 2, 3})
      EXPECT_TRUE(drawn_with(texture).empty()) << width << " " << texture;
  }
}

// The toolkit's child window whose name ends in the given one, if the last frame drew it.
const ImGuiWindow* child_window(std::string_view name) {
  for (const ImGuiWindow* w : GImGui->Windows) {
    const std::string_view full(w->Name);
    const auto slash = full.rfind('/');
    if (slash != std::string_view::npos && full.substr(slash + 1).starts_with(std::string(name) + "_") &&
        w->WasActive)
      return w;
  }
  return nullptr;
}

TEST_F(Workspace, ALowWorkAreaScrollsOverATallerPageButNeverTheBuildingPage) {
  using study::StudyPage;
  const struct {
    StudyPage page;
    std::uint64_t topic;
    std::uint8_t tab;
    float height;
    bool scrolls;
    float page_height;
  } cases[] = {{StudyPage::energy, 0, 0, 409, true, 500},
               {StudyPage::energy, 0, 0, 410, false, 500},
               {StudyPage::model, 0, 0, 200, false, 500},
               {StudyPage::sound, 0, 3, 300, true, 376},
               {StudyPage::sound, 0, 3, 400, true, 400},
               {StudyPage::sound, 1, 3, 300, true, 500},
               {StudyPage::sound, 0, 2, 300, true, 500}};
  for (const auto& c : cases) {
    s.page = c.page;
    s.acoustic_topic = c.topic;
    s.view_tab = c.tab;
    EXPECT_EQ(page_needs_scroll_area(s, c.height), c.scrolls) << int(c.page) << " " << c.height;
    if (c.scrolls) {
      EXPECT_FLOAT_EQ(page_scroll_height(s, c.height), c.page_height) << int(c.page);
    }
  }
  // In a low window the weather page is laid out 500 points high inside the page's scrolling content.
  study::go_to_page(s, StudyPage::weather);
  frame(1440, 480);
  frame(1440, 480);
  const ImGuiWindow* scroll = child_window("scroll-content");
  ASSERT_NE(scroll, nullptr);
  EXPECT_FLOAT_EQ(scroll->Size.y, 500);
  ASSERT_NE(scroll->ParentWindow, nullptr);
  EXPECT_GT(scroll->ParentWindow->ScrollMax.y, 0);
  frame(1440, 900);
  frame(1440, 900);
  EXPECT_EQ(child_window("scroll-content"), nullptr);
}

// The inspector scrolls per page: another page starts at its own top, and the first comes back as it was
// left.
TEST_F(Workspace, EachPageKeepsItsOwnInspectorScroll) {
  using study::StudyPage;
  const auto inspector_scroll = [&] {
    const ImGuiWindow* w = ImGui::GetCurrentContext()->HoveredWindow;
    return w ? w->Scroll.y : -1.f;
  };
  study::go_to_page(s, StudyPage::materials);
  frame(1440, 600);
  ASSERT_FALSE(s.inspector_items.empty());
  const study::Rect r = s.inspector_items.front().second;
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(r.x + r.w / 2, r.y + r.h / 2);
  frame(1440, 600);
  io.MouseWheel = -4;
  frame(1440, 600);
  io.MouseWheel = 0;
  frame(1440, 600);
  const float scrolled = inspector_scroll();
  ASSERT_GT(scrolled, 0);
  study::go_to_page(s, StudyPage::heat);
  frame(1440, 600);
  frame(1440, 600);
  EXPECT_EQ(inspector_scroll(), 0);
  study::go_to_page(s, StudyPage::materials);
  frame(1440, 600);
  frame(1440, 600);
  EXPECT_EQ(inspector_scroll(), scrolled);
}

// The work area says where the user is and switches the variant above the page.
TEST_F(Workspace, TheWorkAreaNamesProjectSheetVariantAndPage) {
  using study::StudyPage;
  const struct {
    StudyPage page;
    std::uint64_t variant;
    records::Lang lang;
    float width, height;
    const char* above;
    const char* title;
    float side, top, title_size, control;
  } cases[] = {
      {StudyPage::model,
       0,
       records::Lang::de,
       800,
       680,
       "A-101    /    REVISION A",
       "Haus am Hof",
       28,
       30,
       30,
       178},
      {StudyPage::model,
       1,
       records::Lang::it,
       679,
       679,
       "A-101    /    PROPOSTA B",
       "Haus am Hof",
       28,
       20,
       25,
       205},
      {StudyPage::bridge,
       1,
       records::Lang::de,
       639,
       900,
       "HAUS AM HOF    /    A-101    ·    B",
       "Wärmebrücken",
       18,
       30,
       25,
       178},
  };
  for (const auto& c : cases) {
    s.study.lang = c.lang;
    s.page = c.page;
    s.study.selected = c.variant;
    const WorkAreaHeading h = work_area_heading(s, c.width, c.height);
    EXPECT_EQ(h.above, c.above);
    EXPECT_EQ(h.title, c.title);
    EXPECT_EQ(h.side, c.side) << c.width;
    EXPECT_EQ(h.top, c.top) << c.height;
    EXPECT_EQ(h.title_size, c.title_size) << c.width;
    EXPECT_EQ(h.control, c.control);
  }
  s.study.project.cases.push_back(s.study.project.cases[1]);
  EXPECT_EQ(work_area_heading(s, 800, 800).control, 229);  // three variants: a list
  s.study.project.cases.pop_back();

  // The A / B switch above the page makes B the active variant.
  s.study.lang = records::Lang::de;
  s.study.selected = 0;
  study::go_to_page(s, StudyPage::model);
  frame(1440, 900);
  click("ab:B · Entwurf", 1440);
  EXPECT_EQ(s.study.selected, 1u);
}

TEST_F(Workspace, DialogsScrollWithinTheirHeightAndShrinkToAShortBody) {
  // 400 points high: the dialog's scroll area may take at most 230.
  study::open_dialog(s, study::DialogKind::help);
  for (int i = 0; i < 3; ++i) frame(1440, 400);
  const ImGuiWindow* help = child_window("sheet12");
  ASSERT_NE(help, nullptr);
  EXPECT_FLOAT_EQ(help->Size.y, 230);
  EXPECT_GT(help->ScrollMax.y, 0);
  s.dialog.reset();
  frame(1440, 900);
  study::open_dialog(s, study::DialogKind::replace_file);
  for (int i = 0; i < 3; ++i) frame(1440, 900);
  const ImGuiWindow* replace = child_window("sheet13");
  ASSERT_NE(replace, nullptr);
  EXPECT_LT(replace->Size.y, 900 - 170);
  EXPECT_GE(replace->Size.y, 64);
  EXPECT_FLOAT_EQ(replace->ScrollMax.y, 0);
}

// At 1280 × 800 every dialog, and the file chooser over a path dialog, lies inside the program window, its
// content is not cut at the right and its last line (the buttons) lies in its visible area.
TEST_F(Workspace, EveryDialogFitsTheWindowWithItsButtonsInView) {
  const auto front = [] {
    const ImGuiContext& g = *GImGui;
    return plattform::testing::window_fit(g.OpenPopupStack.empty() ? nullptr
                                                                   : g.OpenPopupStack.back().Window);
  };
  const auto check = [](const plattform::testing::WindowFit& fit, const std::string& what) {
    plattform::testing::expect_fits(fit, ImRect(0, 0, 1280, 800), what);
  };
  for (int k = 0; k <= int(study::DialogKind::project_data); ++k) {
    const auto kind = study::DialogKind(k);
    study::open_dialog(s, kind);
    for (int i = 0; i < 4; ++i) frame(1280, 800);
    check(front(), std::string(study::dialog_title(kind, s.study.lang)));
    s.dialog.reset();
    for (int i = 0; i < 2; ++i) frame(1280, 800);
  }
  study::open_dialog(s, study::DialogKind::load_weather);
  frame(1280, 800);
  choose_dialog_file(s.chooser, study::DialogKind::load_weather, "", false);
  for (int i = 0; i < 4; ++i) frame(1280, 800);
  ASSERT_TRUE(s.chooser.open);
  check(front(), "Dateiauswahl");
}

TEST_F(Workspace, NavigationEntriesAreReportedWithTheirNameStateAndEvent) {
  using study::AccessEvent;
  frame(1440);
  // The navigation's entries first, then the view's regions: the fit button and every segment of the
  // segmented controls as a selectable entry named by its option.
  ASSERT_GT(s.accessible_entries.size(), study::page_count);
  const auto entry = [&](std::string_view id) {
    return std::ranges::find(s.accessible_entries, id, &study::AccessibleEntry::id);
  };
  ASSERT_NE(entry("fit"), s.accessible_entries.end());
  EXPECT_TRUE(entry("fit")->button);
  for (const auto& [id, name, selected] : {std::tuple{"lang:0", "DE", true},
                                           std::tuple{"lang:1", "IT", false},
                                           std::tuple{"view:0", "Modell", true},
                                           std::tuple{"view:1", "Grundriss", false}}) {
    ASSERT_NE(entry(id), s.accessible_entries.end()) << id;
    EXPECT_EQ(entry(id)->name, name);
    EXPECT_EQ(entry(id)->selected, selected) << id;
    EXPECT_FALSE(entry(id)->button) << id;
  }
  // A reader's click on a segment chooses it as the pointer's does; the entries are taken anew each frame.
  const std::size_t count = s.accessible_entries.size();
  click_region_entry("lang:1");
  frame(1440);
  EXPECT_EQ(s.study.lang, records::Lang::it);
  frame(1440);
  EXPECT_EQ(s.accessible_entries.size(), count);
  EXPECT_TRUE(entry("lang:1")->selected);
  s.study.lang = records::Lang::de;
  frame(1440);
  for (std::size_t i = 0; i < study::page_count; ++i) {
    const auto& e = s.accessible_entries[i];
    EXPECT_EQ(e.id, "nav" + std::to_string(i));
    EXPECT_EQ(e.name, study::page_title(study::StudyPage(i), records::Lang::de));
    EXPECT_EQ(e.selected, i == 0) << i;
    EXPECT_EQ(e.event, AccessEvent::none) << i;
  }
  // A click on "Energie": the focus comes with the press, the click with the release, then the selection.
  const std::size_t energy = std::size_t(study::StudyPage::energy);
  const study::Rect r = s.nav_rows[energy];
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(r.x + r.w / 2, r.y + r.h / 2);
  frame(1440);
  std::vector<AccessEvent> events;
  for (bool down : {true, false, false}) {
    io.MouseDown[0] = down;
    frame(1440);
    events.push_back(s.accessible_entries[energy].event);
  }
  EXPECT_EQ(events,
            (std::vector<AccessEvent>{AccessEvent::focus_gained, AccessEvent::click, AccessEvent::none}));
  EXPECT_TRUE(s.accessible_entries[energy].selected);
  EXPECT_TRUE(s.accessible_entries[energy].focused);
  EXPECT_FALSE(s.accessible_entries[0].selected);
  // A second click at once is a double click; the names follow the language.
  io.MouseDown[0] = true;
  frame(1440);
  io.MouseDown[0] = false;
  frame(1440);
  EXPECT_EQ(s.accessible_entries[energy].event, AccessEvent::double_click);
  io.MouseClickedTime[0] = -10;
  s.study.lang = records::Lang::it;
  frame(1440);
  EXPECT_EQ(s.accessible_entries[energy].name, "Energia");
}

// What counts as unsaved when a window opens on a study.
TEST(StudyStart, UnsavedWorkAtTheStart) {
  records::Study building = study::new_study_from_model(model::load_sample_study());
  building.project.sample = false;
  records::Study sample = building;
  sample.project.sample = true;
  records::Study moved = building;
  moved.link.emplace();
  moved.link->changed = true;
  const struct {
    const records::Study* study;
    std::optional<std::string> path;
    bool dirty;
  } rows[] = {
      {&building, std::nullopt, true},  // new work without a file
      {&sample, std::nullopt, false},   // the sample is not the user's work
      {&building, "/p/Haus.ortvalbp", false},
      {&moved, "/p/Haus.ortvalbp", true},  // its plan changed since it was saved
  };
  for (const auto& r : rows)
    EXPECT_EQ(study::new_study_state(*r.study, r.path).dirty, r.dirty) << r.path.value_or("-");
  EXPECT_EQ(study::new_study_state(building, std::nullopt).name_text, "Neues Projekt");
  records::Study italian = building;
  italian.lang = records::Lang::it;
  EXPECT_EQ(study::new_study_state(italian, std::nullopt).name_text, "Nuovo progetto");
  study::StudyState probe = study::new_study_state(building, std::nullopt);
  study::enter_start_page(probe, true);
  EXPECT_FALSE(probe.dirty);
  EXPECT_EQ(probe.page, study::StudyPage::model);
}

// Another study replaces the open one: nothing of the old one stays, and new work without a file is unsaved.
TEST(StudyStart, AnInstalledStudyStartsAfresh) {
  records::Study sample = study::new_study_from_model(model::load_sample_study());
  study::StudyState s = study::new_study_state(sample, "/p/Haus.ortvalbp");
  s.archived_run.emplace();
  s.show_archived_result = true;
  s.opening_edit.emplace();
  auto component = model::new_component_project("Wand");
  ASSERT_TRUE(component);
  study::open_study_project(s, study::new_study_from_model(std::move(*component)), std::nullopt);
  EXPECT_TRUE(s.dirty);  // a new single component exists nowhere yet
  EXPECT_EQ(s.page, study::StudyPage::materials);
  EXPECT_FALSE(s.archived_run);
  EXPECT_FALSE(s.show_archived_result);
  EXPECT_FALSE(s.opening_edit);
  EXPECT_EQ(s.site_draft, s.study.project.site);

  // Unsaved work is kept until the user decides.
  study::open_study_project(s, sample, "/p/Haus.ortvalbp");
  EXPECT_EQ(s.dialog, study::DialogKind::switch_project);
  ASSERT_TRUE(s.pending_open);
  EXPECT_TRUE(s.study.project.component);
  s.dirty = false;
  study::open_study_project(s, sample, "/p/Haus.ortvalbp");
  EXPECT_FALSE(s.dirty);
  EXPECT_EQ(s.page, study::StudyPage::model);

  // The window takes the language of the study it installs.
  records::Study italian = sample;
  italian.lang = records::Lang::it;
  study::open_study_project(s, italian, "/p/Haus.ortvalbp");
  EXPECT_TRUE(study::italian(s));
}

TEST(StudyStart, NoticesShowForFiveSeconds) {
  const auto t0 = std::chrono::steady_clock::now();
  const study::Toast notice{"Projekt gespeichert", t0, false};
  EXPECT_TRUE(study::toast_visible(notice, t0 + std::chrono::milliseconds(4900)));
  EXPECT_FALSE(study::toast_visible(notice, t0 + std::chrono::milliseconds(5000)));
}

// The status line names the state of the work, the linked plan's revision, or why the plan is blocked.
TEST(StudyStart, StatusLineNamesABlockedPlan) {
  records::Study study = study::new_study_from_model(model::load_sample_study());
  study::StudyState s = study::new_study_state(study, std::nullopt);
  bool blocked = true;
  EXPECT_EQ(status_line_text(s, blocked), "Beispielprojekt  ·  nicht validiert");
  EXPECT_FALSE(blocked);
  s.study.link.emplace();
  s.study.link->revision = 7;
  EXPECT_EQ(status_line_text(s, blocked), "ORTVAL.plan · R7 · verknüpft · nicht validiert");
  s.study.link->last_message = "Plan-ID";
  EXPECT_EQ(status_line_text(s, blocked), "Plan · gesperrt · Plan-ID");
  EXPECT_TRUE(blocked);
  s.study.lang = records::Lang::it;
  EXPECT_EQ(status_line_text(s, blocked), "Plan · bloccato · Plan-ID");
}

// Switching to a variant with fewer rooms or without the selected window keeps the selection inside it.
TEST(StudyStart, AnotherVariantKeepsTheSelectionInsideIt) {
  records::Study study = study::new_study_from_model(model::load_sample_study());
  ASSERT_GE(study.project.cases.size(), 2u);
  auto& b = study.project.cases[1].model;
  b.zones.resize(1);
  for (auto& f : b.faces) f.openings.clear();
  study::StudyState s = study::new_study_state(study, std::nullopt);
  study::select_variant(s, 0);
  s.study.zone = s.study.project.cases[0].model.zones.size() - 1;
  ASSERT_TRUE(s.study.opening);
  s.volume_view = study::default_volume_view(s.study);
  study::select_variant(s, 1);
  EXPECT_EQ(s.study.selected, 1u);
  EXPECT_EQ(s.study.zone, 0u);
  EXPECT_FALSE(s.study.opening);
  EXPECT_EQ(s.volume_view.selection.kind, study::pick_zone);
  study::select_variant(s, 9);  // no such variant: nothing changes
  EXPECT_EQ(s.study.selected, 1u);
}

}  // namespace
}  // namespace studie::ui

// The window "Änderungsfolgen" in headless frames: a wall checked and confirmed from the footer, the
// question cancelled, the scope confirmed; and the texts of its comparison rows and list.
#include "ortval-plan/src/fenster/tafeln/folgen/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::folgen;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 800), "Änderungsfolgen"};
  ImVec2 size{1200, 700};
  bool close = false;
  ChooseFolder choose;
  void operator()(ConsequencesView& v, app::EditorState& s) {
    headless.size = size;
    headless.frame([&] { show_consequences_window(v, s, close, choose); });
  }
  void click(ConsequencesView& v, app::EditorState& s, const char* label) {
    ImGuiWindow* win = ImGui::FindWindowByName("Änderungsfolgen");
    ASSERT_NE(win, nullptr);
    activate(v, s, win, label);
  }
  // A control inside the first child window whose name holds `child` (its own children come after it).
  void click_in(ConsequencesView& v, app::EditorState& s, std::string_view child, const char* label) {
    ImGuiWindow* win = nullptr;
    for (ImGuiWindow* w : GImGui->Windows)
      if (!win && std::string_view(w->Name).find(child) != std::string_view::npos) win = w;
    ASSERT_NE(win, nullptr) << child;
    activate(v, s, win, label);
  }
  void activate(ConsequencesView& v, app::EditorState& s, ImGuiWindow* win, const char* label) {
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); });
    (*this)(v, s);
    (*this)(v, s);
  }
  // The left edge of a control, as the keyboard focus records it once the control holds it.
  float left_of(ConsequencesView& v, app::EditorState& s, const char* label) {
    ImGuiWindow* win = nullptr;
    headless.size = size;
    headless.frame([&] {
      show_consequences_window(v, s, close, choose);
      win = ImGui::GetCurrentWindow();
      ImGui::SetFocusID(ImHashStr(label, 0, win->ID), win);
    });
    (*this)(v, s);
    return win->NavRectRel[0].Min.x;
  }
};

// Two walls, a window in the first; the dialog opened on them and drawn twice.
std::optional<ConsequencesView> open_on_two_walls(app::EditorState& s, Frames& frame) {
  app::install_project(s,
                       {fixtures::wall(1, {0, 0}, {4, 0}),
                        fixtures::wall(5, {0, 3}, {4, 3}),
                        fixtures::window(2, {1.4, 0}, {2.6, 0}, 1)},
                       projekt::Book{},
                       "Test");
  std::optional<ConsequencesView> open;
  open_consequences_dialog(open, s);
  if (open) {
    frame(*open, s);
    frame(*open, s);
  }
  return open;
}

TEST(ConsequencesWindow, CheckButtonsFromTheRightEdge) {
  app::EditorState s;
  Frames frame;
  std::optional<ConsequencesView> open = open_on_two_walls(s, frame);
  ASSERT_TRUE(open);
  ASSERT_TRUE(offers_wall_check(*open) && offers_scope_check(*open));
  // "Bereich prüfen" stands at the footer's right edge, "Wand prüfen" left of it.
  const float wall = frame.left_of(*open, s, "Wand prüfen");
  const float scope = frame.left_of(*open, s, "Bereich prüfen");
  EXPECT_LT(wall, scope);
  EXPECT_GE(scope - wall, 127.0f);
}

TEST(ConsequencesWindow, CheckCancelConfirm) {
  app::EditorState s;
  Frames frame;
  std::optional<ConsequencesView> open = open_on_two_walls(s, frame);
  ASSERT_TRUE(open);
  // The wall figure takes a strip of the column's full height; the rows stand beside it.
  const ImGuiWindow* column = frame.headless.holding("/list_detail.list_");
  const ImGuiWindow* rows = frame.headless.holding("/Wandliste");
  ASSERT_TRUE(column && rows);
  EXPECT_GE(rows->Pos.x - column->Pos.x, 126.0f);
  EXPECT_LE(rows->Pos.x - column->Pos.x, 288.0f + 2 * ImGui::GetStyle().ItemSpacing.x);
  frame.click(*open, s, "Wand prüfen");
  EXPECT_EQ(open->confirmation, confirm_wall);
  frame.click(*open, s, "Abbrechen");
  EXPECT_EQ(open->confirmation, confirm_none);
  EXPECT_TRUE(s.document.model.results.empty());
  frame.click(*open, s, "Bereich prüfen");
  ASSERT_EQ(open->confirmation, confirm_scope);
  frame.click(*open, s, "Stand bestätigen");
  EXPECT_EQ(s.document.model.results.size(), 2u) << open->message;
  EXPECT_EQ(open->message, "Bestätigte Wandstände    2   ·   Strg+Z im Plan nimmt den Schritt zurück.");
  frame(*open, s);
  EXPECT_FALSE(offers_wall_check(*open));
  EXPECT_FALSE(offers_scope_check(*open)) << "nothing left to check";

  // Narrow: one column and the page switch.
  EXPECT_EQ(footer_counts_line(*open),
            "0 zu prüfen    ·    0 neu berechnet    ·    2 wiederverwendet    ·    Interner Vergleich");
  frame.size = ImVec2(860, 600);
  open->narrow_page = 1;
  frame(*open, s);
  const ImGuiWindow* list = frame.headless.holding("/list_detail.list_");
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->Active) << "the detail page alone, without the wall list";
  EXPECT_TRUE(frame.headless.holding("/list_detail.detail_")->Active);
  open->tab = 2;
  frame(*open, s);
  frame.click(*open, s, "Zum Plan");
  EXPECT_TRUE(frame.close);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.results.empty());
}

// A window opened on another tab shows that tab from its first frame on, a tab set while it is shown is taken
// too, and a tab label the user clicks becomes the view's tab.
TEST(ConsequencesWindow, ShowsTheTabItIsSetTo) {
  app::EditorState s;
  app::install_project(s,
                       {fixtures::wall(1, {0, 0}, {4, 0}), fixtures::window(2, {1.4, 0}, {2.6, 0}, 1)},
                       projekt::Book{},
                       "Test");
  std::optional<ConsequencesView> open;
  open_consequences_dialog(open, s);
  ASSERT_TRUE(open);
  open->tab = 1;
  Frames frame;
  for (int i = 0; i < 3; ++i) {
    frame(*open, s);
    EXPECT_EQ(int(open->tab), 1) << "frame " << i;
  }
  open->tab = 2;
  frame(*open, s);
  EXPECT_EQ(int(open->tab), 2);

  frame.click_in(*open, s, "/list_detail.detail_", "Lage");
  EXPECT_EQ(int(open->tab), 0);
  // "Lage" focuses the wall's one opening, shown without a chooser.
  EXPECT_TRUE(open->focused.set);
  EXPECT_EQ(open->focused.id, 2u);
  frame.click_in(*open, s, "/list_detail.detail_", "Mengen & Kosten");
  EXPECT_EQ(int(open->tab), 1);
}

// "Bericht …" publishes the four files in a new folder and reports it; a cancelled picker changes nothing,
// a folder that cannot take the package leaves an error and the rows as they were.
TEST(ConsequencesWindow, ReportFolder) {
  namespace fs = std::filesystem;
  const fs::path root = ortval::test_files::make_temp_folder("ortval-folgen-bericht");
  app::EditorState s;
  app::install_project(s,
                       {fixtures::wall(1, {0, 0}, {4, 0}), fixtures::window(2, {1.4, 0}, {2.6, 0}, 1)},
                       projekt::Book{},
                       "Test");
  std::optional<ConsequencesView> open;
  open_consequences_dialog(open, s);
  ASSERT_TRUE(open);
  Frames frame;
  std::string asked;
  std::optional<std::string> answer;
  frame.choose = [&](const std::string& title) {
    asked = title;
    return answer;
  };
  frame(*open, s);
  frame.click(*open, s, "Bericht …");
  EXPECT_EQ(asked, "Vergleich der gewählten Wände als CSV und JSON");
  EXPECT_TRUE(open->message.empty()) << "cancelled";
  EXPECT_TRUE(fs::is_empty(root));

  answer = root.string();
  frame.click(*open, s, "Bericht …");
  const fs::path made = root / "Aenderungsfolgen";
  EXPECT_EQ(open->message, "Gespeichert in " + made.string());
  EXPECT_FALSE(open->error_mark);
  for (const char* name : {"Vergleich.json", "Wandflaechen.csv", "Oeffnungen.csv", "Positionen.csv"})
    EXPECT_TRUE(fs::is_regular_file(made / name)) << name;
  frame.click(*open, s, "Bericht …");
  EXPECT_TRUE(fs::is_directory(root / "Aenderungsfolgen-01")) << "a second report never replaces the first";

  const std::size_t rows = open->rows.size();
  answer = (root / "fehlt" / "tiefer").string();
  frame.click(*open, s, "Bericht …");
  EXPECT_TRUE(open->error_mark);
  EXPECT_FALSE(open->message.empty());
  EXPECT_EQ(open->rows.size(), rows);
  EXPECT_TRUE(s.document.model.results.empty());
  fs::remove_all(root);
}

// The editor's step after a frame: the close gesture ends a question before it closes the dialog, a clicked
// plan content closes it and moves the plan book there unless the sheets hold unsaved changes.
TEST(ConsequencesWindow, FrameEndAndPlanContent) {
  std::optional<ConsequencesView> open = ConsequencesView{};
  open->confirmation = confirm_wall;
  EXPECT_FALSE(end_consequences_frame(open, true, false));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->confirmation, confirm_none);
  EXPECT_FALSE(end_consequences_frame(open, false, false));
  ASSERT_TRUE(open) << "no gesture, no flag, no target: the dialog stays";
  EXPECT_FALSE(end_consequences_frame(open, true, false));
  EXPECT_FALSE(open);
  open = ConsequencesView{};
  EXPECT_FALSE(end_consequences_frame(open, false, true));
  EXPECT_FALSE(open);

  open = ConsequencesView{};
  open->plan_target = planbuch::Drawing{.page = 1, .slot = 2};
  const auto target = end_consequences_frame(open, false, false);
  EXPECT_FALSE(open);
  ASSERT_TRUE(target);

  planbuch::Sheets book;
  book.pages.resize(2);
  book.pages[1].views.resize(3);
  std::size_t sheet = 0, view = 0;
  EXPECT_FALSE(select_plan_content(book, book, sheet, view, *target));
  EXPECT_EQ(sheet, 1u);
  EXPECT_EQ(view, 2u);
  for (const planbuch::Drawing& gone :
       {planbuch::Drawing{.page = 2, .slot = 0}, planbuch::Drawing{.page = 1, .slot = 3}}) {
    sheet = view = 0;
    EXPECT_FALSE(select_plan_content(book, book, sheet, view, gone));
    EXPECT_EQ(sheet + view, 0u) << "a sheet or view out of range selects nothing";
  }
  planbuch::Sheets edited = book;
  edited.pages[0].views.resize(1);
  EXPECT_EQ(select_plan_content(edited, book, sheet, view, *target),
            std::optional<std::string>("Bitte zuerst die Änderungen am Planblatt abschließen."));
  EXPECT_EQ(sheet + view, 0u);
}

// The "Lage" rows of the chosen opening compare it with itself by key, also where its local id changed
// since the confirmation; an opening of one side only has no other side.
TEST(ConsequencesWindow, ChosenOpeningMeetsItselfByKey) {
  const std::string moved = "k" + std::string(40, 'a'), gone = "k" + std::string(40, 'b');
  auto opening = [](const std::string& key, std::uint32_t id) {
    analyse::folgen::Opening h;
    h.key = key;
    h.item.id = id;
    return h;
  };
  analyse::folgen::State confirmed, current;
  confirmed.shape.holes = {opening(gone, 4), opening(moved, 7)};
  current.shape.holes = {opening(moved, 9)};
  WallConsequence e;
  e.prior = std::make_shared<const analyse::folgen::Signed>(analyse::folgen::Signed{confirmed, ""});
  e.current = current;
  const auto [before, now] = consequence_opening_sides(e, 9);
  ASSERT_TRUE(before && now);
  EXPECT_EQ(before->item.id, 7u);
  EXPECT_EQ(now->item.id, 9u);
  const auto [old_only, none] = consequence_opening_sides(e, 4);
  ASSERT_TRUE(old_only);
  EXPECT_EQ(old_only->key, gone);
  EXPECT_FALSE(none);
  const auto [a, b] = consequence_opening_sides(e, 12);
  EXPECT_FALSE(a || b);
}

TEST(ConsequencesWindow, RowTexts) {
  EXPECT_EQ(short_storey_name("Erdgescho"), "Erdgescho");
  EXPECT_EQ(short_storey_name("Erdgeschoß"), "Erdgesch…");
  EXPECT_DOUBLE_EQ(elevation_grid_step(100), 72) << "1 m at 100 points per metre is capped at 72";
  EXPECT_DOUBLE_EQ(elevation_grid_step(400), 40) << "0.1 m";
  EXPECT_DOUBLE_EQ(elevation_grid_step(1500), 20) << "1 cm at 15 points is raised to 20";
}

}  // namespace

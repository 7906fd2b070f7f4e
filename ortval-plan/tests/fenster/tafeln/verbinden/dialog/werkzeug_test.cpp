// The trim-and-join tool in the editor: opened on an empty storey and on the sample house, corner, T and
// cross adopted through the window as one step each and undone, the refusals of a changed plan, of a
// command naming another pair and of bad JSON, and the picks and texts of the preview field.
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::verbinden {
namespace {

struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(headless.context());
  app::EditorState& s = *state;
  // The shell's record parts the frames draw.
  studio::ShellState window;
  studio::ProjectWindows project;
  studio::ShellParts shell{&window, &project};
  // The tool's slot, the shell's as the frame draws it.
  std::optional<std::shared_ptr<WallJoinState>>& join() { return project.wall_join; }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { studio::run_editor_frame(s, shell, app::WindowCalls{}); });
    }
  }
  // The tool opened on an emptied storey, after one frame; null when it did not open.
  WallJoinState* open_on_empty_storey() {
    s.document.items.clear();
    step();
    open_wall_join_tool(s, join());
    return wall_join_tool(join());
  }
  // What the window's footer says about the tool as it stands.
  JoinFooter footer() {
    const app::Items items = current_join_items(s.document);
    return join_footer(
        *wall_join_tool(join()), s, items, compute_wall_join(wall_join_tool(join())->command, items));
  }
};

const Item* find(const app::Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

TEST(JoinTool, EmptyStoreyAdoptsTheTwoPreviewWallsAsOneStep) {
  Editor e;
  WallJoinState* tool = e.open_on_empty_storey();
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->command.shape, JoinShape::corner);
  EXPECT_EQ(tool->command.first, 1u);
  EXPECT_EQ(tool->command.second, 2u);
  EXPECT_EQ(tool->pick_slot, 1);
  // A long order stays whole in the field as it is typed on.
  const std::string long_order(1500, 'x');
  tool->request_text = long_order;
  e.step();
  ASSERT_TRUE(e.headless.type_into(
      e.headless.id_in("/##plan_", "##auftrag"), ImGuiKey_End, "\xC3\xB6", [&] { e.step(); }));
  EXPECT_EQ(tool->request_text, long_order + "\xC3\xB6");
  e.headless.activate(0);
  tool->request_text.clear();
  const JoinFooter f = e.footer();
  EXPECT_TRUE(f.checked) << f.status;
  EXPECT_EQ(f.hint, "Erst bei Übernahme werden zwei Wände angelegt.");
  const std::size_t steps = e.s.document.history.undo.size();
  apply_wall_join(e.s, app::WindowCalls{}, e.join());
  EXPECT_FALSE(wall_join_tool(e.join()));
  ASSERT_EQ(e.s.document.items.size(), 2u);
  EXPECT_EQ(e.s.document.items[0].b, (Pt{4, 3}));
  EXPECT_EQ(e.s.document.items[1].b, (Pt{4, 3}));
  EXPECT_EQ(e.s.document.history.undo.size(), steps + 1);
  ASSERT_TRUE(e.s.project_view.status_notice);
  EXPECT_EQ(e.s.project_view.status_notice->text, "Anschluss übernommen. Strg+Z nimmt die Änderung zurück.");
  journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(e.s.document.items.empty());
}

// The ids 1 and 2 of the preview walls belong to the ground storey here; the upper storey gets its own. The
// storeys are 2.5 m high: the preview walls take that height and can be adopted.
TEST(JoinTool, PreviewWallsOfAnEmptyStoreyTakeIdsNoStoreyUsesAndTheStoreysHeight) {
  Editor e;
  fixtures::HouseFixture house = fixtures::house_of(2, 1);
  e.s.document.model = std::move(house.model);
  e.s.document.items.clear();
  e.step();
  const app::Items preview = current_join_items(e.s.document);
  ASSERT_EQ(preview.size(), 2u);
  EXPECT_EQ(preview[0].id, 5u);
  EXPECT_EQ(preview[1].id, 6u);
  EXPECT_EQ(preview[0].height, 2.5);
  open_wall_join_tool(e.s, e.join());
  ASSERT_TRUE(wall_join_tool(e.join()));
  e.step(2);
  apply_wall_join(e.s, app::WindowCalls{}, e.join());
  ASSERT_EQ(e.s.document.items.size(), 2u)
      << (wall_join_tool(e.join()) ? wall_join_tool(e.join())->notice : "");
  EXPECT_EQ(e.s.document.items[0].id, 5u);
  EXPECT_EQ(e.s.document.items[1].id, 6u);
  EXPECT_EQ(e.s.document.items[1].height, 2.5);
}

// Corner, T-joint and cross of walls of the sample house, each adopted from the open window and undone.
TEST(JoinTool, CornerTeeAndCrossOnTheSampleHouse) {
  Editor e;
  studio::request_project_open(e.s, e.shell, app::OpenSource{app::OpenSource::Kind::sample_house, {}});
  e.step(2);
  std::vector<std::uint32_t> walls;
  for (const Item& it : e.s.document.items)
    if (it.kind == Kind::wall) walls.push_back(it.id);
  ASSERT_GE(walls.size(), 4u);
  int adopted = 0;
  for (JoinShape shape : {JoinShape::corner, JoinShape::tee, JoinShape::cross}) {
    auswahl::select_plan_element(e.s, walls[0]);
    open_wall_join_tool(e.s, e.join());
    WallJoinState* tool = wall_join_tool(e.join());
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->command.first, walls[0]) << "the selected wall comes first";
    // Look for a partner the footer accepts with this shape.
    bool found = false;
    const app::Items items = current_join_items(e.s.document);
    for (std::uint32_t other : walls) {
      if (other == walls[0]) continue;
      for (std::uint32_t first : walls) {
        if (first == other) continue;
        Command c = tool->command;
        c.first = first, c.second = other, c.shape = shape, c.face = JoinFace::axis;
        tool->command = choose_kept_ends(c, items);
        if (e.footer().checked) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (!found) {
      close_wall_join_tool(e.join());
      continue;
    }
    e.step();  // the window draws the checked join
    const app::Items before = e.s.document.items;
    const std::uint32_t first = wall_join_tool(e.join())->command.first;
    apply_wall_join(e.s, app::WindowCalls{}, e.join());
    EXPECT_FALSE(wall_join_tool(e.join()));
    EXPECT_NE(e.s.document.items, before);
    EXPECT_EQ(e.s.project_view.selection.item, first);
    journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, false);
    EXPECT_EQ(e.s.document.items, before);
    ++adopted;
    e.step();
  }
  EXPECT_GE(adopted, 2);
}

TEST(JoinTool, RefusalsOfAChangedPlanAnotherPairAndBadJson) {
  Editor e;
  e.step();
  open_wall_join_tool(e.s, e.join());
  WallJoinState* tool = wall_join_tool(e.join());
  ASSERT_TRUE(tool);
  const std::string other_pair =
      R"({"first":9999,"second":9998,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})";
  EXPECT_EQ(apply_join_command_text(e.s, e.join(), other_pair).error().text,
            "Die KI darf keine anderen Bauteile wählen.");
  EXPECT_EQ(wall_join_tool(e.join())->notice, "Die KI darf keine anderen Bauteile wählen.");
  wall_join_tool(e.join())->proposed_command = wall_join_tool(e.join())->command;
  EXPECT_EQ(apply_join_command_text(e.s, e.join(), "kein JSON").error().text, "Ungültiger Anschlussbefehl.");
  EXPECT_FALSE(wall_join_tool(e.join())->proposed_command);
  wall_join_tool(e.join())->notice.clear();

  // A plan changed under the open tool refuses the check and adoption.
  e.s.document.items.back().a.x += 0.5;
  EXPECT_EQ(check_join_plan_unchanged(*wall_join_tool(e.join()), e.s).error().text,
            "Plan inzwischen geändert. Anschluss neu öffnen.");
  const app::Items changed = e.s.document.items;
  apply_wall_join(e.s, app::WindowCalls{}, e.join());
  ASSERT_TRUE(wall_join_tool(e.join()));
  EXPECT_EQ(wall_join_tool(e.join())->notice, "Plan inzwischen geändert. Anschluss neu öffnen.");
  EXPECT_EQ(e.s.document.items, changed);

  // A join with a note is previewed but never adopted.
  JoinResult noted;
  noted.note = "Der Anschluss hat bereits diese Geometrie.";
  EXPECT_EQ(build_joined_item_list(noted, e.s, e.s.document.items).error().text,
            "Der Anschluss hat bereits diese Geometrie.");
  close_wall_join_tool(e.join());

  // With the selection's offset input open the tool stays shut.
  e.s.project_view.plan_interaction.offset.state = app::OffsetInput::State::open;
  open_wall_join_tool(e.s, e.join());
  EXPECT_FALSE(wall_join_tool(e.join()));
  EXPECT_EQ(e.s.project_view.status_notice->text, "Zuerst den offenen Vorschlag abschließen.");
}

// A scripted run may name any pair when it opens the tool itself.
TEST(JoinTool, CommandTextOpensTheToolForAnyPair) {
  Editor e;
  e.s.document.items = join_working_items({});
  e.step();
  EXPECT_TRUE(apply_join_command_text(
      e.s,
      e.join(),
      R"({"first":2,"second":1,"shape":"tee","keep_first":"a","keep_second":"a","face":"near","run_mm":1000})"));
  WallJoinState* tool = wall_join_tool(e.join());
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->command.first, 2u);
  EXPECT_EQ(tool->proposed_command, tool->command);
  EXPECT_TRUE(e.footer().checked);
}

// The tool on a corner join of walls 1 and 2 with the kept ends chosen as the editor chooses them.
WallJoinState corner_join_tool(const app::Items& items) {
  WallJoinState tool;
  tool.command =
      choose_kept_ends(Command{.first = 1, .second = 2, .shape = JoinShape::corner, .run_mm = 1000}, items);
  return tool;
}

TEST(JoinField, PicksTargetsAndTexts) {
  const app::Items items = join_working_items({});
  WallJoinState tool = corner_join_tool(items);
  const JoinFieldFit fit{100, 100, 50};  // wall 1 from (100, 250) to (400, 250)
  EXPECT_FALSE(join_target_at(items, tool, fit, {200, 200}));
  auto t = join_target_at(items, tool, fit, {175, 250 + 6 + 9});
  ASSERT_TRUE(t) << "within half the drawn thickness plus 9 points";
  EXPECT_EQ(t->id, 1u);
  EXPECT_EQ(t->side, KeptEnd::a);
  EXPECT_FALSE(join_target_at(items, tool, fit, {175, 250 + 6 + 9.5f}));
  t = join_target_at(items, tool, fit, {250, 250});
  EXPECT_EQ(t->side, KeptEnd::a) << "the middle chooses a";
  // Handle 2B beyond wall 2's end b at (300, 200), 18 points down.
  t = join_target_at(items, tool, fit, {300, 218});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->id, 2u);
  EXPECT_EQ(t->side, KeptEnd::b);
  tool.pick_slot = 1;
  pick_join_target(tool, items, *t);
  EXPECT_EQ(tool.command.keep_second, KeptEnd::b);
  EXPECT_EQ(tool.pick_slot, 0) << "the next pick replaces the first";
  EXPECT_EQ(tool.command.first, 1u);

  EXPECT_EQ(format_metres_comma(-0.0004), "0,000");
  EXPECT_EQ(format_metres_comma(12.3456), "12,346");
  WallChange change{Item{.a = {0, 0}, .b = {3, 0}}, Item{.a = {0, 0}, .b = {3.25, 0}}, KeptEnd::a};
  EXPECT_EQ(join_length_change_text(change), "+0,250 m");
  std::swap(change.before, change.after);
  EXPECT_EQ(join_length_change_text(change), "-0,250 m");
  // A shortening below half a millimetre keeps its minus, as its brick colour does.
  change.after.b.x = 3.2499;
  EXPECT_EQ(join_length_change_text(change), "-0,000 m");
}

// The band of a changed end is the change's colour at alpha 59 over the paper: the painter blends straight
// alpha, so the channels stay whole.
TEST(JoinField, ChangedEndsBandInTheirColourAtAlpha59) {
  plattform::testing::HeadlessWindow gui({900, 600}, "Feld", {}, ImGuiWindowFlags_NoDecoration);
  const app::Items items = join_working_items({});
  WallJoinState tool = corner_join_tool(items);
  const auto join = compute_wall_join(tool.command, items);
  ASSERT_TRUE(join);
  ASSERT_FALSE(join->changes.empty());
  int band = 0;
  gui.frame([&] {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const int first = list->VtxBuffer.Size;
    show_wall_join_tool(items, tool, join, 400);
    for (const look::Rgb c : {look::teal, look::link_brick}) {
      const ImU32 tint = IM_COL32(c.r, c.g, c.b, 59);
      for (int i = first; i < list->VtxBuffer.Size; ++i) band += list->VtxBuffer[i].col == tint;
    }
  });
  EXPECT_GT(band, 0);
}

// The field in frames of its own: a press on handle "1B" keeps end b of the first component and passes the
// next pick to the second; a press on empty paper changes nothing.
TEST(JoinField, PressesInTheDrawnField) {
  plattform::testing::HeadlessWindow gui({900, 600}, "Feld", {}, ImGuiWindowFlags_NoDecoration);
  const app::Items items = join_working_items({});
  WallJoinState tool = corner_join_tool(items);
  ImVec2 at, avail;
  const auto frame = [&](std::optional<ImVec2> press) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = press.value_or(ImVec2(-1, -1));
    io.MouseDown[0] = false;
    for (bool down : {false, true, false}) {
      if (!press && down) continue;
      io.MouseDown[0] = down;
      gui.frame([&] {
        at = ImGui::GetCursorScreenPos();
        avail = ImGui::GetContentRegionAvail();
        show_wall_join_tool(items, tool, compute_wall_join(tool.command, items), 400);
      });
    }
  };
  frame(std::nullopt);
  const JoinFieldFit fit =
      fit_join_field(items, *compute_wall_join(tool.command, items), at.x, at.y, avail.x, 400);
  const Item& first = *find(items, 1);
  const float len = float(std::hypot(first.b.x - first.a.x, first.b.y - first.a.y));
  const ImVec2 handle_b(
      fit.origin_x + float(first.b.x) * fit.scale + 18 * float(first.b.x - first.a.x) / len,
      fit.origin_y + float(first.b.y) * fit.scale + 18 * float(first.b.y - first.a.y) / len);
  const Command before = tool.command;
  frame(ImVec2(at.x + 5, at.y + 395));
  EXPECT_EQ(tool.command, before);
  EXPECT_EQ(tool.pick_slot, 0);
  frame(handle_b);
  EXPECT_EQ(tool.command.keep_first, KeptEnd::b);
  EXPECT_EQ(tool.command.first, 1u);
  EXPECT_EQ(tool.command.second, 2u);
  EXPECT_EQ(tool.pick_slot, 1);
}

// The footer's status: "Anschluss geprüft" in the regular face at 13 points, and a long notice wraps within
// the footer's width less the 305 points of its buttons.
TEST(JoinTool, FooterStatusIsRegularAndKeepsClearOfTheButtons) {
  Editor e;
  WallJoinState* tool = e.open_on_empty_storey();
  ASSERT_TRUE(tool);
  e.step(2);
  const ImGuiWindow* window = e.headless.holding("Trimmen und verbinden##fenster");
  const ImGuiWindow* plan = e.headless.holding("/##plan_");
  ASSERT_TRUE(window && plan);
  const float footer_top = plan->Pos.y + plan->Size.y;
  const auto footer_glyphs = [&](std::uint32_t c) {
    std::vector<ImVec2> at;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer)
      if (v.col == c && v.pos.y > footer_top) at.push_back(v.pos);
    return at;
  };
  const std::vector<ImVec2> teal = footer_glyphs(look::col32(look::teal));
  ASSERT_GE(teal.size(), 4u);
  EXPECT_NEAR(
      teal[2].x - teal[0].x, plattform::testing::glyph_width(plattform::gui::fonts().body, 'A', 13), 0.01f);

  // Forty words of fifteen letters: the lines below the buttons' row hold nothing but the status.
  tool->notice.clear();
  for (int i = 0; i < 40; ++i) tool->notice += std::string(15, 'W') + " ";
  e.step(2);
  const std::vector<ImVec2> navy = footer_glyphs(look::col32(look::text_navy));
  ASSERT_FALSE(navy.empty());
  float top = 1e9f, right = 0;
  for (const ImVec2& p : navy) top = std::min(top, p.y);
  for (const ImVec2& p : navy)
    if (p.y > top + 45) right = std::max(right, p.x);
  EXPECT_GT(right, 0);
  EXPECT_LE(right, window->WorkRect.Max.x - 305 + 1);
}

// The body takes the panel's height less 113 points; the footer, a 6-point separator and the 34-point
// buttons below it, ends inside the panel's padding.
TEST(JoinTool, BodyLeavesTheFooterInsideThePanel) {
  Editor e;
  ASSERT_TRUE(e.open_on_empty_storey());
  e.step(2);
  const ImGuiWindow* window = e.headless.holding("Trimmen und verbinden##fenster");
  ASSERT_TRUE(window);
  for (const char* column : {"/##plan_", "/##parameter_"}) {
    const ImGuiWindow* child = e.headless.holding(column);
    ASSERT_TRUE(child) << column;
    EXPECT_EQ(child->Size.y, window->Size.y - 113) << column;
  }
  const ImGuiWindow* plan = e.headless.holding("/##plan_");
  const float footer_bottom = window->DC.CursorMaxPos.y;
  EXPECT_EQ(footer_bottom - (plan->Pos.y + plan->Size.y), 5 + 6 + 5 + 34);
  EXPECT_LE(footer_bottom, window->Pos.y + window->Size.y - window->WindowPadding.y);
}

}  // namespace
}  // namespace ortval::verbinden

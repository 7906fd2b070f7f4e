// The output checks panel: zoom steps, the fit check with its offered scale, the row filter and column
// widths, the target line, every view drawn in headless frames, and a check list card's correction started,
// dropped and adopted in its window.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_checks.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

TEST(OutputChecks, ZoomStepsStayWithinOneToFour) {
  float z = 1.0f;
  z = zoom_after(z, 2);
  EXPECT_FLOAT_EQ(z, 1.25f);
  z = zoom_after(z, 2);
  EXPECT_EQ(std::lround(z * 100), 156);
  for (int i = 0; i < 10; ++i) z = zoom_after(z, 2);
  EXPECT_FLOAT_EQ(z, 4.0f);
  EXPECT_FLOAT_EQ(zoom_after(z, 1), 1.0f);
  EXPECT_FLOAT_EQ(zoom_after(1.0f, 0), 1.0f);
}

TEST(OutputChecks, FilterAndColumnWidths) {
  mengen::ScheduleTable table{
      "Räume", {"Nr.", "Raum"}, {{"1", "EG Küche"}, {"2", "OG Bad"}, {}, {"3", "Keller eg"}}, ""};
  EXPECT_EQ(passing_rows(table, "  EG "), (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(passing_rows(table, ""), (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_TRUE(passing_rows(table, "Raum").empty());  // headers never match
  table.rows.push_back({"4", std::string(40, 'x')});
  const auto widths = column_widths(table, passing_rows(table, ""), 0);
  EXPECT_FLOAT_EQ(widths[0], 72);   // "Nr." and short cells
  EXPECT_FLOAT_EQ(widths[1], 214);  // 40 characters
  const auto wide = column_widths(table, passing_rows(table, ""), 72 + 214 + 15 + 100);
  EXPECT_FLOAT_EQ(wide[0], 72 + 50);
}

TEST(OutputChecks, TargetsAndTheirAbsence) {
  ausgabe::Meta meta;
  meta.door_mm = 900;
  meta.sill_mm = 0;
  EXPECT_EQ(target_line(meta), "Türrohöffnung   ≥ 900 mm         Brüstung   aus");
  EXPECT_EQ(no_deviation_text(meta), "Keine Unterschreitungen gefunden.");
  meta.door_mm = 0;
  EXPECT_EQ(no_deviation_text(meta), "Beide Prüfungen sind ausgeschaltet.");
}

TEST(OutputChecks, TheFitCheckOffersTheFirstScaleThatFits) {
  auto house = fixtures::house_of(1);
  ausgabe::Meta meta;
  meta.scale = 20;  // 10 m at 1:20 is 500 mm: too wide for A3
  ASSERT_TRUE(sheet_fit_message(house.working, house.model, meta));
  const auto scale = fitting_scale(house.working, house.model, meta);
  ASSERT_TRUE(scale);
  meta.scale = *scale;
  EXPECT_FALSE(sheet_fit_message(house.working, house.model, meta));
  EXPECT_FALSE(fitting_scale({}, projekt::Book{}, meta));  // an empty plan fits at no scale
}

TEST(OutputChecks, EveryViewDrawsInAHeadlessFrame) {
  app::EditorState state;
  auto f = fixtures::house_of(2, 0);
  f.model.meta = ausgabe::Meta{};
  f.model.meta.scale = 100;
  f.working.push_back(fixtures::door(9, {2, 0}, {2.8, 0}, 1));
  app::install_project(state, f.working, f.model, "Test");
  OutputOrder order;
  OutputChecksState checks;
  const auto deviations = ausgabe_export::output_check_labels(
      state.document.items, state.document.model, state.document.model.meta);
  EXPECT_FALSE(deviations.empty());
  plattform::testing::HeadlessWindow gui({1200, 900}, "Ausgabe", {1100, 850}, 0);
  for (const int view : {0, 1, 2, 3, 4, 6}) {
    gui.frame([&] {
      show_output_checks_panel(
          state, app::WindowCalls{}, order, checks, view, state.document.model.meta, deviations, {});
    });
  }
  EXPECT_FALSE(order.draft);
  EXPECT_FALSE(checks.plan_book_requested);
}

// With a house the sheet view's header draws the storey picker the shell hands it; without one, none.
TEST(OutputChecks, TheSheetHeaderHostsTheShellsStoreyPicker) {
  for (const bool house : {true, false}) {
    SCOPED_TRACE(house);
    app::EditorState state;
    auto f = fixtures::house_of(2, 0);
    f.model.meta = ausgabe::Meta{};
    f.model.meta.scale = 100;
    if (!house) f.model.house.reset();
    app::install_project(state, f.working, f.model, "Test");
    OutputOrder order;
    OutputChecksState checks;
    plattform::testing::HeadlessWindow gui({1200, 900});
    int drawn = 0;
    const StoreyPicker picker = [&](app::EditorState& s) {
      EXPECT_EQ(&s, &state);
      ++drawn;
    };
    for (int pass = 0; pass < 2; ++pass)
      gui.bare([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1100, 850));
        ImGui::Begin("Ausgabe");
        show_output_checks_panel(
            state, app::WindowCalls{}, order, checks, 0, state.document.model.meta, {}, {}, picker);
        ImGui::End();
      });
    EXPECT_EQ(drawn, house ? 2 : 0);
  }
}

// The window whose name holds `part` (child windows are named after their parent and their own id).
ImGuiWindow* window_named(std::string_view part) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find(part) != std::string_view::npos) return w;
  return nullptr;
}

TEST(OutputChecks, ACardsCorrectionIsDroppedOrAdoptedAsOneStep) {
  app::EditorState state;
  auto f = fixtures::house_of(2, 0);
  f.model.meta = ausgabe::Meta{};
  f.working.push_back(fixtures::door(9, {2, 0}, {2.8, 0}, 1));  // 800 mm, below the door target
  app::install_project(state, f.working, f.model, "Test");
  OutputOrder order;
  OutputChecksState checks;
  const auto deviations = ausgabe_export::output_check_labels(
      state.document.items, state.document.model, state.document.model.meta);
  const auto card =
      std::find_if(deviations.begin(), deviations.end(), [](const auto& d) { return d.id == 9; });
  ASSERT_NE(card, deviations.end());
  const int card_index = static_cast<int>(card - deviations.begin());
  const std::size_t undo_before = state.document.history.undo.size();

  plattform::testing::HeadlessWindow gui({1200, 900});
  // Three frames of the check list and the correction window; `press` names a button of the card (its
  // child window's name part) or of the window, activated in the second frame.
  const auto frames = [&](std::string_view window_part, const char* press, bool in_card) {
    for (int pass = 0; pass < 3; ++pass) {
      gui.bare([&] {
        if (pass == 1 && press)
          if (ImGuiWindow* w = window_named(window_part)) {
            ImGuiID seed = w->ID;
            if (in_card) {
              const int id = static_cast<int>(card->id), storey = static_cast<int>(card->storey_index);
              seed = ImHashData(&storey, sizeof storey, ImHashData(&id, sizeof id, seed));
            }
            ImGui::ActivateItem(ImHashStr(press, 0, seed));
          }
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1100, 850));
        ImGui::Begin("Ausgabe");
        show_output_checks_panel(
            state, app::WindowCalls{}, order, checks, 4, state.document.model.meta, deviations, {});
        ImGui::End();
        show_target_correction(state, checks);
      });
    }
  };
  // Only this card's child window: the cards are pushed by their index.
  const auto card_name = [&] {
    const int i = card_index;
    ImGuiWindow* list = window_named("/befunde_");
    const ImGuiID card_id = ImHashStr("karte", 0, ImHashData(&i, sizeof i, list ? list->ID : 0));
    char part[32];
    std::snprintf(part, sizeof part, "/karte_%08X", card_id);
    return std::string(part);
  };

  frames("", nullptr, false);
  frames(card_name(), "Anpassen …", true);
  ASSERT_TRUE(checks.correction);
  EXPECT_EQ(checks.correction->hint.id, 9u);
  EXPECT_EQ(checks.correction->value_mm, state.document.model.meta.door_mm);
  frames("Öffnung anpassen##korrektur", "Verwerfen", false);
  EXPECT_FALSE(checks.correction);
  EXPECT_EQ(state.document.history.undo.size(), undo_before);

  frames(card_name(), "Anpassen …", true);
  ASSERT_TRUE(checks.correction);
  frames("Öffnung anpassen##korrektur", "Öffnung ändern", false);
  EXPECT_FALSE(checks.correction);
  EXPECT_EQ(state.document.history.undo.size(), undo_before + 1);
  const auto door = std::find_if(
      state.document.items.begin(), state.document.items.end(), [](const auto& i) { return i.id == 9; });
  ASSERT_NE(door, state.document.items.end());
  EXPECT_NEAR(std::hypot(door->b.x - door->a.x, door->b.y - door->a.y),
              state.document.model.meta.door_mm / 1000.0,
              1e-9);
  ASSERT_TRUE(state.project_view.status_notice);
  EXPECT_EQ(state.project_view.status_notice->text,
            card->opening + " geändert. Strg+Z nimmt die Änderung zurück.");

  // With an output draft open the card starts nothing.
  order.draft = state.document.model.meta;
  frames(card_name(), "Anpassen …", true);
  EXPECT_FALSE(checks.correction);
}

}  // namespace
}  // namespace ortval::ausgabe::ui
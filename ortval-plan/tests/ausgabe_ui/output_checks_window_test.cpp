// The output checks panel: zoom steps, the fit check with its offered scale, the row filter and column
// widths, the target line, and every view drawn in headless frames.
#include "ortval-plan/src/ausgabe_ui/output_checks.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/export/package.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe_ui {
namespace {

// Checks the helpers of the panel one by one and then draws the whole panel. In zoom_after the
// step 2 multiplies by 1.25 and step 1 goes back to 1, while step 0 leaves a zoom of 1 where it
// is. Two steps in give 1.5625, rounded to 156 percent, and twelve would give about 14.6, so the
// limit of 4 takes hold.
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
  mengen::ScheduleTable table{"Räume", {"Nr.", "Raum"}, {{"1", "EG Küche"}, {"2", "OG Bad"}, {}, {"3", "Keller eg"}}, ""};
  // The filter is trimmed and ignores case, so it finds `EG Küche` and also `Keller eg`. The
  // results are indices into the table, not copies of rows.
  EXPECT_EQ(passing_rows(table, "  EG "), (std::vector<std::size_t>{0, 3}));
  // Even without a filter the empty row is left out, but it still counts in the numbering: 0, 1,
  // 3.
  EXPECT_EQ(passing_rows(table, ""), (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_TRUE(passing_rows(table, "Raum").empty());  // headers never match
  table.rows.push_back({"4", std::string(40, 'x')});
  // An available width of 0 gives the widths that the cells themselves ask for.
  const auto widths = column_widths(table, passing_rows(table, ""), 0);
  EXPECT_FLOAT_EQ(widths[0], 72);   // "Nr." and short cells
  EXPECT_FLOAT_EQ(widths[1], 214);  // 40 characters
  // Of the width offered, 15 is not handed to the columns; the 100 left over is split evenly, 50
  // to each of the two.
  const auto wide = column_widths(table, passing_rows(table, ""), 72 + 214 + 15 + 100);
  EXPECT_FLOAT_EQ(wide[0], 72 + 50);
}

TEST(OutputChecks, TargetsAndTheirAbsence) {
  ausgabe::Meta meta;
  meta.door_mm = 900;
  // A target of 0 switches its check off, shown as `aus`.
  meta.sill_mm = 0;
  EXPECT_EQ(target_line(meta), "Türrohöffnung   ≥ 900 mm         Brüstung   aus");
  EXPECT_EQ(no_deviation_text(meta), "Keine Unterschreitungen gefunden.");
  // With both targets at 0 the text must not say that nothing was found, since nothing was
  // checked.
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
  // The offered scale is put through the same fit check that refused 1:20, so the two functions
  // have to agree.
  meta.scale = *scale;
  EXPECT_FALSE(sheet_fit_message(house.working, house.model, meta));
  EXPECT_FALSE(fitting_scale({}, gebaeude::Model{}, meta));  // an empty plan fits at no scale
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
  const auto deviations = ausgabe_export::output_check_labels(state.items, state.model, state.model.meta);
  EXPECT_FALSE(deviations.empty());
  plattform::gui::HeadlessGui gui{1200, 900};
  for (const int view : {0, 1, 2, 3, 4, 6}) {
    gui.begin_frame();
    // Fixed position and size keep the layout the same for every view and within the 1200 × 900
    // frame.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1100, 850));
    ImGui::Begin("Ausgabe");
    show_output_checks_panel(state, order, checks, view, state.model.meta, deviations, {});
    ImGui::End();
    gui.end_frame();
  }
  // Drawing without any input must not create a draft or request a plan book.
  EXPECT_FALSE(order.draft);
  EXPECT_FALSE(checks.plan_book_requested);
}

}  // namespace
}  // namespace ortval::ausgabe_ui

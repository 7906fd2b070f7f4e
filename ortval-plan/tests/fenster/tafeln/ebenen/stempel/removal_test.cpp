// Removing the top storey: the summary rows, the dialog's sizes and info line, the diagram's columns, and
// one headless frame of the dialog.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/removal.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ebenen::stempel {
namespace {

// Works on a clone, so the caller's model keeps its storeys and can serve as the "before" beside
// the returned "after". Only the last level goes: walls, rooms and the stair log stay in the copy,
// and a test that needs them gone must clear them itself. The house needs at least one level,
// because pop_back on an empty vector is undefined.
projekt::Book without_top(const projekt::Book& m) {
  projekt::Book p = gebaeude::clone_model(m);
  p.house->levels.pop_back();
  return p;
}

TEST(StoreyRemovalSummary, AnEmptyStoreyShowsItsObjectsAndSlabOnly) {
  auto f = fixtures::house_of(2, 0);
  // The slab is 5 × 2.5 = 12.5 m², and the expected 2.75 m³ corresponds to a thickness of 0.22 m.
  f.model.house->levels[1].plate.outline = {{0, 0}, {5, 0}, {5, 2.5}, {0, 2.5}};
  gebaeude::store_plan(f.model.house->levels[1], {});
  const auto s =
      ebenen::stempel::storey_removal_summary({}, f.model, *f.model.house, without_top(f.model), 1);
  // Stair, services, room book and details have nothing to report here, so their rows are left out
  // rather than shown with zeros.
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0], (SummaryRow{"0 Zeichnungsobjekte", "0 Wände   ·   0 Türen   ·   0 Fenster"}));
  EXPECT_EQ(s.rows[1], (SummaryRow{"Geschossdecke", "12,50 m² netto   ·   2,75 m³"}));
  EXPECT_TRUE(s.object_lines.empty());
}

TEST(StoreyRemovalSummary, StairServicesStampsDetailsAndObjectLines) {
  auto f = fixtures::house_of(2, 0);
  // 16 rises make 15 goings over 4 m. With 9 covered, 6 remain open: 6 × 4 / 15 = 1.6 m. The width
  // of 1.0 plus a margin of 0.1 on both sides gives 1.2 m, hence the opening of 1.92 m².
  f.model.house->stairs.push_back(stufen::Stair{
      .lower = 0, .start = {0, 0}, .end = {4, 0}, .width = 1.0, .rises = 16, .covered = 9, .margin = 0.1});
  // The window and the light go into a copy, so the stored plan still has four walls while the
  // summary, which is given this list, reports six objects.
  gebaeude::Items items = f.model.house->levels[1].plan->items;  // walls 101 … 104
  items.push_back(fixtures::window(110, {2, 0}, {3, 0}, 101));
  gebaeude::Item light;
  light.a = {1, 1};
  light.id = 111;
  light.kind = gebaeude::Kind::light;
  items.push_back(light);
  f.model.walls[101] = {};
  f.model.house->stair_log.push_back({});
  // The copy is taken after the wall detail and the log entry were added, so both have to be
  // cleared in it. The last row's 1 and 1 are what the model has and the preview lacks.
  projekt::Book preview = without_top(f.model);
  preview.walls.clear();
  preview.house->stair_log.clear();
  // This record exists only in the preview, which makes the room book row speak of a stamp that
  // remains after the removal.
  raeume::Record kept;
  kept.state = raeume::RecordState::review;
  preview.rooms.records.push_back(kept);
  const auto s = ebenen::stempel::storey_removal_summary(items, f.model, *f.model.house, preview, 1);
  ASSERT_EQ(s.rows.size(), 6u);
  EXPECT_EQ(s.rows[0], (SummaryRow{"6 Zeichnungsobjekte", "4 Wände   ·   0 Türen   ·   1 Fenster"}));
  EXPECT_EQ(s.rows[1].value, "98,08 m² netto   ·   21,58 m³");  // 100 − 1,6 × 1,2
  EXPECT_EQ(s.rows[2], (SummaryRow{"Treppe ab EG", "16 Steigungen   ·   Öffnung 1,92 m²"}));
  EXPECT_EQ(s.rows[3], (SummaryRow{"Technik mit Zuordnungen", "1 Leuchten   ·   0 Luftauslässe"}));
  EXPECT_EQ(s.rows[4], (SummaryRow{"Raumbuch", "1 Stempel bleiben zur Zuordnung erhalten"}));
  EXPECT_EQ(s.rows[5], (SummaryRow{"Anschlüsse und Verlauf", "1 Details   ·   1 Einträge"}));
  EXPECT_EQ(s.object_lines,
            (std::vector<std::string>{
                "Wände    #101   #102   #103   #104", "Fenster    #110", "Leuchten    #111"}));
}

TEST(StoreyRemovalDialog, SizesInfoLineAndDiagram) {
  EXPECT_EQ(removal_dialog_width(200), 340);
  EXPECT_EQ(removal_dialog_width(2000), 554);
  EXPECT_EQ(removal_summary_height(100), 92);
  EXPECT_EQ(removal_summary_height(600), 210);
  auto f = fixtures::house_of(2, 0);
  const auto& h = *f.model.house;
  // The height is formatted by the same helpers the rest of the plan code offers, so this pins the
  // line's wording and not the number format.
  EXPECT_EQ(ebenen::stempel::removal_info_line(h, 1),
            "Oberstes Geschoss   ·   Fertigfußboden " + bezug::format_level_m(bezug::storey_elevation(h, 1)) +
                "   ·   Aktiv ist das EG");
  const auto after = without_top(f.model);
  const Diagram d = ebenen::stempel::storey_removal_diagram(h, *after.house, 0, 400, 87);
  ASSERT_EQ(d.before.storeys.size(), 2u);
  ASSERT_EQ(d.after.storeys.size(), 1u);
  EXPECT_TRUE(d.before.storeys[0].kept);
  EXPECT_FALSE(d.before.storeys[1].kept);
  EXPECT_TRUE(d.after.storeys[0].kept);
  // 87 − 13 − 60 = 14. Screen y grows downwards, so the lower house that remains must have the
  // larger roof_y in the next check.
  EXPECT_FLOAT_EQ(d.before.roof_y, 87 - 13 - 60);  // the before roof sets the scale
  EXPECT_GT(d.after.roof_y, d.before.roof_y);
  // The second column begins at 14 + 208 = 222 for a width of 400.
  EXPECT_FLOAT_EQ(d.after.storeys[0].x0, 14 + 0.52f * 400);
  EXPECT_FLOAT_EQ(d.before.storeys[0].x1 - d.before.storeys[0].x0, 52);
  // The roof caption starts 11 points above the strip's middle, the roof level 10 points below it, both
  // 12 points right of their column.
  for (const DiagramColumn* c : {&d.before, &d.after}) {
    EXPECT_FLOAT_EQ(c->text_x, c->storeys[0].x1 + 12);
    EXPECT_FLOAT_EQ(c->label_y, 87 / 2.0f - 11);
    EXPECT_FLOAT_EQ(c->level_y, 87 / 2.0f + 10);
  }
}

TEST(StoreyRemovalDialog, DrawsAHeadlessFrame) {
  plattform::testing::HeadlessWindow gui({1000, 800});
  auto f = fixtures::house_of(3, 0);
  const std::optional<projekt::Book> plan = without_top(f.model);
  // Passed by reference and kept across both frames, one without a message and one with it.
  // Starting from 0 shows that the dialog itself raises it to at least its minimum of 340.
  float width = 0;
  for (const std::optional<std::string>& message :
       {std::optional<std::string>{}, std::optional<std::string>{"Nein."}}) {
    gui.bare([&] {
      ImGui::SetNextWindowSize(ImVec2(700, 700));
      ImGui::Begin("Geschoss löschen");
      EXPECT_EQ(show_storey_removal_dialog(f.model, f.working, 2, plan, message, width), RemovalButton::none);
      ImGui::End();
    });
  }
  EXPECT_GE(width, 340);
}

}  // namespace
}  // namespace ortval::ebenen::stempel

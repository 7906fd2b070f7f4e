// The series target form: its heading, the preview's height and shared fixed end, the lintel text, the
// save label's name match by kind, the opening taken from its storey or the snapshot, and the form drawn
// headless with its hold box.
#include "ortval-plan/src/fenster/tafeln/serie/zielform/form.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::serie;
using gebaeude::Item;
using gebaeude::Kind;

TEST(SeriesTargetForm, HeadingAndPreviewHeight) {
  Item w = fixtures::window(7, {0, 0}, {1, 0}, 1);
  EXPECT_EQ(series_form_heading(w), "F-07   ·   Rohöffnung in mm");
  Item d = fixtures::door(123, {0, 0}, {1, 0}, 1);
  EXPECT_EQ(series_form_heading(d), "T-123   ·   Rohöffnung in mm");
  for (const auto& [column, preview] : {std::pair{300.0f, 94.0f}, {500.0f, 190.0f}, {400.0f, 132.0f}})
    EXPECT_EQ(series_preview_height(column), preview) << column;
}

TEST(SeriesTargetForm, PreviewSharesTheFixedEndAndNamesTheLintel) {
  Item old_opening = fixtures::window(7, {0, 0}, {1.0, 0}, 1);
  Item target = fixtures::window(7, {0, 0}, {1.5, 0}, 1);
  old_opening.sill = 0.9, old_opening.height = 1.2;
  target.sill = 0.9, target.height = 1.2005;
  const PreviewBox area{0, 0, 400, 160};
  const auto edge = [](const PreviewSketch& s, bool right) {
    return (right ? s.opening.right : s.opening.left) - s.centre;
  };
  {
    const auto [o, t] = series_preview(old_opening, target, SeriesAnchor::a, area);
    EXPECT_FLOAT_EQ(edge(o, false), edge(t, false));
    EXPECT_EQ(o.lintel, "Sturz  2100");
    EXPECT_EQ(t.lintel, "Sturz  2100,5");
    EXPECT_EQ(o.title, "Bestand");
    EXPECT_EQ(t.title, "Ziel");
    EXPECT_FLOAT_EQ(o.opening.bottom, 136 - 0.9f * (109 / 2.1005f)) << "sill above the floor line at scale H";
  }
  {
    const auto [o, t] = series_preview(old_opening, target, SeriesAnchor::center, area);
    EXPECT_FLOAT_EQ(edge(o, false), -edge(o, true));
    EXPECT_FLOAT_EQ(edge(t, false), -edge(t, true));
  }
  {
    const auto [o, t] = series_preview(old_opening, target, SeriesAnchor::b, area);
    EXPECT_FLOAT_EQ(edge(o, true), edge(t, true));
  }
  Item empty = old_opening;
  empty.b = empty.a, empty.height = 0, empty.sill = 0;
  const auto [o, t] = series_preview(empty, empty, SeriesAnchor::b, area);
  EXPECT_TRUE(std::isfinite(o.opening.left) && std::isfinite(o.opening.top)) << "no size, no infinite scale";
}

TEST(SeriesTargetForm, SaveLabelMatchesTrimmedNameOfTheSameKind) {
  const std::vector<OpeningTemplate> stored{
      {"fenster k", Kind::window, 1000, 1200, 900, SeriesAnchor::a, false},
      {"Tür K", Kind::door, 900, 2100, 0, SeriesAnchor::a, false}};
  SeriesState window_series;
  window_series.reference.kind = Kind::window;
  SeriesState door_series;
  door_series.reference.kind = Kind::door;
  struct Case {
    const SeriesState* state;
    std::string name;
    std::string want;
  };
  for (const Case& c : {Case{&window_series, "  Fenster K ", "Vorlage aktualisieren"},
                        Case{&door_series, "Fenster K", "Als Vorlage speichern"},
                        Case{&door_series, "tür k", "Vorlage aktualisieren"},
                        Case{&door_series, "TÜR K", "Vorlage aktualisieren"},
                        Case{&window_series, "Fenster", "Als Vorlage speichern"}})
    EXPECT_EQ(series_save_label(series_form_templates(stored, *c.state), c.name), c.want) << c.name;
}

TEST(SeriesTargetForm, OpeningFromItsStoreyOrTheSnapshot) {
  auto f = fixtures::house_of(2, 0);
  gebaeude::Items upper = *gebaeude::model_storey_items(f.model, f.working, 1);
  upper.push_back(fixtures::window(150, {2, 0}, {3.2, 0}, 101));
  gebaeude::store_plan(f.model.house->levels[1], upper);
  SeriesState state;
  state.reference = fixtures::window(150, {2, 0}, {3, 0}, 101);
  state.focus_id = 150;
  EXPECT_EQ(series_form_opening(state, f.model, f.working), state.reference) << "other storey not admitted";
  state.all_storeys = true;
  EXPECT_EQ(series_form_opening(state, f.model, f.working), upper.back());
  state.focus_id = 999;
  EXPECT_EQ(series_form_opening(state, f.model, f.working), state.reference) << "not found";
}

TEST(SeriesTargetForm, DrawnHeadlessTheHoldBoxSwitches) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Serie", {500, 600});
  auto f = fixtures::house_of(1, 0);
  f.working.push_back(fixtures::window(7, {2, 0}, {3, 0}, 1));
  auto state = new_opening_series(f.working, f.model, 7);
  ASSERT_TRUE(state);
  state->template_name = "Fenster K";
  auto frame = [&](const char* press) {
    gui.frame([&] {
      if (press) ImGui::ActivateItem(ImGui::GetID(press));
      show_series_target_form(*state, f.model, f.working, {}, 500);
    });
  };
  frame(nullptr);
  frame("Sturz je Öffnung halten");
  frame(nullptr);
  EXPECT_TRUE(state->keep_head);
  frame("###vorlagespeichern");
  frame(nullptr);
  EXPECT_TRUE(state->save_template);
  EXPECT_EQ(state->template_name, "Fenster K");
}

// Each of the three fields can be taken for typing, except the height while the lintel is held: then the
// target's height is only shown. The fields show their millimetres with up to three decimals.
TEST(SeriesTargetForm, TargetFieldsAndTheHeldHeight) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Serie", {500, 600});
  auto f = fixtures::house_of(1, 0);
  f.working.push_back(fixtures::window(7, {2, 0}, {3, 0}, 1));
  auto state = new_opening_series(f.working, f.model, 7);
  ASSERT_TRUE(state);
  const gebaeude::Item target = apply_series_target(*state, state->reference);
  struct Case {
    const char* field;
    bool keep_head, editable;
  };
  for (const Case c : {Case{"Breite", false, true},
                       Case{"Höhe", false, true},
                       Case{"Unterkante", true, true},
                       Case{"Höhe", true, false}}) {
    state->keep_head = c.keep_head;
    // The activated field opens its typed input.
    ImGuiID field = 0, typed = 0;
    for (int i = 0; i < 5; ++i) {
      gui.frame([&] {
        ImGui::PushID(c.field);
        ImGui::PushID("##mm");
        field = ImGui::GetID("##ziehen");
        typed = ImGui::GetID("##eingabe");
        ImGui::PopID();
        ImGui::PopID();
        if (i == 0) ImGui::ActivateItem(field);
        series_target_fields(*state, target);
      });
    }
    const ImGuiID active = ImGui::GetActiveID();
    EXPECT_EQ(active == field || active == typed, c.editable) << c.field << " " << c.keep_head;
    ImGui::ClearActiveID();
  }
  // A fraction of a millimetre is shown, up to three decimals, and whole values without any.
  state->keep_head = false;
  state->width_mm = 885.5, state->height_mm = 1200.0004, state->sill_mm = 900;
  std::string shown;
  gui.frame([&] {
    ImGui::LogToBuffer();
    series_target_fields(*state, target);
    shown = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
  });
  for (const char* text : {"885,5", "1200", "900"}) EXPECT_NE(shown.find(text), std::string::npos) << shown;
  EXPECT_EQ(shown.find("886"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("1200,0004"), std::string::npos) << shown;
}

}  // namespace

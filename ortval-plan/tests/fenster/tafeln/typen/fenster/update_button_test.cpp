// The type panel's "Bauteiltypen aktualisieren" pressed in a headless frame: the plan's walls come under
// types as one undo step with the status line's report, the panel stays open; an empty plan is refused
// in the status line and nothing changes.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <set>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

// Presses one of the panel's buttons in one frame and draws one more.
void press(plattform::testing::HeadlessWindow& gui, app::EditorState& s, const char* label) {
  // Draws the panel alone with default window calls. Every press goes through this lambda, so the
  // window is submitted the same way before and after the activation.
  const auto frame = [&] { gui.bare([&] { typen::fenster::show_type_window(s, app::WindowCalls{}, {}); }); };
  // The window has to exist before its id can be looked up, so one frame is drawn ahead of the
  // search.
  frame();
  // Stays 0 when no window of that name is found. GetID only hashes the label with the window's
  // seed, so the label must match the drawn button exactly.
  ImGuiID button{};
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string_view(w->Name) == "Bauteiltypen###bauteiltypen") button = w->GetID(label);
  // A fatal assertion in a helper leaves only the helper. The calling test goes on and fails at
  // its own checks.
  ASSERT_NE(button, 0u);
  // Called between frames, this queues the activation for the next one: the first frame after it
  // carries the press, the second draws the resulting state.
  ImGui::ActivateItem(button);
  frame();
  frame();
}

void press_update(plattform::testing::HeadlessWindow& gui, app::EditorState& s) {
  press(gui, s, "Bauteiltypen aktualisieren");
}

// Runs both outcomes through one sequence of install, open, press and compare. The table holds
// what differs: the notice, its severity and the growth of the undo stack.
TEST(TypeUpdateButton, TypesEveryComponentOrRefusesAnEmptyPlan) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  const fixtures::HouseFixture house = fixtures::house_of(1, 0);
  struct Case {
    gebaeude::Items items;
    projekt::Book model;
    const char* notice;
    bool warning;
    std::size_t new_steps;
  };
  const Case cases[] = {
      {house.working,
       house.model,
       "Bauteiltypen aktualisiert. Strg+Z nimmt alle Änderungen zurück.",
       false,
       1},
      {{}, projekt::Book{}, "Der Plan enthält noch keine Bauteile.", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    // A fresh editor state per case keeps the first case's notice and undo steps out of the
    // second. The headless window is shared by both.
    app::EditorState s;
    app::install_project(s, c.items, gebaeude::clone_model(c.model), "Test");
    // No links beforehand, so the links found after the press can only come from the button.
    ASSERT_TRUE(s.document.model.types.links.empty());
    typen::fenster::open_type_panel(s, gebaeude::Kind::wall);
    // Counted after installing the project and opening the panel, so only steps added by the press
    // enter the difference.
    const std::size_t steps = s.document.history.undo.size();
    press_update(gui, s);
    ASSERT_TRUE(s.project_view.status_notice);
    EXPECT_EQ(s.project_view.status_notice->text, c.notice);
    // Kind 0 is the plain notice; any other value counts as a warning here.
    EXPECT_EQ(s.project_view.status_notice->kind != 0, c.warning);
    EXPECT_EQ(s.document.history.undo.size(), steps + c.new_steps);
    // On the empty plan this loop checks nothing; the comparison of the two empty() results below
    // covers that case.
    for (const gebaeude::Item& it : s.document.items)
      EXPECT_TRUE(s.document.model.types.links.contains(it.id)) << it.id;
    EXPECT_EQ(s.document.model.types.definitions.empty(), s.document.items.empty());
    ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
    // One row per component: the draft is rebuilt from the updated plan. On the empty plan both
    // sizes are 0.
    EXPECT_EQ((*s.project_view.type_draft)->rows.size(), s.document.items.size())
        << "the panel reopens on the updated plan";
  }
}

// A list row's request selects the elements of its type in the plan, on top of the current selection.
TEST(TypeUpdateButton, RowRequestSelectsTheTypesElements) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  fixtures::HouseFixture house = fixtures::house_of(1, 0);
  // An extra element with id 50, turned into a line, serves as the selection that exists before
  // the request.
  gebaeude::Item line = fixtures::wall(50, {2, 2}, {3, 2});
  line.kind = gebaeude::Kind::line;
  house.working.push_back(line);
  app::EditorState s;
  app::install_project(s, house.working, gebaeude::clone_model(house.model), "Test");
  typen::fenster::open_type_panel(s, gebaeude::Kind::wall);
  press_update(gui, s);
  // Guards the at(1) lookups below, which would throw if item 1 had no type.
  ASSERT_TRUE(s.document.model.types.links.contains(1));
  s.project_view.plan_interaction.selected = {50};
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  (*s.project_view.type_draft)->select_request = s.document.model.types.links.at(1).source;
  // A single frame is enough, because the panel handles the waiting request while it draws.
  gui.bare([&] { typen::fenster::show_type_window(s, app::WindowCalls{}, {}); });
  // The expected set starts with 50, since the request adds to the selection. Every item whose
  // link names the same type as item 1 joins it.
  std::set<std::uint32_t> want{50};
  for (const auto& [id, link] : s.document.model.types.links)
    if (link.source == s.document.model.types.links.at(1).source) want.insert(id);
  EXPECT_GE(want.size(), 2u);
  EXPECT_EQ(s.project_view.plan_interaction.selected, want);
  // The request is consumed once. Left set, it would select the elements again in later frames,
  // even after the user had cleared the selection.
  EXPECT_FALSE((*s.project_view.type_draft)->select_request);
}

// "Neuer Typ" in the type row leaves the saved type and starts a new one of the same kind.
TEST(TypeUpdateButton, NewTypeButtonStartsAFreshTypeOfTheKind) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  const fixtures::HouseFixture house = fixtures::house_of(1, 0);
  app::EditorState s;
  app::install_project(s, house.working, gebaeude::clone_model(house.model), "Test");
  typen::fenster::open_type_panel(s, gebaeude::Kind::wall);
  press_update(gui, s);
  ASSERT_TRUE(s.document.model.types.links.contains(1));
  // Copied as a plain number, so it stays usable while the panel and its draft are replaced.
  const std::uint32_t saved = s.document.model.types.links.at(1).source;
  // Opening with a number loads that saved type. Without this step the button could not be shown
  // to leave one.
  typen::fenster::open_type_panel(s, gebaeude::Kind::wall, saved);
  ASSERT_EQ((*s.project_view.type_draft)->number, saved);
  press(gui, s, "Neuer Typ");
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  // The new draft carries a number that no stored definition uses, so storing it cannot overwrite
  // a saved type.
  EXPECT_FALSE(s.document.model.types.definitions.contains((*s.project_view.type_draft)->number));
  EXPECT_EQ((*s.project_view.type_draft)->definition.kind, gebaeude::Kind::wall);
}

// The type row's choice opens the chosen type of the current kind; the current type again changes nothing.
TEST(TypeUpdateButton, TypeChoiceOpensTheChosenType) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  const fixtures::HouseFixture house = fixtures::house_of(1, 0);
  app::EditorState s;
  app::install_project(s, house.working, gebaeude::clone_model(house.model), "Test");
  // Two wall types are written straight into the model, with numbers 3 and 7 that differ from
  // their list positions. This shows that the choice goes by type number.
  s.document.model.types.definitions[3] = {gebaeude::Kind::wall, "Außenwand", {365, 2500, 0}, std::nullopt};
  s.document.model.types.definitions[7] = {gebaeude::Kind::wall, "Innenwand", {115, 2500, 0}, std::nullopt};
  typen::fenster::open_type_panel(s, gebaeude::Kind::wall);
  // The activation is queued after the panel is drawn and takes effect in the following frame.
  // Zero queues nothing.
  const auto frame = [&](ImGuiID activate) {
    gui.bare([&] {
      typen::fenster::show_type_window(s, app::WindowCalls{}, {});
      if (activate) ImGui::ActivateItem(activate);
    });
  };
  // Opens the combo and picks an entry by id. The sequence is: find the combo, queue it, let it
  // open, queue the entry, let it be pressed, draw the result.
  const auto choose = [&](int number, const char* name) {
    ImGuiID combo{};
    frame(0);
    for (ImGuiWindow* w : GImGui->Windows)
      if (std::string_view(w->Name) == "Bauteiltypen###bauteiltypen") combo = w->GetID("##typ-wahl");
    frame(combo);
    frame(0);
    // Rebuilds the entry's id as ImGui forms it: the hash of the first-level combo popup's name
    // seeds the pushed int, and that seeds the label. The number must be an int, because its bytes
    // are hashed.
    frame(ImHashStr(name, 0, ImHashData(&number, sizeof number, ImHashStr("##Combo_00"))));
    frame(0);
    frame(0);
  };
  choose(7, "Innenwand");
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  EXPECT_EQ((*s.project_view.type_draft)->number, 7u);
  EXPECT_EQ((*s.project_view.type_draft)->name, "Innenwand");
  (*s.project_view.type_draft)->name = "Innenwand neu";
  // Only the draft was renamed, so the list entry still has the stored name and its id is still
  // built from "Innenwand". Reloading the type would put that name back into the draft.
  choose(7, "Innenwand");
  EXPECT_EQ((*s.project_view.type_draft)->name, "Innenwand neu") << "the current type again keeps the draft";
}

}  // namespace

// The structure window: opening with its preset pick, the detail pane's rows clicked in headless frames,
// adding, renaming, assigning, releasing and removing areas with their refusals, the object filter, both
// panes in headless frames, and applying as one journal step that undo takes back.
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/click_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::gliederung;

// Runs the structure dialog's functions on a StructureDialog value, first by direct calls and then
// through clicks in headless frames, and checks the draft, the message line and the selection.
// Edits stay in the dialog's own copy of the structure; the document changes only when
// apply_structure_dialog writes that copy back. A dialog therefore has to be opened on a state
// with an installed project, and it fits that state only until the document's structure changes.
// The helpers give a fresh state and a chain of four nested areas whose innermost one is selected.
app::EditorState installed() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  app::install_project(s, f.working, f.model, "Test");
  return s;
}

// Hof / Haus A / Nord / Treppenhaus, built through the dialog's own actions.
StructureDialog with_tree(app::EditorState& s) {
  // The result is dereferenced without a check, so the state must be one the dialog opens on; an
  // open proposal, for example, makes it refuse.
  StructureDialog d = *open_structure_dialog(s);
  // Adding an area also selects it, so the next title lands one level deeper and the four nest
  // instead of becoming siblings. The blanks around Hof exercise the trimming.
  for (const char* title : {"  Hof ", "Haus A", "Nord", "Treppenhaus"}) {
    d.new_title = title;
    add_child_node(d);
    // A fatal ASSERT cannot stand in a function that returns a value, so a refusal is recorded
    // with its title and the loop goes on.
    EXPECT_EQ(d.message, "") << title;
  }
  return d;
}

TEST(StructureDialog, OpensOnThePickAndAddsBelowTheSelection) {
  app::EditorState s = installed();
  StructureDialog d = *open_structure_dialog(s);
  // No item has been selected in the plan yet, so the pick is a storey key; further down,
  // selection item 3 turns it into "element/3".
  EXPECT_EQ(d.picked_ref, "level/0");
  EXPECT_FALSE(d.selected);
  // No selection stands for the project itself, and what can be added there is a plot.
  EXPECT_EQ(child_kind(d), NodeKind::parcel);

  d.new_title = "  Hof ";
  add_child_node(d);
  ASSERT_TRUE(d.selected);
  EXPECT_EQ(d.structure.nodes.at(*d.selected).title, "Hof");
  // The rename field follows the selection and holds the trimmed title, not the typed one.
  EXPECT_EQ(d.rename_title, "Hof");
  EXPECT_EQ(child_kind(d), NodeKind::building);
  EXPECT_FALSE(can_assign_here(d)) << "nothing is assigned to a plot";

  // Starts over from the same state. The first Hof existed only in the dropped draft; had it
  // reached the state, adding Hof again would be refused as a repeated sibling.
  d = with_tree(s);
  EXPECT_EQ(d.structure.nodes.at(*d.selected).kind, NodeKind::zone);
  // A zone offers no child kind, so the add below must leave the four areas as they are.
  EXPECT_FALSE(child_kind(d));
  d.new_title = "Flur";
  add_child_node(d);
  EXPECT_EQ(d.message, "Hier kann kein Unterbereich ergänzt werden.");
  EXPECT_EQ(d.structure.nodes.size(), 4u);

  s.project_view.selection.item = 3;
  StructureDialog picked = *open_structure_dialog(s);
  EXPECT_EQ(picked.picked_ref, "element/3");
  // The proposal's presence is enough for the refusal; its content plays no part.
  s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_EQ(open_structure_dialog(s).error().text, "Den laufenden Auftrag zuerst prüfen.");
}

TEST(StructureDialog, RenameAssignReleaseAndRemove) {
  app::EditorState s = installed();
  StructureDialog d = with_tree(s);
  // These keys are copies because the selection moves on and areas are added and removed below; a
  // reference into the selection would soon name another area.
  const std::string zone = *d.selected;
  const std::string wing = *d.structure.nodes.at(zone).parent;
  const std::string building = *d.structure.nodes.at(wing).parent;

  // A sibling building of any letter case refuses the rename and keeps the old title.
  select_structure_node(d, d.structure.nodes.at(building).parent);
  // With the plot selected, Haus B becomes a sibling of Haus A. Adding selects it, so the rename
  // that follows acts on Haus B and collides with "Haus A" despite the lower case.
  d.new_title = "Haus B";
  add_child_node(d);
  d.rename_title = "haus a";
  rename_selected_node(d);
  EXPECT_EQ(d.message, "„haus a“ gibt es in diesem Bereich bereits.");
  EXPECT_EQ(d.structure.nodes.at(*d.selected).title, "Haus B");
  const std::string house_b = *d.selected;

  // Assign the storey to the zone, then move it to building B.
  select_structure_node(d, zone);
  // The pick is still "level/0" from the opening, and a zone accepts it where the plot did not.
  ASSERT_TRUE(can_assign_here(d));
  assign_picked_here(d);
  EXPECT_EQ(d.structure.assignments.at("level/0"), zone);
  EXPECT_FALSE(can_assign_here(d)) << "already assigned here";
  select_structure_node(d, house_b);
  EXPECT_TRUE(can_assign_here(d));
  // Assignments are keyed by object, so assigning again replaces the zone with Haus B; no release
  // is needed in between.
  assign_picked_here(d);
  EXPECT_EQ(d.structure.assignments.at("level/0"), house_b);
  // Haus B would take an assignment, so the missing label alone causes this refusal. The pick
  // stays on this key, which is harmless later because release_assignment is given its key
  // directly.
  d.picked_ref = "element/999";
  EXPECT_FALSE(can_assign_here(d)) << "a pick without label";

  // The storey now belongs to Haus B, so only the zone below the wing blocks its removal, although
  // the message names both possible reasons.
  select_structure_node(d, wing);
  remove_selected_node(d);
  EXPECT_EQ(d.message, "Erst die untergeordneten Bereiche und Zuordnungen lösen.");
  select_structure_node(d, house_b);
  release_assignment(d, "level/0");
  select_structure_node(d, zone);
  remove_selected_node(d);
  // The successful removal also clears the refusal left by the attempt on the wing.
  EXPECT_EQ(d.message, "");
  EXPECT_EQ(d.selected, wing) << "the parent is selected";
}

TEST(StructureDialog, FilterIgnoresCase) {
  app::EditorState s = installed();
  StructureDialog d = *open_structure_dialog(s);
  // Replaces the project's own labels so that the hit counts depend on these three entries alone.
  d.labels = {{"element/1", "Wand #1 · EG"}, {"level/0", "EG · ±0,000 m"}, {"level/1", "1. OG"}};
  d.filter = "wand";
  EXPECT_EQ(filtered_object_choices(d),
            (std::vector<std::pair<std::string, std::string>>{{"element/1", "Wand #1 · EG"}}));
  // Matches anywhere in the label: "Wand #1 · EG" and "EG · ±0,000 m" count, "1. OG" does not.
  d.filter = "EG";
  EXPECT_EQ(filtered_object_choices(d).size(), 2u);
  d.filter = "";
  EXPECT_EQ(filtered_object_choices(d).size(), 3u);
}

// Each row alone in a window, its button or entry clicked in a headless frame: the dialog's action runs
// with the row's text, and a refusal goes to the message line.
TEST(StructureDialog, RowsActOnTheirClick) {
  // One row under test: setup prepares the dialog before the first frame, check looks at it after
  // the click. The scope is passed along with the target when set; the object entry uses its key
  // there.
  struct Case {
    const char* what;
    void (*row)(StructureDialog&);
    std::function<void(StructureDialog&)> setup;
    const char* target;
    const char* scope;
    std::function<void(const StructureDialog&)> check;
  };
  const Case cases[] = {
      {"add a plot below the root",
       add_area_row,
       [](StructureDialog& d) {
         // The tree helper leaves a zone selected, where nothing can be added, so the selection
         // goes back to the project first.
         select_structure_node(d, std::nullopt);
         d.new_title = "  Garten ";
       },
       "Hinzufügen",
       nullptr,
       [](const StructureDialog& d) {
         ASSERT_TRUE(d.selected);
         EXPECT_EQ(d.structure.nodes.at(*d.selected).title, "Garten");
         EXPECT_EQ(d.message, "");
       }},
      {"add a repeated sibling title",
       add_area_row,
       [](StructureDialog& d) {
         select_structure_node(d, std::nullopt);
         d.new_title = "hof";
       },
       "Hinzufügen",
       nullptr,
       [](const StructureDialog& d) {
         EXPECT_EQ(d.message, "„hof“ gibt es in diesem Bereich bereits.");
         EXPECT_FALSE(d.selected) << "a refusal keeps the selection";
       }},
      {"rename the selected area",
       show_rename_row,
       [](StructureDialog& d) { d.rename_title = " Treppe "; },
       "Umbenennen",
       nullptr,
       [](const StructureDialog& d) {
         // The zone selected by the tree helper is the one renamed, and the title arrives trimmed.
         EXPECT_EQ(d.structure.nodes.at(*d.selected).title, "Treppe");
         EXPECT_EQ(d.message, "");
       }},
      {"rename to nothing",
       show_rename_row,
       [](StructureDialog& d) { d.rename_title = "   "; },
       "Umbenennen",
       nullptr,
       [](const StructureDialog& d) {
         EXPECT_EQ(d.structure.nodes.at(*d.selected).title, "Treppenhaus") << "the old title is put back";
         EXPECT_EQ(d.message, "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich.");
       }},
      {"choose a filtered object",
       show_object_choices,
       [](StructureDialog& d) {
         // The pick starts as "level/0", so ending on "element/1" shows that the click made the
         // choice.
         d.labels = {{"element/1", "Wand #1 · EG"}, {"level/0", "EG · ±0,000 m"}};
         d.filter = "WAND";
       },
       "Wand #1 · EG",
       "element/1",
       [](const StructureDialog& d) { EXPECT_EQ(d.picked_ref, "element/1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::EditorState s = installed();
    StructureDialog d = with_tree(s);
    c.setup(d);
    fixtures::ClickFrames frames([&] { c.row(d); });
    // Taken after setup and before the first frame, so the comparison covers drawing alone; the
    // click may change the draft.
    const Structure before = d.structure;
    frames.frame();
    EXPECT_EQ(d.structure, before) << "drawing alone changes nothing";
    if (c.scope)
      frames.click(c.target, {c.scope});
    else
      frames.click(c.target);
    c.check(d);
  }
}

// A click on a row of the tree selects its area, one on "Projekt" the project again.
TEST(StructureDialog, TreeRowsSelectTheirArea) {
  app::EditorState s = installed();
  StructureDialog d = with_tree(s);
  const auto nodes = sorted_structure_nodes(d.structure);
  ASSERT_EQ(nodes.size(), 4u);
  // Each sorted entry carries the area's key as its second part, and the top area comes first. The
  // tree row is looked up by that key as well as by its title.
  const std::string hof = nodes.front().second;
  ASSERT_EQ(d.structure.nodes.at(hof).title, "Hof");
  fixtures::ClickFrames frames([&] { show_structure_tree(d); });
  frames.click("Hof", {hof.c_str()});
  EXPECT_EQ(d.selected, hof);
  frames.click("Projekt");
  EXPECT_FALSE(d.selected);
}

TEST(StructureDialog, PanesDrawAndApplyIsOneUndoableStep) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Projektstruktur", {800, 600}, 0);
  app::EditorState s = installed();
  StructureDialog d = with_tree(s);
  d.structure.assignments["element/404"] = *d.selected;  // a vanished object: "Bezug prüfen"
  auto frame = [&] { gui.frame([&] { show_structure_columns(d, 400); }); };
  const Structure before_frames = d.structure;
  frame();
  // The tree pane takes 0.36 of the width inside the window's padding, a 1-point divider stands between
  // it and the details, and both panes are 26 points taller than the editor height handed in.
  const ImGuiWindow *tree = nullptr, *details = nullptr;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    // Compares the direct parent, because a nested child window's name also begins with the names
    // of the windows around it.
    if (w->ParentWindow != ImGui::FindWindowByName("Projektstruktur"))
      continue;  // not the columns' scroll areas
    // ImGui appends a hash to a child window's name, so only the beginning can be compared.
    if (std::string_view(w->Name).starts_with("Projektstruktur/##links")) tree = w;
    if (std::string_view(w->Name).starts_with("Projektstruktur/##rechts")) details = w;
  }
  ASSERT_TRUE(tree && details);
  // Adds the full content width up from its parts: both panes, an item spacing on either side of
  // the divider, and the divider's one point. The tolerance absorbs rounding to whole points.
  EXPECT_NEAR(
      tree->Size.x, 0.36f * (tree->Size.x + 2 * ImGui::GetStyle().ItemSpacing.x + 1 + details->Size.x), 1.0f);
  EXPECT_EQ(tree->Size.y, 426);
  EXPECT_EQ(details->Size.y, 426);
  select_structure_node(d, std::nullopt);
  frame();
  EXPECT_EQ(d.structure, before_frames) << "drawing alone changes nothing";

  d.structure.assignments.erase("element/404");
  // The first sorted area is the plot, which takes no assignment, so the last one is used.
  select_structure_node(d, sorted_structure_nodes(d.structure).back().second);
  assign_picked_here(d);
  const Structure before = s.document.model.structure;
  ASSERT_TRUE(apply_structure_dialog(d, s));
  EXPECT_EQ(s.document.model.structure, d.structure);
  // Four added areas and one assignment arrive as a single undo entry.
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  // The dialog still compares against the structure it was opened on, so even an unchanged draft
  // is refused once the document has moved on.
  EXPECT_EQ(apply_structure_dialog(d, s).error().text,
            "Der Planstand hat sich geändert. Die Gliederung bitte erneut öffnen.")
      << "the baseline no longer matches";
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.structure, before);

  // Reopening takes the current structure as the baseline, so the refusal comes from the
  // assignment to an area that does not exist, not from a stale dialog.
  StructureDialog bad = *open_structure_dialog(s);
  bad.structure.assignments["level/0"] = "nirgends";
  EXPECT_FALSE(apply_structure_dialog(bad, s));
  EXPECT_EQ(s.document.model.structure, before);
}

}  // namespace

// The storey panel in headless frames on a three-storey house: pending inputs kept, previewed, refused
// and dropped again, adoption through the preview, and the texts of the slab and junction sections.
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/reference.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::ebenen;
using namespace ortval::ebenen::stempel;

app::EditorState installed(std::size_t active) {
  app::EditorState s;
  auto f = fixtures::house_of(3, active);
  app::install_project(s, f.working, f.model, "Test");
  return s;
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(500, 900)};
  void operator()(app::EditorState& s) {
    headless.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(420, 880));
      ImGui::Begin("Geschosse");
      show_storey_panel(s, app::WindowCalls{});
      ImGui::End();
      show_storey_removal_window(s, app::WindowCalls{});
    });
  }
};

TEST(StoreyPanel, PendingInputsArePreviewedAndDroppedWhenEqual) {
  Frames frame;
  app::EditorState s = installed(1);
  frame(s);
  EXPECT_FALSE(s.project_view.pending_storey_inputs);

  StoreyInputs higher = inputs_from_house(*s.document.model.house);
  higher.clear = 2.8;
  s.project_view.pending_storey_inputs = higher;
  frame(s);
  ASSERT_TRUE(s.project_view.pending_storey_inputs);
  EXPECT_TRUE(apply_storey_inputs(s.document.items, s.document.model, *s.project_view.pending_storey_inputs));

  // Typing back the current height leaves nothing pending.
  s.project_view.pending_storey_inputs->clear = s.document.model.house->levels[1].clear;
  frame(s);
  EXPECT_FALSE(s.project_view.pending_storey_inputs);

  // A wall that does not follow the clear height and stands higher than the new one: refused, still
  // pending, the house unchanged.
  s.document.items[0].height = 2.4;
  StoreyInputs lower = inputs_from_house(*s.document.model.house);
  lower.clear = 2.3;
  s.project_view.pending_storey_inputs = lower;
  frame(s);
  EXPECT_TRUE(s.project_view.pending_storey_inputs);
  EXPECT_EQ(s.document.model.house->levels[1].clear, 2.5);
  auto refused = apply_storey_inputs(s.document.items, s.document.model, lower);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "Wand " + std::to_string(s.document.items[0].id) + " ist höher als die neue lichte Höhe.");

  // While inputs are pending the storey cannot be switched.
  EXPECT_FALSE(app::set_active_storey(s, app::WindowCalls{}, 0));
  EXPECT_EQ(s.document.model.house->active, 1u);
}

TEST(StoreyPanel, AdoptedChangeIsOneStep) {
  app::EditorState s = installed(0);
  StoreyInputs higher = inputs_from_house(*s.document.model.house);
  higher.clear = 2.75;
  auto change = apply_storey_inputs(s.document.items, s.document.model, higher);
  ASSERT_TRUE(change) << change.error().text;
  s.project_view.pending_storey_inputs = higher;
  apply_storey_change(s, std::move(*change), false);
  EXPECT_FALSE(s.project_view.pending_storey_inputs);
  EXPECT_EQ(s.document.model.house->levels[0].clear, 2.75);
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  Frames frame;
  frame(s);
  EXPECT_FALSE(s.project_view.pending_storey_inputs);
}

TEST(StoreyPanel, SectionTexts) {
  app::EditorState s = installed(0);
  const gebaeude::House& h = *s.document.model.house;
  // 2.5 m clear plus the 0.22 m slab and 0.11 m finish of the storey above.
  EXPECT_EQ(ebenen::stempel::storey_height_line(h), "Geschosshöhe   2,830 m   ·   Decke mit Aufbau   330 mm");
  SlabColumn c = ebenen::stempel::slab_column(h, inputs_from_house(h));
  EXPECT_EQ(c.area, "100,00 m²");
  EXPECT_EQ(c.concrete, "22,00 m³ Beton");
  EXPECT_EQ(c.finish, "Aufbau   110 mm");
  EXPECT_EQ(ebenen::stempel::stair_opening_line(h), "");
  EXPECT_EQ(junction_note(0), "D04   ·   Sockel");
  EXPECT_EQ(junction_note(2), "D05   ·   Deckenrand");
  app::EditorState top = installed(2);
  EXPECT_EQ(ebenen::stempel::storey_height_line(*top.document.model.house), "");
  // The view tab's header names the level only in a row wider than 212 points.
  EXPECT_EQ(ebenen::stempel::building_model_level_text(*top.document.model.house, 212), "");
  EXPECT_EQ(ebenen::stempel::building_model_level_text(*top.document.model.house, 212.5f),
            "   /   OK FFB   +5,660 m");
  // The framed summary counts the storeys and the plates (storeys and roof) where more than 176 points
  // remain.
  EXPECT_EQ(building_summary_text(top.document.model, 176), "");
  EXPECT_EQ(building_summary_text(top.document.model, 176.5f), "3 Geschosse   ·   4 Platten");
}

TEST(StoreyPanel, TopStoreyRemovedThroughItsDialogUndoneAndRedone) {
  Frames frame;
  app::EditorState s = installed(2);  // the top storey is active
  s.document.model.house->datum.names[2] = "Studio";
  frame(s);
  EXPECT_FALSE(last_removed_storey_label(s));

  open_storey_removal(s, app::WindowCalls{});
  ASSERT_TRUE(s.project_view.dialogs.storey_removal);
  ASSERT_TRUE(s.project_view.dialogs.storey_removal->plan);
  EXPECT_FALSE(s.project_view.dialogs.storey_removal->message);
  EXPECT_EQ(s.project_view.dialogs.storey_removal->plan->house->levels.size(), 2u);
  frame(s);
  frame(s);
  frame(s);
  // The dialog's width follows the program window; it does not shrink frame by frame.
  EXPECT_EQ(s.project_view.dialogs.storey_removal->width, removal_dialog_width(500));
  EXPECT_EQ(s.document.model.house->levels.size(), 3u);  // nothing removed before the confirmation

  s.project_view.inspected = app::Inspector{s.document.items.front().id, s.document.items.front()};
  s.view.tool = app::EditorTool(0);
  s.view.default_wall_height = 9.0;
  ASSERT_TRUE(confirm_storey_removal(s, app::WindowCalls{}));
  EXPECT_FALSE(s.project_view.dialogs.storey_removal);
  ASSERT_EQ(s.document.model.house->levels.size(), 2u);
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_FALSE(s.project_view.inspected.id) << "the removal clears the inspector";
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_TRUE(s.view.three_d_mode) << "the changed stack is shown in the model view";
  EXPECT_EQ(s.view.default_wall_height, s.document.model.house->levels[1].clear);
  EXPECT_EQ(s.document.items.front().id, 101u);
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Studio entfernt. Strg+Z stellt das Geschoss mit allen Verknüpfungen wieder her.");
  EXPECT_EQ(last_removed_storey_label(s), "Studio");
  frame(s);

  restore_removed_storey(s, app::WindowCalls{});
  ASSERT_EQ(s.document.model.house->levels.size(), 3u);
  EXPECT_EQ(s.document.model.house->active, 2u);
  EXPECT_EQ(s.document.items.front().id, 201u);
  EXPECT_EQ(s.document.model.house->datum.names.at(2), "Studio");
  EXPECT_FALSE(last_removed_storey_label(s));

  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.house->levels.size(), 2u);
  EXPECT_EQ(last_removed_storey_label(s), "Studio");
  // Any further change ends the offer.
  ASSERT_TRUE(app::set_active_storey(s, app::WindowCalls{}, 0));
  StoreyInputs higher = inputs_from_house(*s.document.model.house);
  higher.clear = 2.75;
  auto change = apply_storey_inputs(s.document.items, s.document.model, higher);
  ASSERT_TRUE(change);
  apply_storey_change(s, std::move(*change), false);
  EXPECT_FALSE(last_removed_storey_label(s));
}

TEST(StoreyPanel, RemovalRefusalsStayInTheDialog) {
  app::EditorState s = installed(0);
  s.document.model.house->datum.ground = 2;
  open_storey_removal(s, app::WindowCalls{});
  ASSERT_TRUE(s.project_view.dialogs.storey_removal);
  EXPECT_FALSE(s.project_view.dialogs.storey_removal->plan);
  EXPECT_EQ(s.project_view.dialogs.storey_removal->message,
            "Das Erdgeschoss gibt den Höhenbezug vor. Erst eine verbleibende Ebene als EG festlegen.");
  Frames frame;
  frame(s);
  EXPECT_FALSE(confirm_storey_removal(s, app::WindowCalls{}));
  EXPECT_TRUE(s.project_view.dialogs.storey_removal);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Das Erdgeschoss gibt den Höhenbezug vor. Erst eine verbleibende Ebene als EG festlegen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.document.model.house->levels.size(), 3u);

  // The guard's refusal shows in the dialog, follows the state from frame to frame and is posted as a
  // warning on removal.
  app::EditorState pending = installed(0);
  pending.project_view.pending_storey_inputs = inputs_from_house(*pending.document.model.house);
  open_storey_removal(pending, app::WindowCalls{});
  ASSERT_TRUE(pending.project_view.dialogs.storey_removal);
  EXPECT_TRUE(pending.project_view.dialogs.storey_removal->plan);
  const std::string guard = "Zuerst die Eingaben zu Höhe und Platte übernehmen oder zurücksetzen.";
  EXPECT_EQ(pending.project_view.dialogs.storey_removal->message, guard);
  EXPECT_FALSE(confirm_storey_removal(pending, app::WindowCalls{}));
  EXPECT_EQ(pending.project_view.status_notice->text, guard);
  EXPECT_EQ(pending.project_view.status_notice->kind, 1);
  EXPECT_EQ(pending.document.model.house->levels.size(), 3u);
  pending.project_view.pending_storey_inputs.reset();
  refresh_storey_removal(pending, app::WindowCalls{});
  EXPECT_FALSE(pending.project_view.dialogs.storey_removal->message);
  ASSERT_TRUE(confirm_storey_removal(pending, app::WindowCalls{}));
  EXPECT_EQ(pending.document.model.house->levels.size(), 2u);
}

}  // namespace

namespace {

// Drawn open every frame over a house with names and a stored plane, the section leaves the panel's
// inputs as they are: nothing becomes pending until the user edits.
TEST(StoreyPanel, ReferenceSectionDrawnOpenChangesNothing) {
  app::EditorState s = installed(1);
  s.document.model.house->datum.names[1] = "Wohnen";
  s.document.model.house->datum.planes.push_back({"Bezug 1", std::size_t{1}, 1.2});
  Frames frame;
  for (int k = 0; k < 3; ++k) {
    frame.headless.bare([&] {
      ImGui::Begin("Geschosse");
      ebenen::stempel::show_building_model_header(*s.document.model.house);
      StoreyInputs inputs = inputs_from_house(*s.document.model.house);
      ImGui::SetNextItemOpen(true);
      EXPECT_FALSE(show_height_reference_section(inputs, *s.document.model.house));
      EXPECT_TRUE(inputs == inputs_from_house(*s.document.model.house));
      ImGui::End();
    });
  }
  frame(s);
  EXPECT_FALSE(s.project_view.pending_storey_inputs);
}

// "Aufbau von Hand bearbeiten": the slab-edge wall goes to the element panel, else a status notice.
TEST(StoreyPanel, HandEditingSelectsTheSlabEdgeWallOrSaysNoneFits) {
  app::EditorState s = installed(1);
  const auto wall = app::find_slab_edge_wall(s, 1);
  ASSERT_TRUE(wall);
  edit_slab_edge_by_hand(s, app::WindowCalls{});
  EXPECT_EQ(s.project_view.selection.item, wall);
  EXPECT_EQ(s.project_view.detail_focus.id, wall);

  for (gebaeude::Item& it : s.document.items) it.thick = 0.031;  // no build-up fits a 31 mm wall
  s.project_view.selection.item.reset();
  edit_slab_edge_by_hand(s, app::WindowCalls{});
  EXPECT_FALSE(s.project_view.selection.item);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Für den Anschluss fehlt eine passende Wand.");
}

}  // namespace

namespace {

// Typed names keep at most their limit of characters, umlauts counting as one each.
TEST(StoreyPanel, NameFieldsTakeTheirLimitOfCharacters) {
  std::string name;
  ortval::fixtures::FieldFrames field(
      [&] { return ortval::ebenen::stempel::limited_text_field("##n", name, 24, "EG", 200); });
  field.start_typing();
  std::string typed;
  for (int k = 0; k < 30; ++k) typed += "ä";
  field.type(typed.c_str());
  field.frame();
  EXPECT_EQ(grundlage::text::code_points(name), 24u);
  EXPECT_TRUE(grundlage::text::valid_utf8(name));
}

}  // namespace

namespace {

// The element-editing form: "‹ Geschosse" leaves only while the element is unchanged and resets the
// plan's interaction; a changed or vanished element keeps the form.
TEST(StoreyPanel, ElementEditingFormLeavesOnlyUnchanged) {
  app::EditorState s = installed(1);
  const gebaeude::Item remembered = s.document.items[0];
  EXPECT_FALSE(element_edit_changed(s.document.items, remembered));
  gebaeude::Items moved = s.document.items;
  moved[0].thick += 0.01;
  EXPECT_TRUE(element_edit_changed(moved, remembered));
  moved.erase(moved.begin());
  EXPECT_TRUE(element_edit_changed(moved, remembered));

  plattform::testing::HeadlessWindow gui({500, 400}, "Geschosse", {420, 380}, ImGuiWindowFlags_NoTitleBar);
  ImVec2 button;
  ElementEditRequests asked;
  bool palette_drawn = false;
  auto frame = [&] {
    gui.frame([&] {
      button = ImVec2(ImGui::GetCursorScreenPos().x + 20,
                      ImGui::GetCursorScreenPos().y + ImGui::GetFrameHeight() / 2);
      const ElementEditRequests r = show_element_edit_form(s, remembered, [&] { palette_drawn = true; });
      asked.back |= r.back;
      asked.edit_in_plan |= r.edit_in_plan;
    });
  };
  auto click = [&] {
    ImGuiIO& io = ImGui::GetIO();
    frame();
    io.MousePos = button;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  };
  s.document.items[0].height += 0.1;  // changed: the button gives nothing
  click();
  EXPECT_FALSE(asked.back);
  EXPECT_TRUE(palette_drawn);
  s.document.items[0] = remembered;
  s.project_view.plan_interaction.selected = {remembered.id};
  click();
  EXPECT_TRUE(asked.back);
  EXPECT_TRUE(s.project_view.plan_interaction.selected.empty());
}

}  // namespace

#include <imgui_internal.h>

#include "ortval-plan/src/zustand/app/commit.hpp"

namespace {

// The storey panel inside the window "Geschosse", with the palette noted and the requests kept.
struct EditFrames {
  plattform::testing::HeadlessWindow headless{
      ImVec2(500, 900), "Geschosse", ImVec2(420, 880), ImGuiWindowFlags_NoTitleBar};
  bool palette_drawn = false;
  StoreyPanelRequests asked;
  void operator()(app::EditorState& s) {
    headless.frame([&] {
      palette_drawn = false;
      const StoreyPanelRequests r = show_storey_panel(s, app::WindowCalls{}, [&] {
        palette_drawn = true;
        ImGui::Dummy(ImVec2(10, 40));
      });
      if (r.search_element) asked = r;
    });
  }
  // The pointer walks down the window until the button is hovered, then clicks it; false when not found.
  bool click(app::EditorState& s, const char* label) {
    ImGuiIO& io = ImGui::GetIO();
    for (float y = 4; y < 880; y += 5) {
      io.MousePos = ImVec2(40, y);
      (*this)(s);
      ImGuiWindow* window = ImGui::FindWindowByName("Geschosse");
      if (!window || GImGui->HoveredId != window->GetID(label)) continue;
      io.MouseDown[0] = true;
      (*this)(s);
      io.MouseDown[0] = false;
      (*this)(s);
      return true;
    }
    return false;
  }
};

void pick(app::EditorState& s, std::size_t index) {
  s.project_view.selection.item = s.document.items[index].id;
  s.project_view.selection.copy = s.document.items[index];
}

// A pick enters element editing with the element remembered; pending inputs show the storey list instead;
// "Im Grundriss bearbeiten" asks for the element; an adopted change is the new unchanged state; "‹ Geschosse"
// leaves until the next pick; a storey switch leaves as well.
TEST(StoreyPanel, ElementEditingEnteredByAPickAndLeftOnItsRow) {
  EditFrames frame;
  app::EditorState s = installed(1);
  frame(s);
  EXPECT_FALSE(s.project_view.element_edit.on);
  EXPECT_FALSE(frame.palette_drawn);

  pick(s, 0);
  frame(s);
  ASSERT_TRUE(s.project_view.element_edit.on);
  ASSERT_TRUE(s.project_view.element_edit.remembered);
  EXPECT_EQ(*s.project_view.element_edit.remembered, s.document.items[0]);
  EXPECT_TRUE(frame.palette_drawn);

  s.project_view.pending_storey_inputs = inputs_from_house(*s.document.model.house);
  s.project_view.pending_storey_inputs->clear = 2.8;
  frame(s);
  EXPECT_FALSE(frame.palette_drawn);
  EXPECT_TRUE(s.project_view.element_edit.on);
  s.project_view.pending_storey_inputs.reset();

  ASSERT_TRUE(frame.click(s, "Im Grundriss bearbeiten"));
  EXPECT_EQ(frame.asked.search_element, s.document.items[0].id);

  app::Items thicker = s.document.items;
  thicker[0].thick += 0.01;
  ASSERT_TRUE(app::apply_checked_change(s, thicker));
  EXPECT_EQ(*s.project_view.element_edit.remembered, s.document.items[0]);
  EXPECT_FALSE(element_edit_changed(s.document.items, *s.project_view.element_edit.remembered));

  s.project_view.plan_interaction.selected = {s.document.items[0].id};
  ASSERT_TRUE(frame.click(s, "‹ Geschosse"));
  EXPECT_FALSE(s.project_view.element_edit.on);
  EXPECT_TRUE(s.project_view.plan_interaction.selected.empty());
  frame(s);
  EXPECT_FALSE(s.project_view.element_edit.on) << "the same pick does not enter again";
  EXPECT_FALSE(frame.palette_drawn);

  pick(s, 1);
  frame(s);
  EXPECT_TRUE(s.project_view.element_edit.on);
  EXPECT_EQ(s.project_view.element_edit.remembered->id, s.document.items[1].id);
  s.project_view.selection = {};
  ASSERT_TRUE(app::set_active_storey(s, app::WindowCalls{}, 0));
  EXPECT_FALSE(s.project_view.element_edit.on);
  EXPECT_FALSE(s.project_view.element_edit.remembered);
}

// A changed element keeps the form: clicks on the disabled "‹ Geschosse" and "Im Grundriss bearbeiten" do
// nothing.
TEST(StoreyPanel, ChangedElementKeepsTheForm) {
  EditFrames frame;
  app::EditorState s = installed(1);
  pick(s, 0);
  frame(s);
  s.document.items[0].height += 0.1;
  ASSERT_TRUE(frame.click(s, "‹ Geschosse"));
  EXPECT_TRUE(s.project_view.element_edit.on);
  EXPECT_TRUE(frame.palette_drawn);
  ASSERT_TRUE(frame.click(s, "Im Grundriss bearbeiten"));
  EXPECT_FALSE(frame.asked.search_element);
}

// The view tab stores the region below its header, shows the active storey alone without changing the
// plan's own scope, and books its time as "Ansicht"; without a house it draws nothing.
TEST(StoreyPanel, ViewTabStoresItsRegionAndTiming) {
  plattform::testing::HeadlessWindow gui({500, 900}, "Ansicht", {420, 880}, ImGuiWindowFlags_NoTitleBar);
  app::EditorState s = installed(1);
  s.view.view3d.single_storey = false;
  std::optional<app::Rect> shown;
  bool single_while_shown = false;
  auto frame = [&](app::EditorState& state) {
    gui.frame([&] {
      show_view_tab(state, [&](const app::Rect& r) {
        shown = r;
        single_while_shown = state.view.view3d.single_storey;
      });
    });
  };
  frame(s);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(s.view.view_tab_region);
  EXPECT_EQ(shown->min_y, s.view.view_tab_region->min_y);
  EXPECT_GT(shown->min_y, 10.0f) << "below the header row";
  EXPECT_GT(shown->height(), 600.0f);
  EXPECT_GT(shown->width(), 300.0f);
  EXPECT_TRUE(single_while_shown);
  EXPECT_FALSE(s.view.view3d.single_storey);
  ASSERT_TRUE(s.view.frame_timing.contains("Ansicht"));
  EXPECT_GE(s.view.frame_timing.at("Ansicht"), 0.0);

  app::EditorState bare;
  shown.reset();
  frame(bare);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(bare.view.view_tab_region);
  EXPECT_TRUE(bare.view.frame_timing.empty());
}

// The storey rows lie 36 points apart, so the list of a three-storey house shows every row without
// scrolling.
TEST(StoreyPanel, StoreyRowsFitTheirList) {
  Frames frame;
  app::EditorState s = installed(1);
  frame(s);
  frame(s);
  const ImGuiWindow* rows = frame.headless.holding("/geschosse-1");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Size.y, 3 * 36.0f);
  EXPECT_EQ(rows->ContentSize.y, 3 * 36.0f);
  EXPECT_EQ(rows->ScrollMax.y, 0.0f);
}

// The thumbnail beside the slab column keeps its 112 × 85 points in a narrow and in a wide panel.
TEST(StoreyPanel, StampRegionIsFixed) {
  for (const float width : {260.0f, 600.0f}) {
    plattform::testing::HeadlessWindow gui(
        {800, 900}, "Geschosse", {width, 880}, ImGuiWindowFlags_NoTitleBar);
    app::EditorState s = installed(0);
    const ImGuiWindow* stamp = nullptr;
    gui.frame([&] {
      show_storey_panel(s, app::WindowCalls{});
      for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(w->Name).find("/stempel_") != std::string_view::npos) stamp = w;
    });
    ASSERT_TRUE(stamp) << width;
    EXPECT_EQ(stamp->Size.x, 112.0f) << width;
    EXPECT_EQ(stamp->Size.y, 85.0f) << width;
  }
}

// The tab row: the storey tab first, with the storey panel and its requests.
TEST(StoreyPanel, SidePanelOpensOnTheStoreyTab) {
  plattform::testing::HeadlessWindow gui({500, 900}, "Seite", {420, 880}, ImGuiWindowFlags_NoTitleBar);
  app::EditorState s = installed(1);
  bool palette_drawn = false, view_drawn = false;
  pick(s, 0);
  for (int k = 0; k < 2; ++k) {
    gui.frame([&] {
      (void)show_storey_side_panel(
          s, app::WindowCalls{}, [&] { palette_drawn = true; }, [&](const app::Rect&) { view_drawn = true; });
    });
  }
  EXPECT_TRUE(palette_drawn);
  EXPECT_FALSE(view_drawn);
  EXPECT_TRUE(s.project_view.element_edit.on);
}

}  // namespace

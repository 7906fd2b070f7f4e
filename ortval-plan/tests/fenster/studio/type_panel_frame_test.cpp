// The type panel in the editor frame driven headless: a wall type made for three walls with a build-up,
// its preview, saving as one undoable step, and a door type whose reveal would cut a wall refused.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/bibliothek/library_panel.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using fixtures::wall;
using gebaeude::Item;
using gebaeude::Kind;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
    }
  }
};

// A room of 6 × 4 m with a wall crossing its front wall 0.2 m past the door.
gebaeude::Items room() {
  gebaeude::Items items{wall(1, {0, 0}, {6, 0}),
                        wall(2, {6, 0}, {6, 4}),
                        wall(3, {6, 4}, {0, 4}),
                        wall(4, {0, 4}, {0, 0}),
                        wall(7, {3.2, 0.5}, {3.2, -3})};
  for (Item& w : items) w.thick = 0.365;
  Item door{.a = {2.0, 0},
            .b = {2.9, 0},
            .thick = 0.365,
            .height = 2.1,
            .sill = 0,
            .id = 5,
            .host = 1,
            .kind = Kind::door};
  items.push_back(door);
  return items;
}

const Item& item(const app::EditorState& s, std::uint32_t id) {
  for (const Item& it : s.document.items)
    if (it.id == id) return it;
  throw std::out_of_range("no item");
}

TEST(TypePanelFrame, WallTypeForThreeWallsWithABuildUpIsOneUndoableStep) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, room(), gebaeude::clone_model(s.document.model), false));
  f.step();

  typen::fenster::open_type_panel(s, Kind::wall, std::nullopt, 1u);
  f.step(2);
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  typen::entwurf::TypeDraft& d = **s.project_view.type_draft;
  for (auto& r : d.rows) r.marked = r.item.id <= 3;
  auto spec = detail::template_spec_for_thickness(365);
  d.definition.assembly = detail::assembly_from_spec(spec);
  f.step();
  d.definition.assembly->insulation += 20;  // a thicker insulation layer: the type's thickness follows
  f.step(2);
  EXPECT_EQ(d.definition.mm[0], 385);
  ASSERT_TRUE(d.summary);
  ASSERT_FALSE(d.summary->message) << *d.summary->message;
  EXPECT_TRUE(d.summary->changes_model);
  const auto lines = typen::entwurf::summary_lines(*d.summary, d.definition, s.document.model);
  EXPECT_EQ(
      lines.counts,
      "3 zugeordnet   ·   4 geändert   ·   0 mit Ausnahmen   ·   0 gelöst");  // the door follows its host
  EXPECT_EQ(lines.changes, "3 geänderte Aufbauten · 0 eigene Fensterdetails   ·   EG × 3");

  const std::size_t steps = s.document.history.undo.size();
  const gebaeude::Items before = s.document.items;
  ASSERT_TRUE(typen::fenster::save_type_draft(s, {})) << d.message.value_or("");
  f.step();
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  for (std::uint32_t id : {1u, 2u, 3u}) {
    EXPECT_DOUBLE_EQ(item(s, id).thick, 0.385);
    EXPECT_EQ(s.document.model.types.links.at(id).source, 1u);
    ASSERT_TRUE(s.document.model.walls.contains(id));
  }
  EXPECT_DOUBLE_EQ(item(s, 4).thick, 0.365);
  EXPECT_DOUBLE_EQ(item(s, 5).thick, 0.385);  // the door follows its host
  // The panel stays open on the saved type.
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  EXPECT_EQ((*s.project_view.type_draft)->number, 1u);

  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  f.step();
  EXPECT_EQ(s.document.items, before);
  EXPECT_TRUE(s.document.model.types.definitions.empty());
  EXPECT_TRUE(s.document.model.walls.empty());
}

TEST(TypePanelFrame, ARevealConflictRefusesAndChangesNothing) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, room(), gebaeude::clone_model(s.document.model), false));
  typen::fenster::open_type_panel(s, Kind::door);
  f.step();
  typen::entwurf::TypeDraft& d = **s.project_view.type_draft;
  ASSERT_EQ(d.rows.size(), 1u);
  EXPECT_TRUE(d.rows[0].marked);
  d.definition.mm[0] = 1200;  // the door grows about its centre to x = 3.05, past the crossing wall's face
  f.step();
  ASSERT_TRUE(d.summary && d.summary->message);
  EXPECT_EQ(*d.summary->message, "EG · T-05 · Laibung schneidet Wand W-07.");
  const auto model_before = gebaeude::clone_model(s.document.model);
  const gebaeude::Items items_before = s.document.items;
  const std::size_t steps = s.document.history.undo.size();
  EXPECT_FALSE(typen::fenster::save_type_draft(s, {}));
  EXPECT_EQ(d.message, "EG · T-05 · Laibung schneidet Wand W-07.");
  EXPECT_EQ(s.document.items, items_before);
  EXPECT_TRUE(gebaeude::models_equal(s.document.model, model_before));
  EXPECT_EQ(s.document.history.undo.size(), steps);
  f.step();
}

// The action row's apply button saves the draft as one step while the preview is ready, and stays inactive,
// keyboard activation included, while the preview shows an error.
TEST(TypePanelFrame, ApplyButtonSavesOnlyAReadyDraft) {
  struct Case {
    Kind kind;
    double width;  // mm; the door's 1200 cuts the crossing wall
    bool saved;
  };
  for (const Case& c : {Case{Kind::wall, 365, true}, Case{Kind::door, 1200, false}}) {
    Frames f;
    app::EditorState& s = *f.state;
    request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
    ASSERT_TRUE(journal::apply_model_change(s, room(), gebaeude::clone_model(s.document.model), false));
    typen::fenster::open_type_panel(s, c.kind, std::nullopt, c.kind == Kind::wall ? 1u : 5u);
    f.step(2);
    typen::entwurf::TypeDraft& d = **s.project_view.type_draft;
    d.definition.mm[0] = c.width;
    f.step(2);
    ASSERT_TRUE(d.summary);
    const std::size_t steps = s.document.history.undo.size();
    ImGuiWindow* panel = ImGui::FindWindowByName("Bauteiltypen###bauteiltypen");
    ASSERT_TRUE(panel);
    ImGui::ActivateItem(panel->GetID("Typ übernehmen"));
    f.step(2);
    EXPECT_EQ(s.document.history.undo.size(), steps + (c.saved ? 1 : 0)) << int(c.kind);
    EXPECT_EQ(s.document.model.types.definitions.size(), c.saved ? 1u : 0u);
    if (!c.saved) {
      EXPECT_FALSE((*s.project_view.type_draft)->message) << *(*s.project_view.type_draft)->message;
    }
  }
}

// "Bibliothek öffnen …" of a wall type's build-up asks the editor's chooser for a library file; a file that
// is no library leaves its message in the section, a library file becomes the panel's loaded library.
TEST(TypePanelFrame, OpenLibraryReadsTheChosenLibraryFile) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, room(), gebaeude::clone_model(s.document.model), false));
  typen::fenster::open_type_panel(s, Kind::wall, std::nullopt, 1u);
  f.step(2);
  typen::entwurf::TypeDraft& d = **s.project_view.type_draft;
  d.definition.assembly = detail::assembly_from_spec(detail::template_spec_for_thickness(365));
  f.step(2);
  ImGuiWindow* form = nullptr;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find("##typform") != std::string_view::npos) form = w;
  ASSERT_TRUE(form);
  const ImGuiID section = ImHashStr("gemeinsamer-wandaufbau", 0, form->ID);
  // The library the section reads, looked up under the section's own identity.
  const auto loaded = [&] {
    std::optional<std::vector<::bibliothek::Entry>> out;
    f.headless.bare([&] {
      ImGui::Begin("Probe");
      ImGui::PushOverrideID(section);
      out = bibliothek::recall_loaded_library();
      ImGui::PopID();
      ImGui::End();
    });
    return out;
  };
  const ortval::test_files::TempFolder temp("ortval-typbibliothek");
  const std::filesystem::path folder = temp.path();
  const auto bad = folder / "kaputt.json", good = folder / "bibliothek.json";
  std::ofstream(bad) << "{\"schema\":";
  std::ofstream(good) << ::bibliothek::builtin_library_text();

  app::FileChooser& chooser = s.session.file_chooser;
  for (const auto& [file, loads] : {std::pair{bad, false}, std::pair{good, true}}) {
    SCOPED_TRACE(file.filename().string());
    ImGui::ActivateItem(ImHashStr("Bibliothek öffnen …", 0, section));
    f.step(2);
    ASSERT_TRUE(chooser.open);
    ASSERT_EQ(chooser.filters.size(), 1u);
    EXPECT_EQ(chooser.filters[0].label, "ORTVAL.library");
    EXPECT_EQ(chooser.filters[0].endings, std::vector<std::string>{"json"});
    chooser.open = false;  // the user picks the file
    chooser.picked = file.string();
    f.step(2);
    EXPECT_EQ(d.library_error.empty(), loads) << d.library_error;
    EXPECT_EQ(loaded().has_value(), loads);
  }
  // A cancelled chooser changes nothing.
  ImGui::ActivateItem(ImHashStr("Bibliothek öffnen …", 0, section));
  f.step(2);
  chooser.open = false;
  f.step(2);
  EXPECT_TRUE(d.library_error.empty());
  EXPECT_TRUE(loaded());
  std::filesystem::remove_all(folder);
}

// The "Zuordnung" group above the component list works on the draft's rows: "Zurücksetzen" takes marks and
// local exceptions from the plan's links (none here), "Alle" marks every wall.
TEST(TypePanelFrame, AssignmentButtonsChangeTheDraftsMarks) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, room(), gebaeude::clone_model(s.document.model), false));
  typen::fenster::open_type_panel(s, Kind::wall, std::nullopt, 1u);
  f.step(2);
  typen::entwurf::TypeDraft& d = **s.project_view.type_draft;
  ASSERT_EQ(d.rows.size(), 5u);
  d.rows[0].local = 1;
  d.rows[0].values[0] = 300;
  ImGuiWindow* list = nullptr;
  ImGuiWindow* rows = nullptr;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (const std::string_view name(w->Name); name.find("##typliste") != std::string_view::npos)
      (name.find("##zuordnung") != std::string_view::npos ? rows : list) = w;
  ASSERT_TRUE(list) << "the wide panel shows its component list beside the form";
  ASSERT_TRUE(rows) << "the list's rows scroll in an area of their own, under the column headers";
  EXPECT_EQ(rows->ParentWindow, list);
  auto click = [&](const char* label) {
    ImGui::ActivateItem(list->GetID(label));
    f.step(2);
  };
  click("Zurücksetzen");
  for (const auto& r : d.rows) EXPECT_FALSE(r.marked) << r.item.id;
  EXPECT_EQ(d.rows[0].local, 0);
  EXPECT_EQ(d.rows[0].values[0], 365) << "the wall's own thickness";
  click("Alle");
  for (const auto& r : d.rows) EXPECT_TRUE(r.marked) << r.item.id;
}

// "Maße aus Vorlage …" lists the project's templates of the draft's kind and gives the type their measures.
TEST(TypePanelFrame, OpeningTemplatesOfTheDraftsKindGiveTheTypeItsMeasures) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  projekt::Book model = gebaeude::clone_model(s.document.model);
  model.profiles = {{.name = "Haustür", .kind = Kind::door, .width = 1010, .height = 2135, .sill = 0},
                    {.name = "Bad", .kind = Kind::window, .width = 800, .height = 600, .sill = 1400},
                    {.name = "Nebentür", .kind = Kind::door, .width = 885, .height = 2010, .sill = 15}};
  ASSERT_TRUE(journal::apply_model_change(s, room(), std::move(model), false));
  const auto names = [&](Kind kind) {
    typen::fenster::open_type_panel(s, kind);
    f.step(2);  // drawn with the choice where it has templates
    std::vector<std::string> out;
    for (const serie::Profile* t :
         typen::fenster::type_templates(**s.project_view.type_draft, s.document.model))
      out.push_back(t->name);
    return out;
  };
  EXPECT_EQ(names(Kind::window), std::vector<std::string>{"Bad"});
  EXPECT_EQ(names(Kind::wall), std::vector<std::string>{});
  EXPECT_EQ(names(Kind::door), (std::vector<std::string>{"Haustür", "Nebentür"}));
  typen::entwurf::TypeDraft& d = **s.project_view.type_draft;
  typen::fenster::take_type_template(d, *typen::fenster::type_templates(d, s.document.model)[1]);
  EXPECT_EQ(d.definition.mm, (std::array<double, 3>{885, 2010, 15}));
  f.step();
  ASSERT_TRUE(d.summary);
  EXPECT_FALSE(d.summary->message) << *d.summary->message;
}

// The window's entries in a house of two storeys: opened from "Bauteiltypen" on a wall without a type, the
// list starts on the active storey; a storey entry narrows the list and the "Zuordnung" buttons to that
// storey, "Alle Geschosse" widens it again, and a stored type's entry opens that type over every storey.
TEST(TypePanelFrame, StoreyEntriesNarrowTheListAndATypeEntryOpensItsType) {
  Frames f;
  app::EditorState& s = *f.state;
  auto house = fixtures::house_of(2);
  house.model.meta.uid = "ORTVAL-TEST-TYPEN";
  app::install_project(s, house.working, std::move(house.model), "Typen");
  f.step();
  s.project_view.selection.item = 1u;
  open_type_editor(s);
  f.step(2);
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  const auto draft = [&]() -> typen::entwurf::TypeDraft& { return **s.project_view.type_draft; };
  ASSERT_EQ(draft().rows.size(), 8u);
  EXPECT_EQ(draft().storey_view, std::optional<std::uint64_t>(0));
  for (const auto& r : draft().rows) EXPECT_TRUE(r.marked) << r.item.id;

  ImGuiWindow* list = nullptr;  // the list's column, not its rows' scroll area
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (const std::string_view name(w->Name); name.find("##typliste") != std::string_view::npos &&
                                              name.find("##zuordnung") == std::string_view::npos)
      list = w;
  ASSERT_TRUE(list);
  const auto click = [&](ImGuiID id) {
    ImGui::ActivateItem(id);
    f.step(2);
  };
  // No stored wall type yet: entry 1 is the upper storey.
  const int upper = 1;
  const std::string upper_label = gebaeude::storey_label(s.document.model, 1);
  click(ImHashStr(upper_label.c_str(), 0, ImHashData(&upper, sizeof upper, list->ID)));
  EXPECT_EQ(draft().storey_view, std::optional<std::uint64_t>(1));
  click(list->GetID("Zurücksetzen"));
  for (const auto& r : draft().rows) EXPECT_EQ(r.marked, r.storey == 0) << r.item.id;
  click(list->GetID("Alle Geschosse"));
  EXPECT_FALSE(draft().storey_view);
  click(list->GetID("Alle"));
  for (const auto& r : draft().rows) EXPECT_TRUE(r.marked) << r.item.id;

  ASSERT_TRUE(typen::fenster::save_type_draft(s, {})) << draft().message.value_or("");
  f.step();
  const std::uint32_t saved = draft().number;
  EXPECT_FALSE(draft().storey_view) << "the window reopens on the saved type";
  EXPECT_TRUE(typen::fenster::select_component_type_entry(s, 1));  // the ground storey after the type
  EXPECT_EQ(draft().storey_view, std::optional<std::uint64_t>(0));
  EXPECT_TRUE(typen::fenster::select_component_type_entry(s, 0));
  EXPECT_EQ(draft().number, saved);
  EXPECT_FALSE(draft().storey_view);
  EXPECT_FALSE(typen::fenster::select_component_type_entry(s, 3));
  EXPECT_FALSE(draft().storey_view);
  f.step();

  // Esc closes the window while it has the keys, and drops its draft.
  constexpr int escape_key = 256;
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Escape] = escape_key;
  ImGui::FocusWindow(ImGui::FindWindowByName("Bauteiltypen###bauteiltypen"));
  io.KeysDown[escape_key] = true;
  f.step();
  io.KeysDown[escape_key] = false;
  f.step();
  EXPECT_FALSE(s.project_view.type_draft && *s.project_view.type_draft);
  EXPECT_EQ(s.document.model.types.definitions.size(), 1u) << "the saved type stays";

  // A click in the window keeps it; a click on the editor behind it closes it as Escape does.
  open_type_editor(s);
  f.step(2);
  const ImGuiWindow* window = ImGui::FindWindowByName("Bauteiltypen###bauteiltypen");
  ASSERT_TRUE(window && window->Active);
  const ImVec2 inside(window->Pos.x + window->Size.x / 2, window->Pos.y + window->Size.y - 6);
  const ImVec2 behind(window->Pos.x / 2, window->Pos.y + window->Size.y / 2);
  for (const ImVec2 at : {inside, behind}) {
    for (bool down : {false, true, false}) {
      f.headless.pointer(at, down);
      f.step();
    }
    EXPECT_EQ(s.project_view.type_draft && *s.project_view.type_draft, at.x == inside.x) << at.x;
  }
}

}  // namespace
}  // namespace ortval::studio

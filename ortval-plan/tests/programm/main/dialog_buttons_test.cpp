// The buttons that the editor's dialogs share, in the program's window as a user meets them: each found by
// its label and clicked through the X server, then its effect on the model.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/turn_window.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/eingabe.hpp"
#include "ortval-plan/src/fenster/tafeln/versatz/offset.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"
// Last: it brings Xlib's macros.
#include "ortval-plan/tests/support/window_script.hpp"

namespace {

using ortval::app::EditorState;
using namespace ortval::fixtures;

// A step made when the run reaches it, from what the earlier steps found.
Step later(std::function<Step()> make) {
  auto made = std::make_shared<Step>();
  return [make, made](EditorState& s, ortval::studio::Shell& shell) {
    if (!*made) *made = make();
    return (*made)(s, shell);
  };
}

// A change of the sample house goes back through the journal's step button, and the button then offers the
// step again from the list of undone steps.
TEST(DialogButtons, TheJournalTakesBackTheNewestStepByItsButton) {
  std::size_t items = 0, undo = 0;
  std::size_t items_after = 0, redo_after = 0;
  Script run;
  run.steps = {
      frames(3),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        items = s.document.items.size();
        undo = s.document.history.undo.size();
        ortval::app::Items fewer = s.document.items;
        fewer.pop_back();
        ASSERT_TRUE(ortval::app::apply_checked_change(s, std::move(fewer)));
        ortval::studio::open_change_history(s, shell.project->held);
      }),
      frames(3),
      press_control("Änderungsverlauf##fenster", "Schritt zurücknehmen"),
      until([&](EditorState& s) {
        items_after = s.document.items.size();
        redo_after = s.document.history.redo.size();
        return redo_after > 0;
      }),
      act([](EditorState&, ortval::studio::Shell& shell) {
        EXPECT_TRUE(shell.project->held.journal->from_redo);
      }),
      frames(2),
      press_control("Änderungsverlauf##fenster", "Schritt wiederholen"),
      until([&](EditorState& s) { return s.document.history.redo.empty(); }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(items_after, items);
  EXPECT_EQ(redo_after, 1u);
}

// "Versatz übernehmen" of the parallel offset lays the copies into the plan; "Verwerfen" closes the window
// without one.
TEST(DialogButtons, TheParallelOffsetTakesItsCopiesAndDiscardsWithoutAny) {
  std::size_t before = 0, after = 0, after_discard = 0;
  bool closed = false;
  const auto open_offset = [](EditorState& s, ortval::studio::Shell& shell) {
    const auto wall = std::find_if(s.document.items.begin(), s.document.items.end(), [](const auto& i) {
      return i.kind == ortval::gebaeude::Kind::wall;
    });
    ASSERT_NE(wall, s.document.items.end());
    ortval::auswahl::select_plan_element(s, wall->id);
    ortval::studio::handle_editor_shortcut(
        s, shell.parts(), {ortval::einstieg::Command::parallel_offset, 0, 0, 0});
  };
  const auto offset_open = [](EditorState&, ortval::studio::Shell& shell) {
    const auto& w = shell.project->held;
    return bool(w.offset);
  };
  Script run;
  run.steps = {
      frames(3),
      act(open_offset),
      until(offset_open),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        // The side on which the copies overlap nothing.
        auto& r = *shell.project->held.offset;
        if (!ortval::versatz::offset_copies(r, s)) r.right = !r.right;
        ASSERT_TRUE(ortval::versatz::offset_copies(r, s));
        before = s.document.items.size();
      }),
      frames(2),
      press_control("Parallelversatz##fenster", "Versatz übernehmen"),
      until([&](EditorState& s) { return (after = s.document.items.size()) > before; }),
      act(open_offset),
      until(offset_open),
      frames(2),
      press_control("Parallelversatz##fenster", "Verwerfen"),
      until([&](EditorState& s, ortval::studio::Shell& shell) { return closed = !offset_open(s, shell); }),
      act([&](EditorState& s) { after_discard = s.document.items.size(); }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(after, before + 1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(after_discard, after);
}

// The height anchor of a new reference plane is chosen from the storey panel's list, which begins with
// project zero.
TEST(DialogButtons, AReferencePlaneIsAnchoredToProjectZeroFromItsList) {
  std::optional<std::size_t> added_anchor = 0, chosen_anchor = 0;
  std::size_t planes = 0;
  int active = 0;
  const auto in_section = [&](std::string label, std::vector<std::string> more = {}) {
    ControlPath path{{"Hoehenbezug", ""}, {active}, std::move(label)};
    path.scopes.insert(path.scopes.end(), more.begin(), more.end());
    return path;
  };
  const auto plane = [](EditorState& s) -> const ortval::gebaeude::Plane* {
    const auto& p = s.project_view.pending_storey_inputs;
    return p && !p->datum.planes.empty() ? &p->datum.planes.back() : nullptr;
  };
  Script run;
  run.steps = {
      frames(3),
      act([&](EditorState& s) {
        s.project_view.dialogs.storey_panel_open = true;
        active = int(s.document.model.house->active);
      }),
      frames(2),
      later([&] { return press_control("##geschosse", in_section("Geschoss und Bezugsebenen")); }),
      frames(2),
      later([&] { return press_control("##geschosse", in_section("+ Bezugsebene")); }),
      until([&](EditorState& s) {
        if (!plane(s)) return false;
        planes = s.project_view.pending_storey_inputs->datum.planes.size();
        added_anchor.reset();
        if (plane(s)->anchor) added_anchor = std::size_t(*plane(s)->anchor);
        return true;
      }),
      later([&] {
        const std::string block = "Bezugsebene" + std::to_string(planes - 1);
        return press_control("##geschosse", in_section("##Hoehenanker", {block}));
      }),
      frames(2),
      press_control("##Combo_00", "Projektnull"),
      until([&](EditorState& s) {
        chosen_anchor.reset();
        if (plane(s)->anchor) chosen_anchor = std::size_t(*plane(s)->anchor);
        return !chosen_anchor;
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(added_anchor.has_value());  // a new plane stands on the current storey
  EXPECT_FALSE(chosen_anchor.has_value());
}

// The office templates' review button and the output workspace's order buttons are drawn by their windows;
// their own behaviour is tested with the pieces.
TEST(DialogButtons, TheOfficeTemplatesAndTheOutputOrderShowTheirButtons) {
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::open_office_templates(s, shell.project->held);
      }),
      frames(2),
      control_drawn("Bürovorlagen##fenster", "Änderungen prüfen"),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        shell.project->held.office.reset();
        s.view.views.plan_output_view = true;
      }),
      frames(2),
      control_drawn("##ausgabe", "Diktat"),
      control_drawn("##ausgabe", "Ausgabe vorbereiten"),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
}

// The output workspace's tabs choose its page; "Datei" in the top bar opens the file menu.
TEST(DialogButtons, TheOutputTabsChooseThePageAndDateiOpensTheFileMenu) {
  int page = -1;
  bool menu = false;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s) { s.view.views.plan_output_view = true; }),
      frames(2),
      press_control("##ausgabe", ControlPath{{""}, {2}, "##toolMengen"}),
      until([&](EditorState&, ortval::studio::Shell& shell) {
        return (page = shell.project->held.output->view) == 2;
      }),
      press_control("##kopfzeile", "Datei"),
      until([&](EditorState&) { return menu = shown_window("") != nullptr; }),
      key(XK_Escape),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(page, 2);
  EXPECT_TRUE(menu);
}

// The transitions window keeps a residual section per pair of areas and edits a hand-measured mark's
// coordinates in its coordinate fields.
TEST(DialogButtons, TheTransitionsWindowShowsItsResidualSectionsAndCoordinateFields) {
  const std::string window = "Aufmaß · Übergänge##uebergaenge";
  std::pair<int, int> pair{-1, -1};
  Script run;
  run.steps = {
      frames(3),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        std::optional<ortval::uebergaenge::TransitionDialog> opened;
        ASSERT_TRUE(ortval::uebergaenge::run_transition_tour_station(opened, s.document.model, '*'));
        ASSERT_TRUE(opened->network);
        for (const auto& link : opened->network->links)
          if (!link.deviations.empty()) pair = {int(link.from), int(link.to)};
        shell.project->held.transitions =
            std::make_shared<ortval::uebergaenge::TransitionDialog>(std::move(*opened));
      }),
      frames(2),
      later([&] {
        return press_control(window, ControlPath{{"", ""}, {pair.first, pair.second}, "Restfehler je Marke"});
      }),
      act([&](EditorState&, ortval::studio::Shell& shell) {
        auto& d = *shell.project->held.transitions;
        // An area of hand-measured points, whose marks are typed as coordinates.
        for (d.selected = 0; d.selected < d.draft.bindings.size(); ++d.selected)
          if (!ortval::uebergaenge::selected_area_source(d)) break;
        ortval::uebergaenge::set_transition_form(d, {}, 4);
      }),
      frames(2),
      press_control(window, ControlPath{{"", "##wert"}, {0}, "##ziehen"}, false),  // the X field
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GE(pair.first, 0);
}

// The landing stair's railing row: ticking "Geländer" gives the railing and shows its height beside it,
// unticking takes it away and keeps the height.
// Opens the landing stair window on the sample house's stair, then runs `then` on the open state.
Step open_landing_stair(std::function<void(EditorState&, ortval::studio::Shell&)> then = {}) {
  return act([then](EditorState& s, ortval::studio::Shell& shell) {
    ortval::studio::open_turn_window(s, shell.project->held);
    const auto& w = shell.project->held;
    ASSERT_TRUE(w.bodies && w.bodies->turn) << s.project_view.status_notice->text;
    if (then) then(s, shell);
  });
}

TEST(DialogButtons, TheLandingStairTicksItsRailingAndShowsItsHeight) {
  const std::string window = "L- und U-Treppe##fenster";
  const auto guard = [](EditorState&, ortval::studio::Shell& shell) -> ortval::baukoerper::Guard& {
    return shell.project->held.bodies->turn->edited.guard;
  };
  bool first = false, ticked = false, unticked = true;
  double height = 0, kept = 0;
  Script run;
  run.steps = {
      frames(3),
      open_landing_stair([&](EditorState& s, ortval::studio::Shell& shell) {
        guard(s, shell).height = 1.1;
        first = guard(s, shell).enabled;
      }),
      frames(2),
      press_control(window, "Geländer"),
      until([&](EditorState& s, ortval::studio::Shell& shell) { return guard(s, shell).enabled != first; }),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        // Untick first when the stair came with a railing, so that the row is seen ticked afterwards.
        if (first) guard(s, shell).enabled = false;
      }),
      frames(2),
      later([&] { return first ? press_control(window, "Geländer") : frames(1); }),
      until([&](EditorState& s, ortval::studio::Shell& shell) { return ticked = guard(s, shell).enabled; }),
      press_control(window, ControlPath{{"##gelaendehoehe"}, {}, "##ziehen"}, false),
      act([&](EditorState& s, ortval::studio::Shell& shell) { height = guard(s, shell).height; }),
      press_control(window, "Geländer"),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        return !(unticked = guard(s, shell).enabled);
      }),
      act([&](EditorState& s, ortval::studio::Shell& shell) { kept = guard(s, shell).height; }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(ticked);
  EXPECT_FALSE(unticked);
  EXPECT_EQ(height, 1.1);
  EXPECT_EQ(kept, 1.1);
}

// The landing stair window is modal without a title bar, at least clamp(screen − 72, 790, 1170) wide; a click
// on the backdrop asks to close it, which a pending stair refuses with its message.
TEST(DialogButtons, TheLandingStairWindowIsModalAndABackdropClickAsksToClose) {
  const std::string window = "L- und U-Treppe##fenster";
  bool modal = false, untitled = false, asked = false;
  float width = 0, wanted = 0;
  Script run;
  run.steps = {
      frames(3),
      open_landing_stair(),
      frames(3),
      act([&](EditorState&) {
        const ImGuiWindow* top = shown_window("");
        modal = top && top == shown_window(window) && (top->Flags & ImGuiWindowFlags_Modal);
        untitled = top && (top->Flags & ImGuiWindowFlags_NoTitleBar);
        width = top ? top->Size.x : 0;
        wanted = std::clamp(ImGui::GetIO().DisplaySize.x - 72, 790.0f, 1170.0f);
        click(5, 5);
      }),
      until([&](EditorState&, ortval::studio::Shell& shell) {
        const auto& w = shell.project->held;
        const bool open = w.bodies && w.bodies->turn;
        return asked = !open || (ortval::baukoerper::turn_pending(*w.bodies->turn) &&
                                 w.bodies->turn->message == ortval::baukoerper::turn_pending_refusal);
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(untitled);
  EXPECT_GE(width, wanted);
  EXPECT_TRUE(asked);
}

// "Körper aus Profil" on its values face: the title row's "Profil zeichnen" leaves for the profile editor,
// and "Einpassen" brings the turned workpiece view back.
TEST(DialogButtons, TheProfileBodyWindowDrawsItsTitleSwitchesAndFitRow) {
  const std::string window = ortval::profilbau::kBodyWindowTitle;
  float yaw = 0;
  bool editor_opened = false;
  const auto body = [](EditorState&, ortval::studio::Shell& shell) {
    return shell.project->held.profile_body.get();
  };
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::start_profile_body_order(s, shell.project->held);
      }),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        return body(s, shell) != nullptr && shown_window(window);
      }),
      // Wide: the title row's buttons.
      act([&](EditorState&) { ImGui::SetWindowSize(window.c_str(), ImVec2(1300, 800)); }),
      act([&](EditorState& s, ortval::studio::Shell& shell) { body(s, shell)->view.camera.yaw = 1.5f; }),
      frames(2),
      press_control(window, "Einpassen"),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        return (yaw = body(s, shell)->view.camera.yaw) != 1.5f;
      }),
      press_control(window, "Profil zeichnen"),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        return editor_opened = !body(s, shell) && shell.project->held.profile_open;
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_FLOAT_EQ(yaw, -0.57f);
  EXPECT_TRUE(editor_opened);
}

// "Profile zeichnen": the header offers the saved profiles, the value panel the storey, the edge row steps
// to the next edge of the selected ring, and the caption row's "Maße am Punkt" opens the measure row.
TEST(DialogButtons, TheProfileSketchWindowShowsItsHeaderStoreyAndEdgeRows) {
  const std::string window = "Profile zeichnen###profildialog";
  const auto editor = [](EditorState&, ortval::studio::Shell & shell) -> auto& {
    return *shell.project->held.profile;
  };
  std::optional<ortval::profil::skizze::EdgeSelection> stepped;
  bool measure_row = false;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::open_profile_sketch_order(s, shell.project->held);
      }),
      until([&](EditorState&, ortval::studio::Shell& shell) {
        return shell.project->held.profile.has_value();
      }),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        ortval::profil::bearbeitung::load_example_into_draft(editor(s, shell));
        editor(s, shell).draft.selection = ortval::profil::skizze::EdgeSelection{0, 0};
      }),
      frames(2),
      press_control(window, "##Profilstand", false),
      press_control(window, "##Profilgeschoss", false),
      press_control(window, "›"),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        stepped = editor(s, shell).draft.selection;
        return stepped && stepped->edge != 0;
      }),
      press_control(window, "Maße am Punkt"),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        return measure_row = editor(s, shell).measure_row.has_value();
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  ASSERT_TRUE(stepped);
  EXPECT_EQ(stepped->contour, 0u);
  EXPECT_EQ(stepped->edge, 1u);
  EXPECT_TRUE(measure_row);
}

// The body boxes of "Körper aus Profil" and "Körper verschneiden" open on their lists, each beginning with
// its new entry.
TEST(DialogButtons, TheProfileBodyAndLinkWindowsListTheirBodiesAndLinks) {
  const std::string body = ortval::profilbau::kBodyWindowTitle, link = ortval::profilbau::kLinkWindowTitle;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::start_profile_body_order(s, shell.project->held);
      }),
      until([&](EditorState&) { return shown_window(body) != nullptr; }),
      press_control(body, "##Profilkörper · Bestand"),
      press_control("##Combo_00", "Neuer Körper", false),
      key(XK_Escape),
      act([](EditorState&, ortval::studio::Shell& shell) { shell.project->held.profile_body.reset(); }),
      frames(2),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::start_body_link_order(s, shell.project->held);
      }),
      until([&](EditorState&) { return shown_window(link) != nullptr; }),
      press_control(link, "##Aufbau · Verknüpfungen"),
      press_control("##Combo_00", "Neue Verknüpfung", false),
      key(XK_Escape),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
}

// In a narrow program window "Körper aus Profil" shows its page in the panel form, which scrolls: the
// body's name field stands on it.
TEST(DialogButtons, TheNarrowProfileBodyWindowShowsItsPageInThePanel) {
  const std::string window = ortval::profilbau::kBodyWindowTitle;
  const std::string panel = window + "/##koerper_halb";
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState&) { glfwSetWindowSize(glfwGetCurrentContext(), 940, 820); }),
      until([](EditorState&) { return ImGui::GetIO().DisplaySize.x < 976; }),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::start_profile_body_order(s, shell.project->held);
      }),
      until([&](EditorState&, ortval::studio::Shell& shell) {
        auto* body = shell.project->held.profile_body.get();
        return body && body->narrow && shown_window(window);
      }),
      act([](EditorState&, ortval::studio::Shell& shell) {
        shell.project->held.profile_body->page_shown = true;
      }),
      frames(2),
      // The project has no closed profile yet: the page starts with the examples.
      press_control(panel, "Terrasse"),
      until([](EditorState&, ortval::studio::Shell& shell) {
        return !shell.project->held.profile_body->drawings.empty();
      }),
      press_control(panel, "##koerpername", false),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
}

// "Geschosse anordnen" asks the clear height of a storey to insert in its metre row.
TEST(DialogButtons, TheStoreyArrangementAsksTheClearHeightOfANewStorey) {
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        auto& d = shell.project->held.storey_stack;
        ortval::stapel::open_storey_stack_dialog(s, d);
        ASSERT_TRUE(d.order);
        d.order->kind = ortval::stapel::StoreyOrderKind::insert;
      }),
      frames(2),
      press_control("Geschosse anordnen", ControlPath{{"##lichte_hoehe"}, {}, "##ziehen"}, false),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
}

// The texts a window and its child windows drew in a frame, read back from their glyphs at the end of the
// frame (the toolkit's text log stops at the first window's end): a blank where glyphs leave a gap, a line
// break where the line changes.
std::string drawn_texts(ImGuiWindow* root) {
  ImGuiContext& g = *GImGui;
  std::map<std::pair<float, float>, unsigned> glyphs;
  for (ImFont* font : g.IO.Fonts->Fonts)
    for (const ImFontGlyph& glyph : font->Glyphs)
      glyphs.emplace(std::pair{glyph.U0, glyph.V0}, glyph.Codepoint);
  std::string out;
  for (ImGuiWindow* w : g.Windows) {
    if (!w->Active || w->RootWindow != root) continue;
    const ImVector<ImDrawVert>& v = w->DrawList->VtxBuffer;
    float last_x = 0, top = 0, bottom = -1;
    for (int i = 0; i + 3 < v.Size; ++i) {
      const ImDrawVert &a = v[i], &b = v[i + 1], &c = v[i + 2], &d = v[i + 3];
      const bool quad = a.pos.y == b.pos.y && b.pos.x == c.pos.x && c.pos.y == d.pos.y &&
                        d.pos.x == a.pos.x && a.uv.x != b.uv.x && a.uv.y == b.uv.y && b.uv.x == c.uv.x &&
                        a.uv.x == d.uv.x;
      const auto glyph = quad ? glyphs.find({a.uv.x, a.uv.y}) : glyphs.end();
      if (glyph == glyphs.end()) continue;
      if (bottom >= top && (a.pos.y >= bottom || c.pos.y <= top))  // no overlap with the glyph before
        out += '\n';
      else if (a.pos.x - last_x > 2.5f)
        out += ' ';
      char utf8[5];
      out += ImTextCharToUtf8(utf8, glyph->second);
      last_x = b.pos.x, top = a.pos.y, bottom = c.pos.y;
      i += 3;
    }
    out += '\n';
  }
  return out;
}

// Ends once the window whose name starts with `window` was drawn, with its texts in `text`.
Step take_drawn_texts(std::string window, std::shared_ptr<std::string> text) {
  struct Read {
    std::string window;
    std::shared_ptr<std::string> text;
    ImGuiID hook = 0;
  };
  auto read = std::make_shared<Read>(Read{std::move(window), std::move(text)});
  return [read](EditorState&) {
    ImGuiContext& g = *GImGui;
    if (read->hook == 0) {
      read->text->clear();
      ImGuiContextHook h;
      h.Type = ImGuiContextHookType_EndFramePre;
      h.UserData = read.get();
      h.Callback = [](ImGuiContext*, ImGuiContextHook* hook) {
        auto* r = static_cast<Read*>(hook->UserData);
        for (ImGuiWindow* w : GImGui->Windows)
          if (w->Active && !(w->Flags & ImGuiWindowFlags_ChildWindow) &&
              std::string_view(w->Name).starts_with(r->window))
            *r->text = drawn_texts(w);
      };
      read->hook = ImGui::AddContextHook(&g, &h);
      return false;
    }
    if (read->text->empty()) return false;
    ImGui::RemoveContextHook(&g, read->hook);
    return true;
  };
}

// "Mengen und Kosten", "Platten und Dächer" on a roof and "Geschosse anordnen" on an inserted storey show
// their measures with a decimal comma, also in their drag fields, and none with a decimal point.
TEST(DialogButtons, TheWindowsShowTheirMeasuresWithADecimalComma) {
  const auto costs = std::make_shared<std::string>(), bodies = std::make_shared<std::string>(),
             storeys = std::make_shared<std::string>();
  bool roof = false;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::raeume::kosten::open_cost_view(s.document, shell.project->shell.cost_view);
      }),
      frames(3),
      take_drawn_texts("Mengen und Kosten", costs),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        shell.project->shell.cost_view.reset();
        ASSERT_TRUE(shell.parts().open_window(s, "bodies"));
        auto& d = *shell.project->held.bodies;
        for (std::size_t i = 0; i < d.working.bodies.size(); ++i)
          if (d.working.bodies[i].kind == ortval::baukoerper::BodyKind::roof)
            d.selected_body = i, roof = true;
      }),
      frames(3),
      take_drawn_texts("Platten und Dächer", bodies),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        shell.project->held.bodies.reset();
        auto& d = shell.project->held.storey_stack;
        ortval::stapel::open_storey_stack_dialog(s, d);
        ASSERT_TRUE(d.order);
        d.order->kind = ortval::stapel::StoreyOrderKind::insert;
      }),
      frames(3),
      take_drawn_texts("Geschosse anordnen", storeys),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  ASSERT_TRUE(roof) << "the sample house has a roof";
  const std::regex point(R"(\d\.\d+ ?(mm|m²|m³|m|°|%|W)(\s|$|\)))"), comma(R"(\d,\d+ ?(m²|m³|m)\b)");
  const struct {
    const char* window;
    const std::string& text;
    std::vector<std::string> shown;
  } cases[] = {
      {"Mengen und Kosten", *costs, {"Mengen und Kosten", " m³"}},
      {"Platten und Dächer", *bodies, {"Neigung", ",0°", "Firstlage ab Rand", ",00 %", " m³"}},
      {"Geschosse anordnen", *storeys, {"Lichte Höhe", ",000 m"}},
  };
  for (const auto& c : cases) {
    for (const std::string& part : c.shown)
      EXPECT_NE(c.text.find(part), std::string::npos) << c.window << ": " << part;
    std::smatch m;
    EXPECT_FALSE(std::regex_search(c.text, m, point)) << c.window << ": " << m.str();
    EXPECT_TRUE(std::regex_search(c.text, comma)) << c.window;
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The window "Körper aus Profil" in headless frames: an example from the empty start, reviewed and adopted
// from the button row; a pending switch with its two buttons; a direct order taken into the inputs; the
// narrow and wide layouts; the stored drawings as the page's section and guide rows.
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/seite.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/zeilen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;

// Builds the state that the window tests start from: a fixture house installed as the open
// project. The uid is set before the install because `f.model` is moved away there, and `f` must
// not be used afterwards.
app::EditorState house_editor() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  f.model.meta.uid = "projekt-1";
  app::install_project(s, std::move(f.working), std::move(f.model), "Haus");
  return s;
}

// Drives the body window frame by frame. It owns the headless window but only refers to the editor
// and the state, so both have to outlive it, and a test can change them directly between two
// frames.
struct Frames {
  plattform::testing::HeadlessWindow gui;
  ProfileBodyEditor& e;
  app::EditorState& s;
  // `pane`: the child pane that holds the item ("seite" for the page), else the window itself.
  bool frame(const char* press = nullptr, const char* pane = nullptr) {
    // The drawing call's bool comes back as the frame's result: true while the window stays open,
    // false in the frame that closes it.
    return gui.bare([&] {
      if (press)
        if (ImGuiWindow* w = ImGui::FindWindowByName(kBodyWindowTitle)) {
          // Before the window has been drawn once, the lookup finds nothing and the press is
          // dropped without a word. The tests therefore draw a plain frame before their first
          // press.
          ImGuiWindow* target = w;
          if (pane)
            for (ImGuiWindow* child : w->DC.ChildWindows)
              if (std::string_view(child->Name).find(pane) != std::string_view::npos) target = child;
          // An item's id is hashed from the id of the window that holds it, so a button inside a
          // child pane is found only with that child as the target. The activation is merely
          // queued here and takes effect when the item is next submitted.
          ImGui::ActivateItem(target->GetID(press));
        }
      // Polling comes before drawing, as it does in the other callbacks that run this window.
      poll_body_dialog(e, s);
      return show_profile_body_window(e, s, app::WindowCalls{}, true, nullptr);
    });
  }
  // Takes two frames: the first names the item, the second shows the outcome. The first result is
  // dropped, so a closing window shows up as false from the second frame.
  bool press(const char* label, const char* pane = nullptr) {
    frame(label, pane);
    return frame();
  }
  // The page's example `name` loaded, with the frame after it drawn.
  bool load_example(const char* name) { return frame() && press(name, "seite") && frame(); }
};

TEST(BodyWindowFrames, ExampleFromTheEmptyStartReviewedAndAdopted) {
  app::EditorState s = house_editor();
  // With no id the dialog starts a new body; the removal test below passes the id of a stored
  // solid instead.
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  EXPECT_TRUE(f.frame());
  EXPECT_FALSE(e.narrow);
  ASSERT_TRUE(f.press("Sitzring", "seite"));
  EXPECT_EQ(e.inputs.body.name, "Sitzring");
  // One more frame runs after the example is loaded, and only then is the workpiece examined.
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(e.workpiece);
  EXPECT_FALSE(e.workpiece->error);
  ASSERT_TRUE(f.press("Körper prüfen"));
  ASSERT_TRUE(e.change) << e.error;
  // False is the success case here: adopting the body closes the window.
  EXPECT_FALSE(f.press("Körper übernehmen"));
  ASSERT_EQ(s.document.model.solids.size(), 1u);
  EXPECT_EQ(s.document.model.solids.begin()->second.name, "Sitzring");
  // The last argument false asks for undo. One step has to empty the solids again, so the adoption
  // must be a single entry in the journal.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.solids.empty());
}

// The page's headings stand in the heading ink, a shade darker than the text ink.
TEST(BodyWindowFrames, HeadingsInTheHeadingInk) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  ASSERT_TRUE(f.frame());
  int heading_vertices = 0;
  // The vertices are counted inside the same frame that draws the window, while the child's draw
  // list still holds what was just submitted. Text in another colour adds nothing to the count.
  f.gui.bare([&] {
    show_profile_body_window(e, s, app::WindowCalls{}, true, nullptr);
    if (ImGuiWindow* w = ImGui::FindWindowByName(kBodyWindowTitle))
      for (ImGuiWindow* child : w->DC.ChildWindows)
        if (std::string_view(child->Name).find("seite") != std::string_view::npos)
          heading_vertices +=
              plattform::testing::HeadlessWindow::count(*child->DrawList, look::col32(look::dark_ink));
    return true;
  });
  EXPECT_GT(heading_vertices, 0);  // "Vom Profil zum Bauteil", "Mit Beispielen starten"
}

// A removal under review names itself in the view bar at the bar's 14-point heading size.
TEST(BodyWindowFrames, RemovalHeadingInTheViewBar) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  ASSERT_TRUE(f.load_example("Sitzring"));
  ASSERT_TRUE(f.press("Körper prüfen"));
  ASSERT_FALSE(f.press("Körper übernehmen"));
  ASSERT_EQ(s.document.model.solids.size(), 1u);
  ProfileBodyEditor stored = *open_body_dialog(s, s.document.model.solids.begin()->first);
  // The argument true asks for the removal of the body. The change it prepares has no `after`,
  // which is how a removal is told from an edit.
  ASSERT_TRUE(preview_body_change(stored, s, true));
  ASSERT_TRUE(stored.change && !stored.change->after);
  float height = 0;
  f.gui.frame([&] {
    show_profile_body_view(stored, s, 1000);
    // The size belongs to the item submitted last, so it has to be read directly after the view
    // call, with no other item in between.
    height = ImGui::GetItemRectSize().y;
  });
  EXPECT_FLOAT_EQ(height, 14);
}

// Runs the pending switch both ways: going on keeps the first example and clears `pending`,
// discarding loads the requested one. The close button then passes through the same question.
TEST(BodyWindowFrames, AnExampleOverEditedInputWaitsForTheBarsChoice) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  // Loading example 0 directly fills the inputs before the first frame, so the next example button
  // meets unsaved work instead of an empty start.
  load_example_body(e, s.document, 0);
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  ASSERT_TRUE(f.frame());
  ASSERT_TRUE(f.press("Gartenkante"));
  ASSERT_TRUE(e.pending);
  EXPECT_EQ(e.inputs.body.name, "Terrasse mit Schacht");
  ASSERT_TRUE(f.press("Weiterarbeiten"));
  EXPECT_FALSE(e.pending);
  ASSERT_TRUE(f.press("Gartenkante"));
  ASSERT_TRUE(f.press("Entwurf verwerfen"));
  EXPECT_EQ(e.inputs.body.name, "Geschwungener Rand");
  ASSERT_TRUE(e.inputs.body.guide);
  EXPECT_TRUE(f.press("Abbrechen"));  // unsaved input: the close waits too
  EXPECT_TRUE(e.pending);
  // This time the discard answers a waiting close, not a waiting example, so the window ends and
  // returns false.
  EXPECT_FALSE(f.press("Entwurf verwerfen"));
  EXPECT_TRUE(s.document.model.solids.empty());
}

// The direct order from the header: typed, checked without the model, waiting under the status line until
// "In den Entwurf" puts its measures into the measure rows.
TEST(BodyWindowFrames, ADirectOrderIsCheckedThenTakenIntoTheInputs) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 0);
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  ASSERT_TRUE(f.frame());
  ASSERT_TRUE(f.press("Auftrag eingeben"));
  ASSERT_TRUE(e.order_mode);
  // The text is put straight into the editor in place of typed keys; the button in the next line
  // then reads it.
  e.order_text = "Extrusion Höhe 320 mm";
  ASSERT_TRUE(f.press("Auftrag prüfen"));
  ASSERT_TRUE(e.proposal) << e.error;
  EXPECT_EQ(body_status_line(e).text, "Der Auftrag ändert erst nach der Prüfung das Projekt.");
  // Example 0 brings the height "240". The order for 320 mm leaves that text alone while it is a
  // proposal, and only taking it over turns the text into "320".
  EXPECT_EQ(e.inputs.texts[hoehe], "240") << "the order waits outside the inputs";
  ASSERT_TRUE(f.press("In den Entwurf"));
  EXPECT_FALSE(e.proposal);
  EXPECT_FALSE(e.order_mode);
  EXPECT_EQ(e.inputs.texts[hoehe], "320");
  EXPECT_EQ(body_status_line(e).text, "Die Maße sind im Entwurf. Von Hand anpassen oder prüfen.");
  EXPECT_TRUE(s.document.model.solids.empty());
}

TEST(StoredProfileRows, KindFilterAndClick) {
  using geometriekern::Line;
  std::map<std::string, profil::Drawing> sketches;
  sketches["K-1"].title = "Platte";
  // A drawing is closed when its last segment ends at the start point, as here at (0, 0). K-2 runs
  // from (0, 0) to (3, 0) and stays open.
  sketches["K-1"].shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 1}}, Line{{0, 1}}, Line{{0, 0}}}};
  sketches["K-2"].title = "Leitweg";
  sketches["K-2"].shape.outside = {{0, 0}, {Line{{3, 0}}}};
  sketches["K-3"].title = "Sockel";
  sketches["K-3"].shape.outside = {{0, 0}, {Line{{1, 0}}, Line{{1, 1}}, Line{{0, 1}}, Line{{0, 0}}}};
  sketches["K-3"].floor = "storey-anderswo";  // storeys are not filtered
  EXPECT_FALSE(profilbau::drawing_is_closed(sketches["K-2"]));

  plattform::testing::HeadlessWindow gui({800, 600}, "Körper", {400, 300});
  std::optional<std::string> current = "K-1";
  auto frame = [&](profilbau::DrawingKind kind, const char* click) {
    return gui.frame([&] {
      if (click) {
        ImGuiWindow* w = ImGui::GetCurrentWindow();
        // Each row has its drawing's key as an id scope, so the id is the title hashed under the
        // key and the key under the window. The comparison goes through `std::string` to compare
        // the text and not the pointers.
        ImGui::ActivateItem(ImHashStr(click, 0, w->GetID(click == std::string("Leitweg") ? "K-2" : "K-3")));
      }
      return profilbau::stored_profile_rows(sketches, kind, current);
    });
  };
  // The click is queued in this frame and lands in the next, so the change is reported by the
  // following call.
  frame(profilbau::DrawingKind::Closed, "Sockel");
  EXPECT_TRUE(frame(profilbau::DrawingKind::Closed, nullptr));
  EXPECT_EQ(current, "K-3");
  // K-2 has no row in the closed list, so the queued id meets no item and the choice stays at K-3.
  frame(profilbau::DrawingKind::Closed, "Leitweg");
  EXPECT_FALSE(frame(profilbau::DrawingKind::Closed, nullptr)) << "an open path is no closed profile's row";
  EXPECT_EQ(current, "K-3");
  frame(profilbau::DrawingKind::Open, "Leitweg");
  frame(profilbau::DrawingKind::Open, nullptr);
  EXPECT_EQ(current, "K-2");
}

// The page's "Querschnitt" row offers the stored closed profiles only: an open path there is no entry, a
// closed profile picked there becomes the body's section, with its height while the name is the default.
TEST(BodyWindowFrames, SectionListOffersClosedProfilesOnly) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 0);
  using geometriekern::Line;
  e.drawings["K-1"].title = "Platte";
  e.drawings["K-1"].shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 1}}, Line{{0, 1}}, Line{{0, 0}}}};
  e.drawings["K-2"].title = "Weg";
  e.drawings["K-2"].shape.outside = {{0, 0}, {Line{{3, 0}}}};
  // The copy is taken before the heights are set, so K-1 and K-3 share an outline but get their
  // own `z`, 0.5 and 0.8.
  e.drawings["K-3"] = e.drawings["K-1"];
  e.drawings["K-3"].title = "Sockel";
  e.drawings["K-1"].z = 0.5;
  e.drawings["K-3"].z = 0.8;
  // Loading the example gave the body a name of its own. The default name has to be put back, or
  // the first pick would not take the section's height.
  e.inputs.body.name = kNewBodyName;
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  ASSERT_TRUE(f.frame());
  // Opens the list in two steps: the combo's activation is queued in one frame and the popup
  // appears in the next.
  const auto open = [&] {
    // The row's combo box, in the page's pane under the row's own scope.
    f.gui.bare([&] {
      if (ImGuiWindow* w = ImGui::FindWindowByName(kBodyWindowTitle))
        for (ImGuiWindow* child : w->DC.ChildWindows)
          if (std::string_view(child->Name).find("seite") != std::string_view::npos)
            ImGui::ActivateItem(ImHashStr("##Profilkörper · Quelle", 0, child->GetID("querschnitt")));
      poll_body_dialog(e, s);
      return show_profile_body_window(e, s, app::WindowCalls{}, true, nullptr);
    });
    ASSERT_TRUE(f.frame());
  };
  const auto pick = [&](const char* key, const char* title) {
    open();
    f.gui.bare([&] {
      // ImGui gives a first-level combo popup this name, whichever combo opened it. Its entries
      // are hashed from the popup's own id, not from the page's.
      if (ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00"))
        ImGui::ActivateItem(ImHashStr(title, 0, ImHashStr(key, 0, list->ID)));
      poll_body_dialog(e, s);
      return show_profile_body_window(e, s, app::WindowCalls{}, true, nullptr);
    });
    f.frame();
  };
  pick("K-2", "Weg");
  EXPECT_NE(e.inputs.body.sketch, "K-2") << "an open path is no section";
  // The camera is moved off its start values first; otherwise the check for the reset would hold
  // without any reset.
  e.view.camera = {0.2f, 0.4f, 2.5f, 10, -4};
  pick("K-1", "Platte");
  EXPECT_EQ(e.inputs.body.sketch, "K-1");
  EXPECT_EQ(e.view.camera, raum::werkstueck::WorkpieceCamera{}) << "a choice returns the view to its start";
  EXPECT_EQ(e.inputs.body.form.base, 0.5) << "a new body under its default name takes the section's height";
  EXPECT_EQ(e.inputs.body.name, kNewBodyName);
  e.inputs.body.name = "Brüstung";
  pick("K-3", "Sockel");
  EXPECT_EQ(e.inputs.body.sketch, "K-3");
  // K-3 lies at 0.8, so a height of 0.5 shows that the value taken from K-1 was kept.
  EXPECT_EQ(e.inputs.body.form.base, 0.5) << "a name the user typed keeps the height as it was";
}

// Inside the limits the width is the available width less 60: 975 gives 915, still narrow, and 976
// gives 916, which is not. At 100 and 3000 the width stops at 551 and 1510. Only the 1400 row has
// a side column between its limits of 349 and 412.
TEST(BodyWindowLayout, NarrowBelow916AndTheSideColumnClamped) {
  struct Case {
    float available;
    float width;
    bool narrow;
    float side;
  };
  for (const Case& c : {Case{975, 915, true, 349},
                        Case{976, 916, false, 349},
                        Case{100, 551, true, 349},
                        Case{1400, 1340, false, 404.68f},
                        Case{3000, 1510, false, 412}}) {
    const BodyWindowLayout l = body_window_layout(c.available, 600);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.narrow, c.narrow);
    EXPECT_NEAR(l.side, c.side, 1e-3);
  }
  EXPECT_EQ(body_window_layout(900, 100).height, 176);
  EXPECT_EQ(body_window_layout(900, 2000).height, 934);
}

}  // namespace

namespace {

TEST(BodyWorkpieceView, EachModeDrawsTheExampleAndTheCpuPictureIsKept) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  Frames f{plattform::testing::HeadlessWindow({1400, 900}), e, s};
  ASSERT_TRUE(f.load_example("Terrasse"));
  ASSERT_TRUE(e.workpiece);
  ASSERT_FALSE(e.workpiece->error) << *e.workpiece->error;
  // Mode 0 comes last and with the section switch on, because the checks below look at the state
  // this pass leaves behind, including the section faces.
  for (const std::uint8_t mode : {1, 2, 0}) {
    e.view.mode = mode;
    e.view.section_switch = mode == 0;
    ASSERT_TRUE(f.frame());
    ASSERT_TRUE(f.frame());
  }
  ASSERT_TRUE(e.view.preview);
  EXPECT_FALSE(e.view.preview->gpu_scene) << "no GPU state headless";
  // The counter is copied before one more frame with nothing changed. An equal count afterwards
  // proves that the picture was reused and not rendered again.
  const std::uint64_t renders = e.view.preview->cpu_renders;
  EXPECT_GE(renders, 1u);
  ASSERT_TRUE(f.frame());
  EXPECT_EQ(e.view.preview->cpu_renders, renders) << "an unchanged view reuses the picture";
  EXPECT_FALSE(e.workpiece->section_faces.empty());
}

}  // namespace

namespace {

// A value row's 13.5-point value ends at the row's right edge.
TEST(BodyValueRow, ValueEndsAtTheRightEdge) {
  plattform::testing::HeadlessWindow gui({900, 600}, "Zeile", {500, 300}, 0);
  float right = 0, edge = 0;
  gui.frame([&] {
    ortval::profilbau::show_body_value_row("Nettovolumen", "12,345678 m³", 0xff000000);
    // Reads the last submitted item, so the value has to be the final item of the row.
    right = ImGui::GetItemRectMax().x;
    // The content region is given relative to the window, so the window's position is added to
    // compare it with the item's screen coordinates.
    edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  });
  EXPECT_NEAR(right, edge, 0.5);
}

}  // namespace

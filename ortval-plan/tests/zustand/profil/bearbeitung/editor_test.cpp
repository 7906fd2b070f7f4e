// The profile editor's state: opening on a stored or new profile, the guard, the step history and its
// limit, the derived coordinate rows, the example, and points written in the measure row's forms.
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval;
using namespace ortval::profil::bearbeitung;
using geometriekern::Line;

profil::Drawing stored(std::string floor) {
  profil::Drawing d;
  d.title = "Nische";
  d.floor = std::move(floor);
  d.z = 0.4;
  d.shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 1}}, Line{{0, 0}}}};
  return d;
}

app::EditorState three_drawings() {
  app::EditorState s;
  const std::string here = storey_token(s.document.model, 0);
  s.document.model.sketches["K-1"] = stored(here);
  s.document.model.sketches["K-2"] = stored("storey-anderswo");
  s.document.model.sketches["K-3"] = stored(here);
  return s;
}

ProfileEditor new_editor() {
  app::EditorState s = three_drawings();
  auto e = open_profile_editor(s, std::nullopt);
  EXPECT_TRUE(e);
  return std::move(*e);
}

TEST(ProfileEditorOpen, StoredAndNewProfiles) {
  app::EditorState s = three_drawings();
  auto fresh = open_profile_editor(s, std::nullopt);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->draft.title, "Profil 4");
  EXPECT_EQ(fresh->draft.tool, SketchTool::Line);
  EXPECT_EQ(fresh->draft.floor, storey_token(s.document.model, 0));
  EXPECT_FALSE(fresh->profile_key);
  EXPECT_EQ(fresh->view_scale, 60);
  EXPECT_TRUE(fresh->fit_view_requested);

  auto opened = open_profile_editor(s, std::string("K-3"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->draft.title, "Nische");
  EXPECT_EQ(opened->draft.z, 0.4);
  EXPECT_EQ(opened->draft.tool, SketchTool::Select);
  EXPECT_EQ(opened->draft.selection, (profil::skizze::EdgeSelection{0, 0}));
  EXPECT_EQ(opened->coordinate_rows.size(), 2u);
  EXPECT_EQ(opened->coordinate_rows[1].x_text, "2000");
  EXPECT_EQ(opened->opened_drawing, s.document.model.sketches["K-3"]);
  EXPECT_TRUE(std::holds_alternative<profil::skizze::ClosedSummary>(opened->summary));

  EXPECT_EQ(open_profile_editor(s, std::string("K-9")).error().text, "Profil nicht gefunden.");
  EXPECT_EQ(open_profile_editor(s, std::string("K-2")).error().text,
            "Das Profil liegt auf einem anderen Geschoss.");
}

TEST(ProfileEditorHistory, ToolStepsUndoRedoAndLimit) {
  ProfileEditor e = new_editor();
  EXPECT_TRUE(set_tool_action(e, SketchTool::Line));  // the tool already active: no step
  EXPECT_TRUE(e.undo_steps.empty());
  ASSERT_TRUE(set_tool_action(e, SketchTool::Arc));
  ASSERT_EQ(e.undo_steps.size(), 1u);
  ASSERT_TRUE(step_history(e, false));
  EXPECT_EQ(e.draft.tool, SketchTool::Line);
  EXPECT_EQ(e.redo_steps.size(), 1u);
  ASSERT_TRUE(step_history(e, true));
  EXPECT_EQ(e.draft.tool, SketchTool::Arc);
  ASSERT_TRUE(step_history(e, false));

  // A refused action keeps the redo list and the draft; a real change empties it.
  EXPECT_FALSE(close_contour_action(e));
  EXPECT_EQ(e.status_text, "Startpunkt fehlt.");
  EXPECT_EQ(e.redo_steps.size(), 1u);
  ASSERT_TRUE(place_point_action(e, {0, 0}));
  EXPECT_TRUE(e.redo_steps.empty());
  EXPECT_TRUE(e.status_text.empty());

  for (int i = 1; i <= 65; ++i) ASSERT_TRUE(place_point_action(e, {0.1 * i, 0.01 * (i % 2)}));
  EXPECT_EQ(e.undo_steps.size(), kMaxUndoSteps);
  while (!e.undo_steps.empty()) ASSERT_TRUE(step_history(e, false));
  EXPECT_TRUE(e.draft.outside) << "the first draft is out of reach";
  EXPECT_TRUE(step_history(e, false));  // an empty list does nothing and says nothing
  EXPECT_TRUE(e.status_text.empty());
}

TEST(ProfileEditorGuard, RefusalsInOrder) {
  ProfileEditor e = new_editor();
  ASSERT_TRUE(place_point_action(e, {0, 0}));
  ASSERT_TRUE(place_point_action(e, {1, 0}));
  const ProfileDraft before = e.draft;

  e.model_changed = true;
  e.coordinate_rows.at(0).x_text = "5";
  e.measure_row = MeasureRow{};
  struct Step {
    const char* message;
    void (*relieve)(ProfileEditor&);
  };
  const Step steps[] = {
      {"Zuerst die Maßzeile abschließen oder abbrechen.", [](ProfileEditor& x) { x.measure_row.reset(); }},
      {"Geänderte Koordinaten zuerst anwenden oder zurücksetzen.",
       [](ProfileEditor& x) { x.coordinate_rows.at(0).x_text = "0"; }},
      {"Modell inzwischen geändert. Werkzeug schließen und erneut öffnen.", nullptr},
  };
  for (const Step& s : steps) {
    EXPECT_FALSE(place_point_action(e, {1, 1}));
    EXPECT_EQ(e.status_text, s.message);
    EXPECT_FALSE(step_history(e, false));
    EXPECT_EQ(e.draft, before);
    if (s.relieve) s.relieve(e);
  }
}

TEST(ProfileEditorExample, LoadsTheNicheWithoutAStep) {
  ProfileEditor e = new_editor();
  load_example_into_draft(e);
  EXPECT_EQ(e.draft.title, "Altbaunische");
  EXPECT_EQ(e.draft.selection, (profil::skizze::EdgeSelection{0, 5}));
  EXPECT_EQ(e.coordinate_rows.size(), 4u);  // the cubic's four handles
  EXPECT_FALSE(e.show_floor_plan);
  EXPECT_TRUE(e.undo_steps.empty());
  EXPECT_TRUE(std::holds_alternative<profil::skizze::ClosedSummary>(e.summary));
}

// Line (0,0)-(6,0), then a cubic to (6,3), closed by two lines.
ProfileEditor line_and_cubic() {
  ProfileEditor e = new_editor();
  for (geometriekern::Point p : {geometriekern::Point{0, 0}, {6, 0}}) EXPECT_TRUE(place_point_action(e, p));
  EXPECT_TRUE(set_tool_action(e, SketchTool::Spline));
  for (geometriekern::Point p : {geometriekern::Point{7, 1}, {7, 2}, {6, 3}})
    EXPECT_TRUE(place_point_action(e, p));
  EXPECT_TRUE(set_tool_action(e, SketchTool::Line));
  for (geometriekern::Point p : {geometriekern::Point{0, 3}, {0, 0}}) EXPECT_TRUE(place_point_action(e, p));
  return e;
}

TEST(EdgeValues, ApplyResetAndSplit) {
  ProfileEditor e = line_and_cubic();
  e.draft.selection = profil::skizze::EdgeSelection{0, 0};
  refresh_derived(e);
  ASSERT_EQ(e.coordinate_rows.size(), 2u);
  e.coordinate_rows[1].y_text = "2000";
  EXPECT_TRUE(any_coordinate_row_edited(e));
  EXPECT_FALSE(split_edge_action(e)) << "no split while a row is edited";
  ASSERT_TRUE(apply_coordinate_rows(e)) << e.status_text;
  EXPECT_EQ(e.notice_text, "Maße im Entwurf geändert.");
  EXPECT_EQ(std::get<Line>(e.draft.outside->edges[0]).end, (geometriekern::Point{6, 2}));
  EXPECT_EQ(e.coordinate_rows[1].x_text, "6000");
  EXPECT_EQ(e.coordinate_rows[1].y_text, "2000");
  EXPECT_EQ(std::get<geometriekern::Cubic>(e.draft.outside->edges[1]).first, (geometriekern::Point{7, 3}))
      << "the cubic's handle followed its vertex";

  // End and second handle of the cubic typed together: the handle lands where it was typed.
  e.draft.selection = profil::skizze::EdgeSelection{0, 1};
  refresh_derived(e);
  ASSERT_EQ(e.coordinate_rows.size(), 4u);
  e.coordinate_rows[2].x_text = "8 m";   // Griff 2
  e.coordinate_rows[3].y_text = "3500";  // Ende
  ASSERT_TRUE(apply_coordinate_rows(e)) << e.status_text;
  const auto& cubic = std::get<geometriekern::Cubic>(e.draft.outside->edges[1]);
  EXPECT_EQ(cubic.last, (geometriekern::Point{8, 2}));
  EXPECT_EQ(cubic.end, (geometriekern::Point{6, 3.5}));

  const std::size_t steps = e.undo_steps.size();
  e.coordinate_rows[0].x_text = "5 km";
  EXPECT_FALSE(apply_coordinate_rows(e));
  EXPECT_EQ(e.status_text, "Längen in mm, cm oder m angeben.");
  EXPECT_EQ(e.coordinate_rows[0].x_text, "5 km") << "typed texts stay";
  EXPECT_EQ(e.undo_steps.size(), steps);
  reset_coordinate_rows(e);
  EXPECT_FALSE(any_coordinate_row_edited(e));

  ASSERT_TRUE(split_edge_action(e)) << e.status_text;
  EXPECT_EQ(e.draft.outside->edges.size(), 5u);
  EXPECT_EQ(e.draft.selection, (profil::skizze::EdgeSelection{0, 1}));
  e.draft.selection.reset();
  EXPECT_EQ(split_selected_edge(e.draft).error().text, "Kante wählen.");

  e.model_changed = true;
  e.draft.selection = profil::skizze::EdgeSelection{0, 0};
  refresh_derived(e);
  e.coordinate_rows[0].x_text = "1";
  EXPECT_FALSE(apply_coordinate_rows(e));
  EXPECT_EQ(e.status_text, "Die Zeichnung hat sich geändert.");
}

TEST(EdgeOrders, OpenTheShapingToolOnTheSelectedEdge) {
  struct Case {
    const char* text;
    bool handled;
    ShapingKind kind;
    const char* measure;
  };
  const Case cases[] = {
      {"  Kante teilen bei 80 cm.", true, ShapingKind::SplitByLength, "80 cm"},
      {"ECKE RUNDEN RADIUS 250...", true, ShapingKind::RoundCorner, "250"},
      {"abrunden mit 0,3 m", true, ShapingKind::RoundCorner, "0,3 m"},
      {"Profil drehen um 15°", true, ShapingKind::RotateProfile, "15°"},
      {"ruota profilo di 10", true, ShapingKind::RotateProfile, "10"},
      {"Profil spiegeln an 90 Grad", true, ShapingKind::MirrorProfile, "90 grad"},
      {"specchia profilo a 45", true, ShapingKind::MirrorProfile, "45"},
      {"dividi a 1 m", true, ShapingKind::SplitByLength, "1 m"},
      {"Kante teilen bei", false, {}, ""},
      {"Kante teilen bei .", false, {}, ""},
      {"Rechteck 4 x 3 m", false, {}, ""},
  };
  for (const Case& c : cases) {
    ProfileEditor e = line_and_cubic();
    e.draft.selection = profil::skizze::EdgeSelection{0, 1};
    e.order_mode = true;
    e.order_text = c.text;
    EXPECT_EQ(read_shaping_order(e), c.handled) << c.text;
    EXPECT_EQ(e.edge_edit.open, c.handled) << c.text;
    if (!c.handled) continue;
    EXPECT_EQ(e.edge_edit.kind, c.kind) << c.text;
    EXPECT_EQ(e.edge_edit.distance_text, c.measure) << c.text;
    EXPECT_EQ(e.edge_edit.offset_text, "0");
    EXPECT_EQ(e.draft.tool, SketchTool::Select);
    EXPECT_FALSE(e.order_mode);
    EXPECT_TRUE(e.side_panel_shown);
    EXPECT_EQ(e.notice_text, "Maßvorschlag an der gewählten Kante prüfen.");
  }
  // Without a selection it is no edge order; a refused edit is handled with its message.
  ProfileEditor e = line_and_cubic();
  e.draft.selection.reset();
  e.order_text = "Kante teilen bei 80 cm";
  EXPECT_FALSE(read_shaping_order(e));
  e.draft.selection = profil::skizze::EdgeSelection{0, 0};
  e.model_changed = true;
  EXPECT_TRUE(read_shaping_order(e));
  EXPECT_FALSE(e.edge_edit.open);
  EXPECT_EQ(e.status_text, "Modell inzwischen geändert. Werkzeug schließen und erneut öffnen.");
}

TEST(EdgeValues, UntouchedTextKeepsTheStoredValue) {
  EXPECT_EQ(read_length_field(profil::skizze::format_mm(0.1234567), 0.1234567), 0.1234567);
  EXPECT_EQ(read_length_field("6 m", 0), 6);
}

TEST(MeasureRowForms, PointTexts) {
  const MeasureFrame frame{{1, 1}, {0, 1}};  // X axis turned a quarter
  EXPECT_EQ(format_point_in_form(frame, MeasureForm::XandY, {2, 3}),
            (std::pair<std::string, std::string>{"2000", "3000"}));
  EXPECT_EQ(format_point_in_form(frame, MeasureForm::Offset, {2, 3}),
            (std::pair<std::string, std::string>{"2000", "-1000"}));
  const auto [length, angle] = format_point_in_form(frame, MeasureForm::LengthAngle, {2, 3});
  EXPECT_EQ(length, "2236,068");
  EXPECT_EQ(angle, "-26,56505");
}

}  // namespace

namespace {

TEST(ProfileEditorActions, OpenLastEdge) {
  ProfileEditor e = new_editor();
  for (geometriekern::Point p : {geometriekern::Point{0, 0}, {2, 0}, {2, 1}, {0, 0}})
    ASSERT_TRUE(place_point_action(e, p));
  ASSERT_EQ(e.draft.outside->edges.size(), 3u);
  ASSERT_TRUE(open_last_edge_action(e)) << e.status_text;
  EXPECT_EQ(e.draft.outside->edges.size(), 2u);
  EXPECT_EQ(e.draft.tool, SketchTool::Line);
  EXPECT_EQ(e.draft.selection, (profil::skizze::EdgeSelection{0, 1}));
  ASSERT_TRUE(place_point_action(e, {0, 1})) << "drawing goes on from the new last end";
  EXPECT_EQ(geometriekern::edge_end(e.draft.outside->edges.back()), (geometriekern::Point{0, 1}));
  ASSERT_TRUE(step_history(e, false));
  ASSERT_TRUE(step_history(e, false));
  EXPECT_EQ(e.draft.outside->edges.size(), 3u) << "one undo step brings the closing edge back";

  ProfileEditor empty = new_editor();
  EXPECT_FALSE(open_last_edge_action(empty));
  EXPECT_EQ(empty.status_text, "Kein Rand ausgewählt.");

  ProfileEditor open = new_editor();
  for (geometriekern::Point p : {geometriekern::Point{0, 0}, {2, 0}})
    ASSERT_TRUE(place_point_action(open, p));
  EXPECT_FALSE(open_last_edge_action(open)) << "an open contour keeps its last edge";
  EXPECT_EQ(open.status_text, "Die Kontur ist bereits offen.");
  EXPECT_EQ(open.draft.outside->edges.size(), 1u);
}

}  // namespace

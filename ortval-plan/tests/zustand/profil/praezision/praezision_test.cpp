// The pointer step of the profile editor (Tab cycling, labels, the keys F, R and M, armed picks), the
// actions of the reference panel and the measure row applied to the draft.
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval;
using namespace ortval::profil::praezision;
using ortval::profil::bearbeitung::MeasureForm;
using ortval::profil::skizze::SketchTool;

// 100 pixels per metre, world (0, 0) at pixel (400, 300).
constexpr PrecisionView kView{{0, 0}, 0, 0, 800, 600, 100, 0, true, false};

float px(double x) {
  return static_cast<float>(400 + x * 100);
}
float py(double y) {
  return static_cast<float>(300 + y * 100);
}

struct Fixture {
  app::EditorState project;
  ProfileEditor editor;
  Fixture() {
    auto e = profil::bearbeitung::open_profile_editor(project, std::nullopt);
    EXPECT_TRUE(e);
    editor = std::move(*e);
  }
  // The open corner (0,0) → (4,0) → (4,3).
  void draw_corner() {
    for (Point p : {Point{0, 0}, Point{4, 0}, Point{4, 3}})
      EXPECT_TRUE(profil::bearbeitung::place_point_action(editor, p));
  }
  PointerStep step(double x, double y, PointerKeys keys = {}, bool clicked = false,
                   const PrecisionView& view = kView) {
    return track_precise_pointer(keys, editor, view, project.document, px(x), py(y), clicked);
  }
};

bool near(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y) < 1e-9;
}

TEST(ProfilePointer, TabCyclesTheCandidatesAtOnePlace) {
  Fixture f;
  EXPECT_EQ(f.step(1, 1).label, "Frei");  // a single candidate shows the bare label
  f.draw_corner();
  const PointerStep first = f.step(3.96, 0.03);
  const std::string count = first.label.substr(first.label.find(" / ") + 3);
  EXPECT_EQ(first.label.substr(0, first.label.find("   ")), "Endpunkt");
  EXPECT_NE(first.label.find("   1 / "), std::string::npos) << first.label;
  EXPECT_TRUE(count.ends_with(" · Tab"));
  const unsigned n = std::stoul(count);
  ASSERT_GE(n, 2u);
  PointerKeys tab;
  tab.tab = true;
  const PointerStep second = f.step(3.96, 0.03, tab);
  EXPECT_NE(second.label.find("   2 / "), std::string::npos) << second.label;
  EXPECT_FALSE(near(second.point, first.point));
  for (unsigned i = 2; i < n; ++i) f.step(3.96, 0.03, tab);
  EXPECT_EQ(f.step(3.96, 0.03, tab).label, first.label);  // round again
  f.step(3.96, 0.03, tab);
  // Three pixels away the cycle starts over.
  EXPECT_NE(f.step(3.99, 0.03).label.find("   1 / "), std::string::npos);
  // Keys do not count while a widget holds the keyboard or Ctrl is held.
  tab.widget_has_focus = true;
  EXPECT_NE(f.step(3.99, 0.03, tab).label.find("   1 / "), std::string::npos);
}

TEST(ProfilePointer, StoreyIndexIsBuiltOnceAndAnIncompleteCountIsMarked) {
  Fixture f;
  for (std::uint32_t i = 0; i < 13; ++i) {
    const double a = i * 0.48;
    f.project.document.items.push_back({.a = {0.05 * std::cos(a), 0.05 * std::sin(a)},
                                        .b = {},
                                        .id = 40 + i,
                                        .kind = gebaeude::Kind::light});
  }
  EXPECT_EQ(f.step(0, 0).label, "Frei");  // model snapping off: the storey is not asked
  EXPECT_FALSE(f.editor.snap_index);
  PrecisionView view = kView;
  view.model_snapping = true;
  const PointerStep s = f.step(0, 0, {}, false, view);
  EXPECT_TRUE(s.label.ends_with("   1 / 12+ · Tab")) << s.label;
  EXPECT_TRUE(s.label.starts_with("Endpunkt #")) << s.label;
  ASSERT_TRUE(f.editor.snap_index);
  // The editor does not follow the storey while it is open.
  f.project.document.items.clear();
  EXPECT_TRUE(f.step(0, 0, {}, false, view).label.ends_with("12+ · Tab"));
}

TEST(ProfilePointer, ReferenceKeysAndArmedPicks) {
  Fixture f;
  PointerKeys r;
  r.r = true;
  PointerStep s = f.step(1, 1, r);
  EXPECT_EQ(f.editor.status_text, "Mit dem Zeiger zuerst eine Kante anpeilen.");
  EXPECT_FALSE(f.editor.reference_axes.active);

  f.draw_corner();
  PointerKeys key_f;
  key_f.f = true;
  s = f.step(4.02, 0.01, key_f);  // at the corner
  EXPECT_TRUE(s.consumed);
  EXPECT_TRUE(f.editor.reference_axes.active);
  EXPECT_TRUE(near(f.editor.reference_axes.origin, {4, 0}));
  EXPECT_TRUE(near(f.editor.reference_axes.direction, {1, 0}));
  EXPECT_EQ(f.editor.notice_text, "\nBezug bei 4000 / 0 mm. Umschalt hält die Richtung.");

  // F keeps a turned axis direction at the new origin.
  f.editor.angle_text = "30";
  align_reference_axes(f.editor);
  EXPECT_EQ(reference_axes_text(f.editor), "4000 / 0 mm · 30°");
  f.step(2.01, 0.01, key_f);
  EXPECT_TRUE(near(f.editor.reference_axes.origin, {2, 0}));  // the edge's midpoint
  EXPECT_NEAR(std::atan2(f.editor.reference_axes.direction.y, f.editor.reference_axes.direction.x),
              0.5235987755982988,
              1e-12);

  // R lays the axes along the edge under the pointer.
  s = f.step(4.01, 1.5, r);
  EXPECT_TRUE(near(f.editor.reference_axes.direction, {0, 1}));

  // An armed pick takes the next click; the click adds no point.
  arm_reference_pick(f.editor, PickKind::Point);
  EXPECT_EQ(reference_pick_prompt(f.editor), "Bezug setzen");
  const auto draft = f.editor.draft;
  s = f.step(0.01, 0.01, {}, true);
  EXPECT_TRUE(s.consumed);
  EXPECT_EQ(f.editor.draft, draft);
  EXPECT_FALSE(f.editor.reference_pick.armed);
  EXPECT_TRUE(near(f.editor.reference_axes.origin, {0, 0}));
  EXPECT_FALSE(f.step(1, 1, {}, true).consumed);  // an unarmed click is the canvas's

  // A failed edge pick stays armed and keeps consuming.
  arm_reference_pick(f.editor, PickKind::Edge);
  s = f.step(1, 1, {}, true);
  EXPECT_TRUE(s.consumed);
  EXPECT_TRUE(f.editor.reference_pick.armed);
  EXPECT_EQ(f.editor.status_text, "Mit dem Zeiger zuerst eine Kante anpeilen.");

  // Typing F into a field sets no reference.
  release_reference(f.editor);
  key_f.widget_has_focus = true;
  f.step(4.02, 0.01, key_f);
  EXPECT_FALSE(f.editor.reference_axes.active);
}

TEST(ProfileReferencePanel, HoldAlignAndRelease) {
  Fixture f;
  hold_last_point(f.editor);
  EXPECT_FALSE(f.editor.reference_axes.active);
  f.draw_corner();
  ASSERT_TRUE(profil::bearbeitung::set_tool_action(f.editor, SketchTool::Arc));
  ASSERT_TRUE(profil::bearbeitung::place_point_action(f.editor, {5, 4}));  // the arc's through point
  hold_last_point(f.editor);
  EXPECT_TRUE(near(f.editor.reference_axes.origin, {5, 4}));

  struct Case {
    const char* text;
    Point direction;
  };
  for (const Case& c : {Case{"-90", {0, -1}}, Case{"100 gon", {0, 1}}, Case{"180°", {-1, 0}}}) {
    f.editor.angle_text = c.text;
    align_reference_axes(f.editor);
    EXPECT_TRUE(near(f.editor.reference_axes.direction, c.direction)) << c.text;
    EXPECT_TRUE(near(f.editor.reference_axes.origin, {5, 4})) << c.text;
    EXPECT_TRUE(f.editor.angle_text.empty());
  }
  f.editor.angle_text = "schräg";
  align_reference_axes(f.editor);
  EXPECT_EQ(f.editor.status_text, "Dezimalzahl mit Komma oder Punkt eintragen.");
  EXPECT_TRUE(near(f.editor.reference_axes.direction, {-1, 0}));

  arm_reference_pick(f.editor, PickKind::Edge);
  EXPECT_EQ(reference_pick_prompt(f.editor), "Kante antippen");
  release_reference(f.editor);
  EXPECT_FALSE(f.editor.reference_axes.active);
  EXPECT_FALSE(f.editor.reference_pick.armed);
  EXPECT_FALSE(f.editor.snap_cycle.anchor_valid);
  EXPECT_TRUE(f.editor.notice_text.empty());
  EXPECT_EQ(format_point_mm({1.2345, -0.0000001}), "1234,5 / 0");
}

TEST(ProfileMeasureRow, OpenApplyAndRefuse) {
  Fixture f;
  EXPECT_EQ(apply_measure_row(f.editor).error().text, "Erst die Maßzeile öffnen.");
  f.draw_corner();
  f.step(4.02, 3.01);  // the chosen candidate: the last point (4, 3)
  f.editor.remembered_form = MeasureForm::Offset;
  ASSERT_TRUE(open_measure_row(f.editor, false));
  ASSERT_TRUE(f.editor.measure_row);
  EXPECT_EQ(f.editor.measure_row->form, MeasureForm::Offset);
  EXPECT_TRUE(near(f.editor.measure_row->frame.origin, {4, 3}));
  EXPECT_EQ(f.editor.measure_row->first_hint, "0");
  EXPECT_TRUE(f.editor.measure_row->focus_request);
  EXPECT_FALSE(open_measure_row(f.editor, false));  // already open: refused by the guard
  EXPECT_EQ(f.editor.status_text, "Zuerst die Maßzeile abschließen oder abbrechen.");

  // Heights: refused beyond 10 km (the row stays open), accepted at the limit.
  f.editor.measure_row->first_text = "-4000";
  f.editor.measure_row->second_text = "0";
  f.editor.measure_row->height_text = "12000 m";
  EXPECT_EQ(apply_measure_row(f.editor).error().text, "Bezugshöhe zwischen −10.000 und +10.000 m angeben.");
  EXPECT_TRUE(f.editor.measure_row);
  f.editor.measure_row->height_text = "10000 m";
  ASSERT_TRUE(apply_measure_row(f.editor));
  EXPECT_FALSE(f.editor.measure_row);
  EXPECT_EQ(f.editor.draft.z, 10000);
  EXPECT_FALSE(f.editor.chosen_candidate);
  const auto* outside = &*f.editor.draft.outside;
  ASSERT_EQ(outside->edges.size(), 3u);
  EXPECT_TRUE(near(geometriekern::edge_end(outside->edges[2]), {0, 3}));
  EXPECT_EQ(f.editor.remembered_form, MeasureForm::Offset);
  // One history step holds both the point and the height.
  ASSERT_TRUE(profil::bearbeitung::step_history(f.editor, false));
  EXPECT_EQ(f.editor.draft.outside->edges.size(), 2u);
  EXPECT_EQ(f.editor.draft.z, 0);

  // Height only: an empty text is refused, a typed one changes only z.
  ASSERT_TRUE(open_measure_row(f.editor, true));
  EXPECT_EQ(apply_measure_row(f.editor).error().text, "Bezugshöhe eingeben oder abbrechen.");
  f.editor.measure_row->height_text = " 25 cm ";
  ASSERT_TRUE(apply_measure_row(f.editor));
  EXPECT_DOUBLE_EQ(f.editor.draft.z, 0.25);
  EXPECT_EQ(f.editor.draft.outside->edges.size(), 2u);

  // A bad point text and a coordinate row with an unapplied edit leave the row open with its texts.
  ASSERT_TRUE(open_measure_row(f.editor, false));
  f.editor.measure_row->first_text = "vier";
  EXPECT_FALSE(apply_measure_row(f.editor));
  EXPECT_EQ(f.editor.measure_row->first_text, "vier");
  f.editor.measure_row->first_text = "100";
  f.editor.measure_row->second_text = "100";
  f.editor.coordinate_rows.push_back({profil::skizze::HandleKind::End, 1, 1, "5", "1000"});
  EXPECT_EQ(apply_measure_row(f.editor).error().text,
            "Geänderte Koordinaten zuerst anwenden oder zurücksetzen.");
  ASSERT_TRUE(f.editor.measure_row);
  EXPECT_EQ(f.editor.measure_row->second_text, "100");
  EXPECT_EQ(f.editor.draft.outside->edges.size(), 2u);

  // The Select tool opens the row only for a height; the row brings the dialog back to the drawing from
  // the order panel or the values page.
  Fixture g;
  ASSERT_TRUE(profil::bearbeitung::set_tool_action(g.editor, SketchTool::Select));
  EXPECT_FALSE(open_measure_row(g.editor, false));
  EXPECT_EQ(g.editor.status_text, "Für einen neuen Punkt zuerst Linie, Bogen, Spline oder Kreis wählen.");
  g.editor.order_mode = true;
  g.editor.side_panel_shown = true;
  EXPECT_TRUE(open_measure_row(g.editor, true));
  EXPECT_FALSE(g.editor.order_mode);
  EXPECT_FALSE(g.editor.side_panel_shown);
  // An empty draft without axes opens in "X und Y" whatever was remembered.
  Fixture h;
  h.editor.remembered_form = MeasureForm::LengthAngle;
  PointerKeys m;
  m.m = true;
  EXPECT_TRUE(h.step(1, 1, m).consumed);
  ASSERT_TRUE(h.editor.measure_row);
  EXPECT_EQ(h.editor.measure_row->form, MeasureForm::XandY);
  EXPECT_EQ(h.editor.measure_row->first_hint, "1000");
}

}  // namespace

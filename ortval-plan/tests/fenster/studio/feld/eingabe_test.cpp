// Typed points and widths, the text the field takes, and the label beside the pointer.
#include "ortval-plan/src/fenster/studio/feld/eingabe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::studio {
namespace {

using fixtures::message;

// Checks how typed German-style measurements turn into points, opening widths and pointer labels.
// Three of the tests loop over a table of rows and name the failing row in the message, so a new
// case is usually one more row. Resolving a point and parsing a width work on plain arguments,
// while committing, key entry and the label go through an EditorState, whose typed_length holds
// the pending text. German notices are compared word for word, so rewording one in the code breaks
// these tests.
TEST(ResolveTypedPoint, Table) {
  struct Row {
    const char* text;
    // Empty means no first point is set yet. Then "=0;0" and "6;4" still resolve, the latter
    // measured from the origin, but a bare length or a length with an angle is refused.
    std::optional<Pt> start;
    // The pointer matters only for a bare length, which runs from start towards it: "900mm" from
    // 0;0 towards 3;4 has direction 0.6;0.8 and ends at 0.54;0.72. Rows with an error leave
    // expected at its default, since it is not compared.
    Pt pointer, expected;
    const char* error;
  } rows[] = {
      {"=0;0", std::nullopt, {9, 9}, {0, 0}, nullptr},
      {"=1;2", Pt{5, 5}, {9, 9}, {1, 2}, nullptr},
      {"6;4", std::nullopt, {9, 9}, {6, 4}, nullptr},
      {"6;4", Pt{1, 2}, {9, 9}, {7, 6}, nullptr},
      {" 350 cm;-90mm ", Pt{0, 0}, {9, 9}, {3.5, -0.09}, nullptr},
      {"5<30", Pt{0, 0}, {9, 9}, {5 * std::cos(M_PI / 6), 2.5}, nullptr},
      {"5<30°", Pt{0, 0}, {9, 9}, {5 * std::cos(M_PI / 6), 2.5}, nullptr},
      {"5<-90", Pt{1, 1}, {9, 9}, {1, -4}, nullptr},
      {"3,25", Pt{1, 1}, {10, 1}, {4.25, 1}, nullptr},
      {"0,9", Pt{0, 0}, {0, -7}, {0, -0.9}, nullptr},
      {"900mm", Pt{0, 0}, {3, 4}, {0.54, 0.72}, nullptr},
      {"5<abc", Pt{0, 0}, {9, 9}, {}, "Bitte einen Winkel in Grad eingeben."},
      {"5<250000", Pt{0, 0}, {9, 9}, {}, "Bitte einen Winkel in Grad eingeben."},
      {"5<+-90", Pt{0, 0}, {9, 9}, {}, "Bitte einen Winkel in Grad eingeben."},
      {"5<+30", Pt{0, 0}, {9, 9}, {5 * std::cos(M_PI / 6), 2.5}, nullptr},
      {"x<30", Pt{0, 0}, {9, 9}, {}, "Eine Länge in mm, cm oder m eingeben."},
      {"3,25", std::nullopt, {9, 9}, {}, "Ersten Punkt anklicken oder X;Y eingeben."},
      {"5<30", std::nullopt, {9, 9}, {}, "Ersten Punkt anklicken oder X;Y eingeben."},
      {";4", Pt{0, 0}, {9, 9}, {}, "Ungültiges Längenmaß. Beispiel 90 cm."},
      {"1;", Pt{0, 0}, {9, 9}, {}, "Ungültiges Längenmaß. Beispiel 90 cm."},
  };
  for (const Row& r : rows) {
    auto got = resolve_typed_point(r.text, r.start, r.pointer);
    if (r.error) {
      EXPECT_EQ(message(got), r.error) << r.text;
      continue;
    }
    // ASSERT rather than EXPECT, because the next lines dereference got. The first unresolved row
    // therefore ends the whole test.
    ASSERT_TRUE(got) << r.text << ": " << got.error().text;
    // A tolerance is needed because lengths with an angle go through cosine and sine, and the
    // results need not match to the last bit.
    EXPECT_NEAR(got->x, r.expected.x, 1e-12) << r.text;
    EXPECT_NEAR(got->y, r.expected.y, 1e-12) << r.text;
  }
}

TEST(OpeningWidth, RangeAndDefaults) {
  // A number without a unit counts as metres, so "1000" is the upper limit itself. Both limits are
  // inclusive: 1 mm and 1000 m pass, 0,9 mm and 1000,5 m do not.
  EXPECT_EQ(*parse_opening_width("80 cm"), 0.8);
  EXPECT_EQ(*parse_opening_width("1mm"), 0.001);
  EXPECT_EQ(*parse_opening_width("1000"), 1000);
  for (const char* bad : {"0", "0,9 mm", "1000,5", "-1"})
    EXPECT_EQ(message(parse_opening_width(bad)), "Die Öffnungsbreite muss zwischen 1 mm und 1000 m liegen.")
        << bad;
  // Text that is no length gets a different message from a length out of range.
  EXPECT_EQ(message(parse_opening_width("breit")), "Eine Länge in mm, cm oder m eingeben.");

  // This one state is carried to the end of the test, so the steps below depend on their order.
  app::EditorState s;
  s.view.tool = app::EditorTool(gebaeude::Kind::door);
  s.project_view.typed_length = "80 cm";
  commit_typed_input(s);
  EXPECT_EQ(s.view.default_door_width, 0.8);
  // Still the value of a fresh state: a width typed with the door tool must not touch the window
  // width.
  EXPECT_EQ(s.view.default_window_width, 1.5);
  EXPECT_TRUE(s.project_view.typed_length.empty());
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Breite 800 mm. Jetzt die Mitte auf einer Wand wählen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 0);
  s.project_view.typed_length = "0";
  // A refused width returns false and keeps both the previous default and the typed text, so the
  // entry can be corrected.
  EXPECT_FALSE(apply_typed_opening_width(s));
  EXPECT_EQ(s.view.default_door_width, 0.8);
  EXPECT_EQ(s.project_view.typed_length, "0");
  EXPECT_EQ(s.project_view.status_notice->text, "Die Öffnungsbreite muss zwischen 1 mm und 1000 m liegen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  // The active tool picks which default is written, so the same call now sets the window width.
  s.view.tool = app::EditorTool(gebaeude::Kind::window);
  s.project_view.typed_length = "1,2";
  EXPECT_TRUE(apply_typed_opening_width(s));
  EXPECT_EQ(s.view.default_window_width, 1.2);
}

TEST(TypedText, TakenOnlyAsLengthsAndCoordinates) {
  struct Row {
    const char* before;
    const char* text;
    // Pasted text loses its surrounding blanks and line break, as "  6;4 \n" becomes "6;4".
    bool pasted, ctrl;
    const char* after;
  } rows[] = {
      {"", "3", false, false, "3"},
      {"3", ",25", false, false, "3,25"},
      {"", "m", false, false, ""},  // a letter alone does not start an input
      {"", " ", false, false, ""},  // nor a blank
      {"90", " cm", false, false, "90 cm"},
      {"", "=0;0", false, false, "=0;0"},
      {"5<3", "0°", false, false, "5<30°"},
      {"", "4", false, true, ""},  // ignored while Ctrl is held
      {"", "  6;4 \n", true, false, "6;4"},
      {"", "12a", false, false, ""},  // any character outside the set drops the whole text
      {"1", "x", false, false, "1"},
  };
  for (const Row& r : rows) {
    // A new state for each row, so that the notice check at the end of the loop can't see one left
    // by an earlier row.
    app::EditorState s;
    s.project_view.typed_length = r.before;
    const bool taken = take_typed_text(s, r.text, r.pasted, r.ctrl);
    EXPECT_EQ(s.project_view.typed_length, r.after) << '"' << r.before << "\" + \"" << r.text << '"';
    // In these rows the return value is true exactly when the text changed. The length limit below
    // is the exception.
    EXPECT_EQ(taken, s.project_view.typed_length != r.before)
        << '"' << r.before << "\" + \"" << r.text << '"';
    EXPECT_FALSE(s.project_view.status_notice);
  }
  app::EditorState s;
  // 63 characters leave room for one more: the next digit makes 64, and the one after that is
  // refused with a notice.
  s.project_view.typed_length = std::string(63, '1');
  take_typed_text(s, "1", false, false);
  EXPECT_EQ(s.project_view.typed_length.size(), 64u);
  EXPECT_TRUE(take_typed_text(s, "1", false, false));  // refused as too long: still the input's key
  EXPECT_EQ(s.project_view.typed_length.size(), 64u);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Die Maßangabe ist zu lang.");
  // The degree sign takes two bytes in UTF-8. Backspace has to remove both, or a broken character
  // would stay behind the "30".
  s.project_view.typed_length = "30°";
  typed_backspace(s.project_view);
  EXPECT_EQ(s.project_view.typed_length, "30");
  for (gebaeude::Kind k : {gebaeude::Kind::light, gebaeude::Kind::air})
    EXPECT_FALSE(takes_typed_lengths(std::uint8_t(k)));
  EXPECT_TRUE(takes_typed_lengths(std::uint8_t(gebaeude::Kind::dim)));
  EXPECT_TRUE(takes_typed_lengths(app::EditorTool::WallRectangle));
}

TEST(PointerFeedback, LabelTable) {
  app::Items walls = fixtures::four_walls(1, 6);
  struct Row {
    const char* name;
    std::uint8_t tool;
    std::optional<Pt> start;
    Pt pointer;
    const char* typed;
    // Without typed text the label shows live measures: 0;0 to 3;4 gives 5,000 m at 53,1°. A
    // rectangle shows absolute sides, so 1;1 to -2;3.5 reads 3,000 × 2,500 m.
    const char* text;
    bool error;
  } rows[] = {
      {"length_and_angle", 0, Pt{0, 0}, {3, 4}, "", "5,000 m    53,1°   ·   Raster", false},
      {"rectangle",
       app::EditorTool::WallRectangle,
       Pt{1, 1},
       {-2, 3.5},
       "",
       "3,000 × 2,500 m   ·   Raster",
       false},
      {"no_first_point", 1, std::nullopt, {3, 4}, "", "Raster", false},
      {"typed_direction", 0, Pt{0, 0}, {3, 4}, "2", "2   ·   Richtung · Raster   ·   Enter", false},
      {"typed_offset", 0, Pt{0, 0}, {3, 4}, "6;4", "6;4   ·   Versatz X/Y   ·   Enter", false},
      {"typed_absolute", 0, std::nullopt, {3, 4}, "=0;0", "=0;0   ·   Punkt absolut   ·   Enter", false},
      {"typed_angle", 0, Pt{0, 0}, {3, 4}, "5<30", "5<30   ·   Länge und Winkel   ·   Enter", false},
      {"typed_unresolved", 0, std::nullopt, {3, 4}, "5<30", "5<30   ·   Maß prüfen", true},
      {"door_on_wall", 3, std::nullopt, {3, 0.05}, "", "Raster   ·   Wand 1   ·   900 mm", false},
      {"door_typed_width", 3, std::nullopt, {3, 0.05}, "80cm", "80cm   ·   Raster   ·   Enter", false},
      {"door_far_from_wall", 3, std::nullopt, {3, 2}, "", "Freie Wandstelle wählen", false},
  };
  for (const Row& r : rows) {
    app::EditorState s;
    s.document.items = walls;
    s.view.tool = app::EditorTool(r.tool);
    s.project_view.step_start = r.start;
    s.view.pointer_model = r.pointer;
    s.project_view.typed_length = r.typed;
    // Set by hand here, so the "Raster" in the expected labels comes from this field and not from
    // any snapping.
    s.view.snap_label = "Raster";
    PointerFeedback f = pointer_feedback(s);
    EXPECT_EQ(f.text, r.text) << r.name;
    EXPECT_EQ(f.error, r.error) << r.name;
    // In every row the preview is off exactly when the label reports an error.
    EXPECT_EQ(f.preview, !r.error) << r.name;
  }
  app::EditorState s;
  s.view.tool = app::EditorTool(0);
  s.project_view.step_start = Pt{1, 1};
  s.view.pointer_model = {10, 1};
  s.project_view.typed_length = "3,25";
  // The feedback also carries the resolved point, with the same result as the "3,25" row of the
  // first table: 3.25 m from 1;1 straight along x.
  EXPECT_EQ(pointer_feedback(s).point, (Pt{4.25, 1}));
}

}  // namespace
}  // namespace ortval::studio

// The editing tools' cursor on the derived apartment: where it starts, how area and wall change, "‹"/"›"
// around the walls, "Zurücksetzen" keeping the adoption choice, the hint line of each state, and what the
// pages do to walls, gaps and placement.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/bearbeiten.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;

// Derives the workspace once, on the first call, and hands out the same object to each test. It is
// const, so a test copies the recipe or the bundle before changing it.
const AdoptionWorkspace& apartment() {
  static const AdoptionWorkspace w = [] {
    const ScanWorkspace scan = open_sample_apartment_scan(nullptr).value();
    const ScanFinding finding = base_scan_finding(scan, 0.008, nullptr).value();
    // The derivation needs an editor with a project in it. This one is local and gone after the
    // first call.
    app::EditorState s;
    app::install_project(s, {}, projekt::default_book(), "Bestand");
    return derive_for_test(s, scan, finding).value();
  }();
  return w;
}

TEST(AsBuiltTools, CursorStartAndMoves) {
  const AdoptionWorkspace& w = apartment();
  // A copy of the bundle itself, since w.bundle belongs to the workspace all tests read and the
  // gaps are cleared below.
  Bundle bundle = *w.bundle;
  Recipe recipe = w.recipe;
  ToolState t = first_gap_cursor(recipe, bundle);
  // Captures the bundle by reference and searches again on each call, so it follows the gaps as
  // they are removed.
  auto first_with_gap = [&] {
    std::size_t j = 0;
    while (j < bundle.rooms[0].walls.size() && bundle.rooms[0].walls[j].gaps.empty()) ++j;
    return j;
  };
  EXPECT_EQ(t.area, 0u);
  // Makes sure that there is a gap at all; otherwise the index used below would lie past the last
  // wall.
  ASSERT_LT(first_with_gap(), bundle.rooms[0].walls.size());
  EXPECT_EQ(t.wall, first_with_gap());
  const std::size_t first = first_with_gap();
  bundle.rooms[0].walls[first].gaps.clear();
  EXPECT_GT(first_gap_cursor(recipe, bundle).wall, first);
  EXPECT_EQ(first_gap_cursor(recipe, bundle).wall, first_with_gap());
  for (auto& wall : bundle.rooms[0].walls) wall.gaps.clear();
  EXPECT_EQ(first_gap_cursor(recipe, bundle).wall, 0u);  // a room without gaps
  // The cursor starts in the first kept area, so dropping area 0 moves it to area 1.
  recipe.rooms[0].keep = false;
  EXPECT_EQ(first_gap_cursor(recipe, bundle).area, 1u);
  recipe.rooms[1].keep = false;
  EXPECT_EQ(first_gap_cursor(recipe, bundle).area, 0u);  // nothing kept

  // Sets state left over from earlier work, to tell which moves clear it and which leave it alone.
  t.cut = 2;
  t.drawing = true;
  t.message = "alt";
  choose_tool_area(t, 0);
  EXPECT_EQ(t.cut, 2u);  // the same area again changes nothing
  // Another wall clears the gap index, the drawing mode and the message, because all three
  // belonged to the wall just left.
  choose_tool_wall(t, 3);
  EXPECT_EQ(t.wall, 3u);
  EXPECT_EQ(t.cut, 0u);
  EXPECT_FALSE(t.drawing);
  EXPECT_EQ(t.message, "");
  choose_tool_area(t, 1);
  EXPECT_EQ(t.wall, 0u);
  // Steps go round: from wall 0 back to 3 and from 3 on to 0, with four walls.
  step_tool_wall(t, -1, 4);
  EXPECT_EQ(t.wall, 3u);
  step_tool_wall(t, +1, 4);
  EXPECT_EQ(t.wall, 0u);
  // A count of zero needs its own treatment, as taking the remainder by 0 is undefined.
  step_tool_wall(t, +1, 0);  // an area without walls
  EXPECT_EQ(t.wall, 0u);
}

TEST(AsBuiltTools, ResetKeepsTheAdoptionChoice) {
  const AdoptionWorkspace& w = apartment();
  // Both values are tried, because the default choice has a fixed keep of its own and would agree
  // with one of them by chance.
  for (bool keep : {true, false}) {
    Recipe recipe = w.recipe;
    recipe.rooms[1].keep = keep;
    ToolState t;
    t.area = 1;
    t.message = "Meldung";
    std::string step = "Schritt";
    // The text of the step under way is cleared along with the message.
    reset_tool_area(t, recipe, *w.bundle, step);
    // Expects the defaults for area 1 at the recipe's scale, with only keep carried over from
    // before the reset.
    Choice expected = default_area_choice(1, w.bundle->rooms[1], w.recipe.transform.scale);
    expected.keep = keep;
    EXPECT_EQ(recipe.rooms[1], expected);
    EXPECT_EQ(recipe.rooms[0], w.recipe.rooms[0]);
    EXPECT_EQ(t.message, "");
    EXPECT_EQ(step, "");
  }
}

TEST(AsBuiltTools, TextsAndHintLine) {
  const AdoptionWorkspace& w = apartment();
  const auto& room = w.bundle->rooms[0];
  // Three decimals with a comma, rounded: 0.0004 shows as zero.
  EXPECT_EQ(decimal_comma_text(0.0004), "0,000");
  EXPECT_EQ(decimal_comma_text(-3.25), "-3,250");
  // Indices count from 0, the texts from 1.
  EXPECT_EQ(area_stepper_text(0, 2), "Bereich 1 / 2");
  EXPECT_EQ(area_entry_text(1, "Flur"), "2  ·  Flur");
  EXPECT_EQ(wall_stepper_text(2, 8), "Wand 3 / 8");
  EXPECT_TRUE(
      area_summary_text(w.recipe.rooms[0], room).starts_with("8 Wände    ·    0 Lücken offen    ·    "));
  Choice open = w.recipe.rooms[0];
  // A cut with default values counts as open and raises the number from 0 to 1.
  open.walls[3].cuts.push_back(Cut{});  // drawn by hand, still open
  EXPECT_TRUE(area_summary_text(open, room).starts_with("8 Wände    ·    1 Lücken offen"));

  struct Case {
    ToolPage page;
    bool drawing;
    bool corner;
    std::string message, hint;
  };
  // The page picks the hint until drawing starts. Then the first corner decides: without it the
  // first corner is asked for, with it the opposite one. A message outranks them all, as the last
  // case shows.
  const Case cases[] = {
      {ToolPage::plan,
       false,
       false,
       "",
       "Türkis zeigt die gemessene Innenseite. Eine Wand oder ihre Nummer anklicken, um sie zu bearbeiten."},
      {ToolPage::wall,
       false,
       false,
       "",
       "Orange zeigt offene Lücken. Rote Punkte liegen im Ausschnitt oder über der Wand."},
      {ToolPage::position, true, false, "", "Erste Ecke der neuen Öffnung in der Wandansicht wählen."},
      {ToolPage::wall,
       true,
       true,
       "",
       "Gegenüberliegende Ecke wählen. Die Maße lassen sich anschließend ändern."},
      {ToolPage::wall, true, true, "Öffnung gesetzt.", "Öffnung gesetzt."},
  };
  for (const Case& c : cases) {
    ToolState t;
    t.page = c.page, t.drawing = c.drawing, t.message = c.message;
    // Set only when the case asks for it, since it is the presence of a first corner that selects
    // the hint.
    if (c.corner) t.first_corner = std::array{1.0, 0.5};
    EXPECT_EQ(tools_status_hint(t, w.recipe, *w.bundle, 0), c.hint);
  }
  ToolState lage;
  lage.page = ToolPage::position;
  // The middle of the line depends on the derived placement, so only its start and its end with
  // the storey height are compared.
  const std::string hint = tools_status_hint(lage, w.recipe, *w.bundle, 2.75);
  EXPECT_TRUE(hint.starts_with("Bezugspunkt im Scan    ")) << hint;
  EXPECT_TRUE(hint.ends_with("    ·    Höhe des Geschosses 2,750 m")) << hint;

  // A contour that cannot be built explains itself.
  Recipe broken = w.recipe;
  // The recipe now has one wall fewer than the scanned room. The test only asks for a hint other
  // than the normal one, not for its wording.
  broken.rooms[0].walls.pop_back();
  EXPECT_NE(tools_status_hint(ToolState{}, broken, *w.bundle, 0),
            tools_status_hint(ToolState{}, w.recipe, *w.bundle, 0));
}

namespace bestand = duzurazoruz::bestand;

// Sets the four measures by name and leaves the rest of the opening at its defaults.
bestand::Opening gap_of(double start, double end, double sill, double head) {
  bestand::Opening g;
  g.start = start, g.end = end, g.sill = sill, g.head = head;
  return g;
}

TEST(AsBuiltEdits, WallsThicknessAndPlacement) {
  const AdoptionWorkspace& w = apartment();
  Choice c = w.recipe.rooms[0];
  c.slab = c.ceiling = true;
  // Leaving out a wall switches off floor and ceiling plates in the same call.
  set_wall_drawn(c, 2, false);
  EXPECT_FALSE(c.walls[2].create);
  EXPECT_FALSE(c.slab || c.ceiling);
  set_wall_drawn(c, 2, true);  // drawing it again does not bring the plates back
  EXPECT_TRUE(c.walls[2].create);
  EXPECT_FALSE(c.slab || c.ceiling);
  c.slab = true;
  // The wall is already drawn, so nothing changes and the slab set just before survives.
  set_wall_drawn(c, 4, true);  // no change of a drawn wall keeps them
  EXPECT_TRUE(c.slab);

  // A wall that is not drawn gets the new thickness as well, so it fits in when it is drawn later.
  set_wall_drawn(c, 5, false);
  c.walls[1].thick = 0.365;
  apply_thickness_to_area(c, 1);
  for (const Shape& s : c.walls) EXPECT_EQ(s.thick, 0.365);

  const bestand::Room& room = w.bundle->rooms[0];
  Transform t = w.recipe.transform;
  // A height far off, to show that floor_to_storey sets z afresh rather than adding to it.
  t.z = 9;
  floor_to_storey(t, room, 2.75);
  EXPECT_NEAR(height_offset_mm(room, t, 2.75), 0, 1e-9);
  // 0.0251 m reads as 25.1 mm: the offset is not rounded to whole millimetres.
  t.z += 0.0251;
  EXPECT_NEAR(height_offset_mm(room, t, 2.75), 25.1, 1e-6);

  ToolState tools;
  tools.pane = 1;
  tools.first_corner = std::array{1.0, 1.0};
  // Opening the page goes back to pane 0.
  open_openings_page(tools);
  EXPECT_EQ(tools.page, ToolPage::wall);
  EXPECT_EQ(tools.pane, 0);
  tools.pane = 1;
  // Switching drawing on drops an old first corner, which would otherwise be taken as the start of
  // the new opening. Switching it off drops the corner too.
  toggle_gap_drawing(tools);
  EXPECT_TRUE(tools.drawing);
  EXPECT_FALSE(tools.first_corner);
  EXPECT_EQ(tools.pane, 0);
  tools.first_corner = std::array{1.0, 1.0};
  toggle_gap_drawing(tools);
  EXPECT_FALSE(tools.drawing || tools.first_corner);
}

// A change of label adjusts sill and height: a door stands on the floor, while a window made from
// a door takes back the measured values if there are any.
TEST(AsBuiltEdits, LabelChangesAndMeasuredValues) {
  const bestand::Opening window_gap = gap_of(1.0, 2.2004, 0.8504, 2.0504), floor_gap = gap_of(0, 1, 0, 2.1);
  // A null gap stands for a cut drawn by hand, without measured values behind it.
  struct Case {
    GapLabel from;
    double sill, height;
    const bestand::Opening* gap;
    GapLabel to;
    double want_sill, want_height;
  };
  // In the change from window to door the upper edge stays where it was: sill 0.9 plus height 1.2
  // gives a door of 2.1 from the floor.
  const Case cases[] = {
      {GapLabel::door, 0, 2.0, &window_gap, GapLabel::window, 0.850, 1.200},  // measured sill comes back
      {GapLabel::door, 0, 2.0, nullptr, GapLabel::window, 0, 2.0},          // drawn by hand keeps its values
      {GapLabel::door, 0, 2.0, &floor_gap, GapLabel::window, 0, 2.0},       // a floor-level gap has no sill
      {GapLabel::open, 0.4, 1.0, &window_gap, GapLabel::window, 0.4, 1.0},  // a set sill stays
      {GapLabel::window, 0.9, 1.2, &window_gap, GapLabel::door, 0, 2.1},
      {GapLabel::window, 0.9, 1.2, &window_gap, GapLabel::blocked, 0.9, 1.2},
      {GapLabel::door, 0, 2.0, &window_gap, GapLabel::door, 0, 2.0},  // the same label again
  };
  for (const Case& k : cases) {
    Cut c;
    c.label = k.from, c.sill = k.sill, c.height = k.height;
    relabel_cut(c, k.to, k.gap);
    EXPECT_EQ(c.label, k.to);
    EXPECT_NEAR(c.sill, k.want_sill, 1e-12) << gap_label_text(k.from) << " → " << gap_label_text(k.to);
    EXPECT_NEAR(c.height, k.want_height, 1e-12) << gap_label_text(k.from) << " → " << gap_label_text(k.to);
  }

  Cut c;
  c.source = 1;
  c.label = GapLabel::window;
  // The start and the picture are wrong on purpose, and both must be gone after restoring. The
  // source stays, as it names the gap to restore from.
  c.start = 7;
  c.picture = Decision{};
  restore_measured_cut(c, window_gap, 1.02);
  Cut want;
  // The width is 1.2004 * 1.02 = 1.224408, rounded to 1.224. The height is 2.0504 - 0.8504 = 1.2,
  // without the factor.
  want.source = 1, want.start = 1.02, want.width = 1.224, want.sill = 0.85, want.height = 1.2;
  EXPECT_EQ(c, want);  // positions scaled, heights not, whole millimetres, unclear, no picture

  bestand::Wall wall;
  // A single gap, so 0 is the only source that names one.
  wall.gaps = {window_gap};
  Cut stale;
  EXPECT_EQ(measured_gap(stale, wall), nullptr);
  stale.source = 1;
  EXPECT_EQ(measured_gap(stale, wall), nullptr);  // a source that names no gap counts as drawn by hand
  stale.source = 0;
  // Compares addresses: the result points into the wall's own list and holds only as long as that
  // list is not changed.
  EXPECT_EQ(measured_gap(stale, wall), &wall.gaps[0]);

  // Four optional witnesses, of which the second and third are missing; the text shows the row of
  // a witness or "Boden" where there is none.
  std::array<std::optional<bestand::Witness>, 4> evidence;
  evidence[0] = bestand::Witness{812, 0, {}};
  evidence[3] = bestand::Witness{90, 0, {}};
  EXPECT_EQ(flank_texts(evidence), (std::array<std::string, 4>{"812", "Boden", "Boden", "90"}));
  EXPECT_EQ(gap_selector_text(1, 3), "Lücke 2 / 3");
  EXPECT_EQ(gap_entry_text(0, GapLabel::door), "1  ·  Tür");
}

TEST(AsBuiltEdits, RemovingHandDrawnCutsMovesTheCursorBack) {
  Shape shape;
  for (double s : {1.0, 2.0, 3.0})
    shape.cuts.push_back(Cut{std::nullopt, GapLabel::open, s, 0.5, 0, 1, std::nullopt});
  ToolState t;
  // The cursor stays at 0, which now names the cut that followed the removed one.
  remove_cut(shape, t);
  EXPECT_EQ(t.cut, 0u);
  ASSERT_EQ(shape.cuts.size(), 2u);
  EXPECT_EQ(shape.cuts[0].start, 2.0);
  shape.cuts.push_back(Cut{std::nullopt, GapLabel::open, 4.0, 0.5, 0, 1, std::nullopt});
  // The last of three cuts is removed, so index 2 no longer exists and the cursor goes back to 1.
  t.cut = 2;
  remove_cut(shape, t);
  EXPECT_EQ(t.cut, 1u);
  EXPECT_EQ(shape.cuts.back().start, 3.0);
  t.cut = 5;  // a stale cursor removes nothing
  remove_cut(shape, t);
  EXPECT_EQ(shape.cuts.size(), 2u);
}

TEST(AsBuiltEdits, PlumbDeviationOfTheMeasuringPlane) {
  bestand::Wall wall;
  wall.a = {0, 0};
  wall.b = {2, 0};
  wall.height = 2.5;
  const double lean = 0.008;  // the plane leans by 8 mm per metre of height
  // Divides the normal by its length. The plane through the origin is then y = lean * z, 8 mm
  // further out per metre.
  const double n = std::hypot(1.0, lean);
  wall.plane.normal = {0, -1 / n, lean / n};
  EXPECT_NEAR(wall_lean_per_metre(wall), lean, 1e-12);
  // The deviation is the lean over the whole wall height: 0.008 * 2.5 m = 20 mm.
  EXPECT_NEAR(plumb_deviation_mm(wall), 20.0, 1e-9);
  std::swap(wall.a, wall.b);  // seen from the other end the sign turns
  EXPECT_NEAR(plumb_deviation_mm(wall), -20.0, 1e-9);
  // Such a normal has no part across the wall, so the slope would be a division by zero; the
  // result is 0 instead.
  wall.plane.normal = {1, 0, 0};  // a plane along the wall gives no slope
  EXPECT_EQ(wall_lean_per_metre(wall), 0);
  EXPECT_EQ(span_length_2d(wall), 2.0);
}

// The draft is filled from the cut in whole millimetres, and everything that belongs to a photo is
// still empty at the start.
TEST(AsBuiltEdits, ImageCheckStartsFromTheCut) {
  Cut cut;
  cut.source = 0, cut.label = GapLabel::open, cut.start = 1.0005, cut.width = 1.2, cut.sill = 0.85,
  cut.height = 1.2;
  const bestand::Opening measured = gap_of(1, 2.2, 0.8504, 2.0505), floor_gap = gap_of(1, 2, 0, 2.1);
  auto review = new_gap_image_check(1, 3, 2, cut, &measured);
  EXPECT_EQ(review->draft.place, (std::array<std::uint64_t, 3>{1, 3, 2}));
  // The start 1.0005 m is 1000.5 mm and rounds up to 1001.
  EXPECT_EQ(review->draft.mm, (std::array<std::int64_t, 4>{1001, 1200, 850, 1200}));
  // Sill and height of the measured gap, kept for going back to them: 0.8504 gives 850, and 2.0505
  // - 0.8504 = 1.2001 gives 1200.
  EXPECT_EQ(review->draft.restore, (std::array<std::int64_t, 2>{850, 1200}));
  // The source is index 0, a valid gap; only an empty optional means drawn by hand.
  EXPECT_EQ(review->draft.raw, std::optional<std::uint64_t>(0));
  EXPECT_EQ(review->step, 0);
  EXPECT_FALSE(review->photo || review->crop || review->proposal || review->job || review->stored);
  // A gap at floor level has no measured sill to go back to, so there is nothing to restore.
  EXPECT_FALSE(new_gap_image_check(1, 3, 2, cut, &floor_gap)->draft.restore);
  cut.source.reset();
  // The cut now carries a decision from an earlier check, which shows up as stored in the new one.
  cut.picture = Decision{};
  auto hand = new_gap_image_check(0, 0, 0, cut, nullptr);
  EXPECT_FALSE(hand->draft.restore);
  EXPECT_FALSE(hand->draft.raw);
  EXPECT_TRUE(hand->stored);
}

// The sample apartment adopted: every wall's build-up turns its inner face to the room and lays it on the
// measured face, so the room keeps its scanned size and the wall material lies behind the scan; the wall
// axes join at the corners, however the scan is placed.
TEST(AsBuiltTools, AdoptedWallsTurnTheirInnerFaceToTheRoom) {
  const ScanWorkspace scan = open_sample_apartment_scan(nullptr).value();
  const ScanFinding finding = base_scan_finding(scan, 0.008, nullptr).value();
  app::EditorState s;
  app::install_project(s, {}, projekt::default_book(), "Bestand");
  const AdoptionWorkspace derived = derive_for_test(s, scan, finding).value();
  // As placed at first, and turned, scaled and moved: the placement mirrors the scan into the plan.
  Transform turned = derived.recipe.transform;
  turned.angle = 30, turned.scale = 1.05, turned.at = {2.5, -1.25};
  for (const Transform& t : {derived.recipe.transform, turned}) {
    // A fresh copy for each placement, so the second round does not start from the first one's
    // changes.
    AdoptionWorkspace w = derived;
    w.recipe.transform = t;
    auto pending = apply_scan_model_changes(w, s.document);
    ASSERT_TRUE(pending) << pending.error().text;
    std::vector<app::Item> walls;
    // The result holds the document's own items first; the walls of the adoption are gathered from
    // behind them, in the order they were made.
    for (std::size_t i = s.document.items.size(); i < pending->items.size(); ++i)
      if (pending->items[i].kind == gebaeude::Kind::wall) walls.push_back(pending->items[i]);
    // Runs through the new walls across all rooms. It relies on the adoption giving one wall item
    // per scanned wall, room by room and in the same order.
    std::size_t next = 0;
    for (std::size_t r = 0; r < w.bundle->rooms.size(); ++r) {
      if (!w.recipe.rooms[r].keep) continue;
      const auto& room = w.bundle->rooms[r];
      ASSERT_TRUE(room.closed);
      std::vector<Pt> corners;
      // The corners go through the same placement as the walls, so both are compared in plan
      // coordinates.
      for (const auto& wall : room.walls) corners.push_back(place_scan_point(t, wall.a[0], wall.a[1]));
      // Even-odd test: counts the room edges crossed by a ray towards +x, an odd count meaning
      // inside. The first condition lets only edges through whose ends lie on different sides of
      // p.y, which also keeps the division from meeting a zero height.
      auto inside = [&](Pt p) {
        bool in = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
          if ((corners[i].y > p.y) != (corners[j].y > p.y) &&
              p.x < corners[j].x +
                        (corners[i].x - corners[j].x) * (p.y - corners[j].y) / (corners[i].y - corners[j].y))
            in = !in;
        return in;
      };
      const std::size_t first = next;
      for (const auto& face : room.walls) {
        ASSERT_LT(next, walls.size());
        const app::Item& it = walls[next++];
        const double length = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
        // u runs along the axis from a to b, and n is u turned by 90 degrees, so the direction in
        // which a wall runs decides where its inner face lies.
        const Pt u{(it.b.x - it.a.x) / length, (it.b.y - it.a.y) / length}, n{-u.y, u.x};
        const Pt middle = place_scan_point(t, (face.a[0] + face.b[0]) / 2, (face.a[1] + face.b[1]) / 2);
        // The inner face lies half a thickness on the +n side of the axis.
        EXPECT_NEAR((middle.x - it.a.x) * n.x + (middle.y - it.a.y) * n.y, it.thick / 2, 1e-6) << r << next;
        // Five centimetres to either side of the measured face: one side must be in the room, the
        // other not. This catches a wall that has the right distance but is turned the wrong way.
        EXPECT_TRUE(inside({middle.x + 0.05 * n.x, middle.y + 0.05 * n.y})) << r << next;
        EXPECT_FALSE(inside({middle.x - 0.05 * n.x, middle.y - 0.05 * n.y})) << r << next;
      }
      // The axes of a closed room meet at its corners, the last one closing on the first.
      for (std::size_t k = first; k < next; ++k) {
        // After the last wall of the room the index goes back to first and not to 0, as earlier
        // rooms may come before it.
        const app::Item& after = walls[k + 1 < next ? k + 1 : first];
        EXPECT_NEAR(std::hypot(walls[k].b.x - after.a.x, walls[k].b.y - after.a.y), 0, 1e-9) << r << k;
      }
    }
    // No wall may be left over, for instance one made for a room that was not kept.
    EXPECT_EQ(next, walls.size());
  }
}

}  // namespace

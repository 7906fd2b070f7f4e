// A new stair design laid into its plate, the unchanged test, and stairs and their log carried into a
// rebuilt storey stack: moved, dropped, refused when split, with height notes and a thinned log.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/modell/treppe/handles.hpp"
#include "ortval-plan/src/modell/treppe/proposal_diff.hpp"
#include "ortval-plan/src/modell/treppe/texts.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;
using gebaeude::House;
using stufen::Stair;

// Storey heights: clear + 0.3 of the plate above.
House storeys(std::size_t n, double clear = 2.5, double width = 10) {
  House h;
  h.levels.resize(n);
  for (auto& f : h.levels) {
    f.clear = clear;
    f.plate = {{{0, -5}, {width, -5}, {width, 5}, {0, 5}}, 0.2, 0.1, 0.015, 0.06};
  }
  h.roof = h.levels[0].plate;
  return h;
}

TEST(NewStairDesign, FirstRunInThePlate) {
  const gebaeude::Items none;
  struct Case {
    double width, clear;
    double start_x, length;
    std::uint64_t rises;
  };
  const Case cases[] = {
      {10, 2.58, 2, 4.5, 16},  // storey height 2.88
      {10, 2.7, 2, 4.5, 17},   // 3.00: 16.67
      {1.2, 0.1, 0.24, 1, 3},  // 0.4
      {10, 8.7, 2, 4.5, 48},   // 9.0
  };
  for (const Case& c : cases) {
    const House h = storeys(2, c.clear, c.width);
    const treppe::StairDesign d = treppe::new_stair_design(h, none, 0);
    EXPECT_FALSE(d.reference.stair);
    EXPECT_NEAR(d.current.start.x, c.start_x, 1e-12) << c.width;
    EXPECT_NEAR(d.current.end.x - d.current.start.x, c.length, 1e-12) << c.width;
    EXPECT_EQ(d.current.start.y, 0);
    EXPECT_EQ(d.current.rises, c.rises) << c.clear;
    EXPECT_EQ(d.clear_target, 2.1);
    EXPECT_FALSE(treppe::stair_design_unchanged(d));
  }
  // A design of a storey with a stair takes it and counts as unchanged until edited.
  House h = storeys(2);
  h.stairs = {Stair{0, {1, 0}, {4, 0}, 1.0, 16, 2, 0.05}};
  treppe::StairDesign d = treppe::new_stair_design(h, none, 0);
  EXPECT_TRUE(treppe::stair_design_unchanged(d));
  d.remove = true;
  EXPECT_FALSE(treppe::stair_design_unchanged(d));
  d.remove = false;
  d.current.width = 1.1;
  EXPECT_FALSE(treppe::stair_design_unchanged(d));
}

// The first run across the middle would cross an inner wall: the design lays the nearest run that clears
// every wall, at full length where a room is long enough, else shorter; a first run that is clear stays.
TEST(NewStairDesign, FirstRunClearsTheWalls) {
  const House h = storeys(2);  // plate 10 x 10 m, 16 rises, first run (2, 0) to (6.5, 0)
  const auto wall = [](gebaeude::Pt a, gebaeude::Pt b, std::uint32_t id) {
    return gebaeude::Item{
        .a = a, .b = b, .thick = 0.2, .height = 2.5, .id = id, .kind = gebaeude::Kind::wall};
  };
  struct Case {
    const char* plan;
    gebaeude::Items walls;
    bool full;   // the laid run keeps the first run's length
    bool moved;  // start or direction
  };
  const Case cases[] = {
      {"two rooms side by side", {wall({5, -5}, {5, 5}, 1)}, true, true},
      // Four rooms of 5.2 x 5 m: only a run tight along one room's side clears the walls at full length.
      {"four rooms", {wall({5.2, -5}, {5.2, 5}, 1), wall({0, 0}, {10, 0}, 2)}, true, true},
      // Rooms 4.4 m long: no full-length run fits, a shorter one does.
      {"short rooms",
       {wall({4.4, -5}, {4.4, 5}, 1),
        wall({8.8, -5}, {8.8, 5}, 2),
        wall({0, 0}, {10, 0}, 3),
        wall({0, -4.4}, {10, -4.4}, 4),
        wall({0, 4.4}, {10, 4.4}, 5)},
       false,
       true},
      {"wall clear of the first run", {wall({0, 3}, {10, 3}, 1)}, true, false},
  };
  const Stair across_the_middle = treppe::new_stair_design(h, {}, 0).current;
  for (const Case& c : cases) {
    const treppe::StairDesign d = treppe::new_stair_design(h, c.walls, 0);
    EXPECT_EQ(message(bezug::check_stair_in_house(d.current, h, c.walls)), "ok") << c.plan;
    const double length = bezug::stair_run_length(d.current);
    if (c.full)
      EXPECT_NEAR(length, 4.5, 1e-9) << c.plan;
    else
      EXPECT_TRUE(length < 4.5 && length >= 15 * 0.25 - 1e-9) << c.plan << ' ' << length;
    EXPECT_EQ(d.current.start != across_the_middle.start || d.current.end != across_the_middle.end, c.moved)
        << c.plan;
    EXPECT_EQ(d.current.rises, across_the_middle.rises) << c.plan;
    EXPECT_EQ(d.current.covered, across_the_middle.covered) << c.plan;
  }
  // Where no run fits anywhere the first one stays for the user to move.
  gebaeude::Items cells;
  for (int i = 1; i < 10; ++i) {
    cells.push_back(wall({double(i), -5}, {double(i), 5}, std::uint32_t(i)));
    cells.push_back(wall({0, i - 5.0}, {10, i - 5.0}, std::uint32_t(10 + i)));
  }
  EXPECT_EQ(treppe::new_stair_design(h, cells, 0).current, across_the_middle);
}

TEST(NewStairDesign, CoveredTreadsFitTheTarget) {
  const House h = storeys(2);  // height 2.8, 16 rises of 0.175: two covered treads leave 2.15
  const treppe::StairDesign d = treppe::new_stair_design(h, {}, 0);
  EXPECT_EQ(d.current.covered, 2u);
}

stufen::Log entry(std::size_t lower) {
  stufen::Log l;
  l.original = Stair{lower, {1, 0}, {4, 0}, 1.0, 16, 4, 0.05};
  l.applied = l.original;
  return l;
}

TEST(RemapStairsToStoreys, MovesDropsAndRefuses) {
  House old = storeys(3);
  old.stairs = {Stair{1, {1, 0}, {4, 0}, 1.0, 16, 4, 0.05}};
  old.stair_log = {entry(1), entry(1), entry(1)};
  {  // storey 0 deleted: the stair moves down, no note at equal heights
    House fresh = storeys(2);
    fresh.stair_log = old.stair_log;
    std::vector<std::string> notes;
    ASSERT_EQ(message(treppe::remap_stairs_to_storeys(old, fresh, {std::nullopt, 0, 1}, notes)), "ok");
    ASSERT_EQ(fresh.stairs.size(), 1u);
    EXPECT_EQ(fresh.stairs[0].lower, 0u);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(fresh.stair_log.size(), 3u);
    EXPECT_EQ(fresh.stair_log[0].applied->lower, 0u);
  }
  {  // storey 1 deleted: the stair and its log go
    House fresh = storeys(2);
    fresh.stair_log = old.stair_log;
    std::vector<std::string> notes;
    ASSERT_EQ(message(treppe::remap_stairs_to_storeys(old, fresh, {0, std::nullopt, 1}, notes)), "ok");
    EXPECT_TRUE(fresh.stairs.empty());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "Treppe 1. OG → 2. OG und zugehörige Deckenöffnung entfallen.");
    EXPECT_EQ(notes[1], "Entfallende Treppenprotokolle im neuen Stand · 3");
    EXPECT_TRUE(fresh.stair_log.empty());
  }
  const std::string split =
      "Treppe 1. OG → 2. OG würde getrennt oder umgekehrt. Den Lauf zuerst im Treppenwerkzeug anpassen oder "
      "entfernen.";
  for (const treppe::StoreyMap& map : {treppe::StoreyMap{0, 1, 3}, treppe::StoreyMap{0, 2, 1}}) {
    House fresh = storeys(4);
    std::vector<std::string> notes;
    EXPECT_EQ(message(treppe::remap_stairs_to_storeys(old, fresh, map, notes)), split);
  }
  {  // a map past the new stack is refused, not read out of range
    House fresh = storeys(2);
    std::vector<std::string> notes;
    EXPECT_EQ(message(treppe::remap_stairs_to_storeys(old, fresh, {0, 5, 6}, notes)), split);
  }
  {
    House broken = old;
    broken.stairs[0].lower = 2;
    House fresh = storeys(3);
    std::vector<std::string> notes;
    EXPECT_EQ(message(treppe::remap_stairs_to_storeys(broken, fresh, {0, 1, 2}, notes)),
              "Ungültiger Treppenbezug.");
  }
}

TEST(RemapStairsToStoreys, HeightNote) {
  House old = storeys(2);
  old.stairs = {Stair{0, {1, 0}, {4, 0}, 1.0, 16, 4, 0.05}};
  House fresh = storeys(2);
  fresh.levels[1].plate.slab += 0.16;  // the storey grows by 0.16 m, its clear height stays
  std::vector<std::string> notes;
  ASSERT_EQ(message(treppe::remap_stairs_to_storeys(old, fresh, {0, 1}, notes)), "ok");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "Treppe EG → 1. OG · Steigung +10 mm · Durchgang -40 mm");
}

TEST(RetainStairLog, WholeEntriesOnly) {
  std::vector<stufen::Log> log{entry(0), entry(0)};
  log[1].applied->lower = 1;  // original stays valid, applied lies on the dropped pair
  const std::size_t dropped = treppe::retain_stair_log(log, {0, 1, std::nullopt});
  EXPECT_EQ(dropped, 1u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].original->lower, 0u);
}

}  // namespace

namespace {

TEST(StairHandles, SnapDragAndRedraw) {
  using gebaeude::Pt;
  // Origin 100 px, 50 px per metre: plan 1.024 m snaps to 1.00, 1.026 m to 1.05.
  EXPECT_EQ(treppe::snap_plan_point({100 + 1.024 * 50, 100}, {100, 100}, 50).x, 1.0);
  EXPECT_EQ(treppe::snap_plan_point({100 + 1.026 * 50, 100}, {100, 100}, 50).x, 1.05);

  treppe::StairDesign d;
  d.current = Stair{0, {0, 0}, {3, 0}, 1.0, 16, 2, 0.05};
  // The end follows the larger pointer offset: the run turns from X to Y.
  EXPECT_TRUE(treppe::drag_stair_handle(d, treppe::StairHandle::end, {2.0, 2.5}));
  EXPECT_EQ(d.current.end.x, 0);
  EXPECT_EQ(d.current.end.y, 2.5);
  // The start stops at the last run at least 0.5 m long.
  EXPECT_TRUE(treppe::drag_stair_handle(d, treppe::StairHandle::start, {0, 1.9}));
  EXPECT_FALSE(treppe::drag_stair_handle(d, treppe::StairHandle::start, {0, 2.05}));
  EXPECT_EQ(d.current.start.y, 1.9);
  // The middle handle moves both ends by the same vector; nothing else changes.
  const Stair before = d.current;
  EXPECT_TRUE(treppe::drag_stair_handle(d, treppe::StairHandle::middle, {1, 3.2}));
  EXPECT_NEAR(d.current.start.x - before.start.x, d.current.end.x - before.end.x, 1e-12);
  EXPECT_NEAR(d.current.start.y - before.start.y, 1.0, 1e-12);
  EXPECT_EQ(d.current.rises, before.rises);
  EXPECT_EQ(d.current.width, before.width);

  d.redraw = true;
  EXPECT_TRUE(treppe::redraw_click(d, {2, 3}));
  EXPECT_FALSE(treppe::redraw_click(d, {2.2, 3.3}));  // 0.3 m: the pane keeps waiting
  EXPECT_TRUE(d.redraw);
  EXPECT_TRUE(treppe::redraw_click(d, {2.3, 6.1}));
  EXPECT_EQ(d.current.start.x, 2);
  EXPECT_EQ(d.current.start.y, 3);
  EXPECT_EQ(d.current.end.x, 2);
  EXPECT_EQ(d.current.end.y, 6.1);
  EXPECT_FALSE(d.redraw);
  EXPECT_FALSE(d.redraw_step);

  // Two grid points 0.5 m apart whose difference in doubles is just below 0.5.
  d.redraw = true;
  EXPECT_TRUE(treppe::redraw_click(d, {0.65, 0}));
  EXPECT_TRUE(treppe::redraw_click(d, {1.15, 0}));
  EXPECT_EQ(d.current.end.x, 1.15);
  EXPECT_FALSE(treppe::drag_stair_handle(d, treppe::StairHandle::end, {1.1, 0}));
}

}  // namespace

namespace {

TEST(StairTexts, FormattersHandleAndStrip) {
  EXPECT_EQ(treppe::format_stair_metres(2.15), "2,150 m");
  EXPECT_EQ(treppe::format_stair_millimetres(0.175), "175,0 mm");
  EXPECT_EQ(treppe::format_comma_decimal(-0.5, 3), "-0,500");
  // Run start at x 100, 20 px per going, 16 rises.
  EXPECT_EQ(treppe::slab_edge_covered(80, 100, 20, 16), 0u);
  EXPECT_EQ(treppe::slab_edge_covered(100 + 3.5 * 20, 100, 20, 16), 4u);  // half a going past tread 3
  EXPECT_EQ(treppe::slab_edge_covered(900, 100, 20, 16), 14u);
  EXPECT_FALSE(treppe::free_height_short(2.1, 2.1));
  EXPECT_TRUE(treppe::free_height_short(2.1, 2.0999));

  House h = storeys(2);  // storey height 2.8; upper plate 15 × 10, slab 0.2
  treppe::StairDesign d = treppe::new_stair_design(h, {}, 0);
  d.current = Stair{0, {1, 0}, {4, 0}, 1.0, 16, 2, 0.0};
  auto strip = treppe::stair_strip_figures(h, d);
  EXPECT_EQ(strip[0].value, "175,0 mm");
  EXPECT_EQ(strip[1].value, "200,0 mm");
  EXPECT_EQ(strip[2].value, "2,150 m");
  EXPECT_EQ(strip[2].tone, treppe::StripFigure::Tone::ink);
  EXPECT_EQ(strip[3].value, "2,600 m²");  // 2.6 m from the second tread to the exit, 1 m wide
  EXPECT_EQ(strip[4].value, "19,480 m³");
  d.clear_target = 2.2;
  EXPECT_EQ(treppe::stair_strip_figures(h, d)[2].tone, treppe::StripFigure::Tone::alarm);
  d.remove = true;
  strip = treppe::stair_strip_figures(h, d);
  EXPECT_EQ(strip[0].value, "—");
  EXPECT_EQ(strip[2].value, "—");
  EXPECT_EQ(strip[3].value, "0,000 m²");
  EXPECT_EQ(strip[4].value, "20,000 m³");
}

}  // namespace

namespace {

TEST(DiffItemLists, AddedChangedThenDeleted) {
  gebaeude::Items current(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    current[i].id = i + 1;
    current[i].a = {0, double(i)};
    current[i].b = {4, double(i)};
    current[i].thick = 0.24;
  }
  current[2].kind = gebaeude::Kind::door;
  EXPECT_TRUE(treppe::diff_item_lists(current, current).empty());
  gebaeude::Items proposed = {current[1], current[0]};
  proposed[1].b.x += 0.001;  // wall 1 moved by a millimetre
  gebaeude::Item added = current[0];
  added.id = 9;
  proposed.push_back(added);
  const auto changes = treppe::diff_item_lists(current, proposed);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(treppe::change_line(changes[0]), "Wand 1   ·   Geändert");
  EXPECT_TRUE(changes[0].before && changes[0].after);
  EXPECT_EQ(treppe::change_line(changes[1]), "Wand 9   ·   Neu");
  EXPECT_EQ(treppe::change_line(changes[2]), "Tür 3   ·   Gelöscht");
  EXPECT_TRUE(treppe::change_is_deletion(changes[2]));
  EXPECT_FALSE(changes[2].after);
}

}  // namespace

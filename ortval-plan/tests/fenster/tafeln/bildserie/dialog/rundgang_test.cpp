// The window tour's stations of the series window: the example loaded and inspected, the check view, the
// camera path adjusted and measured once with a second adjustment refused, and the depth map with a picked
// cell's partner image; stations without their precondition change nothing or say what is missing.
#include <gtest/gtest.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/rundgang.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval::bildserie;

TEST(SeriesTourStations, WithoutAnOpenSeries) {
  plattform::testing::HeadlessWindow gui({800, 600});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  // Station 36 works on an open series and refuses without one, whereas station 31 below opens the
  // check view all the same.
  EXPECT_EQ(run_series_tour_station(w, *state, 36).error().text, "Bildfolge fehlt.");
  ASSERT_TRUE(run_series_tour_station(w, *state, 31));
  EXPECT_TRUE(w.checking);
  EXPECT_FALSE(w.open_series);
  // These stations report success although they have nothing to work on, so a tour passing through
  // them does not stop.
  for (const int station : {32, 38, 41, 99}) EXPECT_TRUE(run_series_tour_station(w, *state, station));
  EXPECT_FALSE(w.depth_view.counter);
}

TEST(SeriesTourStations, ExampleSequences) {
  plattform::testing::HeadlessWindow gui({800, 600});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  // A rate other than 5 is set first, so that the reset by station 28 can be seen.
  w.video_fps = 10;
  ASSERT_TRUE(run_series_tour_station(w, *state, 28));
  EXPECT_EQ(w.mode, SeriesPage::fresh);
  EXPECT_EQ(w.video_fps, 5u);
  // From here on the stations build on each other in the same window: each starts from what the
  // earlier ones left, so their order matters.
  auto loaded = run_series_tour_station(w, *state, 29);
  ASSERT_TRUE(loaded) << loaded.error().text;
  ASSERT_TRUE(w.open_series);
  EXPECT_TRUE(w.draft_changed);
  EXPECT_EQ(w.selected_link, 2u);
  ASSERT_TRUE(run_series_tour_station(w, *state, 30));
  EXPECT_EQ(w.mode, SeriesPage::images);
  EXPECT_EQ(w.selected_image, 3u);
  ASSERT_TRUE(run_series_tour_station(w, *state, 31));
  EXPECT_TRUE(w.checking);
  // With a series open, station 31 also takes the match at position 2 out of the first link before
  // showing the check.
  EXPECT_TRUE(w.open_series->selection.links.front().removed.positions.contains(2));

  auto solved = run_series_tour_station(w, *state, 34);
  ASSERT_TRUE(solved) << solved.error().text;
  EXPECT_FALSE(w.checking);
  EXPECT_EQ(w.mode, SeriesPage::depth);
  ASSERT_TRUE(w.open_series->selection.depth);
  ASSERT_TRUE(run_series_tour_station(w, *state, 35));
  auto adjusted = run_series_tour_station(w, *state, 36);
  ASSERT_TRUE(adjusted) << adjusted.error().text;
  EXPECT_FALSE(w.checking);
  EXPECT_EQ(w.mode, SeriesPage::adjustment);
  EXPECT_EQ(w.series_notice, "Bildabweichungen, Maßbelege und offene Kontrollen vor der Übernahme prüfen.");
  // This reference points into the window's depth. The last check below reads the depth from the
  // window again, since a further station might have replaced it.
  const Reconstruction& r = *w.open_series->selection.depth;
  EXPECT_TRUE(r.adjustment && r.tracking);
  EXPECT_EQ(r.measures.size(), 3u);
  ASSERT_TRUE(w.measure_state.scale);
  EXPECT_TRUE(w.measure_state.scale->scale);
  EXPECT_EQ(run_series_tour_station(w, *state, 36).error().text, "Zuerst den gemeinsamen Ausgleich lösen.");
  // The refused second run has added no measures: there are still three, not six.
  EXPECT_EQ(w.open_series->selection.depth->measures.size(), 3u);
}

// Station 40 opens the map page on a cross-checked depth map; station 41 shows a picked cell's partner image.
TEST(SeriesTourStations, DepthMapAndItsPartnerImage) {
  plattform::testing::HeadlessWindow gui({800, 600});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  // The window starts without a series, so station 40 has to bring the example up to the
  // cross-checked map by itself.
  auto mapped = run_series_tour_station(w, *state, 40);
  ASSERT_TRUE(mapped) << mapped.error().text;
  EXPECT_EQ(w.mode, SeriesPage::map);
  EXPECT_EQ(w.series_notice, "Tiefen sind abgeleitet. Unabhängige Kontrollmaße bleiben erforderlich.");
  ASSERT_TRUE(w.depth_view.map && w.depth_view.map->check);
  ASSERT_TRUE(w.open_series->selection.depth->surface);
  // The recipe kept with the series must equal that of the map on display, or the two would
  // describe different maps.
  EXPECT_EQ(*w.open_series->selection.depth->surface, w.depth_view.map->recipe);
  EXPECT_EQ(w.open_series->selection.depth->measures.size(), 3u);

  const CrossCheck& check = *w.depth_view.map->check;
  std::optional<std::uint64_t> proved, unproved;
  for (std::uint64_t cell = 0; cell < check.checks.size(); ++cell) {
    // The proof decides which of the two variables is meant, and only the first cell of each kind
    // is kept.
    auto& first = best_cell_proof(check, cell) ? proved : unproved;
    if (!first) first = cell;
  }
  // The example must contain both kinds of cell, as both are dereferenced below.
  ASSERT_TRUE(proved && unproved);
  w.depth_view.picked.reset();
  // The counter gets a known value, so that leaving it alone can be told from clearing it.
  w.depth_view.counter = 1;
  ASSERT_TRUE(run_series_tour_station(w, *state, 41));
  EXPECT_EQ(w.depth_view.counter, 1u);  // nothing picked: nothing changes
  w.depth_view.picked = *proved;
  ASSERT_TRUE(run_series_tour_station(w, *state, 41));
  EXPECT_EQ(w.depth_view.counter, best_cell_proof(check, *proved)->image);
  // A picked cell without proof clears the partner image, unlike no pick at all, which leaves it
  // as it was.
  w.depth_view.picked = *unproved;
  ASSERT_TRUE(run_series_tour_station(w, *state, 41));
  EXPECT_FALSE(w.depth_view.counter);
}

}  // namespace

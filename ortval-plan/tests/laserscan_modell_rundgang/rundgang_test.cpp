// The as-built tour stations on a window without a derivation: the pages they show, and the texts of the
// stations that need what the window lacks.
#include "ortval-plan/src/laserscan_modell_rundgang/rundgang.hpp"

#include <gtest/gtest.h>

namespace ortval::laserscan::modell {
namespace {

TEST(AsBuiltTourStations, PagesAndRefusals) {
  app::EditorState s;
  AsBuiltWindow w;
  const struct {
    int station;
    ToolPage page;
    std::uint8_t pane;
  } pages[] = {{57, ToolPage::wall, 0}, {58, ToolPage::wall, 1}, {59, ToolPage::position, 0}};
  for (const auto& c : pages) {
    ASSERT_TRUE(run_asbuilt_tour_station(w, s, c.station)) << c.station;
    EXPECT_EQ(w.tool.page, c.page) << c.station;
    EXPECT_EQ(w.tool.pane, c.pane) << c.station;
  }
  for (int unchanged : {56, 55, 63, 69}) {
    ASSERT_TRUE(run_asbuilt_tour_station(w, s, unchanged)) << unchanged;
    EXPECT_EQ(w.tool.page, ToolPage::position) << unchanged;
  }
  const struct {
    int station;
    const char* text;
  } refused[] = {{60, "Raum fehlt."}, {62, "Bestandsprüfung fehlt."}, {65, "Entwurf fehlt."},
                 {66, "Bildprüfung fehlt."}, {68, "Bildprüfung fehlt."}};
  for (const auto& c : refused) {
    auto ran = run_asbuilt_tour_station(w, s, c.station);
    ASSERT_FALSE(ran) << c.station;
    EXPECT_EQ(ran.error().text, c.text) << c.station;
  }
  EXPECT_FALSE(w.confirmed || w.preview);
}

// The studio window is the first cut over 1.8 m wide with a sill above 0.5 m; exactly 1.8 m is too narrow.
TEST(AsBuiltTourStations, StudioWindow) {
  const auto cut = [](double width, double sill) {
    Cut c;
    c.width = width;
    c.sill = sill;
    return c;
  };
  Derivation d;
  d.recipe.rooms.resize(2);
  d.recipe.rooms[0].walls.resize(1);
  d.recipe.rooms[0].walls[0].cuts = {cut(1.8, 0.9), cut(2.4, 0.4)};
  auto none = find_studio_window(d);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "Atelierfenster nicht gefunden.");
  d.recipe.rooms[1].walls.resize(2);
  d.recipe.rooms[1].walls[1].cuts = {cut(0.9, 0.9), cut(2.1, 0.6), cut(3, 1)};
  auto found = find_studio_window(d);
  ASSERT_TRUE(found) << found.error().text;
  EXPECT_EQ(*found, (GapCursor{1, 1, 1}));
}

}  // namespace
}  // namespace ortval::laserscan::modell

// The as-built tour stations on a window without a derivation: the pages they show, the texts of the
// stations that need what the window lacks, and the wide-window search of the contour probe.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/rundgang/rundgang.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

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
    ASSERT_TRUE(run_asbuilt_tour_station(w, s, app::WindowCalls{}, c.station)) << c.station;
    EXPECT_EQ(w.tool.page, c.page) << c.station;
    EXPECT_EQ(w.tool.pane, c.pane) << c.station;
  }
  for (int unchanged : {56, 55, 63, 69}) {
    ASSERT_TRUE(run_asbuilt_tour_station(w, s, app::WindowCalls{}, unchanged)) << unchanged;
    EXPECT_EQ(w.tool.page, ToolPage::position) << unchanged;
  }
  const struct {
    int station;
    const char* text;
  } refused[] = {{60, "Raum fehlt."},
                 {62, "Bestandsprüfung fehlt."},
                 {65, "Entwurf fehlt."},
                 {66, "Bildprüfung fehlt."},
                 {68, "Bildprüfung fehlt."}};
  for (const auto& c : refused) {
    auto ran = run_asbuilt_tour_station(w, s, app::WindowCalls{}, c.station);
    ASSERT_FALSE(ran) << c.station;
    EXPECT_EQ(ran.error().text, c.text) << c.station;
  }
  EXPECT_FALSE(w.confirmed || w.preview);
  // An older preview still standing does not turn a refused one into success.
  w.preview = std::make_unique<Preview>();
  auto stale = run_asbuilt_tour_station(w, s, app::WindowCalls{}, 60);
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error().text, "Raum fehlt.");
  EXPECT_FALSE(w.confirmed);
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
  auto none = find_studio_window(d.recipe);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "Atelierfenster nicht gefunden.");
  d.recipe.rooms[1].walls.resize(2);
  d.recipe.rooms[1].walls[1].cuts = {cut(0.9, 0.9), cut(2.1, 0.6), cut(3, 1)};
  auto found = find_studio_window(d.recipe);
  ASSERT_TRUE(found) << found.error().text;
  EXPECT_EQ(*found, (GapCursor{1, 1, 1}));
}

// Only windows strictly wider than 2 m count, and the search goes on after the one found.
TEST(AsBuiltTourStations, NextWideWindow) {
  const auto entry = [](gebaeude::Kind kind, double length) {
    Recorded r;
    r.item.kind = kind;
    r.item.a = {1, 1};
    r.item.b = {1, 1 + length};
    return r;
  };
  const std::vector<Recorded> entries = {entry(gebaeude::Kind::window, 2.0),
                                         entry(gebaeude::Kind::wall, 4.0),
                                         entry(gebaeude::Kind::window, 2.4),
                                         entry(gebaeude::Kind::door, 2.5),
                                         entry(gebaeude::Kind::window, 3.0)};
  std::span<const Recorded> rest(entries);
  EXPECT_EQ(next_wide_window(rest), &entries[2]);
  EXPECT_EQ(next_wide_window(rest), &entries[4]);
  EXPECT_EQ(next_wide_window(rest), nullptr);
  EXPECT_TRUE(rest.empty());
}

// The contour probe needs the derivation it consumes; without one nothing is saved.
TEST(AsBuiltTourStations, ContourProbeWithoutDerivation) {
  const ortval::test_files::TempFolder base_folder("ortval-rundgang");
  const std::filesystem::path base = base_folder / "ortval-rundgang";
  app::EditorState s;
  projekt::Book book = projekt::default_book();
  book.meta.uid = "0b6c2f4e-8a1d-4c3b-9e5f-7d2a1c0b9e8f";
  app::install_project(s, {}, std::move(book), "Bestand");
  AsBuiltWindow w;
  auto probe = run_contour_probe(w, s, app::WindowCalls{}, base);
  ASSERT_FALSE(probe);
  EXPECT_EQ(probe.error().text, "Veränderung fehlt.");
  EXPECT_TRUE(std::filesystem::is_empty(base / "target" / "Konturprobe"));
  EXPECT_FALSE(s.session.last_project_path);
  std::filesystem::remove_all(base);
}

// A folder for the copy that cannot be made is told in the system's German sentence, not its bare English
// description.
TEST(AsBuiltTourStations, ContourProbeFolderRefused) {
  const ortval::test_files::TempFolder base_folder("ortval-rundgang-datei");
  const std::filesystem::path base = base_folder / "ortval-rundgang";
  std::filesystem::create_directories(base);
  { std::ofstream(base / "target") << "keine Mappe"; }
  app::EditorState s;
  AsBuiltWindow w;
  auto probe = run_contour_probe(w, s, app::WindowCalls{}, base);
  ASSERT_FALSE(probe);
  std::error_code ec;
  std::filesystem::create_directories(base / "target" / "Konturprobe", ec);
  ASSERT_TRUE(ec);
  EXPECT_EQ(probe.error().text, grundlage::folder_error_text(ec));
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace ortval::laserscan::modell

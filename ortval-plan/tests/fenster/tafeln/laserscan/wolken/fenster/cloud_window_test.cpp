// The point-cloud window in headless frames on its CPU path: the import watched until the tiles open, two
// points picked by clicks with their distance, the refusals of the opener, and the number grouping.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"

namespace {
using namespace ortval::laserscan;
namespace fs = std::filesystem;

TEST(CloudWindow, OpenerRefusalsAndThousands) {
  auto none = open_scan_cloud_window(std::nullopt, 0, "/tmp", false);
  EXPECT_EQ(none->message, "Kein Scan ausgewählt.");
  EXPECT_FALSE(none->job);
  LoadedScan scan;
  auto no_folder = open_scan_cloud_window(scan, 0, std::nullopt, false);
  EXPECT_EQ(no_folder->message, "Kein lokaler Arbeitsordner verfügbar.");
  EXPECT_EQ(format_thousands(1234567), "1\u202f234\u202f567");
  EXPECT_EQ(format_thousands(999), "999");
  EXPECT_EQ(format_thousands(0), "0");
  EXPECT_FLOAT_EQ(cloud_point_radius(1), 1.27f);
  EXPECT_FLOAT_EQ(cloud_point_radius(4096), 3.4f);
}

TEST(CloudWindow, ImportedThenTwoPointsPickedAndMeasured) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-wolke");
  // A sparse floor of 21 × 21 points 0.2 m apart.
  std::ostringstream xyz;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) xyz << i * 0.2 << ' ' << j * 0.2 << ' ' << (i + j) * 0.01 << '\n';
  auto scan = open_scan_source(memory_scan_source("Boden.xyz", xyz.str()),
                               duzurazoruz::wolke::PointUnit::metre,
                               grundlage::new_cancel_flag());
  ASSERT_TRUE(scan) << scan.error().text;
  auto w = open_scan_cloud_window(*scan, 0, dir.string(), false);
  ASSERT_TRUE(w->job);

  plattform::testing::HeadlessWindow gui({1000, 800}, "Punktwolke", {900, 700}, 0);
  ImGuiIO& io = ImGui::GetIO();
  // As the editor frame: the runner's round before the window is drawn.
  auto frame = [&] {
    gui.frame([&] {
      grundlage::job_runner().take_finished();
      show_point_cloud_window(*w, 800, 560);
    });
  };
  for (int i = 0; i < 200000 && (w->job || !w->view); ++i) {
    frame();
    std::this_thread::yield();
  }
  ASSERT_TRUE(w->view) << w->message.value_or("");
  EXPECT_FALSE(w->message);
  frame();
  auto click_at = [&](const std::array<double, 3>& p) {
    const auto [x, y] = cloud_point_to_screen(w->last_projection, p);
    io.MousePos = ImVec2(x + 2, y + 1);  // within the pick reach
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  };
  click_at({0.2, 0.2, 0.02});
  ASSERT_TRUE(w->measuring.a);
  EXPECT_FALSE(w->measuring.b);
  click_at({0.2, 0.2, 0.02});  // the same point again
  EXPECT_EQ(w->measuring.status, "Für B einen anderen Messpunkt wählen.");
  // The hint stands in the window's status line, not as an error; the next pick clears it.
  EXPECT_EQ(w->message, "Für B einen anderen Messpunkt wählen.");
  EXPECT_FALSE(w->message_is_error);
  click_at({3.0, 2.0, 0.25});
  ASSERT_TRUE(w->measuring.b);
  EXPECT_FALSE(w->message);
  EXPECT_DOUBLE_EQ(w->measuring.b->x, 3.0);

  // The measuring-plane mode finds the floor among the overview's points.
  auto press = [&](const char* label) {
    for (ImGuiWindow* win : GImGui->Windows)
      if (std::string_view(win->Name) == "Punktwolke") ImGui::ActivateItem(win->GetID(label));
    frame();
  };
  // The distance row; its export asks for a folder and writes only into the one chosen.
  EXPECT_EQ(cloud_distance_text(*w->measuring.a, *w->measuring.b), "Raummaß 3336,6 mm");
  press("CSV …");
  ASSERT_EQ(w->folder_wanted, FolderUse::measuring_points);
  EXPECT_FALSE(w->message);
  EXPECT_FALSE(fs::exists(dir / "Scanmass"));
  w->folder_wanted.reset();
  use_chosen_folder(*w, FolderUse::measuring_points, dir.string());
  EXPECT_EQ(w->message, "Maß und Messpunkte in " + (dir / "Scanmass").string() + " gespeichert.");
  EXPECT_FALSE(w->message_is_error);
  EXPECT_TRUE(fs::exists(dir / "Scanmass" / "Messpunkte.csv"));
  use_chosen_folder(*w, FolderUse::measuring_points, (dir / "fehlt").string());
  EXPECT_TRUE(w->message_is_error);

  press("Flächen");
  ASSERT_TRUE(w->planes.plane_mode);
  EXPECT_FALSE(w->measuring.a);
  EXPECT_FALSE(w->message);
  frame();
  press("Flächen suchen");
  ASSERT_TRUE(w->planes.job) << w->planes.message.value_or("");
  for (int i = 0; i < 200000 && w->planes.job; ++i) {
    frame();
    std::this_thread::yield();
  }
  ASSERT_TRUE(w->planes.finding) << w->planes.message.value_or("");
  EXPECT_EQ(w->planes.finding->planes.size(), 1u);
  EXPECT_EQ(w->planes.finding->check_count, 441u);
  EXPECT_EQ(w->planes.field, 0u);
  press("Verwerfen");
  EXPECT_EQ(w->planes.excluded, (std::set<std::size_t>{0}));
  EXPECT_TRUE(plane_overlay_stale(w->planes));
  frame();
  press("Einbeziehen");
  EXPECT_TRUE(w->planes.excluded.empty());
  bool error = true;
  EXPECT_EQ(plane_mode_status(*w, error),
            "441 aus 441 Messpunkten ausgewertet · Flächenbeleg ohne Bauteiländerung");
  EXPECT_FALSE(error);
  // A corner of the field farther than the tolerance from its points is reported as derived.
  w->planes.finding->corners.push_back({{1, 2, 3}, {0, 0, 0}, {}, {0.0125, 0, 0}, {}});
  EXPECT_EQ(plane_mode_status(*w, error),
            "Ecke geometrisch abgeleitet · 12,50 mm bis zum Messfeld · Raumhöhe offen");
  w->planes.finding->corners.back().distance[0] = 0.004;
  EXPECT_EQ(plane_mode_status(*w, error),
            "441 aus 441 Messpunkten ausgewertet · Flächenbeleg ohne Bauteiländerung");
  w->planes.finding->corners.clear();
  w->planes.tolerance_mm += 1;
  EXPECT_EQ(plane_mode_status(*w, error),
            "Der Suchbereich oder die Toleranz wurde geändert. Bitte neu berechnen.");
  EXPECT_TRUE(error);
  w->planes.tolerance_mm -= 1;
  // Saved as a new folder of the five files; with the only plane excluded nothing can be saved.
  save_scan_finding(w->planes, dir.string());
  EXPECT_EQ(w->planes.message,
            "Flächen und Messpunkte in " + (dir / "Scanbefund").string() + " gespeichert.");
  EXPECT_TRUE(fs::exists(dir / "Scanbefund" / "Flaechen.json"));
  EXPECT_TRUE(fs::exists(dir / "Scanbefund" / "Eckpunkte.csv"));
  EXPECT_TRUE(finding_can_be_saved(w->planes));
  EXPECT_FALSE(finding_room_can_be_derived(w->planes));  // one plane only
  w->planes.excluded.insert(0);
  EXPECT_FALSE(finding_can_be_saved(w->planes));

  // Back to measuring, then a failure offers the rebuild, which starts a new import of the same scan.
  press("Zur Messung");
  EXPECT_FALSE(w->planes.plane_mode);
  frame();
  w->message = "Punktkachel 3 ist beschädigt.";
  w->message_is_error = true;
  press("Neu aufbauen");
  EXPECT_TRUE(w->job);
  EXPECT_FALSE(w->view);
  EXPECT_FALSE(w->message);
  EXPECT_EQ(w->work_folder, dir.string());
  for (int i = 0; i < 200000 && (w->job || !w->view); ++i) {
    frame();
    std::this_thread::yield();
  }
  ASSERT_TRUE(w->view) << w->message.value_or("");
  EXPECT_FALSE(w->view->cloud->reused);
  EXPECT_EQ(w->view->points, 441u);
  // "Zum Scanvergleich" is the window's close request.
  bool closed = false;
  for (ImGuiWindow* win : GImGui->Windows)
    if (std::string_view(win->Name) == "Punktwolke") ImGui::ActivateItem(win->GetID("Zum Scanvergleich"));
  gui.frame([&] { closed = show_point_cloud_window(*w, 800, 560); });
  EXPECT_TRUE(closed);
  w.reset();
  fs::remove_all(dir);
}

TEST(PlanePanel, DecimalCommaAndDistanceTexts) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  for (const Case& c : {Case{"2,5", 2.5},
                        Case{" 0,1 ", 0.1},
                        Case{"250", 250.0},
                        Case{"1.5", 1.5},
                        Case{"-3", -3.0},
                        Case{"", std::nullopt},
                        Case{"2,5 mm", std::nullopt},
                        Case{"1,2,3", std::nullopt},
                        Case{"abc", std::nullopt},
                        Case{"inf", std::nullopt},
                        Case{"nan", std::nullopt},
                        Case{"+2", 2.0}})
    EXPECT_EQ(grundlage::text::parse_decimal_text(c.text), c.value) << c.text;
  const ScanPoint a{1, 2, 3, 1, 0, 0}, b{1.3, 2.4, 2.75, 2, 0, 0};
  EXPECT_EQ(cloud_distance_text(a, b), "Raummaß 559,0 mm");
  EXPECT_EQ(cloud_plan_distance_text(a, b), "Grundriss 500,0 mm   ·   ΔZ -250,0 mm");
  EXPECT_EQ(cloud_plan_distance_text(b, a), "Grundriss 500,0 mm   ·   ΔZ +250,0 mm");
  EXPECT_EQ(format_mm_text(0.00125), "1,25");
  EXPECT_EQ(format_degree_text(87.5), "87,50°");
  EXPECT_EQ(format_metre_text(4.2154), "4,215");
  EXPECT_EQ(format_metre_text(-0.0004), "0,000");
  // A picked point's line shows all three coordinates only beyond 1,080 points of width.
  const ScanPoint p{1.23456, -2.5, 3.14159, 12345, 0, 0};
  EXPECT_EQ(cloud_point_line("A", p, 1080), "A · #12\u202f345    Z 3,1416 m");
  EXPECT_EQ(cloud_point_line("B", p, 1081), "B · #12\u202f345    1,235 / -2,500 / 3,142 m");
}

// The head row and the finding's action row without a cloud: typed tolerances, the enabling rules of save and
// room derivation, and the room request handed to the host.
TEST(PlanePanel, TypedToleranceAndFindingActions) {
  plattform::testing::HeadlessWindow gui({800, 300}, "Flächen", {760, 200}, ImGuiWindowFlags_NoTitleBar);
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Enter] = 13;
  CloudWindowState w;
  w.planes.plane_mode = true;
  auto frame = [&] {
    gui.frame([&] {
      show_plane_panel_head(w);
      finding_actions_row(w);
    });
  };
  auto id_of = [&](const char* label) {
    for (ImGuiWindow* win : GImGui->Windows)
      if (std::string_view(win->Name) == "Flächen") return win->GetID(label);
    return ImGuiID{};
  };
  auto press = [&](const char* label) {
    ImGui::ActivateItem(id_of(label));
    frame();
    frame();
  };
  frame();
  // Find the tolerance field under the pointer, then Ctrl-click it and type a decimal comma.
  const ImGuiID field = id_of("##toleranz");
  bool found = false;
  for (float y = 2; y < 60 && !found; y += 3)
    for (float x = 0; x < 700 && !found; x += 4) {
      io.MousePos = ImVec2(x, y);
      frame();
      found = GImGui->HoveredId == field;
    }
  ASSERT_TRUE(found);
  auto type = [&](const char* text) {
    io.KeyCtrl = true;
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    io.KeyCtrl = false;
    frame();
    ASSERT_TRUE(w.planes.tolerance_text);
    frame();
    for (const char* c = text; *c; ++c) io.AddInputCharacter(static_cast<unsigned char>(*c));
    frame();
    io.KeysDown[13] = true;
    frame();
    io.KeysDown[13] = false;
    frame();
  };
  type("2,5");
  EXPECT_DOUBLE_EQ(w.planes.tolerance_mm, 2.5);
  EXPECT_FALSE(w.planes.tolerance_text);
  type("900");
  EXPECT_DOUBLE_EQ(w.planes.tolerance_mm, 250);
  type("zehn");  // unreadable: the value stays
  EXPECT_DOUBLE_EQ(w.planes.tolerance_mm, 250);

  // Two planes: save and derivation are open until the dialog works or a derivation is under way.
  w.planes.finding.emplace();
  w.planes.finding->planes.resize(2);
  w.planes.field = 0;
  EXPECT_TRUE(finding_can_be_saved(w.planes));
  EXPECT_TRUE(finding_room_can_be_derived(w.planes));
  w.host_busy = true;
  press("Raum ableiten");
  EXPECT_FALSE(w.planes.room_requested);
  w.host_busy = false;
  press("Raum ableiten");
  ASSERT_TRUE(w.planes.room_requested);
  w.planes.excluded = {0, 1};
  EXPECT_FALSE(take_room_request(w.planes));  // every plane discarded: nothing to derive from
  EXPECT_FALSE(w.planes.room_requested);
  w.planes.excluded.clear();
  press("Raum ableiten");
  auto request = take_room_request(w.planes);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->finding.planes.size(), 2u);
  EXPECT_TRUE(w.planes.pending);
  EXPECT_FALSE(finding_can_be_saved(w.planes));
  // Saving asks for a folder first; a failed save there keeps the finding and says why.
  w.planes.pending = false;
  press("Befund speichern …");
  ASSERT_EQ(w.folder_wanted, FolderUse::finding);
  EXPECT_FALSE(w.planes.message);
  use_chosen_folder(w, FolderUse::finding, "/nonexistent");
  EXPECT_TRUE(w.planes.error);
  EXPECT_TRUE(w.planes.finding);
  // Reset stays offered while pending, and clears it with the finding.
  w.planes.finding.reset();
  w.planes.pending = true;
  press("Zurücksetzen");
  EXPECT_FALSE(w.planes.pending);
  EXPECT_FALSE(w.planes.message);
  // A folder chosen after the finding has gone saves nothing.
  use_chosen_folder(w, FolderUse::finding, "/nonexistent");
  EXPECT_FALSE(w.planes.message);
}

TEST(PlaneOverlay, CellsOutlineAndStaleness) {
  // A floor plane over 0 … 2 m in u and v, seen from above, with a 2 × 2 grid.
  duzurazoruz::flaechen::MeasuringPlane plane;
  plane.origin = {0, 0, 0};
  plane.normal = {0, 0, 1};
  plane.u = {1, 0, 0};
  plane.v = {0, 1, 0};
  plane.min = {0, 0};
  plane.max = {2, 2};
  plane.support = {2, 2, {1, 0, 0, 0}};
  const CloudBounds bounds{{0, 0, 0}, {2, 2, 0}};
  const ScreenRect rect{0, 0, 200, 200};
  const CloudProjection top = fit_cloud_projection(ViewCamera{0, 1.5707963267948966, 0, 0, 1}, bounds, rect);
  auto one = measuring_field_overlay(plane, top, rect);
  EXPECT_EQ(one.quads.size(), 1u);
  EXPECT_EQ(one.segments.size(), 4u);
  plane.support.counts = {1, 1, 0, 0};  // neighbours in one row share no segment
  auto two = measuring_field_overlay(plane, top, rect);
  EXPECT_EQ(two.quads.size(), 2u);
  EXPECT_EQ(two.segments.size(), 6u);
  CloudProjection away = top;
  away.screen_x += 1000;  // every cell off the view
  EXPECT_TRUE(measuring_field_overlay(plane, away, rect).quads.empty());

  PlanePanelState panel;
  panel.finding.emplace();
  panel.finding->planes = {plane};
  panel.finding->tolerance = 0.008;
  panel.field = 0;
  panel.tolerance_mm = 8;
  EXPECT_FALSE(plane_overlay_stale(panel));
  panel.tolerance_mm = 8.001;
  EXPECT_TRUE(plane_overlay_stale(panel));
  panel.tolerance_mm = 8;
  panel.excluded.insert(0);
  EXPECT_TRUE(plane_overlay_stale(panel));
}

ScanPoint at(std::uint64_t row, double x, double y) {
  return ScanPoint{x, y, 0, row, 0, 0};
}

TEST(PlaneSearch, GatheringCutoutMarksAndThinning) {
  const CloudBounds bounds{{0, 0, 0}, {10, 10, 0}};
  const CloudProjection top =
      fit_cloud_projection(ViewCamera{0, 1.5707963267948966, 0, 0, 1}, bounds, ScreenRect{0, 0, 100, 100});
  // A point that projects exactly onto the rectangle's edge, one outside, and one in two tiles.
  const auto [ex, ey] = cloud_point_to_screen(top, {5, 5, 0});
  CloudProjection edge = top;
  edge.rect = ScreenRect{ex, 0, 100, ey};  // right of and above (5, 5), its corner on the point
  auto t1 = build_cloud_tile({at(1, 5, 5), at(2, 4, 4), at(3, 6, 6)}, bounds);
  auto t2 = build_cloud_tile({at(3, 6, 6), at(4, 7, 7)}, bounds);
  auto got = gather_plane_points({t1, t2}, edge, true, {at(99, 100, 100)}, nullptr);
  ASSERT_TRUE(got);
  std::vector<std::uint64_t> rows;
  for (const ScanPoint& p : got->points) rows.push_back(p.record);
  EXPECT_EQ(rows, (std::vector<std::uint64_t>{1, 3, 4, 99}));  // the edge counts; row 2 lies outside
  EXPECT_EQ(got->check_count, 4u);
  auto all = gather_plane_points({t1, t2}, edge, false, {}, nullptr);
  EXPECT_EQ(all->check_count, 4u);

  std::vector<ScanPoint> many;
  for (std::uint64_t r = 1; r <= 100'000; ++r)
    many.push_back(at(r, double(r % 100) * 0.1, double(r / 100) * 0.01));
  auto big = build_cloud_tile(many, bounds);
  const std::vector<ScanPoint> marks{many[10], many[50'000], many[99'999]};
  auto thinned = gather_plane_points({big}, top, false, marks, nullptr);
  ASSERT_TRUE(thinned);
  EXPECT_EQ(thinned->points.size(), kPlaneSearchPoints);
  EXPECT_EQ(thinned->check_count, 100'000u);
  EXPECT_TRUE(std::is_sorted(thinned->points.begin(),
                             thinned->points.end(),
                             [](const ScanPoint& a, const ScanPoint& b) { return a.record < b.record; }));
  for (const ScanPoint& m : marks)
    EXPECT_TRUE(std::any_of(thinned->points.begin(), thinned->points.end(), [&](const ScanPoint& p) {
      return p.record == m.record;
    }));
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  EXPECT_EQ(gather_plane_points({big}, top, false, {}, cancelled).error().text, grundlage::kCancelledText);

  // Marking in the three-point mode: a second click unmarks, a fourth point is refused.
  PlanePanelState marking;
  marking.three_points = true;
  for (std::uint64_t r : {1u, 2u, 3u}) pick_plane_point(marking, at(r, double(r), 0));
  pick_plane_point(marking, at(4, 4, 0));
  EXPECT_EQ(marking.message, "Zum Austauschen einen markierten Punkt abwählen.");
  EXPECT_EQ(marking.marked.size(), 3u);
  pick_plane_point(marking, at(2, 2, 0));
  ASSERT_EQ(marking.marked.size(), 2u);
  EXPECT_EQ(marking.marked[1].record, 3u);
  pick_plane_point(marking, std::nullopt);
  EXPECT_EQ(marking.message, "Keinen Messpunkt getroffen. Den Ausschnitt vergrößern.");
  // In the automatic mode a click chooses the first plane the point supports.
  PlanePanelState chosen;
  chosen.finding.emplace();
  chosen.finding->planes.resize(2);
  chosen.finding->planes[0].rows = {5, 9};
  chosen.finding->planes[1].rows = {7, 9};
  pick_plane_point(chosen, at(9, 0, 0));
  EXPECT_EQ(chosen.field, 0u);
  pick_plane_point(chosen, at(7, 0, 0));
  EXPECT_EQ(chosen.field, 1u);
  pick_plane_point(chosen, at(8, 0, 0));
  EXPECT_EQ(chosen.message, "Punkt 8 ist keiner ermittelten Fläche zugeordnet.");
  EXPECT_FALSE(chosen.error);

  PlanePanelState panel;
  panel.three_points = true;
  start_plane_search(panel, PlaneSearchInput{}, false);
  EXPECT_EQ(panel.message, "Drei Messpunkte auf derselben Fläche wählen.");
  start_plane_search(panel, PlaneSearchInput{}, true);
  EXPECT_EQ(panel.message, "Beschädigte Punktkacheln zuerst neu aufbauen.");
  EXPECT_FALSE(panel.job);
}

}  // namespace

// The hit runs' view targets applied to the sample house, the start record, the window image record and
// the fatal path of every GPU run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/programm/raum/messfenster/change_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/hit_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/zoom_run.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::messfenster;
namespace fs = std::filesystem;
namespace json = grundlage::json;

struct TempFolder {
  fs::path path = ortval::test_files::make_temp_folder(
      std::string("ortval-hit-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(FittingViews, TheTwoTargetLists) {
  const auto house = fitting_view_targets(0);
  ASSERT_EQ(house.size(), 33u);
  EXPECT_EQ(house.front().name, "Aussen");
  EXPECT_EQ(house.back().name, "Tuer");
  EXPECT_EQ(house[7].name, "Leer");
  EXPECT_EQ(house[7].soll, 0u);
  EXPECT_EQ(house[7].vorher, 125u);
  for (int i = 0; i < 24; ++i) {
    const ViewTarget& t = house[std::size_t(8 + i)];
    EXPECT_TRUE(t.name.empty());
    EXPECT_EQ(t.soll, 127u);
    EXPECT_FLOAT_EQ(t.yaw, float(0.99 + 0.035 * i));
    EXPECT_DOUBLE_EQ(t.x, 14.8 - 0.045 * i);
    EXPECT_DOUBLE_EQ(t.oben, 1.5);
  }
  const auto window = fitting_view_targets(4711);
  ASSERT_EQ(window.size(), 26u);
  EXPECT_EQ(window[0].name, "Einbau");
  EXPECT_EQ(window[0].soll, 4711u);
  EXPECT_EQ(window[1].name, "Abgeblendet");
  EXPECT_EQ(window[1].soll, 0u);
  EXPECT_EQ(window[1].vorher, 4711u);
  EXPECT_EQ(window[1].ausblenden, 2);
  EXPECT_EQ(window[2].yaw, 0.0f);
  for (std::size_t i = 2; i < window.size(); ++i) EXPECT_LE(std::abs(window[i].yaw), 0.12f);
}

struct SampleHouseView : ::testing::Test {
  app::EditorState s;
  studio::ShellState shell;
  void SetUp() override { ASSERT_TRUE(open_sample_house_view(s, shell)); }
  raumansicht::SceneWindow& pane() { return **shell.scene_window; }
};

TEST_F(SampleHouseView, OpenedViewAndStartRecord) {
  EXPECT_TRUE(s.view.three_d_mode);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, -0.65f);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.pitch, 0.46f);
  s.view.view3d.camera.zoom = 3;
  s.view.view3d.camera.pan_x = 0.2f;
  auswahl::select_plan_element(s, 4);
  auto run = begin_hit_run(s, shell, 0, json::Object{});
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_EQ(s.view.view3d.camera.zoom, 1.0f);
  EXPECT_EQ(s.view.view3d.camera.pan_x, 0.0f);
  EXPECT_FALSE(s.project_view.selection.item);  // "Aussen" selects nothing beforehand
  EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, 1.05f);
  const std::string text = json::write(json::Value(run->start_record));
  for (const char* part : {"1.0399999618530273]", "\"geschoss\":1", "\"version\":\"0.9.9\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  const json::Array& parts = (*run->start_record.at("bauteile").get<json::Array>());
  ASSERT_EQ(parts.size(), 4u);
  std::vector<std::uint64_t> ids;
  for (const json::Value& p : parts) ids.push_back(*p.get<json::Object>()->at("id").get<std::uint64_t>());
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{4, 122, 125, 127}));
  EXPECT_GT((*run->start_record.at("objekte").get<std::uint64_t>()), s.document.items.size());
  EXPECT_EQ(run->stamp, model_stamp(s.document));
}

TEST_F(SampleHouseView, TargetsSetSelectionTreatmentAndBox) {
  const auto targets = fitting_view_targets(0);
  apply_fitting_view(s, shell, targets[1], 0);  // "Transparent": 122 selected and seen through, no box
  EXPECT_EQ(s.project_view.selection.item, 122u);
  ASSERT_TRUE(pane().treatment);
  EXPECT_EQ(pane().treatment->id, 122u);
  EXPECT_EQ(pane().treatment->kind, 1);
  EXPECT_FALSE(pane().section.active);
  apply_fitting_view(
      s, shell, targets[4], 0);  // "Laibung": the box from (10, 1.4, -0.01) to (15.2, 8.35, 2.5)
  EXPECT_FALSE(pane().treatment);
  EXPECT_TRUE(pane().section.active);
  EXPECT_EQ(pane().section.lo, (std::array<double, 3>{10.0, 1.4, -0.01}));
  EXPECT_EQ(pane().section.hi, (std::array<double, 3>{15.2, 8.35, 2.5}));
  apply_fitting_view(s, shell, targets[6], 0);  // "Glas" turns to the side, nothing selected, no box
  EXPECT_FALSE(s.project_view.selection.item);
  EXPECT_FALSE(pane().section.active);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, 1.5707964f);

  // The window list cuts a box just around the window that it makes see-through.
  const auto window = fitting_view_targets(124);
  apply_fitting_view(s, shell, window[1], 124);
  EXPECT_EQ(s.project_view.selection.item, 124u);
  ASSERT_TRUE(pane().treatment);
  EXPECT_EQ(pane().treatment->kind, 1);
  ASSERT_TRUE(pane().section.active);
  const double e = pane().section.lo[2] - 0.7;
  EXPECT_NEAR(pane().section.lo[0], 12.55, 1e-9);
  EXPECT_NEAR(pane().section.hi[0], 14.8, 1e-9);
  EXPECT_NEAR(pane().section.lo[1], 1.74, 1e-9);
  EXPECT_NEAR(pane().section.hi[1], 2.26, 1e-9);
  EXPECT_NEAR(pane().section.hi[2], e + 2.7, 1e-9);
}

TEST_F(SampleHouseView, TourStations) {
  struct Case {
    int station;
    std::uint32_t selected;
    bool box, panel;
    std::uint8_t tab;
  };
  for (const Case& c : {Case{95, 127, false, true, 1},
                        Case{96, 127, true, true, 0},
                        Case{97, 122, true, false, 0},
                        Case{12, 122, false, true, 0}}) {
    ASSERT_TRUE(show_tour_fitting_view(s, shell, c.station));
    EXPECT_EQ(s.project_view.selection.item, c.selected) << c.station;
    EXPECT_EQ(pane().section.active, c.box) << c.station;
    EXPECT_EQ(pane().section.panel_open, c.panel) << c.station;
    EXPECT_EQ(pane().section.tab, c.tab) << c.station;
    EXPECT_EQ(s.view.view3d.camera.focus_target.has_value(), c.station != 97) << c.station;
    if (c.station == 97) {
      EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, 1.2f);
    }
  }
}

TEST(OfficeParkHitRun, AimsAtTheLastWindowOfTheTopStorey) {
  app::EditorState s;
  studio::ShellState shell;
  auto w = open_office_park_window(s, app::WindowCalls{}, shell, {3, 2, 2});
  ASSERT_TRUE(w) << w.error().text;
  ASSERT_TRUE(s.document.model.house);
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_TRUE(s.view.three_d_mode);
  EXPECT_EQ(s.view.view3d.storey_spacing_m, 0.0f);
  EXPECT_FALSE(s.view.view3d.spacing_on);
  // Storey 1 holds ids 93 … 184; its last window is the one of bay 2 on side B of row 1.
  const auto last = std::find_if(s.document.items.rbegin(),
                                 s.document.items.rend(),
                                 [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::window; });
  ASSERT_NE(last, s.document.items.rend());
  EXPECT_EQ(*w, last->id);
  EXPECT_EQ(*w, 178u);
  ASSERT_TRUE(s.view.view3d.camera.focus_target);
  EXPECT_DOUBLE_EQ(s.view.view3d.camera.focus_target->x, (last->a.x + last->b.x) / 2);
  EXPECT_DOUBLE_EQ(s.view.view3d.camera.focus_target->y, 21 + 14.5);
  auto run = begin_hit_run(s, shell, *w, json::Object{});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->targets.size(), 26u);
  EXPECT_EQ(*run->start_record.at("objekte").get<std::uint64_t>(), 184u);
  EXPECT_EQ(run->start_record.at("bauteile").get<json::Array>()->size(), 1u);
}

TEST(ZoomLevelRun, LevelTableAndSetUp) {
  const auto levels = zoom_levels();
  ASSERT_EQ(levels.size(), 128u);
  std::vector<std::string> named;
  for (const ZoomLevel& l : levels)
    if (!l.name.empty()) named.push_back(l.name);
  EXPECT_EQ(named,
            (std::vector<std::string>{"Campus",
                                      "CampusVoll",
                                      "Fassade",
                                      "Fenster",
                                      "Anschluss",
                                      "AnschlussVoll",
                                      "WiederAuto",
                                      "Zurueck",
                                      "CampusZurueck"}));
  EXPECT_EQ(levels[2].scale, 1.0f);
  EXPECT_EQ(levels[32].scale, 8.0f);  // k = 30
  EXPECT_EQ(levels[32].name, "Fassade");
  EXPECT_EQ(levels[62].scale, 64.0f);
  EXPECT_TRUE(levels[1].all_detail && levels[64].all_detail);
  EXPECT_EQ(levels[63].scale, 180.0f);
  EXPECT_EQ(levels[66].scale, 64.0f);
  EXPECT_EQ(levels[126].scale, 1.0f);
  EXPECT_EQ(levels[127].label, "Übersicht");
  // The frame's detail zoom goes into the record with three decimals, not a product's last bits.
  for (const auto& [thousandths, text] : std::vector<std::pair<std::uint64_t, std::string>>{
           {9, "0.009"}, {18, "0.018"}, {8004, "8.004"}, {180000, "180.0"}})
    EXPECT_EQ(json::write(json::Value(frame_detail_zoom(thousandths))), text) << thousandths;

  app::EditorState s;
  studio::ShellState shell;
  auto wrong = begin_zoom_level_run(s, app::WindowCalls{}, shell, {3, 2, 2}, 107904, json::Object{});
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text, "Projektgröße stimmt nicht.");
  auto run = begin_zoom_level_run(s, app::WindowCalls{}, shell, {3, 2, 2}, 184, json::Object{});
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_EQ(run->window.id, 178u);
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_FALSE(s.view.view3d.show_roof);
  EXPECT_EQ(s.view.view3d.camera.yaw, 0.0f);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.pitch, 0.12f);
  EXPECT_EQ(json::write(run->result.at("blick_m")),
            "{\"x\":" + json::write(json::Value((run->window.a.x + run->window.b.x) / 2)) + ",\"y\":35.5}");
  EXPECT_EQ(*run->result.at("geschosse").get<std::uint64_t>(), 2u);
  EXPECT_EQ(run->base_scale, 0.0f);
}

TEST(ChangeRun, MoveUndoRedoAndSetUp) {
  app::EditorState s;
  studio::ShellState shell;
  auto wrong = begin_change_run(s, app::WindowCalls{}, shell, {3, 2, 2}, 500000, false, json::Object{});
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text, "Prüfmodell hat eine andere Objektzahl.");
  auto run = begin_change_run(s, app::WindowCalls{}, shell, {3, 2, 2}, 184, true, json::Object{});
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_EQ(run->window_id, 178u);
  EXPECT_EQ(s.project_view.selection.item, 178u);  // the marked variant selects the window
  const double x = run->window_axis_x;
  auto window_x = [&] {
    for (const gebaeude::Item& it : s.document.items)
      if (it.id == 178) return it.a.x;
    return -1.0;
  };
  const auto move = [&](double d) {
    return studio::apply_object_command(s, {{studio::move_along_axis_command, 178, d}});
  };
  ASSERT_TRUE(move(0.125));
  EXPECT_NEAR(window_x(), x + 0.125, 1e-12);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_LE(std::abs(window_x() - x), 1e-8);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_LE(std::abs(window_x() - (x + 0.125)), 1e-8);
  ASSERT_TRUE(move(-0.125));
  EXPECT_LE(std::abs(window_x() - x), 1e-8);
  // Pushed past its wall's end the window is refused and stays where it was.
  const auto steps = s.document.history.undo.size();
  EXPECT_FALSE(move(50));
  EXPECT_LE(std::abs(window_x() - x), 1e-8);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  // An unknown command or item, and any command while a proposal is open, change nothing either.
  EXPECT_FALSE(studio::apply_object_command(s, {{7, 178, 0.125}}));
  EXPECT_EQ(s.project_view.status_notice->text, "Unbekannter Objektbefehl.");
  EXPECT_FALSE(studio::apply_object_command(s, {{studio::move_along_axis_command, 999999, 0.125}}));
  EXPECT_EQ(s.project_view.status_notice->text, "Bauteil fehlt.");
  s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_FALSE(move(0.125));
  s.project_view.open_proposal.reset();
  EXPECT_LE(std::abs(window_x() - x), 1e-8);
  EXPECT_EQ(s.document.history.undo.size(), steps);

  json::Array records{json::Object{{"zeichnung_ms", 12.5}},
                      json::Object{{"schritt", std::uint64_t(2)}},
                      json::Object{{"zeichnung_ms", std::uint64_t(40)}},
                      json::Value("kein Objekt")};
  EXPECT_EQ(collect_drawing_times(records), (std::vector<double>{12.5, 40.0}));
}

TEST(WindowImage, CropChecksumAndRefusal) {
  TempFolder tmp;
  plattform::bild::Image image{1920, 1200, std::vector<std::uint8_t>(1920u * 1200u * 4u, 200)};
  const std::array<float, 4> rect{100, 100, 1820, 1100};  // centre (960, 600)
  auto first = capture_level_image(image, "Aussen", rect, 1.0f, tmp.path);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_TRUE(fs::exists(tmp.path / "Aussen.png"));
  const json::Object& o = *first->get<json::Object>();
  EXPECT_EQ(json::write(o.at("ausschnitt_px")), "[650,376,1270,824]");
  const json::Array& centre = *o.at("ziel").get<json::Array>();
  EXPECT_EQ(*centre.at(0).get<double>(), 960.0);
  EXPECT_EQ(*centre.at(1).get<double>(), 600.0);
  auto crc_of = [&](const plattform::bild::Image& img) {
    auto r = capture_level_image(img, "Probe", rect, 1.0f, tmp.path);
    EXPECT_TRUE(r);
    return *r->get<json::Object>()->at("crc32").get<std::uint64_t>();
  };
  const std::uint64_t crc = crc_of(image);
  auto set_pixel = [](plattform::bild::Image img, int x, int y) {
    img.rgba[(std::size_t(y) * 1920 + std::size_t(x)) * 4] = 7;
    return img;
  };
  EXPECT_EQ(crc_of(set_pixel(image, 649, 600)), crc);  // left of the crop
  EXPECT_EQ(crc_of(set_pixel(image, 960, 824)), crc);  // below it
  EXPECT_NE(crc_of(set_pixel(image, 1269, 823)), crc);
  // A pane centre at the corner keeps the crop inside the image.
  auto corner = capture_level_image(image, "Ecke", {0, 0, 10, 10}, 1.0f, tmp.path);
  ASSERT_TRUE(corner);
  EXPECT_EQ(json::write(corner->get<json::Object>()->at("ausschnitt_px")), "[0,0,315,229]");

  plattform::bild::Image wide{1920, 1080, std::vector<std::uint8_t>(1920u * 1080u * 4u, 0)};
  auto refused = capture_level_image(wide, "Falsch", rect, 1.0f, tmp.path);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Bildgröße stimmt nicht. [1920, 1080]");
  EXPECT_FALSE(fs::exists(tmp.path / "Falsch.png"));
}

TEST(GpuRunFailure, WritesTheErrorFileAndEndsWithTwo) {
  TempFolder tmp;
  GpuRunFolders folders(tmp.path, {"ortval-plan", "--gpu-probe"});
  EXPECT_EXIT(
      fail_gpu_run(folders, "Kein Fenster."), ::testing::ExitedWithCode(2), "GPU-01 · Kein Fenster\\.\n");
  EXPECT_EQ(read_text(tmp.path / "Test/GPU-03/Vergleich/Fehler.txt"), "Kein Fenster.");
}

}  // namespace

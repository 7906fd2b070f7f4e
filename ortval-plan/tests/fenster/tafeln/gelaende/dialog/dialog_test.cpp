// The terrain dialog: its preview projection and picking, the file commands on the working site, the
// variant panel and the choice widgets, and headless frames of tool bar, preview and panels as a user
// meets them.
#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/variante.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/modell/gelaende/obj/obj.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::gelaende;

TEST(TerrainPreview, ProjectionFitDragAndPick) {
  EXPECT_EQ(format_two_decimals(3.14159), "3,14");
  EXPECT_EQ(format_two_decimals(2.005), "2,00") << "the stored value lies below 2.005";

  // Top view at yaw 0 shows the plan as drawn, fitted with a margin of 41 on the tighter side.
  const std::vector<Corner> square{{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}};
  PreviewView top = fit_preview_view(0, 0, 182, 282, square, 0, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(top.s, 10.0f, 1e-4);
  const ScreenPoint a = project_preview_point(top, {0, 0, 5}), c = project_preview_point(top, {10, 10, 5});
  EXPECT_NEAR(a.x, 41, 1e-3);
  EXPECT_NEAR(c.x, 141, 1e-3);
  EXPECT_LT(a.y, c.y) << "y grows downwards";
  // Edge-on: a flat terrain seen from the side is scaled as if 0.05 m high.
  PreviewView side = fit_preview_view(0, 0, 100000, 182, {{0, 0, 0}, {1, 0, 0}}, 0, 0.0f);
  EXPECT_NEAR(side.s, 100 / 0.05f, 1) << "the 0.05 m floor, not the 1 m width, decides";

  TerrainDialogState s = new_terrain_dialog_state({});
  EXPECT_FLOAT_EQ(s.yaw, -0.39f);
  EXPECT_FLOAT_EQ(s.pitch, 0.66f);
  apply_preview_drag(s, 0, -1000);
  EXPECT_FLOAT_EQ(s.pitch, 0.1f);
  apply_preview_drag(s, 0, 1000);
  EXPECT_FLOAT_EQ(s.pitch, std::numbers::pi_v<float> / 2);

  Terrain close;
  close.points = {{"A", {0, 0}, 0}, {"B", {0.5, 0}, 0}, {"C", {20, 0}, 0}};
  const ScreenPoint between{
      (project_preview_point(top, {0, 0, 0}).x + project_preview_point(top, {0.5, 0, 0}).x) / 2,
      project_preview_point(top, {0, 0, 0}).y};
  EXPECT_EQ(pick_preview_point(top, close, between), std::optional<std::size_t>{1}) << "the later point wins";
  EXPECT_FALSE(pick_preview_point(top, close, {-500, -500}));
}

TEST(TerrainDialogFiles, ReadIntoTheWorkingSite) {
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("gelaende-dialog");
  auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  Site site = build_courtyard_terrain_examples();
  ASSERT_TRUE(site.land);
  site.work.reset();
  site.free.reset();  // the mesh is read from a file below
  TerrainDialogState s = new_terrain_dialog_state(site);
  EXPECT_EQ(s.triangles.size(), 18u);
  const Terrain before = *s.site.land;

  read_site_file(s, false, file("kaputt.csv", "P;A;0;0;1\n"));
  EXPECT_NE(s.error, "");
  EXPECT_EQ(*s.site.land, before) << "a failed read leaves the terrain";
  EXPECT_EQ(s.triangles.size(), 18u);
  read_site_file(s, false, file("keil.txt", "P;A;0;0;127.5\n"));
  EXPECT_EQ(s.error, "Eine Gelände-CSV auswählen.");
  EXPECT_FALSE(has_unreviewed_terrain_change(s));
  read_site_file(
      s,
      false,
      file("Keil.CSV", "P;A;0;0;127.5\nP;B;12;0;130.5\nP;C;12;8;130.5\nP;D;0;8;127.5\nG;A;B;C;D\n"));
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.notice, "Keil.CSV eingelesen. Bitte die Vorschau prüfen.");
  EXPECT_EQ(s.site.land->points.size(), 4u);
  EXPECT_EQ(s.triangles.size(), 2u);
  EXPECT_TRUE(has_unreviewed_terrain_change(s));

  s.free_mode = true;
  read_site_file(s, true, file("dach.OBJ", "v 0 0 0\n"));
  EXPECT_EQ(s.error, "Zuerst eine Referenz auswählen.");
  auto obj = write_free_obj(sample_roof_free());
  ASSERT_TRUE(obj) << obj.error().text;
  read_site_file(s, false, file("dach", *obj));
  EXPECT_EQ(s.error, "Eine OBJ-Datei auswählen.");
  read_site_file(s, false, file("dach.OBJ", *obj));
  ASSERT_EQ(s.error, "");
  EXPECT_FALSE(s.previous_free);
  read_site_file(s, true, file("dach2.obj", *obj));
  ASSERT_EQ(s.error, "");
  ASSERT_TRUE(s.previous_free) << "an update keeps the mesh it replaced";
  EXPECT_EQ(s.site.free->meta.version, s.previous_free->meta.version + 1);
  std::filesystem::remove_all(dir);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800), "Gelände", ImVec2(1150, 760)};
  bool earthworks = false;
  ausgabeknoepfe::SaveFileDialog dialog;
  void operator()(TerrainDialogState& s, app::EditorState& editor) {
    headless.frame([&] {
      draw_terrain_toolbar(s, editor.session, earthworks, dialog);
      ImGui::BeginChild("Vorschau", ImVec2(780, 0));
      draw_terrain_preview(s, 600);
      ImGui::EndChild();
      ImGui::SameLine();
      draw_terrain_side_panel(s);
    });
  }
  void click(TerrainDialogState& s, app::EditorState& editor, const char* label) {
    ImGuiWindow* win = ImGui::FindWindowByName("Gelände");
    ASSERT_NE(win, nullptr);
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); });
    (*this)(s, editor);
    (*this)(s, editor);
  }
};

TEST(TerrainDialogFrames, ExamplesViewsAndEarthworks) {
  Frames frame;
  app::EditorState editor;
  TerrainDialogState s = new_terrain_dialog_state({});
  frame(s, editor);
  frame.click(s, editor, "Abtrag und Auftrag");
  EXPECT_TRUE(frame.earthworks) << "an untouched site may go on to the earthworks";
  frame.earthworks = false;
  frame.click(s, editor, "Beispiel laden");
  ASSERT_TRUE(s.site.land);
  EXPECT_EQ(s.site.variants.size(), 3u);
  EXPECT_EQ(s.triangles.size(), 18u);
  frame.click(s, editor, "Abtrag und Auftrag");
  EXPECT_FALSE(frame.earthworks) << "a terrain not yet adopted blocks the earthworks";
  frame.click(s, editor, "Draufsicht");
  EXPECT_FLOAT_EQ(s.pitch, std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(s.yaw, 0.0f);
  frame.click(s, editor, "Perspektive");
  EXPECT_FLOAT_EQ(s.yaw, -0.39f);

  s.free_mode = true;
  frame(s, editor);
  frame.click(s, editor, "Beispiel laden");
  ASSERT_TRUE(s.site.free);
  EXPECT_TRUE(s.site.show_free);
  EXPECT_TRUE(s.site.land) << "the free-form example keeps the terrain";
  frame.click(s, editor, "OBJ öffnen");
  EXPECT_TRUE(editor.session.file_chooser.open);
  EXPECT_EQ(editor.session.file_chooser.title, "OBJ öffnen");
}

TEST(TerrainDialogFrames, ExportsThroughTheSaveDialog) {
  namespace fs = std::filesystem;
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-gelaende-export");
  Frames frame;
  app::EditorState editor;
  TerrainDialogState s = new_terrain_dialog_state({});
  std::string asked;
  std::optional<std::string> answer;
  frame.dialog = [&](std::string_view filter, std::string_view ext, std::string_view name) {
    asked = std::string(filter) + "/" + std::string(ext) + "/" + std::string(name);
    return answer;
  };
  frame(s, editor);
  frame.click(s, editor, "CSV exportieren");  // disabled without terrain
  EXPECT_EQ(asked, "");
  EXPECT_EQ(export_site_geometry(s, frame.dialog).error().text, "Kein Gelände.");
  frame.click(s, editor, "Beispiel laden");
  frame.click(s, editor, "CSV exportieren");  // cancelled
  EXPECT_EQ(asked, "csv/csv/ORTVAL-Gelaende.csv");
  EXPECT_EQ(s.notice, "");
  answer = (dir / "ORTVAL-Gelaende.csv").string();
  frame.click(s, editor, "CSV exportieren");
  EXPECT_EQ(s.notice, *answer + " lokal geschrieben.");
  std::ifstream in(*answer, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), write_terrain_csv(*s.site.land));
  frame.click(s, editor, "CSV exportieren");
  EXPECT_EQ(s.error, "Datei ist bereits vorhanden. Einen neuen Namen wählen.");

  s.free_mode = true;
  EXPECT_EQ(export_site_geometry(s, frame.dialog).error().text, "Keine Referenz.");
  frame(s, editor);
  frame.click(s, editor, "Beispiel laden");
  answer = (dir / "ORTVAL-Freiform.obj").string();
  frame.click(s, editor, "OBJ exportieren");
  EXPECT_EQ(asked, "obj/obj/ORTVAL-Freiform.obj");
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.notice, *answer + " lokal geschrieben.");
  fs::remove_all(dir);
}

// The whole column as the window draws it: the site header switches the page, asks for the survey
// reference and closes; the panel body's message line gives the mode's introduction.
TEST(TerrainDialogFrames, SiteHeaderPagesSurveyAndClose) {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800), "Gelände", ImVec2(1150, 760)};
  app::EditorState editor;
  TerrainDialogState s = new_terrain_dialog_state({});
  TerrainColumnRequests requests;
  const auto draw = [&] { show_terrain_dialog_column(s, editor.session, requests, 60); };
  const auto click = [&](const char* label) {
    requests = {};
    headless.frame(draw);
    headless.activate(ImHashStr(label, 0, headless.window));
    headless.frame(draw);  // the frame that takes the press
  };
  click("Vermessung");
  EXPECT_TRUE(requests.survey) << "an untouched site may go on to the survey reference";
  s.adopt_variant = true;
  click("Freiform");
  EXPECT_TRUE(s.free_mode);
  EXPECT_FALSE(s.adopt_variant) << "a page change drops the variant adoption";
  click("Gelände und Varianten");
  EXPECT_FALSE(s.free_mode);
  click("##toolclose");
  EXPECT_TRUE(requests.close);
  EXPECT_FALSE(requests.survey);
}

// The column's fields as a user meets them: pointed at, clicked and typed into, or dragged.
struct ColumnFields {
  explicit ColumnFields(TerrainDialogState& state) : s(state) {}
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 900), "Gelände", ImVec2(1150, 860)};
  app::EditorState editor;
  TerrainColumnRequests requests;
  TerrainDialogState& s;
  void frame() {
    headless.frame([&] { show_terrain_dialog_column(s, editor.session, requests, 60); });
  }
  // The side column drawn in the last frame (one per mode).
  ImGuiWindow* side() const {
    for (ImGuiWindow* w : headless.context()->Windows)
      if (std::string_view(w->Name).find("Seitenleiste") != std::string_view::npos && w->Active) return w;
    return nullptr;
  }
  // The centre of control `id` in the side column, found as the keyboard focus finds it.
  ImVec2 aim(ImGuiID id) {
    ImGuiWindow* w = side();
    headless.frame([&] {
      show_terrain_dialog_column(s, editor.session, requests, 60);
      ImGui::SetFocusID(id, w);
    });
    frame();
    EXPECT_EQ(headless.context()->NavId, id);
    return ImGui::WindowRectRelToAbs(w, w->NavRectRel[0]).GetCenter();
  }
  // A click on the field, the text typed over its value, then Enter.
  void type_into(ImGuiID id, const char* text) {
    const ImVec2 at = aim(id);
    for (bool down : {false, true, false}) headless.pointer(at, down), frame();
    headless.pointer_away();
    for (int i = 0; i < 3; ++i) frame();
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
    headless.hold_key(ImGuiKey_Enter);
    frame();
    headless.hold_key(ImGuiKey_Enter, false);
    frame();
  }
  void drag(ImGuiID id, float dx, int steps) {
    ImVec2 at = aim(id);
    headless.pointer(at), frame();
    headless.pointer(at, true), frame();
    for (int i = 0; i < steps; ++i) at.x += dx, headless.pointer(at, true), frame();
    headless.pointer(at), frame();
    headless.pointer_away(), frame();
  }
};

// The selected variant's rows and the mesh matrix edit the working site in place, typed values with a
// decimal comma and held within their bounds.
TEST(TerrainDialogFrames, SideColumnFieldsEditTheWorkingSite) {
  TerrainDialogState s = new_terrain_dialog_state(build_courtyard_terrain_examples());
  ASSERT_FALSE(s.site.variants.empty());
  s.site.selected = 0;
  ColumnFields f(s);
  f.frame();
  ASSERT_TRUE(f.side());
  const auto field = [&](const char* scope) {
    return ImHashStr("###wert", 0, ImHashStr(scope, 0, f.side()->ID));
  };
  const Variant& v = s.site.variants[0];
  const struct {
    const char* scope;
    const char* typed;
    const double* value;
    double expected;
  } cases[] = {
      {"x", "-5,25", &v.p.x, -5.25},
      {"y", "200000", &v.p.y, 100000},
      {"breite", "3000", &v.width, 2000},
      {"tiefe", "12,5", &v.depth, 12.5},
      {"hoehe", "0,5", &v.height, 1},
      {"wert", "131,2", &v.base, 131.2},  // "FFB im Gelände"
  };
  for (const auto& c : cases) {
    f.type_into(field(c.scope), c.typed);
    EXPECT_DOUBLE_EQ(*c.value, c.expected) << c.scope << " " << c.typed;
  }
  f.drag(ImHashStr("##geschosse", 0, f.side()->ID), 100, 30);
  EXPECT_EQ(v.count, 512u) << "the storey count stops at 512";

  s.free_mode = true;
  load_terrain_example(s);
  ASSERT_TRUE(s.site.free);
  f.frame();
  // Row 1, column 3 of the matrix: the placement's Y in metres.
  const int row = 1, column = 3;
  ImGuiID id = ImHashData(&row, sizeof row, f.side()->ID);
  id = ImHashData(&column, sizeof column, id);
  f.type_into(ImHashStr("###wert", 0, ImHashStr("wert", 0, id)), "2,5");
  EXPECT_DOUBLE_EQ(s.site.free->meta.matrix[1][3], 2.5);
}

}  // namespace

namespace {
using namespace ortval;
using namespace ortval::gelaende;

TEST(ChoiceWidgets, RasterChipsAndSeriesFooter) {
  std::vector<std::string> labels;
  for (double x : {0.0, 0.01, 0.05, 0.1, 0.25, 0.5, 1.0}) labels.push_back(zeilen::raster_choice_label(x));
  EXPECT_EQ(labels, (std::vector<std::string>{"Aus", "1 cm", "5 cm", "10 cm", "25 cm", "50 cm", "100 cm"}));
  const std::vector<std::uint8_t> rows{1, 4, 8 | 32, 2, 0};
  EXPECT_EQ(zeilen::filter_chip_count(0, rows), 5u);
  EXPECT_EQ(zeilen::filter_chip_count(60, rows), 2u) << "a row flagged only new is not changed";
  EXPECT_EQ(zeilen::filter_chip_count(1, rows), 1u);

  plattform::testing::HeadlessWindow gui({800, 600});
  double raster = 0.02;  // stored by other means: no entry selected, a click stores the entry
  std::uint8_t filter = 0;
  bool close = false, all = true;
  app::EditorState editor;
  auto frame = [&](const char* click) {
    for (int pass = 0; pass < 3; ++pass) {
      gui.bare([&] {
        if (pass == 1 && click) ImGui::ActivateItem(ImHashStr(click, 0, ImGui::FindWindowByName("Wahl")->ID));
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(700, 500));
        ImGui::Begin("Wahl", nullptr, ImGuiWindowFlags_NoSavedSettings);
        zeilen::raster_choice_list(raster);
        zeilen::comparison_filter_chips(filter, rows);
        zeilen::series_dialog_footer(close, editor.document.model, all);
        ImGui::End();
      });
    }
  };
  frame(nullptr);
  frame("10 cm");
  EXPECT_DOUBLE_EQ(raster, 0.1);
  frame("Geändert 2");
  EXPECT_EQ(filter, 60);
  frame("Schließen");
  EXPECT_TRUE(close);
  EXPECT_TRUE(all) << "without storeys no scope choice";
}

}  // namespace

namespace {
using namespace ortval;
using namespace ortval::gelaende;

TEST(VariantPanel, AddNameFiguresAndPlot) {
  TerrainDialogState none = new_terrain_dialog_state({});
  add_variant(none);
  EXPECT_TRUE(none.site.variants.empty()) << "no variant without terrain";

  Site site = build_courtyard_terrain_examples();
  site.variants.clear();
  TerrainDialogState s = new_terrain_dialog_state(site);
  add_variant(s);
  ASSERT_EQ(s.site.variants.size(), 1u);
  const Variant& v = s.site.variants[0];
  EXPECT_EQ(v.name, "Variante 1");
  EXPECT_NEAR(v.p.x, 1.8, 1e-5);
  EXPECT_NEAR(v.p.y, 2.5, 1e-5);
  EXPECT_NEAR(v.width, 8.4, 1e-5);
  EXPECT_NEAR(v.depth, 7.0, 1e-5);
  EXPECT_EQ(v.count, 2u);
  EXPECT_DOUBLE_EQ(v.base, *terrain_height_at(*s.site.land, s.triangles, 6, 6));
  EXPECT_EQ(s.site.selected, 0u);
  s.site.variants[0].name = "Hof";
  add_variant(s);
  EXPECT_EQ(s.site.variants[1].name, "Variante 1");
  s.site.variants[0].name = "Variante 3";
  add_variant(s);
  EXPECT_EQ(s.site.variants[2].name, "Variante 2");
  EXPECT_EQ(s.site.selected, 2u);

  Variant house{"A", {0, 0}, 12, 8, 2, 3.15, 0};
  EXPECT_EQ(variant_row_figures(house), "2 × 96,00 = 192,00 m²");
  const auto ring = boundary_points(*s.site.land);
  EXPECT_TRUE(variant_inside_plot(house, ring));
  house.p = {-6, -4};  // touching the boundary from inside
  EXPECT_TRUE(variant_inside_plot(house, ring));
  house.p = {10, 10};
  EXPECT_FALSE(variant_inside_plot(house, ring));

  // Drawn in a frame with the example's three variants.
  plattform::testing::HeadlessWindow gui({800, 800});
  TerrainDialogState example = new_terrain_dialog_state(build_courtyard_terrain_examples());
  example.picked_point = 3;
  for (int i = 0; i < 2; ++i) {
    gui.bare([&] {
      ImGui::SetNextWindowSize(ImVec2(400, 760));
      ImGui::Begin("Varianten", nullptr, ImGuiWindowFlags_NoSavedSettings);
      show_variant_panel(example);
      ImGui::End();
    });
  }
  EXPECT_EQ(example.site.variants.size(), 3u);
}

// The side column scrolls apart in each mode: switching to free form and back finds each column where the
// user left it.
TEST(TerrainDialogFrames, SideColumnScrollsApartPerMode) {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 300), "Gelände"};
  TerrainDialogState s = new_terrain_dialog_state({});
  const auto side_column = [&] {
    ImGuiWindow* found = nullptr;
    headless.frame([&] {
      show_terrain_side_scroll(s, 200);
      for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(w->Name).find("Seitenleiste") != std::string_view::npos && w->Active) found = w;
    });
    return found;
  };
  ImGuiWindow* terrain = side_column();
  s.free_mode = true;
  ImGuiWindow* free = side_column();
  ASSERT_TRUE(terrain && free);
  EXPECT_NE(terrain->ID, free->ID);
  s.free_mode = false;
  EXPECT_EQ(side_column()->ID, terrain->ID);
}

}  // namespace

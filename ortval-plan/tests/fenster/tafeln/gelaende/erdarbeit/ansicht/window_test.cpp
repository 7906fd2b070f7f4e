// The earthworks window in headless frames as a user meets it: the wedge loaded from the map row, the
// balance checked and adopted from the footer, the partial target held back until its edges are confirmed.
#include "ortval-plan/src/fenster/tafeln/gelaende/erdarbeit/ansicht/ansicht.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/dictation.hpp"

namespace {
using namespace ortval;
using namespace ortval::gelaende;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1400, 900), "Abtrag und Auftrag"};
  ImVec2 size{1300, 860};
  ausgabeknoepfe::SaveFileDialog dialog;
  void operator()(EarthworksWindow& w, app::EditorState& s) {
    headless.size = size;
    headless.frame([&] { show_earthworks_frame(w, s, app::WindowCalls{}, dialog); });
  }
  // Presses the labelled button or check box of the window (or of its child pane whose name holds
  // `pane`) as drawn in the last frame; it acts in the next frame, drawn twice to settle.
  void click(EarthworksWindow& w, app::EditorState& s, const char* label, const char* pane = nullptr) {
    ImGuiWindow* target = nullptr;
    for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows) {
      const std::string name = win->Name;
      if (!name.starts_with("Abtrag und Auftrag")) continue;
      // The pane itself, not a child inside it (a multi-line text field is a window of its own).
      if (pane ? name.find(pane) != std::string::npos &&
                     (!target || name.size() < std::string(target->Name).size())
               : name == "Abtrag und Auftrag")
        target = win;
    }
    ASSERT_NE(target, nullptr) << label;
    const ImGuiID id = ImHashStr(label, 0, target->ID);
    headless.bare([&] { ImGui::ActivateItem(id); });
    (*this)(w, s);
    (*this)(w, s);
  }
};

app::EditorState sample_state() {
  app::EditorState s;
  auto house = wohnhaus::build_sample_house();
  EXPECT_TRUE(house) << house.error().text;
  app::install_project(s, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
  return s;
}

TEST(EarthworksWindowFrames, WedgeCheckedAndAdopted) {
  Frames frame;
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  frame(w, s);
  EXPECT_EQ(earthworks_status_line(w).text, "Aus lokalen Punkten mit Höhen oder einem Beispiel starten.");
  frame.click(w, s, "Keil laden");
  ASSERT_TRUE(w.result) << w.error_text << w.result_error;
  EXPECT_EQ(w.form.existing->source, wedge_sample_source);
  frame.click(w, s, "Bilanz prüfen");
  ASSERT_TRUE(w.checked_site) << w.error_text;
  frame.click(w, s, "Gelände übernehmen");
  EXPECT_TRUE(w.close_requested) << w.error_text;
  ASSERT_TRUE(s.document.model.site.work);
  EXPECT_DOUBLE_EQ(s.document.model.site.work->totals.fill, 36.0);

  // The next window over the adopted site: partial target, not adoptable before the edges are confirmed.
  EarthworksWindow v = open_earthworks_window(s.document);
  frame(v, s);
  frame.click(v, s, "Teilfläche ausprobieren", "Gelände bearbeiten");
  ASSERT_TRUE(v.form.target) << v.error_text;
  frame.click(v, s, "Bilanz prüfen");
  ASSERT_TRUE(v.checked_site) << v.error_text;
  EXPECT_TRUE(check_needs_edge_confirmation(v));
  frame.click(v, s, "Gelände übernehmen");
  EXPECT_FALSE(v.close_requested) << "the adoption button stays disabled";
  EXPECT_EQ(v.error_text, "") << "and is not even tried";
  frame.click(v, s, "Fehlende Flächen geprüft");
  EXPECT_TRUE(v.edges_confirmed);
  frame.click(v, s, "Gelände übernehmen");
  EXPECT_TRUE(v.close_requested) << v.error_text;
  EXPECT_TRUE(std::holds_alternative<Terrain>(s.document.model.site.work->design));

  // A narrow window switches between map and values by its pane tabs.
  frame.size = ImVec2(900, 700);
  EarthworksWindow n = open_earthworks_window(s.document);
  frame(n, s);
  EXPECT_FALSE(n.check_shown);
  EXPECT_TRUE(n.result) << n.result_error;
}

// Once there is an existing terrain, the map row switches between its three views and the contour lines.
TEST(EarthworksWindowFrames, MapRowChoosesTheViewAndTheContours) {
  Frames frame;
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  frame(w, s);
  frame.click(w, s, "Keil laden");
  ASSERT_TRUE(w.form.existing) << w.error_text;
  for (const auto& [label, display] : {std::pair{"Erdarbeiten", WorkDisplay::earth},
                                       std::pair{"Bestand", WorkDisplay::stock},
                                       std::pair{"Planung", WorkDisplay::design}}) {
    frame.click(w, s, label);
    EXPECT_EQ(w.form.display, display) << label;
  }
  const bool lines = w.form.lines;
  frame.click(w, s, "Höhenlinien");
  EXPECT_NE(w.form.lines, lines);
}

TEST(EarthworksWindowFrames, OutputThroughTheSaveDialog) {
  namespace fs = std::filesystem;
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-erdarbeit-ausgabe");
  Frames frame;
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  frame(w, s);
  std::string asked;
  std::optional<std::string> answer;
  frame.dialog = [&](std::string_view filter, std::string_view ext, std::string_view name) {
    asked = std::string(filter) + "/" + std::string(ext) + "/" + std::string(name);
    return answer;
  };
  frame.click(w, s, "Ausgabe …");  // disabled without a result
  EXPECT_EQ(asked, "");
  frame.click(w, s, "Keil laden");
  ASSERT_TRUE(w.result);
  const std::string notice = w.notice_text;
  frame.click(w, s, "Ausgabe …");  // cancelled: nothing changes
  EXPECT_EQ(asked, "Erdarbeiten/csv/Erdarbeiten.csv");
  EXPECT_EQ(w.notice_text, notice);
  EXPECT_EQ(w.error_text, "");
  for (const char* name : {"Erdarbeiten.csv", "Erdarbeiten.svg"}) {
    answer = (dir / name).string();
    frame.click(w, s, "Ausgabe …");
    EXPECT_EQ(w.notice_text, "Ausgegeben · " + *answer);
    EXPECT_GT(fs::file_size(*answer), 0u);
  }
  frame.click(w, s, "Ausgabe …");
  EXPECT_EQ(w.error_text, "Datei ist bereits vorhanden. Einen neuen Namen wählen.");

  // Without a host dialog the editor's chooser asks, with one filter for the three kinds; its answer
  // arrives in a later frame and the files are written then.
  frame.dialog = {};
  w.error_text.clear();
  frame.click(w, s, "Ausgabe …");
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(s.session.file_chooser.title, "Massen und Flächen ausgeben");
  ASSERT_EQ(s.session.file_chooser.filters.size(), 1u);
  EXPECT_EQ(s.session.file_chooser.filters[0].label, "Erdarbeiten");
  EXPECT_EQ(s.session.file_chooser.filters[0].endings, (std::vector<std::string>{"csv", "svg", "json"}));
  EXPECT_EQ(s.session.file_chooser.name, "Erdarbeiten.csv");
  // The output never replaces a file: the chooser refuses the existing name at once and asks nothing.
  s.session.file_chooser.folder = dir.string();
  EXPECT_EQ(dateiwahl::confirm_chooser(s.session.file_chooser), std::nullopt);
  EXPECT_EQ(dateiwahl::replace_question(s.session.file_chooser), std::nullopt);
  EXPECT_EQ(s.session.file_chooser.problem, "Datei ist bereits vorhanden. Einen neuen Namen wählen.");
  s.session.file_chooser.open = false;
  s.session.file_chooser.picked = (dir / "Erdarbeiten.json").string();
  frame(w, s);
  EXPECT_EQ(w.notice_text, "Ausgegeben · " + (dir / "Erdarbeiten.json").string());
  EXPECT_GT(fs::file_size(dir / "Erdarbeiten.json"), 0u);
  fs::remove_all(dir);
}

TEST(EarthworksWindowFrames, TypedOrderFromTheFooter) {
  Frames frame;
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  // Without an existing terrain the order entry offers the terrain file or the wedge.
  w.order_open = w.check_shown = true;
  frame(w, s);
  frame.click(w, s, "CSV öffnen …", "Planum vorschlagen");
  EXPECT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(s.session.file_chooser.title, "Bestand wählen");
  s.session.file_chooser.open = false;
  w.order_open = w.check_shown = false;
  ASSERT_TRUE(load_wedge_sample(w));
  frame(w, s);
  EXPECT_EQ(earthworks_status_line(w).text, "Beispiel · 12 × 8 m mit 3 m Höhenunterschied.");
  w.order_text = "Planum auf 130 m";  // left from an earlier order
  frame.click(w, s, "Auftrag eingeben");
  ASSERT_TRUE(w.order_open);
  EXPECT_EQ(w.order_text, "") << "a new order starts with an empty text";
  frame.click(w, s, "Beispieltext", "Planum vorschlagen");
  EXPECT_EQ(w.order_text, "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent");
  {
    // Typing into a full order field drops the typed character, never the end of the order already there.
    const std::string sample = w.order_text, full = std::string(479, 'a') + "\xC3\xA4";
    w.order_text = full;
    frame(w, s);
    ASSERT_TRUE(frame.headless.type_into(
        frame.headless.id_in("Planum vorschlagen", "##auftrag"), ImGuiKey_Home, "x", [&] { frame(w, s); }));
    EXPECT_EQ(w.order_text, full);
    frame.headless.activate(0);
    frame(w, s);
    w.order_text = sample;
  }
  s.session.dictation = fixtures::listening_dictation();  // another panel's dictation runs
  frame.click(w, s, "###diktieren", "Planum vorschlagen");
  EXPECT_FALSE(w.listening) << "disabled while the editor listens elsewhere";
  s.session.dictation.reset();
  frame.click(w, s, "Auftrag prüfen");
  ASSERT_TRUE(w.proposal) << w.error_text;
  frame.click(w, s, "Bisher");
  EXPECT_TRUE(w.show_previous);
  frame.click(w, s, "Als Planum");
  EXPECT_FALSE(w.order_open) << w.error_text;
  EXPECT_EQ(w.form.value_texts[2], "128,92");
  EXPECT_EQ(earthworks_status_line(w).text,
            "Höhe und Neigung im Entwurf. Die Werte lassen sich weiter anpassen.");

  // Closing after edits asks first; "Weiterarbeiten" returns.
  frame.click(w, s, "Abbrechen");
  EXPECT_TRUE(w.leave_notice);
  frame.click(w, s, "Weiterarbeiten");
  EXPECT_FALSE(w.leave_notice);
  frame.click(w, s, "Abbrechen");
  frame.click(w, s, "Entwurf verwerfen");
  EXPECT_TRUE(w.close_requested);
  EXPECT_FALSE(s.document.model.site.work) << "nothing adopted";
}

// The first header row is at least 31 points high, the second at least 30 and the footer at least 38: the map
// stands below both rows and the 6-point space, and the window ends with the footer under the status line.
TEST(EarthworksWindowFrames, HeaderRowsAndFooterKeepTheirHeights) {
  Frames frame;
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  frame(w, s);
  frame(w, s);
  const ImGuiWindow *window = nullptr, *map = nullptr;
  for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows) {
    const std::string name = win->Name;
    if (name == "Abtrag und Auftrag") window = win;
    if (name.starts_with("Abtrag und Auftrag/Karte")) map = win;
  }
  ASSERT_TRUE(window && map);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const float top = window->DC.CursorStartPos.y;
  EXPECT_GE(map->Pos.y - top, 31 + spacing + 30 + spacing + 6 + spacing);
  const float below = top + window->ContentSize.y - (map->Pos.y + map->Size.y);
  EXPECT_GE(below, spacing + 6 + spacing + 21 + spacing + 38) << "status line 21, footer 38";
}

TEST(EarthworksWindowFrames, LayoutAndMapSteps) {
  const AreaLayout wide = earthworks_area_layout(1000, 800);
  EXPECT_FLOAT_EQ(wide.width, 940);
  EXPECT_FALSE(wide.narrow);
  EXPECT_FLOAT_EQ(wide.side, 351);
  EXPECT_TRUE(earthworks_area_layout(972, 800).narrow);
  for (const auto& [v, step] : std::vector<std::pair<double, double>>{
           {115, 100}, {120, 100}, {0.23, 0.2}, {0.24, 0.2}, {0.6, 0.5}, {3.1, 2}})
    EXPECT_DOUBLE_EQ(nice_map_step(v), step) << v;
  // A map 200 units high fits the plan height into max(200 − 120, 50) = 80 units.
  EXPECT_DOUBLE_EQ(fitted_map_scale(1, 8, 2000, 200), 10.0);
}

}  // namespace

// The analysis window body in headless frames: every tab drawn before and after "Berechnen", the requests
// of the bottom bar and the close icon, example data and export through the save dialog; and the texts of
// the status line, the zone figures and the gap list.
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/fenster_ansicht.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using analyse::AnalysisRequest;
using analyse::AnalysisTab;
namespace fs = std::filesystem;

// Each call draws one frame of the window body and overwrites `last`, so a request has to be read
// before the next frame is drawn. `dialog` starts empty; the export test assigns it before it
// clicks, and the body receives it in each frame.
struct Frames {
  // The window name must stay the same as the one `click` looks up, since the item ids are hashed
  // from that window's id.
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 900),
                                              "Analyse##fenster",
                                              ImVec2(1180, 860),
                                              ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar};
  ausgabeknoepfe::SaveFileDialog dialog;
  AnalysisRequest last = AnalysisRequest::none;
  void operator()(analyse::AnalysisWindow& w) {
    headless.frame([&] { last = analyse::show_analysis_window(w, 1160, 600, dialog); });
  }
  // Presses an item by its id instead of by mouse. `scope` is the id string the body pushes around
  // the item, for instance "close_or_discard" around the close button; without it the item stands
  // straight under the window.
  AnalysisRequest click(analyse::AnalysisWindow& w, const char* label, const char* scope = nullptr) {
    ImGuiWindow* win = ImGui::FindWindowByName("Analyse##fenster");
    EXPECT_NE(win, nullptr);
    // The id is hashed by hand because no window is begun here: the window's id is the seed, a
    // scope is hashed onto it, and the label onto that, as ImGui does with its id stack.
    const ImGuiID seed = scope ? ImHashStr(scope, 0, win->ID) : win->ID;
    // ImGui takes up an activation request at the start of the next frame, so the press itself
    // happens in the first body frame below.
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, seed)); });
    (*this)(w);
    const AnalysisRequest first = last;
    (*this)(w);
    // A request from the first frame wins, because the second frame has already overwritten
    // `last`. The second frame also lets state changed by the press be drawn once.
    return first != AnalysisRequest::none ? first : last;
  }
};

// Window 11 runs from x 6 to x 4 on wall 3, so it is 2 m wide. The example settings go into the
// model before the window is opened, so that the draft can be calculated at once; tests that need
// an empty draft clear it afterwards.
analyse::AnalysisWindow house_window() {
  auto f = fixtures::house_of(2);
  f.working.push_back(fixtures::window(11, {6, 10}, {4, 10}, 3));
  f.model.analysis = analyse::example_analysis_settings();
  return analyse::open_analysis_window(f.working, f.model);
}

// One window state runs through the whole test, so the order of the steps matters: adopting
// depends on the run before it, and the invalid date comes last because it spoils the draft for
// further runs.
TEST(AnalysisWindowBody, TabsRunAndRequests) {
  auto w = house_window();
  Frames frame;
  // The tabs are reached by their numbers 0 to 4. If a tab is added behind them, both loops need a
  // higher bound to draw it.
  for (std::size_t t = 0; t < 5; ++t) {
    w.tab = AnalysisTab(t);
    frame(w);
    EXPECT_EQ(frame.last, AnalysisRequest::none);
  }
  EXPECT_EQ(frame.click(w, "Übernehmen"), AnalysisRequest::none);  // nothing to adopt yet
  // The body does the calculation itself and stores the outcome in the window, so no request
  // reaches the caller.
  EXPECT_EQ(frame.click(w, "Berechnen"), AnalysisRequest::none);
  ASSERT_TRUE(w.results);
  EXPECT_TRUE(analyse::analysis_results_shown(w));
  EXPECT_EQ(w.error, "");
  for (std::size_t t = 0; t < 5; ++t) {
    w.tab = AnalysisTab(t);
    frame(w);
  }
  // The comparison tab compares with the run just recorded.
  EXPECT_FALSE(w.comparison.comparison.baseline.empty());
  // The same button that gave no request before the run now asks the caller to adopt, because
  // there are results.
  EXPECT_EQ(frame.click(w, "Übernehmen"), AnalysisRequest::adopt);
  // "Verwerfen" and "Schließen" are one button under either label.
  EXPECT_EQ(frame.click(w, "###close", "close_or_discard"), AnalysisRequest::discard);
  EXPECT_EQ(frame.click(w, "##toolclose"), AnalysisRequest::close);
  // A tab click, also on the tab shown, clears both lines.
  w.error = "Fehler";
  w.information = "Hinweis";
  frame.click(w, "Änderungen");
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.information, "");
  // A failed run lands on the error line.
  w.draft.date = "2026-02-30";
  frame.click(w, "Berechnen");
  // The date has the asked form, but February has no day 30, so checking the form alone would not
  // be enough.
  EXPECT_EQ(w.error, "Sonnendatum als JJJJ-MM-TT eingeben.");
  EXPECT_EQ(analyse::analysis_status_line(w).rgb, (std::array<std::uint8_t, 3>{174, 54, 34}));
}

TEST(AnalysisWindowBody, ExampleDataResetAndExport) {
  auto w = house_window();
  // Only the draft is emptied. The project in the window keeps its settings, which "Zurücksetzen"
  // later brings back.
  w.draft = {};
  Frames frame;
  frame(w);
  frame.click(w, "Beispieldaten einsetzen");
  // Both buttons also change the tab: the example data lead to the envelope, the reset leads back
  // to the zones.
  EXPECT_EQ(w.tab, AnalysisTab::envelope);
  EXPECT_EQ(w.draft.groups, analyse::example_analysis_settings().groups);
  EXPECT_EQ(
      analyse::analysis_status_line(w).text,
      "Synthetische Eingaben aktiv. Vor einer Projektentscheidung Quellen und Randbedingungen ersetzen.");
  frame.click(w, "Zurücksetzen");
  EXPECT_EQ(w.tab, AnalysisTab::zones);
  EXPECT_EQ(w.draft, w.project->analysis);

  const fs::path dir = ortval::test_files::make_temp_folder("ortval-analysekoerper");
  std::string asked;
  // The dialog records its three arguments joined by slashes and answers with a path in the
  // temporary folder, so the export runs without a real file dialog.
  frame.dialog = [&](std::string_view filter,
                     std::string_view ext,
                     std::string_view name) -> std::optional<std::string> {
    asked = std::string(filter) + "/" + std::string(ext) + "/" + std::string(name);
    return (dir / name).string();
  };
  frame.click(w, "JSON exportieren");
  EXPECT_EQ(asked, "JSON/json/ORTVAL-Analyse.json");
  EXPECT_EQ(w.information, "Analysemodell lokal gespeichert · " + (dir / "ORTVAL-Analyse.json").string());
  EXPECT_TRUE(fs::exists(dir / "ORTVAL-Analyse.json"));
  // An empty answer stands for a cancelled dialog. It leaves no error, and the notice of the
  // earlier export must not remain, or it would look as if a file had been saved again.
  frame.dialog = [](std::string_view, std::string_view, std::string_view) {
    return std::optional<std::string>();
  };
  frame.click(w, "JSON exportieren");
  EXPECT_EQ(w.information, "");
  // A document that cannot be built is refused before any file name is asked for.
  bool asked_again = false;
  frame.dialog = [&](std::string_view, std::string_view, std::string_view) {
    asked_again = true;
    return std::optional<std::string>((dir / "b.json").string());
  };
  w.draft.date = "x";
  frame.click(w, "JSON exportieren");
  EXPECT_FALSE(asked_again);
  // The export reports a bad date with the same text as a failed run.
  EXPECT_EQ(w.error, "Sonnendatum als JJJJ-MM-TT eingeben.");
  fs::remove_all(dir);
}

// The steps build on one another and show which status text wins: a notice in `information` is
// shown even while the result is stale.
TEST(AnalysisWindowBody, StatusZoneFiguresAndGapLines) {
  auto w = house_window();
  w.draft = {};
  EXPECT_EQ(analyse::analysis_status_line(w).text,
            "Entwurf ohne Nachweis. Eingaben gelten für alle Zonen. Fehlende Werte bleiben offen.");
  w.draft = analyse::example_analysis_settings();
  // An empty return value means success; otherwise it carries the error text.
  ASSERT_EQ(analyse::calculate_analysis(w), std::nullopt);
  // Changing a single value after the run is enough to make the result stale. The results are not
  // thrown away, only marked.
  w.draft.groups[1].values[1].number = 12;
  EXPECT_EQ(analyse::analysis_status_line(w).text,
            "Ergebnis veraltet. Modell oder Eingaben wurden geändert. Bitte neu berechnen.");
  w.information = "Hinweis";
  EXPECT_EQ(analyse::analysis_status_line(w).text, "Hinweis");

  const auto figures = analyse::zone_key_figures(w);
  EXPECT_EQ(figures[0]->value, "1");
  EXPECT_EQ(figures[2]->value, "100,0 m²");
  // The zone is an index and has to be derived anew after each change of storey. For a storey
  // without zones it becomes 0, which is also the index of a real zone, so the figures must go by
  // the storey and show zeros instead of the values of zone 0.
  w.storey = 7;  // no zones there
  w.zone = analyse::first_zone_of_storey(w.model, w.storey);
  EXPECT_EQ(w.zone, 0u);
  const auto none = analyse::zone_key_figures(w);
  EXPECT_EQ(none[0]->value, "0");
  EXPECT_EQ(none[1]->value, "0,0 m³");
  EXPECT_EQ(none[2]->value, "0,0 m²");

  const std::string ground = gebaeude::storey_label(*w.project, 0);
  // A wall id gives "W17", no wall gives "Raum". Coordinates get two decimals and a comma, so 2.25
  // becomes 2,25.
  EXPECT_EQ(analyse::gap_line(w, {0, 17, {1, 2.25}, "x"}), ground + " · W17 (1,00 / 2,25) m");
  EXPECT_EQ(analyse::gap_line(w, {0, std::nullopt, {-1, 0}, "x"}), ground + " · Raum (-1,00 / 0,00) m");
  w.project.reset();
  // Without a project there are no storey names to look up, so the label is formed from the index:
  // 2 gives "2. OG".
  EXPECT_EQ(analyse::gap_line(w, {2, std::nullopt, {0, 0}, "x"}), "2. OG · Raum (0,00 / 0,00) m");
}

// The storey entries choose the storey and its first zone (0 without one); the value rows keep their own
// state per group and row, and "Wert setzen" opens a number inside the table row's range.
TEST(AnalysisWindowBody, StoreyChoiceAndValueRows) {
  plattform::testing::HeadlessWindow gui({800, 600});
  analyse::EnvelopeModel model;
  // Zone 0 lies on floor 0, zones 1 and 2 on floor 2, and floor 1 has none.
  for (std::uint64_t floor : {0u, 2u, 2u}) {
    model.zones.emplace_back();
    model.zones.back().floor = floor;
  }
  std::size_t storey = 0, zone = 0;
  // Each entry stands under its index in the id stack.
  auto frame = [&](int index, const char* activate) {
    // The first pass requests the activation, the second draws the frame in which it takes effect.
    for (int pass = 0; pass < 2; ++pass) {
      gui.bare([&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::Begin("Liste##probe", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (pass == 0 && activate) {
          ImGui::PushID(index);
          const ImGuiID id = ImGui::GetID(activate);
          ImGui::PopID();
          ImGui::ActivateItem(id);
        }
        analyse::show_storey_choice_list(3, storey, zone, model, std::nullopt);
        ImGui::End();
      });
    }
  };
  frame(2, "2. OG");
  EXPECT_EQ(storey, 2u);
  // Zones 1 and 2 both lie on this floor; the first is taken.
  EXPECT_EQ(zone, 1u);
  frame(1, "1. OG");
  EXPECT_EQ(storey, 1u);
  EXPECT_EQ(zone, 0u);

  // "Eingeben" fills the group with open values; "Wert setzen" starts at 0 brought into the row's range.
  analyse::AnalysisWindow w;
  // `rows` lists the id strings pushed between the group and the button. Pass 0 requests the
  // press, pass 1 carries it out, and pass 2 draws the group with its changed values.
  auto press = [&](std::size_t group, const char* label, std::initializer_list<const char*> rows) {
    for (int pass = 0; pass < 3; ++pass)
      gui.bare([&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({700, 580});
        ImGui::Begin("Werte##probe", nullptr, ImGuiWindowFlags_NoSavedSettings);
        // ImGui hashes a pushed int by its bytes, so the group must be an int here too; hashing
        // the wider std::size_t would give another id.
        const int g = int(group);
        ImGuiID id = ImHashData(&g, sizeof g, ImGui::GetCurrentWindow()->ID);
        for (const char* scope : rows) id = ImHashStr(scope, 0, id);
        if (pass == 0) ImGui::ActivateItem(ImHashStr(label, 0, id));
        analyse::show_input_group(w, group);
        ImGui::End();
      });
  };
  // `start` is 0 where the row's range contains 0 and the lower limit otherwise: "Betrachtete
  // Tage" begins at 1, so 0 is raised to 1.
  struct Case {
    std::size_t group, row;
    const char *scope, *name;
    double start;
  };
  for (const Case& c : {Case{2, 0, "wert_2_0", "Außenmittel im Zeitfenster", 0.0},
                        Case{2, 1, "wert_2_1", "Betrachtete Tage", 1.0},
                        Case{3, 0, "wert_3_0", "Breite N", 0.0},
                        Case{3, 5, "wert_3_5", "Versatz zu UTC", 0.0},
                        Case{1, 0, "wert_1_0", "Raumtemperatur", 1.0}}) {
    SCOPED_TRACE(c.name);
    press(c.group, "Eingeben", {});
    ASSERT_GT(w.draft.groups[c.group].values.size(), c.row);
    // The cases share one window, so groups 2 and 3 are already filled when they come up again.
    // The row of the new case must still be open, as the earlier case set a number in its own row.
    EXPECT_FALSE(w.draft.groups[c.group].values[c.row].number);
    press(c.group, "Wert setzen", {c.scope, c.name});
    EXPECT_EQ(w.draft.groups[c.group].values[c.row].number, c.start);
  }
}

}  // namespace

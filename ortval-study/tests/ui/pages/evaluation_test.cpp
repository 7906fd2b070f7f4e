// The evaluation pages, the start, new-project, rename, search and help dialogs, driven headless by pointer
// and keyboard.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/frame/dialog_bodies.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/pages/evaluation_pages.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/probe/renderer.hpp"
#include "ortval-study/src/ui/style/pickers.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/study_window.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace fs = std::filesystem;
using study::DialogKind;
using study::StudyPage;

using testing::arrow_down;
using testing::arrow_up;
using testing::click_at;
using testing::enter;
using testing::escape;
using testing::map_keys;
using Window = testing::StudyWindow;

// One drawing function in a full-size window, with the places of its widgets.
struct Surface {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1440, 900), "surface", ImVec2(1440, 900), ImGuiWindowFlags_NoDecoration};
  std::function<void()> draw;
  // Places from the last drawn frame. After a test changes the state by hand it must call frame()
  // before it clicks or asks for an id, or it works with the old layout.
  std::vector<ItemPlace> places;
  // The first frame is drawn at once, so a test can look up or click an item right after
  // construction.
  explicit Surface(std::function<void()> d) : draw(std::move(d)) {
    map_keys();
    frame();
  }
  void frame() {
    headless.frame([&] {
      // Throws away places gathered before this frame, so the list below holds only what draw()
      // leaves behind.
      take_item_places();
      draw();
      places = take_item_places();
    });
  }
  bool shows(std::string_view id) const {
    return std::any_of(places.begin(), places.end(), [&](const ItemPlace& p) { return p.id == id; });
  }
  // Clicks the middle of the first item with this id. An unknown id fails the test instead of
  // passing without a click.
  void click(std::string_view id) {
    for (const auto& p : places)
      if (p.id == id)
        return click_at([this] { frame(); }, ImVec2((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2));
    FAIL() << "no item " << id;
  }
};

study::StudyState sample_state() {
  records::Study s = study::new_study_from_model(model::load_sample_study());
  return study::new_study_state(std::move(s), std::nullopt);
}

// The sign follows the rounded text, not the raw value: 0.004 and -0.004 both round to 0,00 and
// carry none. A missing difference becomes a dash.
TEST(ComparePage, DeltaTextsAndLayoutNumbers) {
  const std::pair<std::optional<double>, const char*> deltas[] = {
      {2.45 - 2.5, "-0,05"}, {2.5 - 2.45, "+0,05"}, {0.004, "0,00"}, {-0.004, "0,00"}, {std::nullopt, "–"}};
  for (const auto& [d, text] : deltas) EXPECT_EQ(delta_text(d, 2), text) << (d ? *d : 0);
  // A height of 300 gives 65 percent, 195; at 800 that share would be 520, but the table gets only
  // 291.
  EXPECT_FLOAT_EQ(review_table_height(300), 195);
  EXPECT_FLOAT_EQ(review_table_height(800), 291);
  // The margin is 6 percent of the width, 36 at 600 and 45 at 750, and stays at 45 from there:
  // 1200 would otherwise give 72.
  EXPECT_FLOAT_EQ(report_sheet_margin(600), 36);
  EXPECT_FLOAT_EQ(report_sheet_margin(750), 45);
  EXPECT_FLOAT_EQ(report_sheet_margin(1200), 45);
}

TEST(ComparePage, RowClickMakesTheComparedVariantActiveAndOpensTheTopic) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = StudyPage::compare;
  s.study.selected = 0;
  // With variant 0 active, variant 1 is the one compared, so a row click has to move the selection
  // from 0 to 1.
  EXPECT_EQ(compared_variant(s), 1u);
  Surface page([&] { show_compare_page(s, ImVec2(20, 20), ImVec2(1000, 880)); });
  page.click("compare:0");  // a geometry row: no topic
  EXPECT_EQ(s.study.selected, 1u);
  EXPECT_EQ(s.page, StudyPage::model);
  // Set back by hand, since the first click has left the compare page; the new frame refreshes the
  // row places for the changed selection.
  s.page = StudyPage::compare;
  page.frame();
  page.click("compare:3");  // the first thermal row
  EXPECT_EQ(s.page, StudyPage::heat);
  EXPECT_EQ(s.proof_topic, 0u);
}

// The report preview holds the active variant's key values with their units and then the comparison's notes,
// all in the report's language while the interface stays German.
TEST(ReportPage, PreviewShowsTheValuesAndTheComparisonNotesInTheReportLanguage) {
  records::Study study = study::new_study_from_model(model::load_sample_study());
  // Without results the values would be dashes and the comparison of numbers below would be
  // hollow.
  ASSERT_TRUE(entry::calculate_all_cases(study));
  study::StudyState s = study::new_study_state(std::move(study), std::nullopt);
  s.study.selected = 1;
  s.report_lang = records::Lang::it;
  // Tall enough for the whole preview, because the probe finds only texts that are really drawn
  // and a clipped row would look missing.
  plattform::testing::HeadlessWindow tall(ImVec2(1000, 2600), "preview", {}, ImGuiWindowFlags_NoDecoration);
  tall.frame([&] { show_comparison_values(s, s.report_lang); });
  std::vector<std::string> shown;
  for (auto t : probe::visible_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts)) {
    // A wrapped text carries line breaks; turning them into spaces makes it equal to its unwrapped
    // source again.
    std::replace(t.text.begin(), t.text.end(), '\n', ' ');
    shown.push_back(t.text);
  }
  const auto has = [&](const std::string& text) { return std::ranges::find(shown, text) != shown.end(); };
  const auto rows = report::report_values(s.study, 1, records::Lang::it);
  // Counts the rows with a number, so that a preview made only of dashes cannot pass.
  std::size_t with_number = 0;
  for (const auto& r : rows) {
    with_number += r.value.has_value();
    EXPECT_TRUE(has(r.name)) << r.name;
    EXPECT_TRUE(has(r.value ? format_quantity(*r.value, int(r.precision), r.unit) : "–")) << r.name;
  }
  EXPECT_GT(with_number, 0u);
  EXPECT_TRUE(has("Grandezza"));
  const auto notes = report::compare_variants(s.study, records::Lang::it);
  ASSERT_FALSE(notes.empty());
  for (const auto& note : notes) EXPECT_TRUE(has("· " + note)) << note;
  // The last German note must not appear, which a preview in the interface's language would show.
  EXPECT_FALSE(has("· " + report::compare_variants(s.study, records::Lang::de).back()));
}

TEST(ReviewAndRulesPages, MethodRowsOpenTheirTopicAndTheTopicRowIsKept) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  // A single component leaves three methods, so the review rows run from 0 to 2 and row 3 must not
  // exist.
  s.study.project.component = true;
  EXPECT_EQ(study::available_methods(s.study.project).size(), 3u);
  Surface review([&] { show_review_page(s, ImVec2(20, 20), ImVec2(1000, 880)); });
  ASSERT_TRUE(review.shows("review:2"));
  EXPECT_FALSE(review.shows("review:3"));
  review.click("review:2");
  EXPECT_EQ(s.page, StudyPage::hygro);
  EXPECT_EQ(s.proof_topic, 2u);
  s.study.project.component = false;
  // The places still hold the component's three rows; row 4 can be clicked only after a frame with
  // the building's methods.
  review.frame();
  review.click("review:4");
  EXPECT_EQ(s.page, StudyPage::sound);
  EXPECT_EQ(s.acoustic_topic, 0u);

  Surface rules([&] { show_rules_page(s, ImVec2(20, 20), ImVec2(1000, 880)); });
  // Topic 3 is picked in the plan first. Switching to the country comparison replaces the plan
  // rows by the rules rows but must leave that topic alone.
  rules.click("plan:3");
  EXPECT_EQ(s.proof_topic, 3u);
  rules.click("scope-view:Ländervergleich");
  EXPECT_TRUE(s.rules_view);
  EXPECT_EQ(s.proof_topic, 3u);
  EXPECT_TRUE(rules.shows("rules:12"));
  EXPECT_FALSE(rules.shows("plan:0"));
}

// A single component has no rooms: the room methods say what they need, the model page shows the build-up.
TEST(AnalysisPages, ASingleComponentAsksForARoomModel) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.study.project.component = true;
  const std::string needed = "Diese Untersuchung erfordert ein Raum- oder Gebäudemodell.";
  // Three pages that need rooms and the model page as the counter-example, which must not show the
  // sentence.
  for (const StudyPage page : {StudyPage::energy, StudyPage::sound, StudyPage::rooms, StudyPage::model}) {
    s.page = page;
    // A new window for each page, so no scroll position or focus carries over from the page
    // before.
    plattform::testing::HeadlessWindow w(ImVec2(1200, 900), "page", {}, ImGuiWindowFlags_NoDecoration);
    w.frame([&] { show_analysis_page(s, ImVec2(0, 0), ImVec2(1100, 800)); });
    bool shown = false;
    for (const auto& t : probe::visible_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts))
      shown = shown || t.text.find(needed) != std::string::npos;
    EXPECT_EQ(shown, page != StudyPage::model) << int(page);
  }
}

// The heat-protection page is the build-up page in both scopes, with or without a result.
TEST(AnalysisPages, HeatShowsTheBuildUp) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = StudyPage::heat;
  for (const bool component : {false, true}) {
    s.study.project.component = component;
    plattform::testing::HeadlessWindow w(ImVec2(1200, 900), "page", {}, ImGuiWindowFlags_NoDecoration);
    w.frame([&] { show_analysis_page(s, ImVec2(0, 0), ImVec2(1100, 800)); });
    std::string shown;
    // The bar keeps neighbouring texts apart, so a search cannot match across the end of one and
    // the start of the next.
    for (const auto& t : probe::visible_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts))
      shown += t.text + "|";
    EXPECT_NE(shown.find("U · Außenwand"), std::string::npos) << component << shown;
    // The heading of the pending card must be absent: the build-up is shown although nothing has
    // been calculated.
    EXPECT_EQ(shown.find("Berechnung ausstehend"), std::string::npos) << component << shown;
  }
}

// Without a result the hygrothermal page sets the external run out: its figures, the build-up and the hint,
// which is the weather's message while the weather is not ready; asked for an archive it lacks, likewise.
TEST(AnalysisPages, HygroWithoutAResultShowsTheRunSetUp) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = StudyPage::hygro;
  // Without hours the weather is not ready, which brings its message onto the page.
  s.study.project.weather.hours.clear();
  for (const bool archive : {false, true}) {
    // In the second round the page is asked for an archived result that was never set, and it must
    // look the same.
    s.show_archived_result = archive;
    plattform::testing::HeadlessWindow w(ImVec2(1200, 900), "page", {}, ImGuiWindowFlags_NoDecoration);
    w.frame([&] { show_analysis_page(s, ImVec2(0, 0), ImVec2(1100, 800)); });
    std::string shown;
    for (const auto& t : probe::visible_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts))
      shown += t.text + "|";
    EXPECT_NE(shown.find("Rechenzeitraum"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Zielraster"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Wetter-CSV fehlt / Dati meteo mancanti"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Berechnung ausstehend"), std::string::npos) << shown;
  }
}

// The pending card names the first input that is missing: the model's state before the weather, and the
// weather only on the two pages that use it.
TEST(AnalysisPages, PendingCardNamesTheFirstMissingInput) {
  const std::string call =
      "Eingaben prüfen und die Berechnung starten. Nach einer Änderung bleiben frühere Ergebnisse aus der "
      "aktuellen Auswertung ausgeschlossen.";
  // Each row sets several faults at once to fix their order: a stale plan comes before open
  // geometry, open geometry before missing walls, and missing walls before missing weather. The
  // light and sound rows have no weather either but get the general call, since those pages do not
  // use it.
  const struct {
    StudyPage page;
    bool stale, gaps, no_faces;
    std::string expected;
  } rows[] = {
      {StudyPage::energy, false, false, true, "Keine Wand / Nessuna parete"},
      {StudyPage::air, true, true, false, "Planstand veraltet / Revisione superata"},
      {StudyPage::bridge, false, true, true, "Offene Geometrie / Geometria incompleta"},
      {StudyPage::energy, false, false, false, "Wetter-CSV fehlt / Dati meteo mancanti"},
      {StudyPage::light, false, false, false, call},
      {StudyPage::sound, false, false, false, call},
  };
  for (const auto& row : rows) {
    study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
    s.study.project.weather.hours.clear();
    // The faults go into the second variant, so a reason taken from the first one would give the
    // wrong text.
    s.study.selected = 1;
    records::Model& m = s.study.project.cases[1].model;
    m.stale = row.stale;
    // One entry is enough to count as open geometry, even an empty object.
    if (row.gaps) m.gaps.emplace_back(grundlage::json::Object{});
    if (row.no_faces) m.faces.clear();
    s.page = row.page;
    EXPECT_EQ(pending_reason(s), row.expected) << int(row.page);
  }
}

TEST(NewProjectDialog, CreatesBuildingsAndComponentsBehindTheGuard) {
  study::StudyState s = sample_state();
  // A room counts 20 m², so 3 rooms on 2 storeys give 6 zones and 120 m².
  EXPECT_EQ(new_project_zone_text(s), "1 · 20,0 m²");
  s.new_rooms = 3;
  s.new_storeys = 2;
  EXPECT_EQ(new_project_zone_text(s), "6 · 120,0 m²");
  s.study.lang = records::Lang::it;
  EXPECT_EQ(new_project_zone_text(s), "6 · 120,0 m²");
  s.study.lang = records::Lang::de;

  Window w(s);
  study::open_dialog(s, DialogKind::new_project);
  w.frame();
  // A name of blanks is refused with a message, and the sample project stays in place.
  s.name_text = "   ";
  w.click_button("new");
  EXPECT_EQ(s.message, "Projektname / Nome");
  EXPECT_TRUE(s.study.project.sample);

  s.name_text = " Reihe ";
  s.new_country = 2;
  // Unsaved changes must stop the creation: the guard dialog opens and the old project is still
  // there.
  s.dirty = true;
  w.frame();
  w.click_button("new");
  EXPECT_EQ(s.dialog, DialogKind::switch_project) << "unsaved changes are asked about first";
  EXPECT_TRUE(s.study.project.sample);
  // Takes the guard back by hand: its dialog, the action it holds and the dirty mark all have to
  // go before the second attempt.
  s.dialog.reset();
  s.pending_open.reset();
  s.dirty = false;
  study::open_dialog(s, DialogKind::new_project);
  w.frame();
  // Reopening the dialog has kept the name, country and sizes typed before, as the new project
  // shows; the name is stored without its outer blanks.
  w.click_button("new");
  EXPECT_FALSE(s.dialog);
  EXPECT_EQ(s.study.project.name, "Reihe");
  EXPECT_EQ(s.study.project.site.country, "IT");
  EXPECT_EQ(s.study.project.cases[0].model.zones.size(), 6u);
  EXPECT_FALSE(s.project_path);
  EXPECT_TRUE(s.dirty) << "a new project exists nowhere yet";

  // The component choice hides the sizes and keeps them.
  s.dirty = false;
  s.new_component = true;
  // The dirty mark was cleared above, because the project just created would bring up the guard
  // again.
  study::open_dialog(s, DialogKind::new_project);
  w.frame();
  w.key(enter);
  EXPECT_TRUE(s.study.project.component);
  EXPECT_EQ(s.new_rooms, 3u);
}

// Enter accepts a path dialog wherever the focus is; a refused path leaves the dialog open with the refusal
// under its body, and opening the dialog again starts without it.
TEST(PathDialog, EnterRunsTheActionAndARefusalStaysUnderTheBody) {
  study::StudyState s = sample_state();
  Window w(s);
  for (const DialogKind kind : {DialogKind::load_weather, DialogKind::export_report}) {
    study::open_dialog(s, kind);
    // Blanks count as no path, so the refusal comes without touching a file.
    s.path_text = "  ";
    w.frame();
    w.key(enter);
    EXPECT_EQ(s.dialog, kind);
    EXPECT_EQ(s.message, "Lokaler Pfad / Percorso locale");
    bool shown = false;
    // The message must be on the screen as well, not only in the state.
    for (const auto& t : probe::visible_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts))
      shown = shown || t.text == "Lokaler Pfad / Percorso locale";
    EXPECT_TRUE(shown);
    study::open_dialog(s, kind);
    EXPECT_TRUE(s.message.empty());
    s.dialog.reset();
    w.frame();
  }
}

TEST(ProjectDataDialog, RenamesWithTheTrimmedName) {
  study::StudyState s = sample_state();
  Window w(s);
  study::open_dialog(s, DialogKind::open_project);
  w.frame();
  // The same button id serves two steps: in the open dialog it leads to the project data with the
  // current name filled in, and there it applies the new name.
  w.click_button("rename");
  EXPECT_EQ(s.dialog, DialogKind::project_data);
  EXPECT_EQ(s.name_text, s.study.project.name);
  // A tab is blank too. The refusal must not mark the project as changed.
  s.name_text = "\t";
  w.frame();
  w.click_button("rename");
  EXPECT_EQ(s.message, "Projektname / Nome");
  EXPECT_FALSE(s.dirty);
  s.name_text = "  Hof Nord ";
  w.frame();
  w.click_button("rename");
  EXPECT_EQ(s.study.project.name, "Hof Nord");
  EXPECT_TRUE(s.dirty);
  EXPECT_FALSE(s.dialog);
}

TEST(SearchDialog, TypedTextsFindTheirEntriesInBothLanguages) {
  const fs::path home = fs::path(testing::temp_path("suche"));
  // Removes what an aborted run may have left, since a second project file would upset the counts
  // below.
  fs::remove_all(home);
  fs::create_directories(home / "Projekte");
  // The content is an empty object: the project is found by its file name alone.
  std::ofstream(home / "Projekte" / "Altbau.ortvalbp") << "{}";
  // Has to be set before the first search, which looks for projects under this folder.
  setenv("ORTVAL_BP_HOME", home.c_str(), 1);
  study::StudyState s = sample_state();
  const records::Model& m = s.study.project.cases[0].model;
  std::size_t openings = 0;
  for (const auto& f : m.faces) openings += f.openings.size();
  // An empty text filters nothing, so the count grows with each zone and opening on top of a fixed
  // part.
  EXPECT_EQ(search_rows(s, "").size(), 17 + 6 + m.zones.size() + openings + 1);

  auto ids = [&](std::string_view text) {
    std::vector<std::string> out;
    for (const auto& r : search_rows(s, text)) out.push_back(r.id);
    return out;
  };
  auto has = [](const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  // The same words must find the same entries in either interface language, so German and Italian
  // terms are both tried in each round.
  for (records::Lang lang : {records::Lang::de, records::Lang::it}) {
    s.study.lang = lang;
    // Outer blanks and upper case do not matter.
    const auto raum = ids("  RAUM ");
    EXPECT_TRUE(has(raum, "pageAir") && has(raum, "subj7"));
    EXPECT_FALSE(has(raum, "pageSound"));
    const auto acustica = ids("acustica");
    EXPECT_TRUE(has(acustica, "pageSound") && has(acustica, "subj7"));
    // A page is found by the check topics it treats as well.
    const auto feuchte = ids("Feuchte");
    EXPECT_TRUE(has(feuchte, "pageHygro"));
    EXPECT_FALSE(has(feuchte, "pageAir"));
    EXPECT_TRUE(has(ids("umidità"), "pageHygro"));
    EXPECT_TRUE(has(ids("sommerkomfort"), "pageAir"));
    const auto altbau = ids("altbau");
    ASSERT_EQ(altbau.size(), 1u);
    // A project row uses the full path of its file as id.
    EXPECT_EQ(altbau[0], (home / "Projekte" / "Altbau.ortvalbp").string());
    EXPECT_TRUE(ids("zzzz-nicht-vorhanden-125").empty());
  }
  s.study.lang = records::Lang::de;
  const auto f21 = search_rows(s, "f-21");
  ASSERT_FALSE(f21.empty());
  // Finding the label's number at position 0 means the label starts with it, although it was typed
  // in lower case.
  EXPECT_EQ(f21[0].label.rfind("F-21", 0), 0u);
  {
    // A long room name stays whole in its openings' rows, and its end is found.
    records::Model& nm = s.study.project.cases[0].model;
    const auto face =
        std::find_if(nm.faces.begin(), nm.faces.end(), [](const auto& f) { return !f.openings.empty(); });
    ASSERT_NE(face, nm.faces.end());
    // The opening's row names the zone its face starts from. This is a reference into the model,
    // so the long name is really set there and has to be put back below for the later searches.
    std::string& room = nm.zones[face->from].name;
    // The word sought stands behind 150 other characters, so a name cut short would lose it; the
    // capital and the umlaut test the matching as well.
    const std::string before = room, name = std::string(150, 'x') + "Wintergärtchen";
    room = name;
    const auto rows = search_rows(s, "wintergärtchen");
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.back().label.ends_with("   ·   " + name)) << rows.back().label;
    room = before;
  }

  // Ctrl+K, a typed text, ArrowDown and Enter: the second row's opening.
  const auto f2 = search_rows(s, "F-2");
  ASSERT_GE(f2.size(), 2u);
  Window w(s);
  w.key('K', true);
  ASSERT_EQ(s.dialog, DialogKind::search);
  w.frame();
  w.type("F-2");
  w.key(arrow_down);
  w.key(enter);
  EXPECT_FALSE(s.dialog);
  EXPECT_EQ(s.page, StudyPage::model);
  EXPECT_EQ(s.volume_view.mode, study::ViewMode::model);
  ASSERT_TRUE(s.study.opening);
  // The row id is "opening", the opening's id and a part after a hyphen, which is cut off before
  // comparing.
  EXPECT_EQ("opening" + std::to_string(*s.study.opening), f2[1].id.substr(0, f2[1].id.find('-')));
  EXPECT_EQ(*s.study.opening, 24u);

  // A fresh search: ArrowUp on the first row wraps to the last; nothing found keeps the dialog.
  w.key('K', true);
  EXPECT_TRUE(s.search_text.empty());
  w.frame();
  // With no row to take, Enter must do nothing; Escape then closes the dialog, so the next Ctrl+K
  // starts afresh.
  w.type("zzzz-nicht-vorhanden-125");
  w.key(enter);
  EXPECT_EQ(s.dialog, DialogKind::search);
  w.key(escape);
  w.key('K', true);
  w.frame();
  w.type("Akustik");
  w.frame();
  w.key(arrow_up);
  w.key(enter);
  const auto akustik = search_rows(s, "Akustik");
  // The acoustic topics are numbered from 7 on in the row ids, so the topic now in the state must
  // be that of the last row.
  EXPECT_EQ(akustik.back().id, "subj" + std::to_string(7 + s.acoustic_topic));
  EXPECT_EQ(s.page, StudyPage::sound);
  // The variable belongs to the whole process and would otherwise reach the tests that run later.
  unsetenv("ORTVAL_BP_HOME");
  fs::remove_all(home);
}

TEST(HelpDialog, ListsTheFrameShortcutsAndOpensTheTestBench) {
  study::StudyState s = sample_state();
  Surface help([&] { (void)show_help_body(s, 500); });
  // The German text of a shortcut is also the id of its row.
  for (const Shortcut& k : frame_shortcuts()) EXPECT_TRUE(help.shows(k.de)) << k.keys;
  // Every Ctrl row of the table is a key of the frame.
  Window w(s);
  const std::pair<char, DialogKind> opens[] = {{'K', DialogKind::search},
                                               {'N', DialogKind::new_project},
                                               {'O', DialogKind::open_project},
                                               {'S', DialogKind::save_project}};
  std::size_t ctrl_rows = 0;
  for (const Shortcut& k : frame_shortcuts()) {
    // A row without a key is no Ctrl shortcut and is skipped.
    if (!k.key) continue;
    ++ctrl_rows;
    const auto found =
        std::find_if(std::begin(opens), std::end(opens), [&](auto& o) { return o.first == k.key; });
    // A shortcut added to the table fails here until its dialog is listed above.
    ASSERT_NE(found, std::end(opens)) << k.keys;
    // Closes the dialog of the previous round, so the one checked below comes from this key.
    s.dialog.reset();
    w.frame();
    w.key(k.key, true);
    EXPECT_EQ(s.dialog, found->second) << k.keys;
  }
  EXPECT_EQ(ctrl_rows, 4u);
  s.dialog.reset();
  w.frame();
  w.key(290);  // F1
  ASSERT_EQ(s.dialog, DialogKind::help);
  w.frame();
  w.click_button("help-review");
  EXPECT_FALSE(s.dialog);
  EXPECT_EQ(s.page, StudyPage::review);
}

TEST(Pickers, OnlyAnotherEntryChangesThePickAndTheVersionStaysInRange) {
  std::vector<records::Case> variants(3);
  variants[0].name = "A";
  variants[1].name = "B";
  variants[2].name = "C";
  std::size_t picked = 1;
  bool changed = false;
  // A click takes several frames and only one of them reports the change, so the results are
  // gathered.
  Surface list([&] { changed |= variant_picker_entries(picked, variants); });
  list.click("B");
  EXPECT_FALSE(changed) << "the picked entry";
  list.click("C");
  EXPECT_TRUE(changed);
  EXPECT_EQ(picked, 2u);

  // An empty list draws no entry and reports no change.
  const std::vector<std::string> none;
  std::size_t nothing = 0;
  Surface empty([&] { EXPECT_FALSE(text_picker_entries(nothing, none)); });
  EXPECT_TRUE(empty.places.empty());

  std::uint64_t version = 7;
  Surface field([&] { (void)show_version_field(false, version); });
  // The field keeps 1 to 99999: 0 is raised to 1, 100000 is lowered to 99999, and 42 stays.
  for (const auto& [typed, kept] : {std::pair{"0", 1u}, std::pair{"100000", 99999u}, std::pair{"42", 42u}}) {
    // A double click turns the drag field into a text field; the text replaces its value.
    for (const auto& p : field.places)
      if (p.id == "version") {
        ImGuiIO& io = ImGui::GetIO();
        // The position is read before any frame is drawn, and the first frame only hovers, so the
        // field is under the pointer when the press comes.
        io.MousePos = ImVec2((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2);
        field.frame();
        // Holding Ctrl makes a single click open the drag field for typing.
        io.KeyCtrl = true;
        io.MouseDown[0] = true;
        field.frame();
        io.MouseDown[0] = false;
        io.KeyCtrl = false;
        field.frame();
        // Needed, not just quicker: each frame replaces the list being walked, so neither the loop
        // nor p may be used after it.
        break;
      }
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    // Ctrl+A selects the old value, so the typed digits replace it instead of being added to it.
    io.KeysDown['A'] = true;
    field.frame();
    io.KeysDown['A'] = false;
    io.KeyCtrl = false;
    io.AddInputCharactersUTF8(typed);
    field.frame();
    // Enter ends the typing, and the value is checked after the release has had its frame.
    io.KeysDown[enter] = true;
    field.frame();
    io.KeysDown[enter] = false;
    field.frame();
    EXPECT_EQ(version, kept) << typed;
  }
}
// The primary action of a page: a page without a method never calculates, and an opened solver result is
// left before the Hygro page offers its run again.
TEST(PrimaryAction, CalculatesOnlyTheNodesMethodAndLeavesAnOpenedResultFirst) {
  study::StudyState s = sample_state();
  Window w(s);
  // These pages have no method, so the start must leave the run empty.
  for (StudyPage page : {StudyPage::weather, StudyPage::site, StudyPage::model}) {
    go_to_page(s, page);
    start_node_calculation(s);
    EXPECT_FALSE(s.run) << int(page);
  }
  go_to_page(s, StudyPage::hygro);
  // An empty archived result is enough, as only its presence and the flag matter here.
  s.archived_run.emplace();
  s.show_archived_result = true;
  // The button's rectangle is read from the state, so the page has to be drawn before the click.
  w.frame();
  w.frame();
  click_at([&] { w.frame(); },
           ImVec2(s.primary_action.x + s.primary_action.w / 2, s.primary_action.y + s.primary_action.h / 2));
  // The first click only leaves the archived result; it must not start a run at the same time.
  EXPECT_FALSE(s.show_archived_result);
  EXPECT_FALSE(s.run);
}

// Keyboard focus comes back to the widget that had it before a dialog opened, also when the dialog handed
// over to another one (close guard to save) before it closed.
TEST(DialogFocus, ReturnsToTheWidgetAfterTheDialogCloses) {
  for (bool hand_over : {false, true}) {
    study::StudyState s = sample_state();
    Window w(s);
    w.frame();
    const study::Rect r = s.nav_rows[std::size_t(StudyPage::energy)];
    // The click gives the row of the energy page the keyboard focus that has to come back later.
    click_at([&] { w.frame(); }, ImVec2(r.x + r.w / 2, r.y + r.h / 2));
    const ImGuiID focused = ImGui::GetFocusID();
    ASSERT_NE(focused, 0u);
    if (hand_over) {
      s.dirty = true;
      // With unsaved changes the window may not close; the refusal opens the guard, whose button
      // then hands over to the save dialog.
      EXPECT_FALSE(allow_window_close(s));
      w.frame();
      w.frame();
      w.click_button("save-first");
      ASSERT_EQ(s.dialog, DialogKind::save_project);
    } else {
      w.key('K', true);
      ASSERT_EQ(s.dialog, DialogKind::search);
    }
    w.frame();
    // The dialog must have taken the focus, or finding it on the row at the end would prove
    // nothing.
    EXPECT_NE(ImGui::GetFocusID(), focused);
    w.key(testing::escape);
    w.frame();
    EXPECT_FALSE(s.dialog);
    EXPECT_EQ(ImGui::GetFocusID(), focused) << hand_over;
  }
}

}  // namespace
}  // namespace studie::ui

// The number texts of the input fields, the path field, and the file actions of the save and open dialogs
// on a study without a window.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Plattform/gui/headless.hpp"
#include "imgui.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/frame/error_box.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/pages/hygro_view.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace fs = std::filesystem;
using study::DialogKind;

// The start failure's box stays until its button, Enter or Escape closes it.
TEST(StartFailureBox, ClosesByItsButtonEnterOrEscape) {
  plattform::gui::HeadlessGui gui{520, 210};
  apply_study_theme(gui.context());
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Enter] = 300;
  io.KeyMap[ImGuiKey_Escape] = 301;
  auto frame = [&] {
    gui.begin_frame();
    const bool closed = show_error_box_body("Die Datei wurde nicht gefunden. (No such file or directory)");
    gui.end_frame();
    return closed;
  };
  EXPECT_FALSE(frame());
  EXPECT_FALSE(frame());
  for (int key : {300, 301}) {
    io.KeysDown[key] = true;
    EXPECT_TRUE(frame()) << key;
    io.KeysDown[key] = false;
    EXPECT_FALSE(frame()) << key;
  }
  ImVec2 ok{};
  take_item_places();
  frame();
  for (const auto& p : take_item_places())
    if (p.id == "OK") ok = ImVec2((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2);
  ASSERT_GT(ok.x, 260);  // at the right, under the text
  ASSERT_GT(ok.y, 120);
  io.MousePos = ok;
  frame();
  io.MouseDown[0] = true;
  EXPECT_FALSE(frame());
  io.MouseDown[0] = false;
  EXPECT_TRUE(frame());
}

TEST(FieldNumbers, DecimalCommaBothWays) {
  const struct {
    double v;
    int lo, hi;
    const char* text;
  } shown[] = {{2.5, 0, 2, "2,5"},
               {3.0, 0, 2, "3"},
               {100.0, 0, 2, "100"},
               {1.25, 1, 3, "1,25"},
               {2.0, 1, 3, "2,0"},
               {-0.5, 0, 1, "-0,5"},
               {-0.001, 0, 2, "0"},  // no negative zero
               {12.50, 0, 2, "12,5"},
               {NAN, 0, 2, "NaN"}};
  for (const auto& c : shown) EXPECT_EQ(format_field_number(c.v, c.lo, c.hi), c.text) << c.v;

  const std::pair<const char*, std::optional<double>> read[] = {{"1,5", 1.5},
                                                                {" 1.5 ", 1.5},
                                                                {"\u00A01,5\u2003", 1.5},
                                                                {"12,75", 12.75},
                                                                {"1e3", 1000.0},
                                                                {"-2", -2.0},
                                                                {"1.000,5", std::nullopt},
                                                                {"inf", std::nullopt},
                                                                {"-", std::nullopt},
                                                                {"+-2", std::nullopt},
                                                                {"", std::nullopt},
                                                                {"2,5 m", std::nullopt}};
  for (const auto& [text, want] : read) EXPECT_EQ(parse_field_number(text), want) << text;
}

// Set but empty, the variable still asks for reduced motion.
TEST(StudyTheme, ReducedMotionFollowsTheEnvironment) {
  for (const bool set : {false, true}) {
    plattform::gui::HeadlessGui gui{320, 200};
    if (set) setenv("ORTVAL_REDUCE_MOTION", "", 1);
    apply_study_theme(gui.context());
    unsetenv("ORTVAL_REDUCE_MOTION");
    EXPECT_EQ(reduce_motion(), set);
  }
}

// Every toolkit widget of the window is at least 30 high, with the text at least 10 × 7 from its frame.
TEST(StudyTheme, InteractiveWidgetsAreAtLeastThirtyHigh) {
  plattform::gui::HeadlessGui gui{400, 600};
  apply_study_theme(gui.context());
  EXPECT_EQ(ImGui::GetStyle().FramePadding.x, 10);
  EXPECT_GE(ImGui::GetStyle().FramePadding.y, 7);
  gui.begin_frame();
  std::vector<std::pair<const char*, float>> heights;
  auto height = [&](const char* what) { heights.push_back({what, ImGui::GetItemRectSize().y}); };
  std::string text = "Wand";
  text_field("text", text);
  height("text field");
  bool on = false;
  check_box("Isolieren", on);
  height("check box");
  std::size_t picked = 0;
  choice_field("kind", "", {"Neubau", "Sanierung"}, picked);
  height("choice field");
  ImGui::Button("Holzfaser");
  height("button");
  collapsible_section("Korrektur", [] {});
  height("section");
  gui.end_frame();
  for (const auto& [what, h] : heights) EXPECT_GE(h, 30) << what;
}

TEST(PathField, RefusesNetworkAndEmptyPathsAndMakesRelativeOnesAbsolute) {
  for (const char* bad : {"", "  \"\" ", "//server/share/a.ortvalbp", "\\\\server\\a", "file:///tmp/a"}) {
    auto p = parse_local_path(bad);
    ASSERT_FALSE(p) << bad;
    EXPECT_EQ(p.error().text, "Lokaler Pfad / Percorso locale");
  }
  EXPECT_EQ(parse_local_path(" \"/tmp/Haus.ortvalbp\" ").value(), "/tmp/Haus.ortvalbp");
  EXPECT_EQ(parse_local_path("\u00a0/tmp/Haus.ortvalbp\u2003").value(), "/tmp/Haus.ortvalbp");
  EXPECT_EQ(parse_local_path("Haus.ortvalbp").value(), (fs::current_path() / "Haus.ortvalbp").string());

  // A relative path while the working folder is gone: the system's German sentence.
  const fs::path back = fs::current_path();
  const fs::path gone = studie::testing::temp_path("arbeitsordner");
  fs::create_directories(gone);
  fs::current_path(gone);
  fs::remove(gone);
  const auto lost = parse_local_path("Haus.ortvalbp");
  fs::current_path(back);
  ASSERT_FALSE(lost);
  EXPECT_TRUE(lost.error().text.starts_with("Der Ordner wurde nicht gefunden.")) << lost.error().text;
}

class FileActions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(studie::testing::temp_path("dialoge"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    state = study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  }
  void TearDown() override { fs::remove_all(dir); }
  grundlage::Result<void> act(DialogKind kind, const fs::path& path) {
    open_dialog(state, kind);
    state.path_text = path.string();
    return run_dialog_action(state, kind);
  }
  fs::path dir;
  study::StudyState state;
};

// The report goes out in the language chosen for it, not in the window's.
TEST_F(FileActions, ReportIsWrittenInTheReportLanguage) {
  state.study.lang = records::Lang::de;
  state.report_lang = records::Lang::it;
  auto written = act(DialogKind::export_report, dir / "Bericht");
  ASSERT_TRUE(written) << written.error().text;
  EXPECT_TRUE(fs::exists(dir / "Bericht" / "Relazione-IT.json"));
  EXPECT_FALSE(fs::exists(dir / "Bericht" / "Arbeitsbericht-DE.json"));
}

// A project saved in Italian opens in the German window's language.
TEST_F(FileActions, AProjectOpensInTheWindowsLanguage) {
  state.study.lang = records::Lang::it;
  ASSERT_TRUE(act(DialogKind::save_project, dir / "A.ortvalbp"));
  state.study.lang = records::Lang::de;
  ASSERT_TRUE(act(DialogKind::load_file, dir / "A.ortvalbp"));
  EXPECT_FALSE(state.dialog);
  EXPECT_EQ(state.study.lang, records::Lang::de);
}

TEST_F(FileActions, AFileThatCannotBeOpenedIsNamedOnce) {
  for (const DialogKind kind : {DialogKind::load_file,
                                DialogKind::load_weather,
                                DialogKind::load_acoustics,
                                DialogKind::open_vapris_result}) {
    const fs::path missing = dir / "fehlt.json";
    auto r = act(kind, missing);
    ASSERT_FALSE(r);
    const std::string& text = r.error().text;
    EXPECT_TRUE(text.starts_with(missing.string() + ": ")) << text;
    EXPECT_EQ(text.find(missing.string(), 1), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
  }
}

TEST_F(FileActions, SaveAddsTheExtensionAndAsksBeforeReplacingAnotherFile) {
  state.dirty = true;
  ASSERT_TRUE(act(DialogKind::save_project, dir / "Neu" / "Haus"));
  EXPECT_EQ(state.project_path, (dir / "Neu" / "Haus.ortvalbp").string());
  EXPECT_FALSE(state.dirty);
  EXPECT_FALSE(state.dialog);
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->text, "Projekt gespeichert");

  auto wrong = act(DialogKind::save_project, dir / "Haus.json");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text, ".ortvalbp");
  EXPECT_FALSE(fs::exists(dir / "Haus.json"));

  // Someone else's file is replaced only after the question.
  const fs::path other = dir / "Fremd.ortvalbp";
  std::ofstream(other) << "fremd";
  ASSERT_TRUE(act(DialogKind::save_project, other));
  EXPECT_EQ(state.dialog, DialogKind::replace_file);
  EXPECT_EQ(state.path_text, other.string());
  std::ifstream in(other);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fremd");
  ASSERT_TRUE(run_dialog_action(state, DialogKind::replace_file));
  EXPECT_EQ(state.project_path, other.string());
  EXPECT_FALSE(state.dialog);

  // The study's own file is saved over without a question.
  ASSERT_TRUE(act(DialogKind::save_project, other));
  EXPECT_FALSE(state.dialog);
}

// Two windows read one project file; A saves its new name, then B its language: B's save is refused with the
// conflict, A's change stays in the file, and B's save dialog offers a free name beside it.
TEST_F(FileActions, SecondWindowSavingOverAChangedFileIsRefused) {
  const fs::path file = dir / "s.ortvalbp";
  ASSERT_TRUE(act(DialogKind::save_project, file));
  auto read = study::read_study_project(file.string());
  ASSERT_TRUE(read) << read.error().text;
  study::StudyState a = study::new_study_state(*read, file.string());
  study::StudyState b = study::new_study_state(*read, file.string());
  a.study.project.name = "Von A";
  ASSERT_TRUE(save_study_to_path(a, file.string()));
  b.study.lang = records::Lang::it;
  auto refused = save_study_to_path(b, file.string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "Revisionskonflikt. Die Projektdatei wurde inzwischen geändert. Bitte separat speichern oder den "
            "aktuellen Stand öffnen.");
  EXPECT_EQ(study::read_study_project(file.string())->project.name, "Von A");
  EXPECT_EQ(b.dialog, DialogKind::save_project);
  EXPECT_EQ(b.path_text, (dir / "s-2.ortvalbp").string());
  ASSERT_TRUE(run_dialog_action(b, DialogKind::save_project));
  EXPECT_EQ(b.project_path, (dir / "s-2.ortvalbp").string());
  // A goes on saving over its own last save.
  a.study.project.name = "Wieder A";
  EXPECT_TRUE(save_study_to_path(a, file.string()));
}

// Product test data go into the draft (B while the reference A is active); a bad file changes nothing.
TEST_F(FileActions, AcousticTestDataFillTheDraftVariant) {
  std::string csv = "hz,wall_alpha,ceiling_alpha,floor_alpha,source\n";
  for (int hz : {63, 125, 250, 500, 1000, 2000, 4000})
    csv += std::to_string(hz) + ",0.2,0.6,0.1,Prüfbericht 4\n";
  std::ofstream(dir / "Akustik.csv") << csv;
  std::ofstream(dir / "Kaputt.csv") << "hz,wall_alpha,ceiling_alpha,floor_alpha,source\n63,0.2,0.6,0.1,x\n";
  const records::Acoustics reference = state.study.project.cases[0].sound;
  const records::Acoustics draft = state.study.project.cases[1].sound;
  auto bad = act(DialogKind::load_acoustics, dir / "Kaputt.csv");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text, "63, 125, 250, 500, 1000, 2000, 4000 Hz");
  EXPECT_EQ(state.study.project.cases[1].sound, draft);
  // Beyond what the file reader takes at all, the size still has its own message.
  std::ofstream(dir / "Gross.csv") << std::string(2 << 20, ' ');
  auto large = act(DialogKind::load_acoustics, dir / "Gross.csv");
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error().text, "CSV > 256 KiB");
  EXPECT_EQ(state.study.project.cases[1].sound, draft);

  ASSERT_TRUE(act(DialogKind::load_acoustics, dir / "Akustik.csv"));
  EXPECT_EQ(state.study.project.cases[0].sound, reference);
  EXPECT_EQ(state.study.project.cases[1].sound.provenance, "Prüfbericht 4");
  EXPECT_DOUBLE_EQ(state.study.project.cases[1].sound.ceiling[3], 0.6);
  EXPECT_EQ(state.study.selected, 1u);
  EXPECT_EQ(state.page, study::StudyPage::sound);
  EXPECT_TRUE(state.dirty);
  EXPECT_FALSE(state.dialog);
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->text, "Prüfdaten in Entwurf eingelesen");
}

// A dropped or named file goes to the dialog its kind belongs to and loads at once.
TEST_F(FileActions, DroppedFilesOpenTheirDialogAndLoad) {
  const fs::path csv = dir / "Wetter.csv";
  std::ofstream(csv) << weather::sample_weather_csv();
  state.study.project.cases[1].moisture.hours = 1000000;
  state.selected_hour = 5000;
  state.time_view = 1;
  open_dropped_file(state, csv.string());
  EXPECT_EQ(state.page, study::StudyPage::weather);
  EXPECT_EQ(state.selected_hour, 0u);
  EXPECT_EQ(state.time_view, 0u);
  EXPECT_EQ(state.study.project.weather.source, "Wetter.csv");
  EXPECT_EQ(state.study.project.cases[1].moisture.hours, state.study.project.weather.hours.size());
  EXPECT_TRUE(state.dirty);
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->text, "Wetter eingelesen · Ort bestätigen");

  // On the sound page a CSV file is acoustic test data: this one is not, and the dialog shows why.
  go_to_page(state, study::StudyPage::sound);
  open_dropped_file(state, csv.string());
  EXPECT_EQ(state.dialog, DialogKind::load_acoustics);
  EXPECT_NE(state.message.find("hz"), std::string::npos) << state.message;

  // The open dialog keeps its kind on any page; without one, only a lower-case "csv" is a series, while
  // "result" counts in any case.
  state.page = study::StudyPage::weather;  // the page behind the still open dialog
  open_dropped_file(state, csv.string());
  EXPECT_EQ(state.dialog, DialogKind::load_acoustics);
  state.dialog.reset();
  const fs::path upper = dir / "WETTER.CSV";
  fs::copy_file(csv, upper);
  open_dropped_file(state, upper.string());
  EXPECT_EQ(state.dialog, DialogKind::load_file);
  state.dialog.reset();
  std::ofstream(dir / "Lauf-Result.json") << "{}";
  open_dropped_file(state, (dir / "Lauf-Result.json").string());
  EXPECT_EQ(state.dialog, DialogKind::open_vapris_result);

  // Another kind of dialog keeps the drop out.
  open_dialog(state, DialogKind::save_project);
  open_dropped_file(state, (dir / "Haus.ortvalbp").string());
  EXPECT_EQ(state.dialog, DialogKind::save_project);
}

// The opening dialog edits the draft B, never the reference A; refused dimensions change nothing.
TEST_F(FileActions, OpeningIsMovedAndResizedInTheDraftOnly) {
  const records::Model reference = state.study.project.cases[0].model;
  const records::Face* face = nullptr;
  for (const auto& f : reference.faces)
    if (!f.openings.empty() && f.openings[0].kind == "window") {
      face = &f;
      break;
    }
  ASSERT_TRUE(face);
  const std::uint32_t id = face->openings[0].id;
  state.study.selected = 0;
  state.study.opening = id;
  open_dialog(state, DialogKind::edit_opening);
  EXPECT_EQ(state.study.selected, 1u);
  const model::Placement before = model::placement_of(*face, face->openings[0]);
  EXPECT_NEAR(state.opening_width, before.width * 1000, 1e-6);

  {  // the body draws for the opening, in a headless frame
    plattform::gui::HeadlessGui gui(800, 900);
    gui.begin_frame();
    ImGui::Begin("dialog");
    EXPECT_TRUE(show_opening_edit_body(state, 500));
    ImGui::End();
    gui.end_frame();
  }

  const records::Model draft = state.study.project.cases[1].model;
  state.opening_offset = 1e6;  // beyond the wall section
  auto refused = apply_opening_edit(state);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Maße außerhalb des Abschnitts / Misure fuori dal tratto");
  EXPECT_EQ(state.study.project.cases[1].model, draft);
  EXPECT_EQ(state.dialog, DialogKind::edit_opening);

  state.opening_offset = before.along * 1000 + 50;
  state.opening_width = before.width * 1000 - 100;
  state.opening_uw = 0.9;
  ASSERT_TRUE(apply_opening_edit(state));
  EXPECT_FALSE(state.dialog);
  EXPECT_TRUE(state.dirty);
  EXPECT_EQ(state.study.project.cases[0].model, reference);
  EXPECT_EQ(state.study.project.cases[1].fabric.uw, 0.9);
  EXPECT_EQ(state.volume_view.selection.kind, study::pick_opening);
  for (const auto& f : state.study.project.cases[1].model.faces)
    for (const auto& o : f.openings)
      if (o.id == id) {
        const model::Placement after = model::placement_of(f, o);
        EXPECT_NEAR(after.along, before.along + 0.05, 1e-9);
        EXPECT_NEAR(after.width, before.width - 0.1, 1e-9);
      }

  state.study.selected = 0;
  EXPECT_EQ(apply_opening_edit(state).error().text, "A");

  // An opening reaching before its section's start is offered at offset 0 with its full width.
  state.study.selected = 1;
  for (auto& f : state.study.project.cases[1].model.faces)
    for (auto& o : f.openings)
      if (o.id == id) {
        const bool a_first = f.a.x < f.b.x || (f.a.x == f.b.x && f.a.y < f.b.y);
        const records::Pt s = a_first ? f.a : f.b, e = a_first ? f.b : f.a;
        const double l = std::hypot(e.x - s.x, e.y - s.y);
        o.a = {s.x - (e.x - s.x) / l * 0.2, s.y - (e.y - s.y) / l * 0.2};
        o.b = {s.x + (e.x - s.x) / l * 0.5, s.y + (e.y - s.y) / l * 0.5};
      }
  open_dialog(state, DialogKind::edit_opening);
  EXPECT_EQ(state.opening_offset, 0.0);
  EXPECT_NEAR(state.opening_width, 700, 1e-6);

  // Without an opening of that id every field, the U-value too, keeps what it held.
  state.study.opening = std::numeric_limits<std::uint32_t>::max();
  state.opening_uw = 2.5;
  open_dialog(state, DialogKind::edit_opening);
  EXPECT_EQ(state.opening_uw, 2.5);
  EXPECT_NEAR(state.opening_width, 700, 1e-6);
}

// "Fenster einsetzen" on a wall of A proposes the window for B with the next free id; applied, B has it.
TEST_F(FileActions, NewWindowGoesIntoTheDraftWithTheNextFreeId) {
  const records::Model reference = state.study.project.cases[0].model;
  std::uint32_t largest = 0, wall = 0;
  for (const auto& c : state.study.project.cases)
    for (const auto& f : c.model.faces)
      for (const auto& o : f.openings) largest = std::max(largest, o.id);
  for (const auto& f : reference.faces)
    if (!f.to && model::propose_window_in_face(f, reference.zones[f.from].height)) {
      wall = f.wall;
      break;
    }
  ASSERT_NE(wall, 0u);
  state.study.selected = 0;
  ASSERT_TRUE(begin_window_insert(state, wall));
  EXPECT_EQ(state.dialog, DialogKind::edit_opening);
  EXPECT_EQ(state.study.selected, 1u);
  ASSERT_TRUE(state.opening_edit && state.opening_edit->add_window);
  EXPECT_EQ(state.opening_edit->new_id, largest + 1);
  ASSERT_TRUE(apply_opening_edit(state));
  EXPECT_EQ(state.study.project.cases[0].model, reference);
  EXPECT_EQ(state.study.opening, largest + 1);
  std::size_t found = 0;
  for (const auto& f : state.study.project.cases[1].model.faces)
    for (const auto& o : f.openings) found += o.id == largest + 1 && f.wall == wall && o.kind == "window";
  EXPECT_EQ(found, 1u);

  EXPECT_EQ(begin_window_insert(state, 999999).error().text, "Kein freier Außenwandabschnitt");
}

// An archived solver result is checked like a fresh one before the Hygro page shows it at its last frame.
TEST_F(FileActions, ArchivedSolverResultOpensOnTheHygroPage) {
  records::Outcome o;
  o.project = *grundlage::json::parse_value(
      R"({"version":2,"is_3d":false,"axes":[[0,0.1,0.2],[0,1],[0,1]],"cells":[0,null],"materials":[{}],"output_hours":2})");
  o.weather_hours = 4;
  o.accepted_steps = 8;
  for (std::int64_t h : {0, 2, 4}) {
    records::Frame f;
    f.time.seconds = 1'600'000'000 + h * 3600;
    f.fields = {records::Field{12, 60, 0.5}, std::nullopt};
    o.frames.push_back(f);
  }
  const std::string good = *grundlage::json::write(o);
  std::ofstream(dir / "Archiv.json", std::ios::binary) << good;
  o.frames.pop_back();
  std::ofstream(dir / "Kurz.json", std::ios::binary) << *grundlage::json::write(o);

  auto bad = act(DialogKind::open_vapris_result, dir / "Kurz.json");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text, "Zeitreihe / sequenza temporale");
  EXPECT_FALSE(state.archived_run);
  EXPECT_EQ(state.dialog, DialogKind::open_vapris_result);

  ASSERT_TRUE(act(DialogKind::open_vapris_result, dir / "Archiv.json"));
  ASSERT_TRUE(state.archived_run);
  EXPECT_EQ(state.archived_run->id, "Archiv / Archivio");
  EXPECT_EQ(state.archived_run->digest, grundlage::hashing::sha256_hex(good));
  EXPECT_EQ(state.page, study::StudyPage::hygro);
  EXPECT_TRUE(state.show_archived_result);
  EXPECT_EQ(state.hygro_step, 2u);
  EXPECT_FALSE(state.dialog);
  EXPECT_FALSE(state.dirty);

  // The page shows the archive's last frame; a step beyond a shorter run is pulled back.
  EXPECT_EQ(frame_time_text(state.archived_run->result.frames.back().time), "13.09.2020 · 16 h");
  state.hygro_step = 99;
  for (std::uint8_t tab : {0, 3}) {
    state.quantity_tab = tab;
    plattform::gui::HeadlessGui gui(1200, 900);
    gui.begin_frame();
    ImGui::Begin("page");
    show_analysis_page(state, ImVec2(0, 0), ImVec2(1100, 800));
    ImGui::End();
    gui.end_frame();
  }
  EXPECT_EQ(state.hygro_step, 2u);
}

TEST_F(FileActions, OpeningAnotherStudyWaitsForTheUnsavedWorkQuestion) {
  ASSERT_TRUE(act(DialogKind::save_project, dir / "A.ortvalbp"));
  state.study.project.name = "Geändert";
  state.dirty = true;
  ASSERT_TRUE(act(DialogKind::load_file, dir / "A.ortvalbp"));
  EXPECT_EQ(state.dialog, DialogKind::switch_project);
  ASSERT_TRUE(state.pending_open);
  EXPECT_EQ(state.study.project.name, "Geändert");

  // Another window saves the file while the question is open: the study shown is the one read before, so
  // its save must not replace that window's work.
  records::Study other = state.pending_open->first;
  other.project.name = "Von B";
  ASSERT_TRUE(store::save_study_project(other, (dir / "A.ortvalbp").string()));
  state.dirty = false;
  open_study_project(state,
                     std::move(state.pending_open->first),
                     state.pending_open->second,
                     std::move(state.pending_digest));
  EXPECT_EQ(state.study.project.name, "Haus am Hof");
  EXPECT_EQ(state.project_path, (dir / "A.ortvalbp").string());
  auto refused = save_study_to_path(state, (dir / "A.ortvalbp").string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, store::text_file_changed);
  EXPECT_EQ(study::read_study_project((dir / "A.ortvalbp").string())->project.name, "Von B");
  state.dialog.reset();

  // An unreadable file names itself and changes nothing.
  std::ofstream(dir / "Kaputt.ortvalbp") << "{";
  auto bad = act(DialogKind::load_file, dir / "Kaputt.ortvalbp");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().text.starts_with((dir / "Kaputt.ortvalbp").string() + ": ")) << bad.error().text;
  EXPECT_EQ(state.project_path, (dir / "A.ortvalbp").string());
}

TEST_F(FileActions, LocalProjectsAreTheProjectFilesNewestFirst) {
  setenv("ORTVAL_BP_HOME", (dir / "Studien").c_str(), 1);
  EXPECT_TRUE(list_local_projects().empty());  // no folder yet
  const fs::path projects = dir / "Studien" / "Projekte";
  fs::create_directories(projects / "Ordner.ortvalbp");
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 32; ++i) {
    const fs::path p = projects / ("P" + std::to_string(i) + ".ortvalbp");
    std::ofstream(p) << i;
    fs::last_write_time(p, now - std::chrono::hours(i));
  }
  std::ofstream(projects / "Notiz.txt") << "";
  std::ofstream(projects / "Gross.ORTVALBP") << "";
  const auto list = list_local_projects();
  unsetenv("ORTVAL_BP_HOME");
  ASSERT_EQ(list.size(), 30u);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(list[std::size_t(i)], (projects / ("P" + std::to_string(i) + ".ortvalbp")).string());
}

// Each page keeps its selectors per variant; a page first seen in a variant starts from the defaults.
TEST(PageViews, KeptPerVariantAndPage) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  go_to_page(s, study::StudyPage::bridge);
  s.slice = 3;
  s.view_plane = 1;
  go_to_page(s, study::StudyPage::energy);
  EXPECT_EQ(s.slice, study::no_index);
  EXPECT_EQ(s.view_plane, 0);
  s.chart_index = 5;
  go_to_page(s, study::StudyPage::bridge);
  EXPECT_EQ(s.slice, 3u);
  EXPECT_EQ(s.view_plane, 1);
  EXPECT_FALSE(s.chart_index);
  select_variant(s, 1);
  EXPECT_EQ(s.study.selected, 1u);
  EXPECT_EQ(s.slice, study::no_index);
  select_variant(s, 0);
  EXPECT_EQ(s.slice, 3u);
  go_to_page(s, study::StudyPage::energy);
  EXPECT_EQ(s.chart_index, 5u);
}

// Defaults by page, and the selectors only the Hygro and Akustik pages keep: frame, topic and band.
TEST(PageViews, PageDefaultsAndTheHygroAndSoundSelectors) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  using study::StudyPage;
  const std::pair<StudyPage, std::uint64_t> cells[] = {{StudyPage::light, study::no_index},
                                                       {StudyPage::bridge, study::no_index},
                                                       {StudyPage::hygro, study::no_index},
                                                       {StudyPage::energy, 0},
                                                       {StudyPage::sound, 0}};
  for (const auto& [page, cell] : cells) {
    s.selected_cell = 7;
    go_to_page(s, page);
    EXPECT_EQ(s.selected_cell, cell) << int(page);
  }
  go_to_page(s, StudyPage::hygro);
  EXPECT_EQ(s.hygro_step, study::no_index);  // the last frame
  s.hygro_step = 17;
  go_to_page(s, StudyPage::weather);
  s.hygro_step = 2;  // elsewhere (an archive view) the frame may change
  go_to_page(s, StudyPage::hygro);
  EXPECT_EQ(s.hygro_step, 17u);

  EXPECT_EQ(s.octave_band, 3u);
  EXPECT_EQ(s.acoustic_topic, 0u);
  go_to_page(s, StudyPage::sound);
  s.acoustic_topic = 3;
  s.octave_band = 5;
  s.view_tab = 3;
  go_to_page(s, StudyPage::rooms);
  EXPECT_EQ(s.acoustic_topic, 3u);  // other pages leave them as they are
  go_to_page(s, StudyPage::sound);
  EXPECT_EQ(s.acoustic_topic, 3u);
  EXPECT_EQ(s.octave_band, 5u);
  EXPECT_EQ(s.view_tab, 3u);
  select_variant(s, 1);  // never seen in B: the defaults
  EXPECT_EQ(s.acoustic_topic, 0u);
  EXPECT_EQ(s.octave_band, 3u);
  EXPECT_EQ(s.view_tab, 0u);

  s.show_archived_result = true;  // leaving the page ends the archive's view
  go_to_page(s, StudyPage::hygro);
  EXPECT_FALSE(s.show_archived_result);
}

// The window looks at a linked plan file every 2 s and takes a change over with a notice.
TEST(PlanWatch, TheFrameTakesAChangedPlanOverAfterTwoSeconds) {
  const fs::path dir = studie::testing::temp_path("planwache");
  fs::remove_all(dir);
  fs::create_directories(dir);
  setenv("ORTVAL_BP_HOME", (dir / "Studien").c_str(), 1);
  const std::string plan = (dir / "Haus.bp-plan.json").string();
  using namespace studie::testing;
  // A turned north turns the face's azimuth with it.
  auto snapshot = [](const std::string& uw,
                     int revision,
                     const std::string& north = "-90",
                     const std::string& azimuth = "270") {
    std::string text = plan_snapshot(plan_inputs(u_group(uw), site_group(north)), azimuth);
    const std::string commit = R"("number":4)";
    return text.replace(text.find(commit), commit.size(), R"("number":)" + std::to_string(revision));
  };
  std::ofstream(plan, std::ios::binary) << snapshot("1.1", 4);
  auto opened = study::open_study_from_plan(plan);
  ASSERT_TRUE(opened) << opened.error().text;
  study::StudyState s = study::new_study_state(std::move(*opened), std::nullopt);
  s.dirty = false;  // as if saved: the change alone makes it unsaved
  plattform::gui::HeadlessGui gui(1440, 900);
  auto frame = [&] {
    gui.begin_frame(std::chrono::milliseconds(500));
    show_study_frame(s, gui.context());
    gui.end_frame();
  };
  frame();
  std::ofstream(plan, std::ios::binary | std::ios::trunc) << snapshot("1.35", 5, "-80", "260");
  int frames = 0;
  while (s.study.project.cases[0].fabric.uw != 1.35 && frames < 10) frame(), ++frames;
  EXPECT_EQ(frames, 3);  // the first look comes 2 s after the start
  EXPECT_TRUE(s.dirty);
  ASSERT_TRUE(s.toast);
  EXPECT_EQ(s.toast->text, "Plan aktualisiert · Rechenstände geprüft");
  EXPECT_EQ(s.site_draft, s.study.project.site);  // untouched, it follows the plan's site

  // A site being edited on its page is not overwritten: the plan waits until another page is shown.
  go_to_page(s, study::StudyPage::site);
  s.site_draft.city = "Ort in Arbeit";
  std::ofstream(plan, std::ios::binary | std::ios::trunc) << snapshot("1.2", 6);
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(s.study.project.cases[0].fabric.uw, 1.35);
  EXPECT_EQ(s.site_draft.city, "Ort in Arbeit");
  go_to_page(s, study::StudyPage::model);
  frames = 0;
  while (s.study.project.cases[0].fabric.uw != 1.2 && frames < 10) frame(), ++frames;
  EXPECT_LT(frames, 10);
  EXPECT_EQ(s.site_draft.city, "Ort in Arbeit");  // the edit is not lost with the refresh
  EXPECT_EQ(s.site_snapshot, s.site_draft);
  // Back on the site page the draft starts again from the project's site.
  go_to_page(s, study::StudyPage::site);
  EXPECT_EQ(s.site_draft, s.study.project.site);
  EXPECT_EQ(s.site_snapshot, s.site_draft);
  unsetenv("ORTVAL_BP_HOME");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace studie::ui

// The photo series window as a user meets it, frames stepped against a headless GUI: photos evaluated and
// the camera path computed on the worker, a replaced job cancelled, closing asking first, and the series
// adopted into the project as one undoable change.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string_view>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/daten/bildserie/media_support.hpp"

namespace {
using namespace ortval::bildserie;

// Draws frames until the running job's outcome is installed; `adopted` counts the frames whose outcome
// took a series into the project.
void frames_until_done(plattform::testing::HeadlessWindow& gui, SeriesWindow& w,
                       ortval::app::EditorState& state, int* adopted = nullptr) {
  for (int i = 0; i < 6000 && w.work; ++i) {
    gui.bare([&] {
      grundlage::job_runner().take_finished();
      if (take_series_outcome(w, state)) {
        if (adopted) ++*adopted;
        return;  // as the editor frame does: the window is not drawn again
      }
      show_series_window(w, state);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(w.work) << "the job did not finish";
}

// The built-in example comes with its own synthetic camera, so its camera path is solved without a profile.
TEST(SeriesWindow, ExampleLoadsAndSolves) {
  plattform::testing::HeadlessWindow gui({1280, 900});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  request_series_job(w, series_job(SeriesJob::Kind::example));
  ASSERT_TRUE(w.work);
  EXPECT_EQ(w.work->label, "Beispiel abgleichen");
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.open_series) << w.series_notice;
  EXPECT_TRUE(w.draft_changed);
  EXPECT_TRUE(w.open_series->selection.example);
  EXPECT_EQ(w.open_series->selection.frames.size(), 9u);
  std::vector<std::string> names;
  for (const auto& o : w.open_series->originals) names.push_back(o.source.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Fassade-01.png",
                                      "Fassade-01.png",
                                      "Fassade-02.png",
                                      "Unscharf.png",
                                      "Fassade-03.png",
                                      "Fassade-04.png",
                                      "Fassade-04.png",
                                      "Fassade-05.png",
                                      "Fassade-06.png"}));
  request_series_job(w, series_job(SeriesJob::Kind::camera_path));
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.open_series->selection.depth) << w.series_notice;
  EXPECT_EQ(w.open_series->selection.depth->model.poses.size(), 6u);
  // Loading it again over the changed draft first asks to discard it.
  request_series_job(w, series_job(SeriesJob::Kind::example));
  EXPECT_FALSE(w.work);
  ASSERT_TRUE(w.pending_job);
  EXPECT_EQ(w.pending_job->kind, SeriesJob::Kind::example);
}

// Whether the scroll area `key` of the window's panes was drawn in the last frame.
bool area_shown(std::string_view key) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "/%08X", ortval::rahmen::scroll_id(key));
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->WasActive && std::string_view(w->Name).ends_with(suffix)) return true;
  return false;
}

// The solved example as a user pages through it: the image list pane with its count, the depth map beside
// its canvas, and the check "Bildfolge prüfen" in place of the pages.
TEST(SeriesWindow, PanesOfTheSolvedExample) {
  plattform::testing::HeadlessWindow gui({1280, 900});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  request_series_job(w, series_job(SeriesJob::Kind::example));
  frames_until_done(gui, w, *state);
  request_series_job(w, series_job(SeriesJob::Kind::camera_path));
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.open_series && w.open_series->selection.depth) << w.series_notice;
  struct Case {
    SeriesPage page;
    bool checking;
    std::vector<std::string_view> shown, absent;
  };
  const Case cases[] = {
      {SeriesPage::images, false, {"Bildliste"}, {"Tiefenkarte", "Bildfolge prüfen"}},
      {SeriesPage::map, false, {"Tiefenkarte"}, {"Bildliste", "Bildfolge prüfen"}},
      {SeriesPage::images, true, {"Bildfolge prüfen"}, {"Bildliste"}},
  };
  for (const Case& c : cases) {
    w.mode = c.page;
    w.checking = c.checking;
    for (int frame = 0; frame < 2; ++frame) gui.bare([&] { show_series_window(w, *state); });
    for (std::string_view key : c.shown) EXPECT_TRUE(area_shown(key)) << key;
    for (std::string_view key : c.absent) EXPECT_FALSE(area_shown(key)) << key;
  }
}

// Hovers down the left content edge of the window `name` (and the windows inside it) until the button
// `label` is under the pointer, then presses and releases it there.
bool click_button(const std::function<void(ImVec2, bool)>& frame, const char* name, const char* label) {
  frame(ImVec2(-100, -100), false);
  ImGuiWindow* window = ImGui::FindWindowByName(name);
  if (!window) return false;
  auto hovered = [&] {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (w->RootWindow == window && ImGui::GetCurrentContext()->HoveredId == w->GetID(label)) return true;
    return false;
  };
  for (float x : {12.f, 24.f, 40.f, 70.f, 100.f, 130.f})
    for (float y = window->Pos.y; y < window->Pos.y + window->Size.y; y += 4) {
      const ImVec2 at(window->Pos.x + ImGui::GetStyle().WindowPadding.x + x, y);
      frame(at, false);
      if (!hovered()) continue;
      frame(at, true);
      frame(at, false);
      return true;
    }
  return false;
}

// "Neu" → "Fotos oder Video …": the editor's chooser asks for several files of the series' kinds, the
// window steps aside, and the two photos the user marks become the new series in their order. A cancel, or
// a file of another kind among them, starts nothing.
TEST(SeriesWindow, TheUsersPhotosComeThroughTheFileChooser) {
  plattform::testing::HeadlessWindow gui({1280, 900});
  auto state = ortval::studio::new_editor_state(gui.context());
  ortval::studio::ShellState window;
  ortval::studio::ProjectWindows project;
  SeriesWindow w = open_series_window(state->document);
  const std::string folder = ortval::testing::fresh_folder("bild-wahl");
  const auto photos = ortval::testing::write_room_photos(folder, 3, "jpg");
  std::ofstream(folder + "/notiz.txt") << "keine Aufnahme";
  ortval::app::FileChooser& chooser = state->session.file_chooser;
  auto frame = [&](ImVec2 mouse, bool down) {
    ImGui::GetIO().MousePos = mouse;
    ImGui::GetIO().MouseDown[0] = down;
    gui.bare([&] {
      grundlage::job_runner().take_finished();
      take_series_outcome(w, *state);
      show_series_window(w, *state);
      ortval::studio::draw_file_dialogs(*state, {&window, &project});
    });
  };
  auto open_chooser = [&] {
    ASSERT_TRUE(click_button(frame, "Bilder auf der Baustelle", "Fotos oder Video …"));
    ASSERT_TRUE(chooser.open);
    EXPECT_EQ(ortval::dateiwahl::chooser_mode(chooser), ortval::dateiwahl::ChooserMode::open_files);
    ASSERT_EQ(chooser.filters.size(), 1u);
    EXPECT_EQ(chooser.filters[0].label, "Fotos und Videos");
    EXPECT_EQ(chooser.filters[0].endings,
              (std::vector<std::string>{"jpg", "jpeg", "png", "heic", "heif", "mp4", "mov"}));
    // The folder typed into the path field is entered; the list then holds the photos, not the note.
    chooser.name = folder;
    ortval::dateiwahl::confirm_chooser(chooser);
    EXPECT_EQ(chooser.folder, folder);
    EXPECT_EQ(chooser.entries.size(), 3u);
  };

  open_chooser();
  ASSERT_TRUE(click_button(frame, "##dateiwahl", "Abbrechen"));
  for (int i = 0; i < 3; ++i) frame(ImVec2(-100, -100), false);
  EXPECT_FALSE(chooser.open);
  EXPECT_FALSE(w.work);
  EXPECT_FALSE(w.pending_job);
  EXPECT_FALSE(w.notice_failure);

  open_chooser();
  const std::string second = photos[2].substr(folder.size() + 1), first = photos[0].substr(folder.size() + 1);
  for (const std::string& name : {second, first}) ortval::dateiwahl::toggle_marked_name(chooser, name);
  ASSERT_TRUE(click_button(frame, "##dateiwahl", "Öffnen"));
  for (int i = 0; i < 3 && !w.work; ++i) frame(ImVec2(-100, -100), false);
  ASSERT_TRUE(w.work) << w.series_notice;
  EXPECT_EQ(w.work->label, "Bilder auswerten");
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.open_series) << w.series_notice;
  EXPECT_EQ(w.open_series->selection.frames.size(), 2u);
  std::vector<std::string> names;
  for (const auto& o : w.open_series->originals) names.push_back(o.source.name);
  EXPECT_EQ(names, (std::vector<std::string>{second, first}));

  // A file of another kind refuses the whole choice in the status line; the open series stays.
  const auto before = w.open_series->selection.frames;
  take_series_media(w, {photos[1], folder + "/notiz.txt"});
  EXPECT_FALSE(w.work);
  EXPECT_FALSE(w.pending_job);
  EXPECT_TRUE(w.notice_failure);
  EXPECT_EQ(w.series_notice,
            "Format der Aufnahme prüfen: „notiz.txt“ ist kein Foto (JPG, PNG, HEIC, HEIF) und kein Video "
            "(MP4, MOV).");
  EXPECT_EQ(w.open_series->selection.frames.size(), before.size());
}

TEST(SeriesWindow, EvaluateSolveCloseAndAdopt) {
  plattform::testing::HeadlessWindow gui({1280, 900});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  EXPECT_EQ(w.mode, SeriesPage::fresh);
  EXPECT_FALSE(w.work);

  const std::string folder = ortval::testing::fresh_folder("bild-fenster");
  const auto paths = ortval::testing::write_room_photos(folder, 4, "jpg");
  SeriesJob evaluate = series_job(SeriesJob::Kind::evaluate_images);
  evaluate.media = video::collect_media_sources(paths).value();
  request_series_job(w, evaluate);
  ASSERT_TRUE(w.work);
  EXPECT_EQ(w.work->label, "Bilder auswerten");
  request_series_job(w, series_job(SeriesJob::Kind::camera_path));  // dropped while a job runs
  EXPECT_EQ(w.work->label, "Bilder auswerten");
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.open_series) << w.series_notice;
  EXPECT_EQ(w.mode, SeriesPage::comparison);
  EXPECT_EQ(w.series_notice,
            "Zuordnung in Bildpunkten. Für die spätere Rekonstruktion das Kameraprofil prüfen.");
  EXPECT_TRUE(w.draft_changed);
  EXPECT_EQ(w.open_series->selection.frames.size(), 4u);

  // Without a lens the camera path is refused in the status line; with the rendering lens it is solved.
  request_series_job(w, series_job(SeriesJob::Kind::camera_path));
  frames_until_done(gui, w, *state);
  EXPECT_TRUE(w.notice_failure);
  EXPECT_EQ(w.series_notice, "Unter Optik zuerst ein passendes Kameraprofil zuweisen.");
  // Without a camera path the adjustment and map pages fall back to the depth page.
  for (const SeriesPage page : {SeriesPage::adjustment, SeriesPage::map}) {
    w.mode = page;
    gui.bare([&] { show_series_window(w, *state); });
    EXPECT_EQ(w.mode, SeriesPage::depth) << static_cast<int>(page);
  }
  w.open_series->selection.lens = ortval::testing::kRoomLens;
  w.open_series->selection.profile = "Testkamera";
  request_series_job(w, series_job(SeriesJob::Kind::camera_path));
  EXPECT_EQ(w.work->label, "Kamerabahn berechnen");
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.open_series->selection.depth) << w.series_notice;
  EXPECT_FALSE(w.notice_failure);
  EXPECT_EQ(w.mode, SeriesPage::depth);
  EXPECT_EQ(w.series_notice, "Mit „Zum Bildpaar“ die Zuordnung prüfen und bei Bedarf korrigieren.");
  EXPECT_EQ(w.relative_view.visibility.size(), w.open_series->selection.depth->model.points.size());

  // A new job cancels the running one and forgets it.
  start_series_job(grundlage::job_runner(), w, depth_job(1, 4, false));
  const auto first = w.work->cancel;
  start_series_job(grundlage::job_runner(), w, depth_job(1, 8, true));
  EXPECT_TRUE(first->cancelled.load());
  EXPECT_EQ(w.work->label, "Tiefen und Gegenprobe");
  frames_until_done(gui, w, *state);
  ASSERT_TRUE(w.depth_work) << w.series_notice;
  EXPECT_TRUE(w.depth_work->recipe.verified);

  // The map goes into the draft and opens the map page; the same map again changes nothing, and a differing
  // recomputation of the stored choice is refused until the stored map is detached.
  EXPECT_EQ(w.mode, SeriesPage::map);
  EXPECT_EQ(w.series_notice, "Tiefen sind abgeleitet. Unabhängige Kontrollmaße bleiben erforderlich.");
  ASSERT_TRUE(w.open_series->selection.depth->surface);
  EXPECT_EQ(*w.open_series->selection.depth->surface, w.depth_work->recipe);
  EXPECT_EQ(w.depth_view.layer, DepthLayer::cross_check);
  EXPECT_EQ(w.depth_view.spacing, 8u);
  auto same = apply_depth_outcome(*w.open_series, *w.depth_work);
  ASSERT_TRUE(same) << same.error().text;
  EXPECT_FALSE(*same);
  DepthWork differing = *w.depth_work;
  differing.recipe.digest = std::string(64, 'a');
  auto refused = apply_depth_outcome(*w.open_series, differing);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "Die Nachrechnung weicht vom gesicherten Stand ab. Alte Karte prüfen und vor dem Ersetzen "
            "ausdrücklich lösen.");
  EXPECT_EQ(*w.open_series->selection.depth->surface, w.depth_work->recipe);
  DepthWork unchecked = *w.depth_work;  // the cross-check dropped: another map, which replaces the stored one
  unchecked.recipe.verified.reset();
  unchecked.recipe.interior = 0;
  auto replaced = apply_depth_outcome(*w.open_series, unchecked);
  ASSERT_TRUE(replaced) << replaced.error().text;
  EXPECT_TRUE(*replaced);
  EXPECT_EQ(*w.open_series->selection.depth->surface, unchecked.recipe);
  SeriesState without_path;
  EXPECT_EQ(apply_depth_outcome(without_path, unchecked).error().text, "Keine Kamerabahn.");
  w.open_series->selection.depth->surface = w.depth_work->recipe;

  // The pages of a solved series draw: the pair comparison, the relative position, the map with the
  // inspection of its start cell.
  for (const SeriesPage page : {SeriesPage::comparison,
                                SeriesPage::images,
                                SeriesPage::depth,
                                SeriesPage::adjustment,
                                SeriesPage::map}) {
    w.mode = page;
    gui.bare([&] { show_series_window(w, *state); });
    EXPECT_EQ(w.mode, page);
  }
  EXPECT_TRUE(w.depth_view.picked);
  EXPECT_EQ(w.selected_match, default_match(w.open_series->selection.links[0]));

  // Closing a changed draft asks first; a second Escape, pressed in the window, takes the question back.
  const auto escape = [&] {
    gui.hold_key(ImGuiKey_Escape);
    gui.bare([&] { show_series_window(w, *state); });
    gui.hold_key(ImGuiKey_Escape, false);
    gui.bare([&] { show_series_window(w, *state); });
  };
  request_series_close(w, false);
  EXPECT_TRUE(w.confirm_discard);
  EXPECT_TRUE(w.open);
  escape();
  EXPECT_FALSE(w.confirm_discard);
  EXPECT_TRUE(w.open);
  w.excluded_images.insert(2);
  EXPECT_TRUE(image_selection_changed(w));
  request_series_job(w, evaluate);  // would replace the changed draft: waits for the confirmation
  EXPECT_TRUE(w.pending_job);
  EXPECT_FALSE(w.work);
  escape();
  EXPECT_FALSE(w.pending_job);
  EXPECT_TRUE(w.open);
  w.excluded_images.clear();

  // Adoption stores the originals beside the project file on the worker, then takes the series and their
  // capture state into the project as one journal step, undone and redone. The remembered last project is
  // another project's file: a project held only in memory still has none.
  ASSERT_TRUE(state->document.model.images.empty());
  state->session.last_project_path = folder + "/Anderes.oplan";
  int adoptions = 0;
  request_series_job(w, adopt_evidence_job(*state));
  frames_until_done(gui, w, *state, &adoptions);
  EXPECT_EQ(w.series_notice, "Das Projekt zuerst speichern. Die Originale gehören neben die Projektdatei.");
  EXPECT_EQ(adoptions, 0);  // a failed outcome is no adoption
  EXPECT_FALSE(std::filesystem::exists(folder + "/Anderes.oplan.Daten"));
  state->document.current_file = ortval::app::CurrentFile{folder + "/Haus.oplan", "Haus", {}};
  request_series_job(w, adopt_evidence_job(*state));
  EXPECT_EQ(w.work->label, "Belege übernehmen");
  frames_until_done(gui, w, *state, &adoptions);  // the outcome is adopted as it is taken
  EXPECT_EQ(adoptions, 1);
  ASSERT_TRUE(state->project_view.status_notice);
  EXPECT_EQ(state->project_view.status_notice->text,
            "Bildfolge übernommen. Zum dauerhaften Sichern das Projekt speichern.");
  EXPECT_EQ(state->project_view.status_notice->kind, 1);  // shown as a reminder
  EXPECT_FALSE(w.open) << w.series_notice;
  ASSERT_EQ(state->document.model.images.size(), 1u);
  EXPECT_EQ(*state->document.model.images[0], w.open_series->selection);
  ASSERT_EQ(state->document.model.media.size(), 1u);
  EXPECT_EQ(state->document.model.media[0]->data.captures.size(), 4u);
  EXPECT_EQ(state->project_view.status_notice->text,
            "Bildfolge übernommen. Zum dauerhaften Sichern das Projekt speichern.");
  ortval::journal::step_journal(*state, false);
  EXPECT_TRUE(state->document.model.images.empty());
  EXPECT_TRUE(state->document.model.media.empty());
  ortval::journal::step_journal(*state, true);
  EXPECT_EQ(state->document.model.images.size(), 1u);

  // An import prepared for other capture states is stale; a fresh one on the same series adds nothing.
  const Selection& series = w.open_series->selection;
  auto store = [&](const ortval::aufnahme::Media& media) {
    return PreparedImport{
        state->document.current_file->path,
        store_local_selection(
            state->document.current_file->path, media, w.open_series->originals, "Bildfolge", nullptr)
            .value()};
  };
  EXPECT_EQ(adopt_series(*state, state->document.model.images, series, store({})).error().text,
            "Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.");
  const PreparedImport again = store(state->document.model.media);
  EXPECT_EQ(adopt_series(*state, {}, series, again).error().text,
            "Bildserien haben sich geändert. Erneut öffnen.");
  EXPECT_EQ(adopt_series(*state, state->document.model.images, series, again).error().text,
            "Die Bildfolge ist bereits gespeichert.");

  // Reopened from "Gespeichert": the originals come from the depot and the series opens unchanged.
  SeriesWindow reopened = open_series_window(state->document);
  EXPECT_EQ(saved_series_line(0, *reopened.saved_series[0], state->document.model.media),
            "1 · view00.jpg · 4 Bilder · " +
                std::to_string(series.links[0].pair.inliers.size() + series.links[1].pair.inliers.size() +
                               series.links[2].pair.inliers.size()) +
                " Zuordnungen");
  // A project imported from a file and not saved yet is checked against the originals beside that file.
  const auto bound = state->document.current_file;
  state->document.current_file.reset();
  state->document.import_source = bound->path;
  EXPECT_EQ(verify_evidence_job(*state, reopened.saved_series[0]).project_path, bound->path);
  state->document.import_source.reset();
  state->document.current_file = bound;
  request_series_job(reopened, verify_evidence_job(*state, reopened.saved_series[0]));
  EXPECT_EQ(reopened.work->label, "Belege überprüfen");
  frames_until_done(gui, reopened, *state);
  ASSERT_TRUE(reopened.open_series) << reopened.series_notice;
  EXPECT_EQ(reopened.open_series->selection, series);
  EXPECT_EQ(reopened.open_series->images.size(), 4u);
  EXPECT_FALSE(reopened.draft_changed);

  // Unticking an image and "Zurücksetzen"; the report as a new folder beside the project.
  reopened.excluded_images.insert(1);
  EXPECT_TRUE(image_selection_changed(reopened));
  reset_image_selection(reopened);
  EXPECT_FALSE(image_selection_changed(reopened));
  // The stored depth map goes into the report only recomputed: "Nachrechnen" finds it unchanged.
  save_series_report(reopened, folder);
  EXPECT_TRUE(reopened.notice_failure);
  const Recipe stored = *reopened.open_series->selection.depth->surface;
  request_series_job(reopened, depth_job(stored.pivot, stored.step, stored.verified.has_value()));
  frames_until_done(gui, reopened, *state);
  EXPECT_EQ(reopened.series_notice,
            "Bilder, Kameras und Tiefen stimmen mit dem gespeicherten Stand überein.");
  EXPECT_FALSE(reopened.draft_changed);
  save_series_report(reopened, folder);
  EXPECT_EQ(reopened.series_notice,
            "Bilderliste, Zuordnungen und Bildfolge gespeichert · " +
                (std::filesystem::path(folder) / "Bildabgleich").string());
  EXPECT_FALSE(reopened.notice_failure);
  std::ifstream list(folder + "/Bildabgleich/Auswahl.csv");
  std::string header;
  std::getline(list, header);
  EXPECT_EQ(header, "Nr;Quelle_SHA256;Zeit_ms;Breite;Hoehe;Merkmale;Schaerfe;Entscheidung\r");

  // "Bericht …" in the window asks the chooser for the folder, also while the project has no file; the
  // report goes where the answer says.
  const auto bound_file = state->document.current_file;
  state->document.current_file.reset();
  ortval::app::FileChooser& chooser = state->session.file_chooser;
  gui.bare([&] { show_series_window(reopened, *state); });
  ImGuiWindow* series_window = ImGui::FindWindowByName("Bilder auf der Baustelle");
  ASSERT_TRUE(series_window && series_window->Active);
  ImGui::ActivateItem(series_window->GetID("Bericht …"));
  for (int i = 0; i < 2; ++i) gui.bare([&] { show_series_window(reopened, *state); });
  ASSERT_TRUE(chooser.open);
  EXPECT_EQ(ortval::dateiwahl::chooser_mode(chooser), ortval::dateiwahl::ChooserMode::folder);
  EXPECT_EQ(chooser.title, "Zielordner für die Bildprüfung");
  const std::filesystem::path chosen = std::filesystem::path(folder) / "Gewählt";
  std::filesystem::create_directories(chosen);
  chooser.picked = chosen.string();
  chooser.open = false;
  gui.bare([&] { show_series_window(reopened, *state); });
  EXPECT_TRUE(std::filesystem::is_regular_file(chosen / "Bildabgleich" / "Auswahl.csv"))
      << reopened.series_notice;
  state->document.current_file = bound_file;

  // Two of the project's stored photos ticked on the media page are read from the depot as a new series.
  SeriesWindow picked = open_series_window(state->document);
  for (std::size_t i : {0u, 2u}) picked.chosen_media.insert(series.frames[i].file);
  const SeriesJob from_project =
      project_media_job(*state, picked.video_start_s, picked.video_fps, picked.chosen_media);
  ASSERT_EQ(from_project.media.size(), 2u);
  request_series_job(picked, from_project);
  frames_until_done(gui, picked, *state);
  ASSERT_TRUE(picked.open_series) << picked.series_notice;
  EXPECT_EQ(picked.open_series->selection.frames.size(), 2u);
  EXPECT_TRUE(picked.draft_changed);
  // Every page draws with an open series, the check view too.
  for (int page = 0; page <= 8; ++page) {
    picked.mode = static_cast<SeriesPage>(page);
    picked.checking = page == 8;
    gui.bare([&] { show_series_window(picked, *state); });
  }
  EXPECT_TRUE(picked.open);
  for (const auto& [fps, note] :
       {std::pair{10u, "max. 6 s · bis zu 60 Bilder"}, {1u, "max. 60 s · bis zu 60 Bilder"}})
    EXPECT_EQ(video_section_note(fps), note);
}

// "Zum Aufmaß", Escape and the backdrop close at once or ask first; they ask wherever the adoption foot
// would.
TEST(SeriesWindow, LeavingAsksOnlyWhereWorkWouldBeLost) {
  SeriesState matched;
  matched.selection.frames.resize(3);
  matched.selection.links.push_back(Link{0, 1, {}, {}});
  SeriesState unmatched;
  unmatched.selection.frames.resize(2);
  struct Case {
    const char* name;
    std::function<void(SeriesWindow&)> set;
    bool asks;
  };
  const Case cases[] = {
      {"nothing open", [](SeriesWindow&) {}, false},
      {"matched, unchanged", [&](SeriesWindow& w) { w.open_series = matched; }, false},
      {"matched, changed", [&](SeriesWindow& w) { w.open_series = matched, w.draft_changed = true; }, true},
      {"changed without a match",
       [&](SeriesWindow& w) { w.open_series = unmatched, w.draft_changed = true; },
       true},
      {"unchanged without a match", [&](SeriesWindow& w) { w.open_series = unmatched; }, false},
      {"ticks differ from the match",
       [&](SeriesWindow& w) { w.open_series = matched, w.excluded_images = {1}; },
       true},
      {"a job waits",
       [&](SeriesWindow& w) {
         w.open_series = matched, w.pending_job = series_job(SeriesJob::Kind::rematch);
       },
       true},
  };
  for (const Case& c : cases) {
    SeriesWindow w;
    c.set(w);
    const bool foot_asks =
        ortval::stuecke::photo_leave_decision(series_adoption_state(w)) == ortval::stuecke::Leave::ask;
    request_series_close(w, false);
    if (foot_asks) {
      EXPECT_TRUE(w.confirm_discard) << c.name;
    }
    EXPECT_EQ(w.confirm_discard, c.asks) << c.name;
    EXPECT_EQ(w.open, c.asks) << c.name;
  }

  // In the window: "Zur Auswahl" leaves the check step, "Zum Aufmaß" asks for the changed draft and closes an
  // unchanged one.
  plattform::testing::HeadlessWindow gui({1280, 900});
  auto state = ortval::studio::new_editor_state(gui.context());
  SeriesWindow w = open_series_window(state->document);
  w.open_series = matched;
  w.draft_changed = true;
  w.checking = true;
  auto frame = [&](ImVec2 mouse, bool down) {
    ImGui::GetIO().MousePos = mouse;
    ImGui::GetIO().MouseDown[0] = down;
    gui.bare([&] { show_series_window(w, *state); });
  };
  // Presses the foot's button as the keyboard does; the foot keeps the window's own identities.
  auto click = [&](const char* label) {
    frame(ImVec2(-100, -100), false);
    ImGuiWindow* window = ImGui::FindWindowByName("Bilder auf der Baustelle");
    if (!window) return false;
    ImGui::ActivateItem(window->GetID(label));
    frame(ImVec2(-100, -100), false);
    frame(ImVec2(-100, -100), false);
    return true;
  };
  for (int i = 0; i < 2; ++i) frame(ImVec2(-100, -100), false);
  EXPECT_TRUE(w.checking) << "the check step stays open from frame to frame";
  ASSERT_TRUE(click("Zur Auswahl"));
  EXPECT_FALSE(w.checking);
  ASSERT_TRUE(click("Zum Aufmaß"));
  EXPECT_TRUE(w.confirm_discard);
  EXPECT_TRUE(w.open);
  w.confirm_discard = false;
  w.draft_changed = false;
  ASSERT_TRUE(click("Zum Aufmaß"));
  EXPECT_FALSE(w.open);
}

}  // namespace

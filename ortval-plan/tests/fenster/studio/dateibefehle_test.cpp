// The editor's file commands and its file chooser, driven headless: keys, the chooser's listing and
// choice, parked open requests, and the notices of saves and exports.
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include <thread>
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/studio/hintergrund.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;
using Kind = app::OpenSource::Kind;
using Purpose = app::FileChooser::Purpose;

// A temporary directory that lives as long as the test's scope. Declared ahead of the editor
// state, it is removed after the state is gone, because locals are destroyed in reverse order.
struct Folder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-dateibefehle");
  Folder() { fs::create_directories(dir); }
  ~Folder() { fs::remove_all(dir); }
  // Builds a path as text and creates nothing, so it also serves for files that are meant to be
  // missing.
  std::string at(const std::string& name) const { return (dir / name).string(); }
};

// An editor with its shell records, driven without a real window. It starts with a
// two-storey-argument fixture house titled "Hof" and no file bound to it, so the first save has to
// ask. The shell points at the two records beside it, so an instance must not be moved.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  Frames() {
    auto h = fixtures::house_of(2);
    // A known identity lets a test tell whether a later project brought its own.
    h.model.meta.uid = "ORTVAL-TEST-HOF";
    app::install_project(*state, h.working, std::move(h.model), "Hof");
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
    }
  }
  // One frame with the key held together with Strg (and Umschalt), then one with it released.
  void press(char key, bool shift = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    io.KeyShift = shift;
    // The key is addressed by its character code. The second frame with everything released is
    // needed so that the next press counts as a new one and not as a key still held.
    io.KeysDown[int(key)] = true;
    step();
    io.KeysDown[int(key)] = false;
    io.KeyCtrl = io.KeyShift = false;
    step();
  }
};

TEST(FileCommands, StrgSAsksForAFileOnceThenSavesNextRevisions) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  fr.press('S');
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(s.session.file_chooser.purpose, Purpose::save_project);
  // The suggested name is the project's title with the ending of the format.
  EXPECT_EQ(s.session.file_chooser.name, "Hof.oplan");
  ASSERT_EQ(s.session.file_chooser.filters.size(), 1u);
  EXPECT_EQ(s.session.file_chooser.filters[0].label, "oplan");

  s.session.file_chooser.folder = f.dir.string();
  // The purpose stored in the chooser decides what happens with the path; here it is still the
  // save, so the project is written and bound to that file.
  take_chosen_file(s, fr.shell, f.at("Hof.oplan"));
  s.session.file_chooser.open = false;
  fr.step();  // the name field that had the keys lets them go
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Gespeichert · Dateirevision 1   " + f.at("Hof.oplan"));

  // Changing the item directly is enough for the save to see a difference, which raises the
  // revision from 1 to 2. The later save without a change stays at 2.
  s.document.items.front().thick = 0.3;
  fr.press('S');
  EXPECT_FALSE(s.session.file_chooser.open);
  EXPECT_EQ(s.project_view.status_notice->text, "Gespeichert · Dateirevision 2   " + f.at("Hof.oplan"));
  EXPECT_EQ(s.project_view.status_notice->kind, 0);
  // An answer awaiting review stays out of the file; the unchanged model keeps its revision.
  s.project_view.detail_orders.pending.insert(1);
  fr.press('S');
  EXPECT_EQ(s.project_view.status_notice->text,
            "Nur Modell gespeichert. Entwürfe bleiben getrennt. · Dateirevision 2   " + f.at("Hof.oplan"));
  s.project_view.detail_orders.pending.clear();

  fr.press('S', true);  // save as always asks
  EXPECT_TRUE(s.session.file_chooser.open);
  s.session.file_chooser.open = false;
  fr.step();
  // With a file bound, the open dialog starts in that file's folder and offers three filters,
  // where the save dialog had one.
  fr.press('O');
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(s.session.file_chooser.purpose, Purpose::open_project);
  ASSERT_EQ(s.session.file_chooser.filters.size(), 3u);
  EXPECT_EQ(s.session.file_chooser.filters[0].label, "ORTVAL.plan und frühere Projekte");
  EXPECT_EQ(s.session.file_chooser.folder, f.dir.string());  // beside the bound file
  fr.step(2);                                                // the chooser drawn headless
}

TEST(FileCommands, OpenRequestsWaitForTheAnswerAboutUnsavedWork) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  // Saving first without a file asks for one; the chosen save then carries the request out.
  s.document.items.front().thick = 0.25;
  // The changed thickness is unsaved work, so the request is parked with the question instead of
  // being carried out.
  request_project_open(s, fr.shell, {Kind::blank, {}});
  // No file is bound yet, so saving first cannot finish here. The request and the question both
  // stay until a path has been chosen.
  answer_open_request(s, fr.shell, OpenAnswer::save_first);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_TRUE(s.session.pending_open && s.session.unsaved_changes_dialog);
  fr.step(2);  // the chooser in front, the question waiting behind it
  // The save and the parked request are both done inside this call. The checks below run before
  // another frame is drawn.
  take_chosen_file(s, fr.shell, f.at("Hof.oplan"));
  s.session.file_chooser.open = false;
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.project_title, "Unbenannt");
  request_project_open(s, fr.shell, {Kind::project_file, f.at("Hof.oplan")});
  ASSERT_TRUE(s.document.current_file);
  // Reading 0.25 back proves that the changed state reached the file before the blank sheet
  // replaced it.
  EXPECT_EQ(s.document.items.front().thick, 0.25);
  double saved = s.document.items.front().thick;
  s.document.items.front().thick = 0.3;
  // Opening the very file that is bound is guarded as well, since reading it again would drop the
  // change to 0.3.
  request_project_open(s, fr.shell, {Kind::project_file, f.at("Hof.oplan")});
  ASSERT_TRUE(s.session.pending_open);
  EXPECT_TRUE(s.session.unsaved_changes_dialog);
  request_project_open(s, fr.shell, {Kind::blank, {}});  // dropped, the first stays parked
  EXPECT_EQ(s.session.pending_open->kind, Kind::project_file);
  fr.step(2);  // the question drawn headless

  answer_open_request(s, fr.shell, OpenAnswer::keep_working);
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.items.front().thick, 0.3);

  request_project_open(s, fr.shell, {Kind::project_file, f.at("Hof.oplan")});
  answer_open_request(s, fr.shell, OpenAnswer::discard);
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  // Discarding reads the file again, so the thickness falls from 0.3 back to 0.25, and the
  // revision is still 1 because nothing was written in between.
  EXPECT_EQ(s.document.items.front().thick, saved);
  EXPECT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");

  // Saving first writes revision 2 and then opens.
  s.document.items.front().thick = 0.4;
  request_project_open(s, fr.shell, {Kind::blank, {}});
  // This time the blank sheet follows at once, without the chooser: the project has a file, so the
  // save needs no answer.
  answer_open_request(s, fr.shell, OpenAnswer::save_first);
  EXPECT_EQ(s.document.project_title, "Unbenannt");
  request_project_open(s, fr.shell, {Kind::project_file, f.at("Hof.oplan")});
  EXPECT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 2");
  EXPECT_EQ(s.document.items.front().thick, 0.4);
}

// Strg+Z right after opening has nothing to undo and leaves the opening notice standing; after one change
// and its undo only the redo list holds a step, and the key stays silent as well.
TEST(FileCommands, StrgZRightAfterOpeningStaysSilent) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  // Saved first so that there is a file to open, which then leaves the opening notice the key
  // presses must not replace.
  ASSERT_TRUE(save_project_to_path(s, fr.shell, f.at("Hof.oplan"), "oplan"))
      << s.project_view.status_notice->text;
  request_project_open(s, fr.shell, {Kind::project_file, f.at("Hof.oplan")});
  ASSERT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");
  fr.press('Z');
  EXPECT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");
  fr.press('Y');
  EXPECT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");

  app::Items changed = s.document.items;
  changed.front().thick = 0.3;
  // The change goes through the journal, unlike the direct edits in other tests, because undo
  // needs a recorded step.
  ASSERT_TRUE(journal::apply_model_change(s, changed, gebaeude::clone_model(s.document.model), false));
  fr.press('Z');
  EXPECT_EQ(s.document.items.front().thick, fixtures::house_of(2).working.front().thick);
  // The notice is cleared first. Otherwise an old one could not be told from a new one, and
  // silence could not be shown.
  s.project_view.status_notice.reset();
  fr.press('Z');  // only the redo list holds a step now
  EXPECT_FALSE(s.project_view.status_notice);
}

TEST(FileCommands, TheQuestionsButtonsAnswerIt) {
  Frames fr;
  app::EditorState& s = *fr.state;
  s.document.items.front().thick = 0.3;
  request_project_open(s, fr.shell, {Kind::blank, {}});
  fr.step(2);
  // ImGui keeps a window's record for the life of its context, so the pointer stays usable when
  // the question closes and opens again further down.
  ImGuiWindow* question = ImGui::FindWindowByName("##ungespeichert");
  ASSERT_TRUE(question && question->Active);
  // The activation takes effect in the next frame, so the answer is checked after further frames
  // have run.
  ImGui::ActivateItem(question->GetID("Weiterarbeiten"));
  fr.step(2);
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.items.front().thick, 0.3);

  // A click beside the question keeps working as well; one on the question itself does not.
  request_project_open(s, fr.shell, {Kind::blank, {}});
  fr.step(2);
  // Moving, pressing and releasing each get a frame of their own, so the pointer is already known
  // to be at the target when the button goes down.
  auto click = [&](ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    fr.step();
    io.MouseDown[0] = true;
    fr.step();
    io.MouseDown[0] = false;
    fr.step();
  };
  // 20 pixels in from the corner is on the question but on none of its buttons, so it has to stay
  // open. The point (5, 5) in the next click is outside it.
  click(ImVec2(question->Pos.x + 20, question->Pos.y + 20));
  EXPECT_TRUE(s.session.pending_open && s.session.unsaved_changes_dialog);
  click(ImVec2(5, 5));
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.items.front().thick, 0.3);

  request_project_open(s, fr.shell, {Kind::blank, {}});
  fr.step(2);
  ImGui::ActivateItem(question->GetID("Verwerfen"));
  fr.step(2);
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.project_title, "Unbenannt");
}

// Pressed with the mouse, each button of the question answers it: the press that makes a button active
// is no click beside the question.
TEST(FileCommands, ClickedButtonsOfTheQuestionAnswerIt) {
  struct Row {
    const char* button;
    const char* title;  // after the answer
    // True in the single row that cannot finish at once. The same value is checked against both
    // the question and the chooser, because the question waits behind the open chooser.
    bool chooser;       // saving the file-less sheet asks for a file first
  };
  const Row rows[] = {{"Weiterarbeiten", "Hof", false},
                      {"Verwerfen", "Unbenannt", false},
                      {"Modell speichern", "Hof", true},
                      {"Arbeitsstand lokal behalten und fortfahren", "Unbenannt", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    Folder f;
    Frames fr;
    app::EditorState& s = *fr.state;
    // Keeping the work state needs a place to store it, so the folder is claimed before the
    // question is raised.
    app::claim_work_state_folder(s, f.dir);
    s.document.items.front().thick = 0.3;
    request_project_open(s, fr.shell, {Kind::blank, {}});
    fr.step(3);
    ImGuiWindow* question = ImGui::FindWindowByName("##ungespeichert");
    ASSERT_TRUE(question && question->Active);
    // Down the left edge, then along the row of "Weiterarbeiten", until the button is under the pointer.
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiID wanted = question->GetID(row.button), first_of_row = question->GetID("Weiterarbeiten");
    // The search starts 14 pixels in from the left edge and 4 below the top. It goes down 4 pixels
    // a frame, and from "Weiterarbeiten" on 8 pixels a frame to the right. This way the test needs
    // no fixed button positions.
    io.MousePos = ImVec2(question->Pos.x + 14, question->Pos.y + 4);
    bool along_row = false;
    // The limit of 200 steps ends the search if the button is never met; the assertion after the
    // loop then fails. For "Weiterarbeiten" itself the loop stops on the way down.
    for (int i = 0; i < 200 && GImGui->HoveredId != wanted; ++i) {
      if (!along_row && GImGui->HoveredId == first_of_row) along_row = true;
      (along_row ? io.MousePos.x : io.MousePos.y) += along_row ? 8 : 4;
      // The hovered id changes only when a frame is drawn, so each move needs its own step.
      fr.step();
    }
    ASSERT_EQ(GImGui->HoveredId, wanted);
    // The press makes the button active and the release answers the question. Were the press taken
    // for a click beside the question, it would close as if to keep working, and the rows with
    // other answers would fail.
    io.MouseDown[0] = true;
    fr.step();
    io.MouseDown[0] = false;
    fr.step(2);
    EXPECT_EQ(s.session.unsaved_changes_dialog, row.chooser);
    EXPECT_EQ(s.session.file_chooser.open, row.chooser);
    EXPECT_EQ(s.document.project_title, row.title);
    if (row.button == std::string("Arbeitsstand lokal behalten und fortfahren")) {
      EXPECT_TRUE(s.session.latest_local_save);
    }
  }
}

TEST(FileCommands, TheQuestionWarnsOfOpenPreviews) {
  Frames fr;
  app::EditorState& s = *fr.state;
  EXPECT_FALSE(open_previews_exist(s.project_view));
  // The inputs are the house's own, unchanged values. Their presence alone counts as an open
  // preview.
  s.project_view.pending_storey_inputs = ebenen::inputs_from_house(*s.document.model.house);
  EXPECT_TRUE(open_previews_exist(s.project_view));
  s.document.items.front().thick = 0.3;
  request_project_open(s, fr.shell, {Kind::blank, {}});
  // The question is raised by the changed thickness. The preview adds its warning to it.
  ASSERT_TRUE(s.session.unsaved_changes_dialog);
  fr.step(2);  // drawn with the warning line
  answer_open_request(s, fr.shell, OpenAnswer::discard);
  EXPECT_FALSE(open_previews_exist(s.project_view));  // the new project starts without them
}

TEST(FileCommands, SaveToPathGuardsAndNotices) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  // The content is two bytes long and is compared at the end, so any refused save that had still
  // touched the import would show.
  std::ofstream(f.at("Quelle.json")) << "{}";
  s.document.import_source = f.at("Quelle.json");
  struct Case {
    const char* name;
    std::string path, format, notice;
    std::uint8_t kind;
  } cases[] = {
      {"onto the import",
       f.at("Quelle.json"),
       "json",
       "Die Importdatei bleibt unverändert. Bitte einen neuen Namen wählen.",
       1},
      {"import written differently",
       (f.dir / "." / "Quelle.json").string(),
       "oplan",
       "Die Importdatei bleibt unverändert. Bitte einen neuen Namen wählen.",
       1},
      {"ending in capitals",
       f.at("Kopie.JSON"),
       "json",
       "Für den JSON-Export bitte die Endung .json verwenden.",
       1},
      {"JSON copy", f.at("Kopie.json"), "json", "JSON-Kopie exportiert · " + f.at("Kopie.json"), 0},
  };
  // The second path reaches the import through a "." folder, so the guard has to compare locations
  // and not spelling. The third is refused because the ending is in capitals, while the fourth
  // with the same stem is exported.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool saved = save_project_to_path(s, fr.shell, c.path, c.format);
    // Notice kind 0 goes with a successful save and kind 1 with a refusal, so the expected result
    // follows from the kind.
    EXPECT_EQ(saved, c.kind == 0);
    EXPECT_EQ(s.project_view.status_notice->text, c.notice);
    EXPECT_EQ(s.project_view.status_notice->kind, c.kind);
  }
  // A capture state's originals never go into the copy, and the notice says so.
  aufnahme::Study study{aufnahme::testing::sample_manifest(), {}};
  study.hashes[study.data.captures[0].id] = std::string(64, 'f');
  s.document.model.media.push_back(std::make_shared<const aufnahme::Study>(study));
  // The copy from the loop is already there and is replaced without a question. Asking belongs to
  // the chooser, so a caller of this function has to settle it beforehand.
  ASSERT_TRUE(save_project_to_path(s, fr.shell, f.at("Kopie.json"), "json"));
  EXPECT_EQ(s.project_view.status_notice->text,
            "JSON mit Metadaten ohne Originalmedien · " + f.at("Kopie.json"));
  EXPECT_EQ(dateien::read_file_limited(f.at("Quelle.json"), 100).value(), "{}");
  // Expects a file system that tells capitals apart, since the copy with the small ending exists
  // by now.
  EXPECT_FALSE(fs::exists(f.at("Kopie.JSON")));
  EXPECT_FALSE(s.document.current_file);  // an export leaves the binding alone

  s.document.project_title = "Haus";
  // For a restored work state the suggested name gets an addition, so saving it does not propose
  // the original file's name.
  s.document.restored_work_state = true;
  save_project_as_dialog(s, "oplan");
  EXPECT_EQ(s.session.file_chooser.name, "Haus-Wiederhergestellt.oplan");
}

// However a project came into being, its first save works and gives it a file of its own identity.
TEST(FileCommands, TheOfficeParkOpensAsAProjectOfItsOwn) {
  Frames fr;
  app::EditorState& s = *fr.state;
  s.document.baseline_model =
      gebaeude::clone_model(s.document.model);  // nothing unsaved: the request opens at once
  s.document.saved_items = s.document.items;
  request_project_open(s, fr.shell, {Kind::office_park, {}});
  EXPECT_FALSE(s.session.pending_open);
  ASSERT_TRUE(s.document.model.house);
  EXPECT_EQ(s.document.model.house->levels.size(), 8u);
  EXPECT_EQ(s.document.items.size(), 6768u);  // (14 × 40 + 4) × 12 on the active storey
  EXPECT_EQ(s.document.project_title, "Büropark");
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Büropark · 8 Geschosse. Wähle eine Öffnung und zoome zum Bearbeiten in den Grundriss.");
  // The park must not inherit the identity of the house it replaces, and it must have one before
  // it is first saved.
  EXPECT_NE(s.document.model.meta.uid, "ORTVAL-TEST-HOF");
  EXPECT_FALSE(s.document.model.meta.uid.empty());
}

TEST(FileCommands, EveryNewProjectIsSavedUnderAnIdentityOfItsOwn) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  // A project file without an identity. Opening it has to supply one, which the checks in the loop
  // demand before the first save.
  std::ofstream(f.at("alt.json")) << R"({"items": []})";
  struct Case {
    const char* name;
    // The steps work on the shared state by reference, so each new project replaces the one the
    // previous case saved.
    std::function<void()> make;
  } cases[] = {
      {"start sample", [&] { ASSERT_TRUE(app::load_example_house(s)); }},
      {"empty sheet",
       [&] {
         request_project_open(s, fr.shell, {Kind::blank, {}});
       }},
      {"second empty sheet",
       [&] {
         request_project_open(s, fr.shell, {Kind::blank, {}});
       }},
      {"sample house",
       [&] {
         request_project_open(s, fr.shell, {Kind::sample_house, {}});
       }},
      {"second sample house",
       [&] {
         request_project_open(s, fr.shell, {Kind::sample_house, {}});
       }},
      {"older JSON",
       [&] {
         request_project_open(s, fr.shell, {Kind::project_file, f.at("alt.json")});
       }},
  };
  std::set<std::string> identities;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    // Each case ends with its project saved and opened again, so the next request finds nothing
    // unsaved and is not parked.
    EXPECT_FALSE(s.session.pending_open);
    EXPECT_FALSE(s.document.model.meta.uid.empty());
    std::string path = f.at(std::string(c.name) + ".oplan");
    ASSERT_TRUE(save_project_to_path(s, fr.shell, path, "oplan")) << s.project_view.status_notice->text;
    identities.insert(s.document.model.meta.uid);
    // Opening the saved file shows that it is accepted, and revision 1 shows that it was the
    // project's first save and did not continue an earlier project's count.
    request_project_open(s, fr.shell, {Kind::project_file, path});
    EXPECT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");
  }
  // A set keeps equal identities once. It reaches the number of cases only if no two projects
  // share one, including the two empty sheets and the two sample houses.
  EXPECT_EQ(identities.size(), std::size(cases));
}

// The editor's start state is a project of its own: its JSON copy opens again under the same identity.
TEST(FileCommands, TheStartStateReopensFromItsJsonCopy) {
  Folder f;
  plattform::testing::HeadlessWindow gui({640, 480});
  std::unique_ptr<app::EditorState> s = new_editor_state(gui.context());
  ShellState window;
  ProjectWindows project;
  const std::string uid = s->document.model.meta.uid;
  ASSERT_FALSE(uid.empty());
  EXPECT_NE(new_editor_state(nullptr)->document.model.meta.uid, uid);  // every start is a project of its own
  ASSERT_TRUE(save_project_to_path(*s, {&window, &project}, f.at("Start.json"), "json"))
      << s->project_view.status_notice->text;
  request_project_open(*s, {&window, &project}, {Kind::project_file, f.at("Start.json")});
  // The start state holds no unsaved work, so the copy opens at once, although an export binds no
  // file.
  ASSERT_FALSE(s->session.pending_open);
  EXPECT_EQ(s->project_view.status_notice->kind, 0) << s->project_view.status_notice->text;
  EXPECT_EQ(s->document.model.meta.uid, uid);
}

TEST(FileCommands, KeepingTheWorkStateStoresItAndGoesOn) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  // Claiming the folder gives the session its store. The answer that keeps the work state depends
  // on it.
  app::claim_work_state_folder(s, f.dir);
  ASSERT_TRUE(s.session.work_state_store);
  ASSERT_TRUE(app::load_example_house(s));
  s.document.items.front().thick = 0.42;
  request_project_open(s, fr.shell, {Kind::blank, {}});
  ASSERT_TRUE(s.session.unsaved_changes_dialog);
  fr.step(2);  // the question drawn, its keep button offered
  // The work state is written first and the parked request is carried out after it, so the empty
  // sheet appears with the old work already stored.
  answer_open_request(s, fr.shell, OpenAnswer::keep_work_state);
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.project_title, "Unbenannt");
  EXPECT_TRUE(s.document.items.empty());
  // The kept work state is offered for restore and holds the change.
  ASSERT_TRUE(s.session.latest_local_save);
  // The empty sheet has nothing to lose, so this opens directly. Title and thickness both come
  // back from the stored state.
  request_project_open(s, fr.shell, {Kind::work_state_file, *s.session.latest_local_save});
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  ASSERT_FALSE(s.document.items.empty());
  EXPECT_EQ(s.document.items.front().thick, 0.42);
}

// The editor killed outright after a backup tick: the next start offers the work state, and opening it
// gives back the unsaved change and the title.
TEST(FileCommands, WorkStateSurvivesAKilledEditor) {
  // The fast style forks the running test, so the child writes into the folder created above. The
  // other style would start the test over and give the child a folder of its own.
  GTEST_FLAG_SET(death_test_style, "fast");
  Folder f;
  // The signal cannot be caught, so no destructor runs in the child and the folder with the work
  // state stays. The exit codes 3 and 4 mark a failed preparation; they do not match the expected
  // signal, so such a run fails the test.
  EXPECT_EXIT(
      {
        Frames fr;
        app::EditorState& s = *fr.state;
        app::claim_work_state_folder(s, f.dir);
        if (!s.session.work_state_store || !app::load_example_house(s)) std::_Exit(3);
        s.document.items.front().thick = 0.42;
        if (!work_state_tick(s, fr.shell, std::chrono::steady_clock::now())) std::_Exit(4);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL),
      "");
  Frames next;
  app::EditorState& s = *next.state;
  // The second editor claims the folder as a new start would, and finds there what the killed one
  // left behind.
  app::claim_work_state_folder(s, f.dir);
  ASSERT_TRUE(s.session.latest_local_save);
  request_project_open(s, next.shell, {Kind::work_state_file, *s.session.latest_local_save});
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  ASSERT_FALSE(s.document.items.empty());
  EXPECT_EQ(s.document.items.front().thick, 0.42);
}

TEST(FileCommands, ClosingTheWindowAsksAboutUnsavedWork) {
  Frames fr;
  app::EditorState& s = *fr.state;
  s.document.items.front().thick = 0.33;
  // The result tells whether the window may close now. With unsaved work it is false, and the
  // close is parked like an open request, under a kind of its own.
  EXPECT_FALSE(request_window_close(s, fr.shell));
  ASSERT_TRUE(s.session.unsaved_changes_dialog && s.session.pending_open);
  EXPECT_EQ(s.session.pending_open->kind, Kind::close);
  fr.step(2);
  answer_open_request(s, fr.shell, OpenAnswer::keep_working);
  EXPECT_FALSE(s.session.closing);
  EXPECT_FALSE(s.session.pending_open || s.session.unsaved_changes_dialog);
  EXPECT_EQ(s.document.items.front().thick, 0.33);

  EXPECT_FALSE(request_window_close(s, fr.shell));
  // Discarding marks the session as closing. The next close request then succeeds without asking
  // about the same change again.
  answer_open_request(s, fr.shell, OpenAnswer::discard);
  EXPECT_TRUE(s.session.closing);
  EXPECT_TRUE(request_window_close(s, fr.shell));

  // Discarded on closing, the work state is not written again by the backup tick of the last frame.
  Folder f;
  Frames leaving;
  app::claim_work_state_folder(*leaving.state, f.dir);
  ASSERT_TRUE(leaving.state->session.work_state_store);
  leaving.state->document.items.front().thick = 0.34;
  EXPECT_TRUE(work_state_tick(*leaving.state, leaving.shell, std::chrono::steady_clock::now()));
  // The path is taken before the answer, because discarding deletes the file and the test has to
  // look for it by name.
  const std::string own = leaving.state->session.work_state_store->work_state_path();
  ASSERT_TRUE(fs::exists(own));
  EXPECT_FALSE(request_window_close(*leaving.state, leaving.shell));
  answer_open_request(*leaving.state, leaving.shell, OpenAnswer::discard);
  ASSERT_TRUE(leaving.state->session.closing);
  EXPECT_FALSE(fs::exists(own));
  // The time is passed in, so the test can go six seconds ahead without waiting. The change is
  // still there, but a closing session must not bring the discarded file back.
  EXPECT_FALSE(work_state_tick(
      *leaving.state, leaving.shell, std::chrono::steady_clock::now() + std::chrono::seconds(6)));
  EXPECT_FALSE(fs::exists(own));

  Frames clean;
  EXPECT_TRUE(request_window_close(*clean.state, clean.shell));  // nothing to lose: closes at once

  // A check run that closes its window is not held up by the question, and writes no work state then.
  Frames run;
  run.state->document.items.front().thick = 0.35;
  // The hook replaces a real check run and reports nothing but that the run is closing.
  struct ClosingRun final : WindowHooks {
    bool run_closing() const override { return true; }
  } closing_run;
  // A copy of the shell's pointers, so it works on the same records and differs by the hook alone.
  // The hook is merely pointed at and has to outlive the calls below.
  ShellParts in_run = run.shell;
  in_run.above = &closing_run;
  const bool closed = request_window_close(*run.state, in_run);
  const bool ticked = work_state_tick(*run.state, in_run, std::chrono::steady_clock::now());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(run.state->session.unsaved_changes_dialog);
  EXPECT_FALSE(ticked);
}

TEST(FileChooser, ListsFoldersThenTheFilesTheFilterTakes) {
  Folder f;
  fs::create_directory(f.dir / "Unter");
  // The names cover the cases of the listing: an ending in capitals, one the filter does not take,
  // a temporary file, and a name where the wanted ending is not the last one.
  for (const char* name : {"a.oplan", "B.OPLAN", "c.json", "d.txt", ".ortval-O-1.tmp", "e.oplan.txt"})
    std::ofstream(f.at(name)) << "x";
  app::FileChooser c;
  dateiwahl::open_file_chooser(
      c,
      Purpose::open_project,
      "Projekt öffnen",
      {{"alle", {"oplan", "json"}}, {"ORTVAL.plan", {"oplan"}}, {"Projekt importieren", {"json"}}},
      "",
      f.dir.string(),
      "");
  // Marks folders with a slash, so one comparison covers kind, name and order.
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& e : c.entries) out.push_back(e.folder ? e.name + "/" : e.name);
    return out;
  };
  // Folders come first and capitals sort before small letters, so B precedes a. The ending is
  // matched regardless of case, and the last one counts, which leaves out "e.oplan.txt".
  EXPECT_EQ(names(), (std::vector<std::string>{"Unter/", "B.OPLAN", "a.oplan", "c.json"}));
  c.filter = 2;
  // The entries are a stored list, so changing the filter has no effect until they are read again.
  // Entering a folder does that by itself.
  dateiwahl::refresh_chooser(c);
  EXPECT_EQ(names(), (std::vector<std::string>{"Unter/", "c.json"}));
  dateiwahl::enter_chooser_folder(c, "Unter");
  EXPECT_EQ(c.folder, (f.dir / "Unter").string());
  EXPECT_EQ(names(), (std::vector<std::string>{}));
  dateiwahl::enter_chooser_folder(c, "..");
  EXPECT_EQ(c.folder, f.dir.string());

  struct Choice {
    Purpose purpose;
    // Holds either the chosen path or the text of the refusal, so one comparison serves both
    // outcomes.
    std::string name, result;
  } choices[] = {
      {Purpose::open_project, "a.oplan", f.at("a.oplan")},
      {Purpose::open_project, "fehlt.oplan", "Die Datei ist nicht vorhanden."},
      {Purpose::open_project, "Unter", "Die Datei ist nicht vorhanden."},
      {Purpose::open_project, "", "Bitte einen Dateinamen angeben."},
      {Purpose::save_project, "neu", f.at("neu.json")},
      {Purpose::save_project, "Unter/../neu.txt", f.at("neu.txt")},
      {Purpose::save_project,
       "//server/teil/neu.json",
       "Einen lokalen Ordner oder eine lokale Datei wählen."},
  };
  // The JSON filter is still in force, so "neu" becomes "neu.json", while "neu.txt" keeps the
  // ending it was given. The detour through "Unter/.." is resolved in the result, and a path on a
  // server is refused.
  for (const auto& ch : choices) {
    c.purpose = ch.purpose;
    c.name = ch.name;
    auto r = dateiwahl::chooser_choice(c);
    EXPECT_EQ(r ? *r : r.error().text, ch.result) << ch.name;
  }
  // Returns the refusal or nothing. A bare file name is refused because it does not say where the
  // file lies.
  EXPECT_EQ(dateiwahl::check_local_path("Haus.oplan"), "Einen lokalen Ordner oder eine lokale Datei wählen.");
  EXPECT_EQ(dateiwahl::check_local_path(f.at("Haus.oplan")), std::nullopt);

  // Another dialog's request for one file gets its answer under its own tag only.
  dateiwahl::ask_for_file(c, "bibliothek", "Bibliothek öffnen", {{"JSON", {"json"}}}, f.dir.string());
  EXPECT_EQ(names(), (std::vector<std::string>{"Unter/", "c.json"}));
  auto s = std::make_unique<app::EditorState>();
  // The chooser is copied into the session, because the answer is delivered there and the local
  // one stays as it is.
  s->session.file_chooser = c;
  ShellState window;
  ProjectWindows project;
  take_chosen_file(*s, {&window, &project}, f.at("c.json"));
  s->session.file_chooser.open = false;
  // A question under the wrong tag must not use up the answer. The right tag then gets it once,
  // and asking again finds nothing.
  EXPECT_FALSE(dateiwahl::take_picked_file(s->session.file_chooser, "anderes"));
  EXPECT_EQ(dateiwahl::take_picked_file(s->session.file_chooser, "bibliothek"), f.at("c.json"));
  EXPECT_FALSE(dateiwahl::take_picked_file(s->session.file_chooser, "bibliothek"));

  auto missing = c;
  missing.folder = f.at("fehlt");
  dateiwahl::refresh_chooser(missing);
  EXPECT_TRUE(missing.entries.empty());
  // The last part is the system's own error text, so the whole string depends on platform and
  // language.
  EXPECT_EQ(
      missing.problem,
      "Der Ordner kann nicht gelesen werden. Der Ordner wurde nicht gefunden. (No such file or directory)");
}

// A request for several files: clicks mark and clear names in the path field, the answer holds each path.
TEST(FileChooser, SeveralFilesAreMarkedAndHandedBackTogether) {
  Folder f;
  fs::create_directory(f.dir / "Unter");
  for (const char* name : {"1.jpg", "2.PNG", "3.heic", "notiz.txt"}) std::ofstream(f.at(name)) << "x";
  app::FileChooser c;
  dateiwahl::ask_for_files(
      c, "fotos", "Aufnahmen des Messfelds", {{"Fotos", {"jpg", "jpeg", "png", "heic"}}}, f.dir.string());
  EXPECT_EQ(dateiwahl::chooser_mode(c), dateiwahl::ChooserMode::open_files);
  // "2.PNG" is listed although the filter names the ending in small letters, and the text file is
  // left out.
  ASSERT_EQ(c.entries.size(), 4u);  // the folder and the three photos
  // "3.heic" comes twice, so its second turn takes the mark away again. The other two stay, in the
  // order they were marked.
  for (const char* name : {"1.jpg", "3.heic", "2.PNG", "3.heic"}) dateiwahl::toggle_marked_name(c, name);
  EXPECT_EQ(c.name, "\"1.jpg\" \"2.PNG\"");
  dateiwahl::toggle_marked_name(c, "mit\"quote.jpg");  // cannot be held in the field
  EXPECT_EQ(dateiwahl::marked_names(c), (std::vector<std::string>{"1.jpg", "2.PNG"}));

  struct Case {
    // Several chosen paths are joined by line breaks in one string. A refusal puts its text in the
    // same place.
    std::string name, result;
  } cases[] = {
      {"\"1.jpg\" \"2.PNG\" \"1.jpg\"", f.at("1.jpg") + "\n" + f.at("2.PNG")},
      {"3.heic", f.at("3.heic")},
      {"\"1.jpg\" \"fehlt.jpg\"", "Die Datei ist nicht vorhanden."},
      {"\"1.jpg\" \"Unter\"", "Die Datei ist nicht vorhanden."},
      {"\"//server/teil/a.jpg\"", "Einen lokalen Ordner oder eine lokale Datei wählen."},
      {"", "Bitte einen Dateinamen angeben."},
      {"\"\"", "Bitte einen Dateinamen angeben."},
  };
  // A name given twice is returned once, and a single name needs no quotes. One missing file,
  // folder or server path refuses the whole choice, so no partial list is handed back. A pair of
  // empty quotes counts as no name.
  for (const auto& k : cases) {
    c.name = k.name;
    auto r = dateiwahl::chooser_choice(c);
    EXPECT_EQ(r ? *r : r.error().text, k.result) << k.name;
  }

  // The answer reaches the asking dialog as a list, once, and not through a single-file request.
  c.name = "\"2.PNG\" \"1.jpg\"";
  auto s = std::make_unique<app::EditorState>();
  s->session.file_chooser = c;
  // Confirming gives the joined string, which is handed over like a single path. The list the
  // asking dialog gets keeps the order of the field, with "2.PNG" first.
  auto chosen = dateiwahl::confirm_chooser(s->session.file_chooser);
  ASSERT_TRUE(chosen);
  ShellState window;
  ProjectWindows project;
  take_chosen_file(*s, {&window, &project}, *chosen);
  s->session.file_chooser.open = false;
  EXPECT_FALSE(dateiwahl::take_picked_files(s->session.file_chooser, "anderes"));
  EXPECT_EQ(dateiwahl::take_picked_files(s->session.file_chooser, "fotos"),
            (std::vector<std::string>{f.at("2.PNG"), f.at("1.jpg")}));
  EXPECT_FALSE(dateiwahl::take_picked_files(s->session.file_chooser, "fotos"));
  // The same tag is used for a request for one file. Its answer must not come out as a list, so
  // the kind of request counts as well as the tag.
  dateiwahl::ask_for_file(s->session.file_chooser, "fotos", "Eines", {});
  s->session.file_chooser.picked = f.at("1.jpg");
  s->session.file_chooser.open = false;
  EXPECT_FALSE(dateiwahl::take_picked_files(s->session.file_chooser, "fotos"));
}

// Other dialogs' files to write and folders: what the path field and the confirm button make of a name.
TEST(FileChooser, SaveAndFolderChoicesForOtherDialogs) {
  Folder f;
  fs::create_directory(f.dir / "Unter");
  for (const char* name : {"alt.svg", "notiz.txt"}) std::ofstream(f.at(name)) << "x";
  app::FileChooser c;
  dateiwahl::ask_for_folder(c, "ordner", "Zielordner", f.dir.string());
  ASSERT_TRUE(c.open);
  ASSERT_EQ(c.entries.size(), 1u);  // folders only
  EXPECT_TRUE(c.entries[0].folder);
  // Every row states all four outcomes, so a refusal also proves that no replace question was
  // raised and the folder did not change.
  struct Case {
    dateiwahl::ChooserMode mode;
    std::string name;
    std::string chosen;    // empty: nothing chosen
    std::string problem;   // the chooser's problem afterwards
    std::string question;  // the file the replace question is about
    std::string folder;    // the folder on show afterwards
  } cases[] = {
      {dateiwahl::ChooserMode::folder, "", f.dir.string(), "", "", f.dir.string()},
      {dateiwahl::ChooserMode::folder, "Unter", f.at("Unter"), "", "", f.dir.string()},
      {dateiwahl::ChooserMode::folder, "fehlt", "", "Der Ordner ist nicht vorhanden.", "", f.dir.string()},
      {dateiwahl::ChooserMode::folder, "alt.svg", "", "Der Ordner ist nicht vorhanden.", "", f.dir.string()},
      {dateiwahl::ChooserMode::folder,
       "//server/teil",
       "",
       "Einen lokalen Ordner oder eine lokale Datei wählen.",
       "",
       f.dir.string()},
      {dateiwahl::ChooserMode::save_file, "neu", f.at("neu.svg"), "", "", f.dir.string()},
      {dateiwahl::ChooserMode::save_file, "ALT.SVG.bak", f.at("ALT.SVG.bak"), "", "", f.dir.string()},
      {dateiwahl::ChooserMode::save_file, "alt.svg", "", "", f.at("alt.svg"), f.dir.string()},
      {dateiwahl::ChooserMode::save_file, "alt", "", "", f.at("alt.svg"), f.dir.string()},
      {dateiwahl::ChooserMode::save_file, "", "", "Bitte einen Dateinamen angeben.", "", f.dir.string()},
      {dateiwahl::ChooserMode::save_file, "Unter", "", "", "", f.at("Unter")},  // a typed folder is entered
  };
  // Asking anew in each row puts the chooser back, so no problem, question or entered folder
  // carries over. "alt" becomes "alt.svg" and meets the existing file, while "ALT.SVG.bak" has an
  // ending of its own and is kept as typed.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.mode == dateiwahl::ChooserMode::folder)
      dateiwahl::ask_for_folder(c, "ordner", "Zielordner", f.dir.string());
    else
      dateiwahl::ask_for_save_file(c, "datei", "Speichern", {{"Detailserie", {"svg"}}}, f.dir.string(), "");
    c.name = k.name;
    // The confirmation returns a path only when nothing is left to settle. The last row returns
    // none and reports no problem either, because the typed folder is opened instead.
    const auto chosen = dateiwahl::confirm_chooser(c);
    EXPECT_EQ(chosen.value_or(""), k.chosen);
    EXPECT_EQ(c.problem.value_or(""), k.problem);
    EXPECT_EQ(dateiwahl::replace_question(c).value_or(""), k.question);
    EXPECT_EQ(c.folder, k.folder);
  }
  // The question answered: "Nicht ersetzen" keeps the chooser on the name, "Ersetzen" hands the file over.
  dateiwahl::ask_for_save_file(
      c, "datei", "Speichern", {{"Detailserie", {"svg"}}}, f.dir.string(), "alt.svg");
  // The file exists, so the first confirmation raises the question and gives no path.
  EXPECT_FALSE(dateiwahl::confirm_chooser(c));
  EXPECT_FALSE(dateiwahl::answer_replace_question(c, false));
  EXPECT_FALSE(dateiwahl::replace_question(c));
  // After the refusal the name is still in the field, so confirming raises the same question
  // again, and this time it is answered with yes.
  EXPECT_FALSE(dateiwahl::confirm_chooser(c));
  EXPECT_EQ(dateiwahl::answer_replace_question(c, true), f.at("alt.svg"));
  EXPECT_EQ(dateien::read_file_limited(f.at("alt.svg"), 10).value(), "x");  // the chooser writes nothing
}

// The chooser drawn and answered frame by frame, as a dialog's save and folder dialog.
TEST(FileChooser, AsADialogsSaveDialogItAsksAboutReplacingAndAnswersOnce) {
  Folder f;
  // The old content is checked at the end: even after "Ersetzen" the chooser merely names the
  // file, and writing it is left to the caller.
  std::ofstream(f.at("Serie.svg")) << "alt";
  Frames fr;
  app::EditorState& s = *fr.state;
  // Presses a button of the chooser by its label. A failed assertion leaves just this helper and
  // not the test, so the checks after a click are still run.
  const auto click = [&](const char* button) {
    ImGuiWindow* w = ImGui::FindWindowByName("##dateiwahl");
    ASSERT_TRUE(w && w->Active) << button;
    ImGui::ActivateItem(w->GetID(button));
    fr.step(2);
  };
  const dateiwahl::SaveDialog save = dateiwahl::chooser_save_dialog(
      s.session.file_chooser, "serie", "Detailserie speichern", f.dir.string());
  // The first call opens the chooser and returns nothing. The caller makes the same call again
  // once the chooser has been answered, and then receives the path.
  EXPECT_EQ(save("Detailserie", "svg", "Serie"), std::nullopt);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::save_file);
  EXPECT_EQ(s.session.file_chooser.name, "Serie.svg");
  EXPECT_EQ(s.session.file_chooser.folder, f.dir.string());
  ASSERT_EQ(s.session.file_chooser.filters.size(), 1u);
  EXPECT_EQ(s.session.file_chooser.filters[0].label, "Detailserie");
  fr.step(2);
  click("Speichern");
  EXPECT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::replace_question(s.session.file_chooser), f.at("Serie.svg"));
  click("Nicht ersetzen");
  EXPECT_TRUE(s.session.file_chooser.open);
  EXPECT_FALSE(dateiwahl::replace_question(s.session.file_chooser));
  // Declining to replace is no answer to the dialog, so the asking side must not see one while the
  // chooser stays open.
  EXPECT_FALSE(dateiwahl::chooser_answered(s.session.file_chooser, "serie"));
  click("Speichern");
  click("Ersetzen");
  EXPECT_FALSE(s.session.file_chooser.open);
  // Checking under another tag neither sees the answer nor uses it up. Checking under the right
  // tag leaves it there too, until the next call fetches it.
  EXPECT_FALSE(dateiwahl::chooser_answered(s.session.file_chooser, "andere"));
  ASSERT_TRUE(dateiwahl::chooser_answered(s.session.file_chooser, "serie"));
  EXPECT_EQ(save("Detailserie", "svg", "Serie"), f.at("Serie.svg"));
  EXPECT_FALSE(dateiwahl::chooser_answered(s.session.file_chooser, "serie"));  // once
  EXPECT_EQ(dateien::read_file_limited(f.at("Serie.svg"), 10).value(), "alt");

  // A folder: the one on show, or cancelled with nothing handed back.
  const dateiwahl::FolderDialog folder =
      dateiwahl::chooser_folder_dialog(s.session.file_chooser, "paket", f.dir.string());
  EXPECT_EQ(folder("Zielordner für das neue Ausgabepaket"), std::nullopt);
  EXPECT_EQ(s.session.file_chooser.title, "Zielordner für das neue Ausgabepaket");
  fr.step(2);
  click("Abbrechen");
  EXPECT_FALSE(s.session.file_chooser.open);
  EXPECT_FALSE(dateiwahl::chooser_answered(s.session.file_chooser, "paket"));
  // The cancelled request left no answer, so this call opens the chooser a second time instead of
  // returning a folder.
  folder("Zielordner für das neue Ausgabepaket");
  fr.step(2);
  click("Ordner wählen");
  EXPECT_FALSE(s.session.file_chooser.open);
  // No name was entered, so the folder on show is the answer.
  EXPECT_EQ(folder("Zielordner für das neue Ausgabepaket"), f.dir.string());
}

// The copies of the file menu ask before they replace a file, as every other save does: "Nicht ersetzen"
// leaves it, "Ersetzen" writes the copy over it.
TEST(FileChooser, TheProjectCopiesAskBeforeTheyReplaceAFile) {
  Folder f;
  Frames fr;
  app::EditorState& s = *fr.state;
  s.document.current_file.reset();
  // With no file bound, the folder of the last project path is where the copies are offered.
  s.session.last_project_path = f.at("Hof.oplan");
  const auto click = [&](const char* button) {
    ImGuiWindow* w = ImGui::FindWindowByName("##dateiwahl");
    ASSERT_TRUE(w && w->Active) << button;
    ImGui::ActivateItem(w->GetID(button));
    fr.step(2);
  };
  for (const char* format : {"dxf", "svg", "json"}) {
    SCOPED_TRACE(format);
    const std::string file = f.at(std::string("Hof.") + format);
    // Three bytes of old content. They must survive "Nicht ersetzen", and the size check after
    // "Ersetzen" shows that something longer took their place.
    std::ofstream(file) << "alt";
    save_project_as_dialog(s, format);
    ASSERT_TRUE(s.session.file_chooser.open);
    EXPECT_EQ(s.session.file_chooser.folder, f.dir.string());
    EXPECT_EQ(s.session.file_chooser.name, std::string("Hof.") + format);
    fr.step(2);
    click("Speichern");
    EXPECT_EQ(dateiwahl::replace_question(s.session.file_chooser), file);
    click("Nicht ersetzen");
    EXPECT_TRUE(s.session.file_chooser.open);
    EXPECT_EQ(dateien::read_file_limited(file, 10).value(), "alt");
    click("Speichern");
    // The frames run by the click also deliver the path and write the copy; the test makes no
    // separate call for it.
    click("Ersetzen");
    EXPECT_FALSE(s.session.file_chooser.open);
    EXPECT_GT(fs::file_size(file), 3u);
    ASSERT_TRUE(s.project_view.status_notice);
    EXPECT_TRUE(s.project_view.status_notice->text.ends_with(file)) << s.project_view.status_notice->text;
    EXPECT_EQ(s.project_view.status_notice->kind, 0);
  }
}

TEST(BackgroundOpen, OnlyRegularOplanFilesOfThreeMebibytesOrMore) {
  Folder f;
  // Creates an empty file and stretches it to the wanted size, so the limit can be tested without
  // writing megabytes.
  const auto sized = [&](const std::string& name, std::uintmax_t bytes) {
    std::ofstream(f.at(name)).close();
    fs::resize_file(f.at(name), bytes);  // sparse: nothing is written
    return f.at(name);
  };
  // The limit itself counts as large and one byte less does not. The ending is matched regardless
  // of case, but a JSON file of the same size stays out.
  EXPECT_FALSE(is_large_plan_file(sized("klein.oplan", large_plan_bytes - 1)));
  EXPECT_TRUE(is_large_plan_file(sized("gross.oplan", large_plan_bytes)));
  EXPECT_TRUE(is_large_plan_file(sized("GROSS.OPLAN", large_plan_bytes)));
  EXPECT_FALSE(is_large_plan_file(sized("gross.json", large_plan_bytes)));
  fs::create_directory(f.at("ordner.oplan"));
  EXPECT_FALSE(is_large_plan_file(f.at("ordner.oplan")));
  fs::create_symlink(f.at("gross.oplan"), f.at("verweis.oplan"));
  // The link points to a file that is large enough, so the refusal is due to the link itself.
  EXPECT_FALSE(is_large_plan_file(f.at("verweis.oplan")));
  EXPECT_FALSE(is_large_plan_file(f.at("fehlt.oplan")));
}

TEST(BackgroundOpen, ALargePlanOpensOnItsWorkerAndEditsMeanwhileAreNotLost) {
  Folder f;
  const std::string path = f.at("Gross.oplan");
  {
    Frames big;
    app::Items items;
    // 20000 walls of 0.8 m in 200 rows of 100, with a gap of 0.2 m between neighbours so that they
    // do not touch. Index 250, for example, gives id 251 at x = 50, y = 2.
    for (std::uint32_t i = 0; i < 20000; ++i)
      items.push_back(fixtures::wall(
          i + 1, {double(i % 100), double(i / 100)}, {double(i % 100) + 0.8, double(i / 100)}));
    auto book = projekt::default_book();
    book.meta.uid = "ORTVAL-TEST-GROSS";
    app::install_project(*big.state, std::move(items), std::move(book), "Gross");
    ASSERT_TRUE(save_project_to_path(*big.state, big.shell, path, "oplan"))
        << big.state->project_view.status_notice->text;
  }
  // Makes sure that the plan really reaches the limit. A smaller file would open at once and the
  // rest would say nothing about the worker.
  ASSERT_TRUE(is_large_plan_file(path)) << fs::file_size(path);
  // The finished read is taken over by a frame, so waiting means drawing frames, and yielding
  // gives the worker a chance to run. The upper bound turns a read that never ends into a failed
  // check instead of a test that hangs.
  const auto wait = [](Frames& fr) {
    for (int i = 0; i < 100000 && background_open_running(fr.window); ++i) {
      fr.step();
      std::this_thread::yield();
    }
  };

  // Without a local backup folder, or under an ending other than "oplan" byte for byte, the plan opens at
  // once.
  {
    Frames now;
    // The file is large enough for the worker, so the missing folder alone makes it open at once.
    now.window.work_state_folder.clear();
    request_project_open(*now.state, now.shell, {Kind::project_file, path});
    EXPECT_FALSE(background_open_running(now.window));
    EXPECT_EQ(now.state->document.items.size(), 20000u);
    const std::string capitals = f.at("GROSS.OPLAN");
    fs::copy_file(path, capitals);
    now.window.work_state_folder = f.dir;
    // The size check accepts capitals, as shown above, but the request still opens this copy
    // directly. Its title comes from the file name.
    request_project_open(*now.state, now.shell, {Kind::project_file, capitals});
    EXPECT_FALSE(background_open_running(now.window));
    EXPECT_EQ(now.state->document.project_title, "GROSS");
  }

  Frames fr;
  app::EditorState& s = *fr.state;
  // The folder is set in the window's record, which is what allows the read in the background.
  fr.window.work_state_folder = f.dir;
  request_project_open(s, fr.shell, {Kind::project_file, path});
  EXPECT_TRUE(background_open_running(fr.window));
  EXPECT_EQ(s.document.project_title, "Hof");  // still the left project while the file is read
  // A further open while the file is read is dropped: nothing opens, nothing is parked, the read goes on.
  request_project_open(s, fr.shell, {Kind::blank, {}});
  EXPECT_TRUE(background_open_running(fr.window));
  EXPECT_FALSE(s.session.pending_open);
  EXPECT_EQ(s.document.project_title, "Hof");
  // The frames drawn here pick up the result and swap the project in.
  wait(fr);
  ASSERT_FALSE(background_open_running(fr.window));
  EXPECT_EQ(s.document.items.size(), 20000u);
  EXPECT_EQ(s.document.project_title, "Gross");
  EXPECT_EQ(s.project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");

  // A change made while the file is read keeps the project open: without a local backup folder to keep
  // that work in, the open is refused rather than the change dropped.
  Frames other;
  app::EditorState& o = *other.state;
  other.window.work_state_folder = f.dir;
  request_project_open(o, other.shell, {Kind::project_file, path});
  ASSERT_TRUE(background_open_running(other.window));
  app::Items edited = o.document.items;
  edited.front().thick = 0.36;
  // The edit is made after the read has begun, so the check for unsaved work at the time of the
  // request cannot have seen it. It has to be checked again when the file is ready.
  ASSERT_TRUE(app::apply_checked_change(o, edited));
  wait(other);
  EXPECT_EQ(o.document.project_title, "Hof");
  EXPECT_EQ(o.document.items.front().thick, 0.36);
  // The window names a folder, which was enough to start the read, but this session never claimed
  // one and has no store for the edit. The project therefore stays as it is, with the new
  // thickness of 0.36.
  EXPECT_EQ(o.project_view.status_notice->text, "Kein lokaler Sicherungsordner.");
  other.window.work_state_folder.clear();
}

}  // namespace
}  // namespace ortval::studio

// The study window's own file chooser: what each path dialog asks it for, its listing and choice, and the
// path dialogs and the library sections that ask it, driven by pointer and keyboard.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Bibliothek/src/library.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/tests/support/study_window.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace fs = std::filesystem;
using study::DialogKind;
using Mode = study::FileChooser::Mode;

// A scratch folder that lives as long as the object. It is emptied on construction too, so files
// left by an aborted run cannot turn up in a listing.
struct Folder {
  fs::path path;
  explicit Folder(const char* name) : path(testing::temp_path(name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  // The stream is a temporary and closes before the path is returned, so the text is on disk when
  // the caller uses it.
  fs::path file(const std::string& name, std::string_view text = "x") const {
    std::ofstream(path / name, std::ios::binary) << text;
    return path / name;
  }
};

TEST(DialogFileRequest, EachKindAsksForItsFilesOrFolder) {
  const struct {
    DialogKind kind;
    Mode mode;
    const char* filter;
    std::vector<std::string> extensions;
  } kinds[] = {{DialogKind::save_project, Mode::save_file, "ORTVAL.kelvora", {"ortvalbp"}},
               {DialogKind::load_weather, Mode::open_file, "CSV", {"csv"}},
               {DialogKind::load_acoustics, Mode::open_file, "CSV", {"csv"}},
               {DialogKind::open_vapris_result, Mode::open_file, "Vapris", {"json"}},
               {DialogKind::export_report, Mode::pick_folder, "", {}},
               {DialogKind::load_file, Mode::open_file, "ORTVAL", {"ortvalbp", "oplan", "json"}},
               {DialogKind::search, Mode::open_file, "ORTVAL", {"ortvalbp", "oplan", "json"}}};
  // The path need not exist: the folder is taken from its text alone. Only the report export asks
  // for a new subfolder.
  for (const auto& k : kinds) {
    const auto r = dialog_file_request(k.kind, "/tmp/Projekte/Haus.ortvalbp", false);
    ASSERT_TRUE(r) << int(k.kind);
    EXPECT_EQ(r->mode, k.mode) << int(k.kind);
    EXPECT_EQ(r->filter_name, k.filter) << int(k.kind);
    EXPECT_EQ(r->extensions, k.extensions) << int(k.kind);
    EXPECT_EQ(r->folder, "/tmp/Projekte") << int(k.kind);
    EXPECT_EQ(r->new_subfolder, k.kind == DialogKind::export_report) << int(k.kind);
  }
  EXPECT_EQ(dialog_file_request(DialogKind::save_project, "/tmp/Haus.ortvalbp", false)->name,
            "Haus.ortvalbp");
  // An empty path is no obstacle for a folder pick, unlike for a save, which needs a file name.
  // The last argument switches the title to Italian.
  EXPECT_EQ(dialog_file_request(DialogKind::export_report, "", false)->title,
            "Zielordner für neuen Unterordner");
  EXPECT_EQ(dialog_file_request(DialogKind::export_report, "", true)->title, "Cartella di destinazione");
  // A save with nothing to propose opens no chooser.
  for (std::string_view bad :
       {std::string_view("/tmp/Projekte/"), std::string_view(""), std::string_view("/tmp/\xff.ortvalbp")})
    EXPECT_FALSE(dialog_file_request(DialogKind::save_project, bad, false)) << bad;
  study::FileChooser c;
  // Although no chooser opens, an answer is left under the dialog's tag. The outer optional says
  // that there is an answer, the inner one that it holds no path, so whoever waits for the chooser
  // is not left waiting.
  choose_dialog_file(c, DialogKind::save_project, "", false);
  EXPECT_FALSE(c.open);
  const auto answer = take_chooser_answer(c, study::dialog_chooser_tag);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
}

TEST(FileChooser, ListsFoldersThenTheFilterFilesAndChoosesOnlyLocalPaths) {
  Folder dir("dateiwahl");
  dir.file("b.csv");
  dir.file("a.csv");
  dir.file("A.CSV");
  dir.file(".zwischen.csv");
  dir.file("notiz.txt");
  fs::create_directories(dir.path / "Wetter");
  study::FileChooser c;
  open_file_chooser(c, "t", {Mode::open_file, "Wetter", "CSV", {"csv"}, "", dir.path.string(), false});
  ASSERT_TRUE(c.open);
  EXPECT_EQ(c.folder, dir.path.string());
  // The folder comes first although files sort before it by name elsewhere in the list's rule; of
  // the files, A.CSV is missing because the extension is compared with its case, .zwischen.csv
  // because it starts with a dot, and notiz.txt because of its extension.
  const std::vector<study::FileChooser::Entry> listed{{"Wetter", true}, {"a.csv", false}, {"b.csv", false}};
  EXPECT_EQ(c.entries, listed);

  c.name = "fehlt.csv";
  EXPECT_EQ(chooser_choice(c).error().text, "Datei fehlt / File assente");
  c.name = " a.csv ";
  EXPECT_EQ(chooser_choice(c).value(), (dir.path / "a.csv").string());
  c.name = (dir.path / "b.csv").string();  // a whole path as typed
  EXPECT_EQ(chooser_choice(c).value(), (dir.path / "b.csv").string());
  // All three spellings of a network path are refused for being one, not reported as a missing
  // file.
  for (const char* network : {"//server/share/a.csv", "\\\\server\\a.csv", "smb://server/a.csv"}) {
    c.name = network;
    EXPECT_EQ(chooser_choice(c).error().text, "Lokaler Pfad / Percorso locale") << network;
  }

  enter_chooser_folder(c, "Wetter");
  EXPECT_EQ(c.folder, (dir.path / "Wetter").string());
  EXPECT_TRUE(c.entries.empty());
  // Going up gives the plain parent path again, not one ending in "Wetter/..", so it can be
  // compared as text.
  enter_chooser_folder(c, "..");
  EXPECT_EQ(c.folder, dir.path.string());

  // A save gets the first extension; a folder is no file name.
  c.mode = Mode::save_file;
  // The same chooser goes on in its folder with only the mode and extensions changed. A save may
  // name a file that does not exist yet: "Neu" becomes "Neu.ortvalbp".
  c.extensions = {"ortvalbp"};
  c.name = "Neu";
  EXPECT_EQ(chooser_choice(c).value(), (dir.path / "Neu.ortvalbp").string());
  c.name = "Wetter";
  EXPECT_EQ(chooser_choice(c).error().text, "Dateiname fehlt / Nome file assente");

  // The export's folder pick: a new subfolder inside the chosen folder.
  c.mode = Mode::pick_folder;
  c.new_subfolder = true;
  c.name = "";
  const fs::path out = chooser_choice(c).value();
  EXPECT_EQ(out.parent_path(), dir.path);
  // Only the start of the generated name is compared, since the rest is not fixed. The choice
  // merely proposes the subfolder and does not create it.
  EXPECT_TRUE(out.filename().string().starts_with("ORTVAL-20")) << out;
  EXPECT_FALSE(fs::exists(out));

  // A folder that cannot be read shows why and lists nothing.
  open_file_chooser(c, "t", {Mode::open_file, "", "", {}, "", dir.path.string(), false});
  // The folder is set directly, past enter_chooser_folder, to one that does not exist. The
  // reopening just before had filled the list again, so an empty list shows that the refresh drops
  // old entries when reading fails.
  c.folder = (dir.path / "weg").string();
  refresh_chooser(c);
  EXPECT_TRUE(c.entries.empty());
  EXPECT_TRUE(c.problem.starts_with("Ordner nicht lesbar / Cartella non leggibile · ")) << c.problem;
}

// Gives each test a fresh sample study and a home folder inside the scratch folder. The variable
// is set before the state is built and removed afterwards, because the environment belongs to the
// whole process and later tests would otherwise point at a deleted folder.
class ChooserWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORTVAL_BP_HOME", (dir.path / "Heim").c_str(), 1);
    state = study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  }
  void TearDown() override { unsetenv("ORTVAL_BP_HOME"); }
  Folder dir{"dateiwahl-fenster"};
  study::StudyState state;
};

TEST_F(ChooserWindow, BrowseFillsThePathFieldAndCancelLeavesIt) {
  const std::string csv = "Zeit;T\n";
  const fs::path weather = dir.file("wetter.csv", csv);
  testing::StudyWindow w(state);
  open_dialog(state, DialogKind::load_weather);
  state.path_text = (dir.path / "x.csv").string();  // the chooser starts in this folder
  w.click_button("browse");
  ASSERT_TRUE(state.chooser.open);
  EXPECT_EQ(state.chooser.folder, dir.path.string());
  // A click on an entry only puts its name into the field; the path is handed over by the accept
  // button, and the frame after it lets the dialog take the answer.
  w.click_chooser("entry:wetter.csv");
  EXPECT_EQ(state.chooser.name, "wetter.csv");
  w.click_chooser("chooser-accept");
  w.frame();
  EXPECT_FALSE(state.chooser.open);
  EXPECT_EQ(state.path_text, weather.string());
  EXPECT_EQ(state.dialog, DialogKind::load_weather) << "choosing does not load yet";

  // Escape and the cancel button close the chooser only; the field keeps its text.
  state.path_text = "von Hand";
  // "von Hand" names no existing folder, yet the chooser still opens.
  w.click_button("browse");
  ASSERT_TRUE(state.chooser.open);
  w.key(testing::escape);
  EXPECT_FALSE(state.chooser.open);
  EXPECT_EQ(state.dialog, DialogKind::load_weather);
  w.click_button("browse");
  w.click_chooser("chooser-cancel");
  w.frame();
  EXPECT_FALSE(state.chooser.open);
  EXPECT_EQ(state.dialog, DialogKind::load_weather);
  EXPECT_EQ(state.path_text, "von Hand");

  // Enter in the chooser's field enters a typed folder and never runs the dialog's action.
  fs::create_directories(dir.path / "Unter");
  // y.csv does not exist, so an attempt to load it would leave a message; the empty message below
  // shows that Enter did not reach the dialog.
  state.path_text = (dir.path / "y.csv").string();
  w.click_button("browse");
  // The click gives the name field the keyboard before the typing starts.
  w.click_chooser("chooser-name");
  w.type("Unter");
  w.key(testing::enter);
  EXPECT_TRUE(state.chooser.open);
  EXPECT_EQ(state.chooser.folder, (dir.path / "Unter").string());
  EXPECT_TRUE(state.message.empty()) << state.message;
  EXPECT_EQ(state.dialog, DialogKind::load_weather);
}

TEST_F(ChooserWindow, ResultAndExportDialogsHaveTheirTextAndBrowse) {
  testing::StudyWindow w(state);
  open_dialog(state, DialogKind::open_vapris_result);
  w.frame();
  w.frame();
  bool accept = false, browse = false;
  // The buttons are recorded while frames are drawn, so they are looked up only after two frames.
  // One pass collects both ids in whatever order they come.
  for (const auto& [id, r] : state.dialog_buttons) accept |= id == "accept", browse |= id == "browse";
  EXPECT_TRUE(accept && browse);
  state.dialog.reset();
  w.frame();

  fs::create_directories(dir.path / "Berichte");
  open_dialog(state, DialogKind::export_report);
  // "neu" does not exist, so the chooser starts in its parent. Accepting replaces "neu" by a
  // generated name in the same folder.
  state.path_text = (dir.path / "Berichte" / "neu").string();
  w.click_button("browse");
  ASSERT_TRUE(state.chooser.open);
  EXPECT_EQ(state.chooser.mode, Mode::pick_folder);
  EXPECT_EQ(state.chooser.folder, (dir.path / "Berichte").string());
  w.click_chooser("chooser-accept");
  w.frame();
  EXPECT_EQ(fs::path(state.path_text).parent_path(), dir.path / "Berichte");
  EXPECT_TRUE(fs::path(state.path_text).filename().string().starts_with("ORTVAL-")) << state.path_text;

  // The dialog's close button in its title row.
  w.click_button("Schließen");
  EXPECT_FALSE(state.dialog);
}

TEST_F(ChooserWindow, TheLibrarySectionReadsThePathOnceTheChooserAnswered) {
  const records::Entry wall = bibliothek::builtin_library().front();
  const fs::path other = dir.file("andere.json", "{}");
  // The blanks around the path tell two things apart: what is read is trimmed, what stands in the
  // field is not.
  state.library_path = "  " + other.string() + " ";
  testing::StudyWindow w(state);
  state.page = study::StudyPage::materials;
  w.frame();
  // The item list is passed as a copy, so frames drawn during the click cannot change it while it
  // is searched. The next line copies it again to see the items as they are after this click.
  w.click_in(std::vector(state.inspector_items), "ORTVAL · Bauteilbibliothek");
  w.click_in(std::vector(state.inspector_items), "lib-load");
  ASSERT_TRUE(state.chooser.open);
  EXPECT_EQ(state.chooser.extensions, std::vector<std::string>{"json"});
  EXPECT_FALSE(state.library_load) << "nothing read before the chooser answers";
  // Cancelled: the typed path is read, trimmed; the field keeps its blanks.
  w.click_chooser("chooser-cancel");
  w.frame();
  // The outer value says that a read took place, the inner one that it failed: "{}" is valid JSON
  // but no library.
  ASSERT_TRUE(state.library_load);
  EXPECT_FALSE(*state.library_load);
  EXPECT_EQ(state.library_path, "  " + other.string() + " ");
}

}  // namespace
}  // namespace studie::ui

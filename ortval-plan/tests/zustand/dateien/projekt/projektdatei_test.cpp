// Opening projects into the editor state and saving copies: round trips through the store and the JSON
// document, the file binding after each, and refusals that leave the editor and the files as they were.
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace ortval::dateien {
namespace {

namespace fs = std::filesystem;
using store_testing::Folder;
using Kind = app::OpenSource::Kind;

// The fixture is const and its model is cloned, so the caller can go on using it. The default
// title "Hof" is what later tests look for when they check that a title was kept or restored.
std::unique_ptr<app::EditorState> editor_with(const fixtures::HouseFixture& h, std::string title = "Hof") {
  auto s = std::make_unique<app::EditorState>();
  app::install_project(*s, h.working, gebaeude::clone_model(h.model), std::move(title));
  return s;
}

// Binary, so line ends such as the DXF file's CRLF are compared as written. A missing file reads
// as an empty string.
std::string contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Names with their contents; large files by their size only.
std::map<std::string, std::string> folder_contents(const Folder& f) {
  // The size limit spares reading the oversized JSON file twice for each refusal row. A change
  // inside such a file that keeps its length would go unnoticed.
  std::map<std::string, std::string> out;
  for (auto& e : fs::directory_iterator(f.dir)) {
    std::string& v = out[e.path().filename().string()];
    if (e.is_directory())
      v = "<folder>";
    else if (e.file_size() > 1048576)
      v = std::to_string(e.file_size()) + " bytes";
    else
      v = contents(e.path().string());
  }
  return out;
}

// Covers items and model only; title, file binding and notices are checked by each test itself.
// Both expectations run, so a failure shows which half differs.
void expect_same_project(const app::EditorState& a, const app::EditorState& b) {
  EXPECT_TRUE(gebaeude::same_items(a.document.items, b.document.items));
  EXPECT_TRUE(gebaeude::models_equal(a.document.model, b.document.model));
}

// Follows one file through two editors: s writes revision 1, t opens it and writes revision 2,
// then moves on to a second file. The steps build on each other, so their order matters.
TEST(ProjectFile, SavedOplanReopensAsTheSameModelAndSavesOnAsNextRevision) {
  Folder f;
  auto h = store_testing::project();
  auto s = editor_with(h);
  auto saved = save_project_copy(*s, ortval::app::WindowCalls{}, f.at("Haus.oplan"), "oplan");
  ASSERT_TRUE(saved) << saved.error().text;
  EXPECT_EQ(*saved, "");
  ASSERT_TRUE(s->document.current_file);
  EXPECT_EQ(s->document.current_file->revision.number, 1u);
  // The save renamed the project from "Hof" to the file's name without its extension.
  EXPECT_EQ(s->document.project_title, "Haus");
  EXPECT_FALSE(app::has_unsaved_changes(s->document));
  EXPECT_EQ(s->session.last_project_path, f.at("Haus.oplan"));

  auto t = std::make_unique<app::EditorState>();
  ASSERT_TRUE(
      open_project_file(*t, ortval::app::WindowCalls{}, {Kind::project_file, f.at("Haus.oplan")}, false));
  expect_same_project(*s, *t);
  EXPECT_EQ(t->document.project_title, "Haus");
  EXPECT_EQ(t->project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");
  ASSERT_TRUE(t->document.current_file && t->document.loaded_store);
  // Compares the whole revision, which holds a second field besides the number, so equal numbers
  // alone would not be enough.
  EXPECT_EQ(t->document.current_file->revision, s->document.current_file->revision);

  // The next save of the reopened project goes into the same file as revision 2.
  t->document.items.front().thick = 0.42;
  // Writing onto an existing file works here because t is bound to it. For an editor bound
  // elsewhere the same call is refused, as the "new store file onto an existing name" row shows.
  ASSERT_TRUE(save_project_copy(*t, ortval::app::WindowCalls{}, f.at("Haus.oplan"), "oplan"));
  EXPECT_EQ(t->document.current_file->revision.number, 2u);

  // Saving under another name writes a new file and binds the editor to it; the first file stays.
  ASSERT_TRUE(save_project_copy(*t, ortval::app::WindowCalls{}, f.at("Kopie.oplan"), "oplan"));
  EXPECT_EQ(t->document.current_file->path, f.at("Kopie.oplan"));
  // Counting starts over in each new file: Kopie.oplan is at 1 while Haus.oplan stays at 2.
  EXPECT_EQ(t->document.current_file->revision.number, 1u);
  // Read straight from the store without an editor, so this shows what is on disk. The thickness
  // is compared exactly, so 0.42 has to come back without rounding.
  auto first = modellkern::speicher::load_project_file(f.at("Haus.oplan"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->revision.number, 2u);
  EXPECT_EQ(first->items.front().thick, 0.42);

  // A file named in capitals is still a store file.
  fs::copy_file(f.at("Kopie.oplan"), f.at("GROSS.OPLAN"));
  auto u = std::make_unique<app::EditorState>();
  ASSERT_TRUE(
      open_project_file(*u, ortval::app::WindowCalls{}, {Kind::project_file, f.at("GROSS.OPLAN")}, false));
  // A binding exists only if the file went through the store; a JSON import leaves current_file
  // empty.
  EXPECT_TRUE(u->document.current_file);
}

// Goes from s's JSON copy to a second editor t that imports it, then tries to write back onto that
// source in three states: untouched with a drawing, untouched with JSON, and changed from outside.
TEST(ProjectFile, JsonCopyReadsBackAndItsSourceIsGuardedAgainstOutsideChanges) {
  Folder f;
  auto s = editor_with(store_testing::project());
  ASSERT_TRUE(save_project_copy(*s, ortval::app::WindowCalls{}, f.at("Haus.oplan"), "oplan"));
  auto json = f.at("Austausch.json");
  ASSERT_TRUE(save_project_copy(*s, ortval::app::WindowCalls{}, json, "json"));
  EXPECT_FALSE(s->document.current_file);  // the next store save asks for a new file
  ASSERT_TRUE(s->document.import_copy);
  // The editor keeps the exact bytes it wrote, which gives a later save something to compare the
  // file with.
  EXPECT_EQ(s->document.import_copy->bytes, contents(json));
  auto read = modellkern::abbild::load_project_model(contents(json));
  ASSERT_TRUE(read);
  EXPECT_TRUE(gebaeude::same_items(read->items, s->document.items));
  EXPECT_TRUE(gebaeude::models_equal(read->model, s->document.model));

  auto t = std::make_unique<app::EditorState>();
  ASSERT_TRUE(open_project_file(*t, ortval::app::WindowCalls{}, {Kind::project_file, json}, false));
  expect_same_project(*s, *t);
  EXPECT_EQ(t->project_view.status_notice->text,
            "JSON-Projekt importiert. Speichern legt eine neue .oplan-Datei an. Die Quelle bleibt erhalten.");
  // The import remembers its source path but sets no store binding, so the two must be checked
  // separately.
  EXPECT_EQ(t->document.import_source, json);
  EXPECT_FALSE(t->document.current_file);

  // Onto the untouched source the copy may be written again, a drawing never; once changed outside it is
  // refused.
  const std::string changed_outside =
      "Die Datei wurde außerhalb dieses Fensters verändert oder entfernt. Bitte mit Strg+Umschalt+S eine "
      "Kopie sichern.";
  const std::string source = contents(json);
  // The source is unchanged at this point, yet the drawing is refused with the same sentence as an
  // outside change; the text alone does not tell the two cases apart.
  auto drawing = save_project_copy(*t, ortval::app::WindowCalls{}, json, "svg");
  ASSERT_FALSE(drawing);
  EXPECT_EQ(drawing.error().text, changed_outside);
  EXPECT_EQ(contents(json), source);
  t->document.items.front().thick = 0.3;
  ASSERT_TRUE(save_project_copy(*t, ortval::app::WindowCalls{}, json, "json"));
  // A trailing space leaves the JSON valid and the project the same, so the refusal below has to
  // rest on the bytes and not on the meaning of the file.
  std::ofstream(json, std::ios::app) << " ";
  std::string outside = contents(json);
  t->document.items.front().thick = 0.31;
  auto refused = save_project_copy(*t, ortval::app::WindowCalls{}, json, "json");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, changed_outside);
  // The outside version survives, added space included; the thickness 0.31 did not reach the file.
  EXPECT_EQ(contents(json), outside);
}

// A row gives either a fixed message or a function. The function wins when it is set, and an empty
// {} in its place tests as false and selects the message.
struct Refusal {
  const char* name;
  std::function<grundlage::Result<void>(app::EditorState&, const Folder&)> act;
  std::string message;  // empty: the message of `expected`
  std::function<std::string(const Folder&)> expected;
};

// Saving yields a string and opening yields nothing, so the string is dropped to let both kinds of
// command share one row type. An error passes through unchanged.
grundlage::Result<void> void_of(grundlage::Result<std::string> r) {
  if (!r) return std::unexpected(r.error());
  return {};
}

// A drawing is an export beside the project: the binding to Haus.oplan has to outlast both
// formats, whereas a JSON copy clears it.
TEST(ProjectFile, DrawingCopiesLeaveTheProjectFileBound) {
  Folder f;
  auto s = editor_with(store_testing::project());
  ASSERT_TRUE(save_project_copy(*s, ortval::app::WindowCalls{}, f.at("Haus.oplan"), "oplan"));
  const auto bound = s->document.current_file->path;
  for (const char* format : {"dxf", "svg"}) {
    const std::string target = f.at(std::string("Grundriss.") + format);
    auto saved = save_project_copy(*s, ortval::app::WindowCalls{}, target, format);
    ASSERT_TRUE(saved) << saved.error().text;
    EXPECT_EQ(*saved, "");
    const std::string text = contents(target);
    // The closing marks stand at the very end of each format, so finding them there shows that the
    // file was written to its end.
    EXPECT_TRUE(std::string(format) == "dxf" ? text.ends_with("EOF\r\n") : text.ends_with("</svg>\n"))
        << format;
    // The right ending alone would say nothing about the content, so a word from within the
    // drawing is looked for as well.
    EXPECT_NE(text.find("WAND"), std::string::npos);
    ASSERT_TRUE(s->document.current_file);
    EXPECT_EQ(s->document.current_file->path, bound);
  }
}

// Each row runs in its own folder with the same prepared files and a fresh editor, so rows can be
// added or moved freely. Besides the message, the project, its title, its revision and the folder
// must come out unchanged.
TEST(ProjectFile, RefusalsLeaveTheEditorAndTheFilesAsTheyWere) {
  const Refusal rows[] = {
      {"export onto a store file",
       [](app::EditorState& s, const Folder& f) {
         // No x.OPLAN exists in the folder, so the refusal rests on the extension alone, and it
         // holds in capitals too.
         return void_of(save_project_copy(s, ortval::app::WindowCalls{}, f.at("x.OPLAN"), "json"));
       },
       "Die Projektdatei bleibt erhalten. Bitte einen eigenen Exportnamen wählen.",
       {}},
      {"format word in capitals",
       [](app::EditorState& s, const Folder& f) {
         // The format word has to match in lower case, although file extensions are accepted in
         // capitals.
         return void_of(save_project_copy(s, ortval::app::WindowCalls{}, f.at("x.json"), "JSON"));
       },
       "Dateiformat unbekannt.",
       {}},
      {"new store file onto an existing name",
       [](app::EditorState& s, const Folder& f) {
         // The editor is bound to anders.oplan, so alt.oplan counts as a new target and its
         // existing content must not be replaced.
         return void_of(save_project_copy(s, ortval::app::WindowCalls{}, f.at("alt.oplan"), "oplan"));
       },
       "Dieses Ziel existiert bereits. Bitte einen neuen Dateinamen wählen.",
       {}},
      {"foreign file as store",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(
             s, ortval::app::WindowCalls{}, {Kind::project_file, f.at("fremd.oplan")}, false);
       },
       "",
       [](const Folder& f) {
         // The expected text comes from the loader itself. The row therefore checks that the
         // message passes through unaltered, not how it is worded.
         return modellkern::speicher::load_project_store(f.at("fremd.oplan")).error().text;
       }},
      {"foreign JSON file",
       [](app::EditorState& s, const Folder& f) {
         // The expected message is made by parsing the same text that is written to fremd.json
         // below; the two must be kept alike.
         return open_project_file(
             s, ortval::app::WindowCalls{}, {Kind::project_file, f.at("fremd.json")}, false);
       },
       "",
       [](const Folder&) { return modellkern::abbild::load_project_model(R"({"a": 1})").error().text; }},
      {"missing JSON file",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(
             s, ortval::app::WindowCalls{}, {Kind::project_file, f.at("fehlt.json")}, false);
       },
       "",
       [](const Folder& f) {
         return f.at("fehlt.json") + " · Die Datei wurde nicht gefunden. (No such file or directory)";
       }},
      {"JSON file over 256 MiB",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(
             s, ortval::app::WindowCalls{}, {Kind::project_file, f.at("gross.json")}, false);
       },
       "Datei größer als 256 MiB.",
       {}},
      {"foreign work state",
       [](app::EditorState& s, const Folder& f) {
         // The same fremd.json as above, opened as another kind: the kind picks the reader here,
         // although the name ends in .json.
         return open_project_file(
             s, ortval::app::WindowCalls{}, {Kind::work_state_file, f.at("fremd.json")}, false);
       },
       "",
       [](const Folder&) { return parse_work_state(R"({"a": 1})").error().text; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Folder f;
    std::ofstream(f.at("alt.oplan")) << "alt";
    std::ofstream(f.at("fremd.oplan")) << "kein Projekt";
    std::ofstream(f.at("fremd.json")) << R"({"a": 1})";
    { std::ofstream(f.at("gross.json")); }
    // One byte over the limit is the smallest size that has to be refused. The file must exist and
    // be closed before it can be resized, hence the block that creates it empty.
    fs::resize_file(f.at("gross.json"), json_project_limit + 1);  // sparse
    auto s = editor_with(store_testing::project());
    s->document.current_file = app::CurrentFile{f.at("anders.oplan"), "anders", {7, "d"}};
    auto before_files = folder_contents(f);
    auto before = editor_with(store_testing::project());
    auto r = row.act(*s, f);
    // Ends the whole test and not only the row, since the error of a successful result must not be
    // read.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, row.expected ? row.expected(f) : row.message);
    expect_same_project(*s, *before);
    EXPECT_EQ(s->document.project_title, "Hof");
    ASSERT_TRUE(s->document.current_file);
    EXPECT_EQ(s->document.current_file->revision.number, 7u);
    EXPECT_EQ(folder_contents(f), before_files);
  }
}

TEST(ProjectFile, ProjectWithCaptureStatesIsNeverCopiedOntoAnExistingFile) {
  Folder f;
  auto s = editor_with(store_testing::project());
  aufnahme::Study study{aufnahme::testing::sample_manifest(), {}};
  // Only the first capture gets a hash. The value is made up, and no original for it is placed in
  // the folder, which the last part of the test depends on.
  study.hashes[study.data.captures[0].id] = std::string(64, 'f');
  s->document.model.media.push_back(std::make_shared<const aufnahme::Study>(study));
  std::ofstream(f.at("belegt.oplan")) << "alt";
  auto r = save_project_copy(*s, ortval::app::WindowCalls{}, f.at("belegt.oplan"), "oplan");
  ASSERT_FALSE(r);
  // The sentence differs from the one for a project without capture states, which says that the
  // target already exists.
  EXPECT_EQ(r.error().text, "Das Ziel ist belegt. Für die Kopie einen neuen Namen wählen.");
  EXPECT_EQ(contents(f.at("belegt.oplan")), "alt");
  ASSERT_TRUE(save_project_copy(
      *s, ortval::app::WindowCalls{}, f.at("neu.oplan"), "oplan"));  // no source whose depot would be lost
  auto t = std::make_unique<app::EditorState>();
  ASSERT_TRUE(
      open_project_file(*t, ortval::app::WindowCalls{}, {Kind::project_file, f.at("neu.oplan")}, false));
  // With capture states the notice gives their number in place of the file revision; one study was
  // added, so it says 1.
  EXPECT_EQ(
      t->project_view.status_notice->text,
      "Projekt geöffnet · 1 Aufnahmestände. Belege vor der Verwendung unter Aufmaß → Aufnahmen prüfen.");

  // Imported from JSON, the originals are taken from beside the JSON source; missing there, the copy
  // fails with the depot's message and writes no project file.
  s->document.current_file.reset();
  // The save to neu.oplan had bound the editor to that file, so the binding is cleared first and
  // the JSON path becomes the source. Neither quelle.json nor a depot beside it exists.
  s->document.import_source = f.at("quelle.json");
  auto from_json = save_project_copy(*s, ortval::app::WindowCalls{}, f.at("aus-json.oplan"), "oplan");
  ASSERT_FALSE(from_json);
  EXPECT_EQ(from_json.error().text,
            "Lokales Mediendepot · Die Datei wurde nicht gefunden. (No such file or directory)");
  EXPECT_FALSE(fs::exists(f.at("aus-json.oplan")));
}

TEST(ProjectFile, ReadOnlyFolderRefusesStoreAndJsonCopiesAndLeavesNothing) {
  Folder f;
  auto s = editor_with(store_testing::project());
  // Write permission is taken from everyone, the owner included, while execute stays so that paths
  // inside the folder can still be looked up.
  fs::permissions(f.dir,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // As an unprivileged user, since root writes into any folder.
  int rc = store_testing::in_child([&] {
    if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 3;
    auto store = save_project_copy(*s, ortval::app::WindowCalls{}, f.at("p.oplan"), "oplan");
    // Success is tested first, because the error text may only be read from a failed result. Only
    // the start of the sentence is fixed; the detail after it is left open.
    if (store || !store.error().text.starts_with("Das neue Projekt konnte nicht vorbereitet werden. "))
      return 1;
    auto json = save_project_copy(*s, ortval::app::WindowCalls{}, f.at("p.json"), "json");
    if (json || json.error().text !=
                    "Zwischendatei konnte nicht angelegt werden. Keine Berechtigung für diesen "
                    "Ordner. (Permission denied)")
      return 2;
    return s->document.current_file || s->document.import_copy ? 4 : 0;
  });
  EXPECT_EQ(rc, 0);
  // Counts the folder's entries, so a leftover intermediate file fails the test just as a project
  // file would.
  EXPECT_EQ(f.entries(), 0);
}

// Leaves and restores a project twice: first with the plain window calls, then with one that
// raises a warning while restoring. At the end it leaves without keeping. Each round uses the file
// the previous one left.
TEST(ProjectFile, KeptWorkStateIsOfferedAndRestoresTheLeftProject) {
  Folder f;
  auto s = editor_with(store_testing::project());
  auto lease = take_work_state_lease(f.at("Arbeit"));
  ASSERT_TRUE(lease);
  s->session.work_state_store = std::move(*lease);
  // Copied as a string before the switch, because afterwards the store reports a different path.
  std::string own = s->session.work_state_store->work_state_path();
  // The field is set directly without an edit command, and the change still has to count as
  // unsaved work.
  s->document.items.front().thick = 0.5;  // unsaved work
  ASSERT_TRUE(has_unsaved_work(*s));
  // The comparison copy must be taken before the open, which empties the editor. It includes the
  // unsaved thickness of 0.5, so the restore is measured against the unsaved state.
  auto left = std::make_unique<app::EditorState>();
  left->document.items = s->document.items;
  left->document.model = gebaeude::clone_model(s->document.model);

  ASSERT_TRUE(open_project_file(*s, ortval::app::WindowCalls{}, {Kind::blank, {}}, true));
  EXPECT_EQ(s->document.project_title, "Unbenannt");
  EXPECT_TRUE(s->document.items.empty());
  EXPECT_TRUE(fs::exists(own));
  // The new project gets a work-state path of its own; sharing the old one would let it overwrite
  // the work just kept.
  EXPECT_NE(s->session.work_state_store->work_state_path(), own);
  ASSERT_EQ(s->session.latest_local_save, own);

  ASSERT_TRUE(open_project_file(*s, ortval::app::WindowCalls{}, {Kind::work_state_file, own}, false));
  expect_same_project(*s, *left);
  EXPECT_EQ(s->document.project_title, "Hof");
  EXPECT_TRUE(s->document.restored_work_state);
  EXPECT_EQ(s->document.restored_from, own);
  // A restored state is not bound to a store file, even though its title "Hof" comes back.
  EXPECT_FALSE(s->document.current_file);
  EXPECT_EQ(s->project_view.status_notice->text,
            "Arbeitsstand wiederhergestellt. Bitte separat speichern und offene Detailaufträge prüfen.");

  // A warning from restoring the detail orders is not covered by the restore notice.
  ASSERT_TRUE(open_project_file(*s, ortval::app::WindowCalls{}, {Kind::blank, {}}, true));
  ASSERT_TRUE(s->session.latest_local_save);
  // Read again from the session, so the second round does not assume that the work was kept under
  // the earlier path.
  own = *s->session.latest_local_save;
  // Replaces a single window call by one that only shows a notice. It returns nothing, so the open
  // still succeeds, and the warning has to survive whatever the open does afterwards.
  struct RefusedRestore : app::WindowCalls {
    void restore_detail_work(app::EditorState& e, detail::auftraege::Snapshot) const override {
      app::show_status_notice(e, "Detailaufträge passen nicht.", 1);
    }
  };
  const auto restored = open_project_file(*s, RefusedRestore{}, {Kind::work_state_file, own}, false);
  ASSERT_TRUE(restored);
  ASSERT_TRUE(s->project_view.status_notice);
  EXPECT_EQ(s->project_view.status_notice->text, "Detailaufträge passen nicht.");
  EXPECT_EQ(s->project_view.status_notice->kind, 1);

  // Leaving the restored project without keeping it removes its work-state file.
  ASSERT_TRUE(open_project_file(*s, ortval::app::WindowCalls{}, {Kind::blank, {}}, false));
  // The last argument decides this: with true the file stays and is offered, with false it is
  // deleted and the offer disappears too.
  EXPECT_FALSE(fs::exists(own));
  EXPECT_FALSE(s->document.restored_work_state);
  EXPECT_FALSE(s->session.latest_local_save);
}

// The built-in example opens as the two-storey house with its flight on the ground storey, in the plan with
// the default tool, and counts as unchanged.
TEST(ProjectFile, ExampleOpensWithItsStairAndNothingUnsaved) {
  auto s = editor_with(store_testing::project());
  // Starts from a tool other than the default, so that the return to Select is visible.
  s->view.tool = app::EditorTool::Pan;
  ASSERT_TRUE(open_project_file(*s, ortval::app::WindowCalls{}, {Kind::example, {}}, false));
  EXPECT_EQ(s->view.tool, app::EditorTool::Select);
  EXPECT_FALSE(s->view.three_d_mode);
  EXPECT_EQ(s->document.project_title, "Haus am Hof");
  ASSERT_TRUE(s->document.model.house);
  EXPECT_EQ(s->document.model.house->levels.size(), 2u);
  ASSERT_EQ(s->document.model.house->stairs.size(), 1u);
  const stufen::Stair& stair = s->document.model.house->stairs.front();
  EXPECT_EQ(stair.lower, 0u);
  // The flight runs along y at a fixed x: 7.10 - 3.02 = 4.08, which is 0.24 for each of the 17
  // steps between 18 rises. The points are compared exactly, so changing the example's figures
  // means changing these.
  EXPECT_EQ(stair.start, (gebaeude::Pt{10.65, 7.10}));
  EXPECT_EQ(stair.end, (gebaeude::Pt{10.65, 3.02}));
  EXPECT_EQ(stair.rises, 18u);
  EXPECT_FALSE(has_unsaved_work(*s));
  EXPECT_TRUE(s->document.history.undo.empty());
}

// Opening a project starts the window's hold on the project over: nothing the first project left in the
// project view (selection, drags, orders, proposals, notices, dialogs) reaches the second, and the document
// is the new project's own. Only the user's automatic detailing switch stays.
TEST(ProjectFile, NothingOfTheLeftProjectsViewReachesTheNextOne) {
  auto s = editor_with(fixtures::house_of(2, 0));
  // A copy, not a reference: the row functions capture it and opening the blank project empties
  // the items.
  const app::Item wall = s->document.items.front();
  // touch moves one part of the view away from its initial state and fresh tells whether it is
  // back there. A new field in the project view needs its own row, or a leftover in it goes
  // unnoticed.
  struct Member {
    const char* name;
    std::function<void(app::ProjectView&)> touch;
    std::function<bool(const app::ProjectView&)> fresh;
  };
  const std::vector<Member> members = {
      {"selection",
       [&](auto& v) {
         v.selection = {wall.id, wall};
       },
       [](auto& v) { return v.selection.empty(); }},
      {"plan_interaction",
       [](auto& v) {
         // Only the selection is set, but the check compares the whole object with a default one,
         // so any other leftover in it counts as well.
         v.plan_interaction.selected = {1, 2};
       },
       [](auto& v) { return v.plan_interaction == app::PlanInteraction{}; }},
      {"placement", [](auto& v) { v.placement = app::Placement{}; }, [](auto& v) { return !v.placement; }},
      {"detail_focus",
       [](auto& v) { v.detail_focus.open = true; },
       [](auto& v) { return !v.detail_focus.open; }},
      {"inspected",
       [&](auto& v) {
         v.inspected = {wall.id, wall};
       },
       [](auto& v) { return !v.inspected.id; }},
      {"open_proposal",
       [](auto& v) { v.open_proposal = app::PlanProposal{}; },
       [](auto& v) { return !v.open_proposal; }},
      {"stair_design",
       [](auto& v) { v.stair_design = treppe::StairDesign{}; },
       [](auto& v) { return !v.stair_design; }},
      {"show_before", [](auto& v) { v.show_before = true; }, [](auto& v) { return !v.show_before; }},
      {"assistant_order",
       [](auto& v) { v.assistant_order.emplace(); },
       [](auto& v) { return !v.assistant_order; }},
      {"storeys_edit_open",
       [](auto& v) { v.storeys_edit_open = true; },
       [](auto& v) { return !v.storeys_edit_open; }},
      {"pending_storey_inputs",
       [](auto& v) { v.pending_storey_inputs.emplace(); },
       [](auto& v) { return !v.pending_storey_inputs; }},
      {"element_edit", [](auto& v) { v.element_edit.on = true; }, [](auto& v) { return !v.element_edit.on; }},
      {"services_preview_open",
       [](auto& v) { v.services_preview_open = true; },
       [](auto& v) { return !v.services_preview_open; }},
      {"group_move",
       [](auto& v) { v.group_move.group_held = true; },
       [](auto& v) { return !v.group_move.group_held; }},
      {"assistant_fields",
       [](auto& v) { v.assistant_fields.floor_plan_order = "Küche"; },
       [](auto& v) { return v.assistant_fields.floor_plan_order.empty(); }},
      {"status_notice",
       [](auto& v) {
         // Opening a blank project must leave no notice at all, so it is not enough for a new
         // notice to replace the old one.
         v.status_notice = app::StatusNotice{"alt", 1, {}};
       },
       [](auto& v) { return !v.status_notice; }},
      {"step_start",
       [](auto& v) {
         v.step_start = gebaeude::Pt{1, 2};
       },
       [](auto& v) { return !v.step_start; }},
      {"chain_start",
       [](auto& v) {
         v.chain_start = gebaeude::Pt{1, 2};
       },
       [](auto& v) { return !v.chain_start; }},
      {"typed_length",
       [](auto& v) { v.typed_length = "3,5"; },
       [](auto& v) { return v.typed_length.empty(); }},
      {"detail_orders",
       [](auto& v) { v.detail_orders.queue = {7}; },
       [](auto& v) { return v.detail_orders.queue.empty(); }},
      {"current_series",
       [](auto& v) { v.current_series = {7}; },
       [](auto& v) { return v.current_series.empty(); }},
      {"derived_queue",
       [](auto& v) { v.derived_queue = {7}; },
       [](auto& v) { return v.derived_queue.empty(); }},
      {"derived_storeys",
       [](auto& v) {
         v.derived_storeys = {{7, 1}};
       },
       [](auto& v) { return v.derived_storeys.empty(); }},
      {"scene_update",
       [&](auto& v) {
         v.scene_update = app::SceneUpdate{wall, wall};
       },
       [](auto& v) { return !v.scene_update; }},
      {"type_draft",
       [](auto& v) { v.type_draft = std::make_shared<typen::entwurf::TypeDraft>(); },
       [](auto& v) { return !v.type_draft || !*v.type_draft; }},
      {"dialogs",
       [](auto& v) { v.dialogs.types_open = v.dialogs.storey_panel_open = true; },
       [](auto& v) { return !v.dialogs.types_open && !v.dialogs.storey_panel_open; }},
  };
  // Each check must first report the touched state as not fresh. Without this a check that is true
  // in every case would also pass after the open and prove nothing.
  for (const Member& m : members) {
    m.touch(s->project_view);
    ASSERT_FALSE(m.fresh(s->project_view)) << m.name;
  }
  // The switch sits in the same object as the order queue that a row above fills, so the open has
  // to empty the queue and still carry this one field over.
  s->project_view.detail_orders.enabled = true;
  s->document.changed_mark = true;

  ASSERT_TRUE(open_project_file(*s, ortval::app::WindowCalls{}, {Kind::blank, {}}, false));
  // Expectations rather than assertions, so one run names all parts that were left over.
  for (const Member& m : members) EXPECT_TRUE(m.fresh(s->project_view)) << m.name;
  EXPECT_TRUE(s->project_view.detail_orders.enabled);
  EXPECT_EQ(s->document.project_title, "Unbenannt");
  EXPECT_FALSE(s->document.changed_mark);
  EXPECT_TRUE(s->document.history.undo.empty());
  EXPECT_FALSE(s->document.current_file);
  EXPECT_FALSE(app::has_unsaved_changes(s->document));
}

// Checks the two comparisons on the same three inputs, a faithful copy, one that differs slightly
// and one cut short, and then the writer that depends on such a check.
TEST(ProjectFile, ReadBackChecksOfWrittenCopies) {
  auto h = store_testing::project();
  auto s = editor_with(h);
  auto bytes = encode_project_file(s->document.items, s->document.model);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(verify_json_copy(s->document, *bytes));
  // Does the same comparison as the line above for a format word and separate parts, and differs
  // in the sentence it gives on a mismatch.
  EXPECT_TRUE(verify_written_file("json", s->document.model, s->document.items, *bytes));

  // One height off by 1e-7 m is a different copy.
  app::Items other = s->document.items;
  ASSERT_FALSE(other.empty());
  // A height of 2.5 would become 2.5000001, a difference that six decimals would lose. The copy
  // must therefore carry more digits, and the comparison must allow no tolerance this wide.
  other[0].height += 1e-7;
  auto off = encode_project_file(other, s->document.model);
  ASSERT_TRUE(off);
  EXPECT_EQ(verify_json_copy(s->document, *off).error().text,
            "Die JSON-Kopie stimmt nicht mit dem Modell überein.");
  EXPECT_EQ(verify_written_file("json", s->document.model, s->document.items, *off).error().text,
            "Die Datei stimmt nach dem Lesen nicht mit dem Modell überein.");
  // The bytes are still the differing ones, so this succeeds only because the word in capitals is
  // not taken as the compared format.
  EXPECT_TRUE(verify_written_file(
      "JSON", s->document.model, s->document.items, *off));  // only ".json" files are compared

  // The editor's JSON copy is written only when it reads back as the project, in its own words.
  Folder f;
  const std::string target = (fs::path(f.dir) / "Kopie.json").string();
  EXPECT_EQ(write_verified_project_copy(target, *off, *s).error().text,
            "Die JSON-Kopie stimmt nicht mit dem Modell überein.");
  // The mismatch is found before anything lasting is written: neither the target nor an
  // intermediate file is left.
  EXPECT_TRUE(folder_contents(f).empty());
  EXPECT_TRUE(write_verified_project_copy(target, *bytes, *s));
  EXPECT_EQ(contents(target), *bytes);

  // A damaged copy keeps the reader's own message.
  const std::string damaged = bytes->substr(0, bytes->size() / 2);
  const auto reader = modellkern::abbild::load_project_model(damaged);
  ASSERT_FALSE(reader);
  EXPECT_EQ(verify_json_copy(s->document, damaged).error().text, reader.error().text);
  EXPECT_EQ(verify_written_file("json", s->document.model, s->document.items, damaged).error().text,
            reader.error().text);
}

}  // namespace
}  // namespace ortval::dateien

// Opening projects into the editor state and saving copies: round trips through the store and the JSON
// document, the file binding after each, and refusals that leave the editor and the files as they were.
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace ortval::dateien {
namespace {

namespace fs = std::filesystem;
using store_testing::Folder;
using Kind = app::OpenSource::Kind;

std::unique_ptr<app::EditorState> editor_with(const fixtures::HouseFixture& h, std::string title = "Hof") {
  auto s = std::make_unique<app::EditorState>();
  app::install_project(*s, h.working, gebaeude::clone_model(h.model), std::move(title));
  return s;
}

std::string contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Names with their contents; large files by their size only.
std::map<std::string, std::string> folder_contents(const Folder& f) {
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

void expect_same_project(const app::EditorState& a, const app::EditorState& b) {
  EXPECT_TRUE(gebaeude::same_items(a.items, b.items));
  EXPECT_TRUE(gebaeude::models_equal(a.model, b.model));
}

TEST(ProjectFile, SavedOplanReopensAsTheSameModelAndSavesOnAsNextRevision) {
  Folder f;
  auto h = store_testing::project();
  auto s = editor_with(h);
  auto saved = save_project_copy(*s, f.at("Haus.oplan"), "oplan");
  ASSERT_TRUE(saved) << saved.error().text;
  EXPECT_EQ(*saved, "");
  ASSERT_TRUE(s->current_file);
  EXPECT_EQ(s->current_file->revision.number, 1u);
  EXPECT_EQ(s->project_title, "Haus");
  EXPECT_FALSE(app::has_unsaved_changes(*s));
  EXPECT_EQ(s->last_project_path, f.at("Haus.oplan"));

  auto t = std::make_unique<app::EditorState>();
  ASSERT_TRUE(open_project_file(*t, {Kind::project_file, f.at("Haus.oplan")}, false));
  expect_same_project(*s, *t);
  EXPECT_EQ(t->project_title, "Haus");
  EXPECT_EQ(t->status_notice->text, "Projekt geöffnet · Dateirevision 1");
  ASSERT_TRUE(t->current_file && t->loaded_store);
  EXPECT_EQ(t->current_file->revision, s->current_file->revision);

  // The next save of the reopened project goes into the same file as revision 2.
  t->items.front().thick = 0.42;
  ASSERT_TRUE(save_project_copy(*t, f.at("Haus.oplan"), "oplan"));
  EXPECT_EQ(t->current_file->revision.number, 2u);

  // Saving under another name writes a new file and binds the editor to it; the first file stays.
  ASSERT_TRUE(save_project_copy(*t, f.at("Kopie.oplan"), "oplan"));
  EXPECT_EQ(t->current_file->path, f.at("Kopie.oplan"));
  EXPECT_EQ(t->current_file->revision.number, 1u);
  auto first = modellkern::speicher::load_project_file(f.at("Haus.oplan"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->revision.number, 2u);
  EXPECT_EQ(first->items.front().thick, 0.42);

  // A file named in capitals is still a store file.
  fs::copy_file(f.at("Kopie.oplan"), f.at("GROSS.OPLAN"));
  auto u = std::make_unique<app::EditorState>();
  ASSERT_TRUE(open_project_file(*u, {Kind::project_file, f.at("GROSS.OPLAN")}, false));
  EXPECT_TRUE(u->current_file);
}

TEST(ProjectFile, JsonCopyReadsBackAndItsSourceIsGuardedAgainstOutsideChanges) {
  Folder f;
  auto s = editor_with(store_testing::project());
  ASSERT_TRUE(save_project_copy(*s, f.at("Haus.oplan"), "oplan"));
  auto json = f.at("Austausch.json");
  ASSERT_TRUE(save_project_copy(*s, json, "json"));
  EXPECT_FALSE(s->current_file);  // the next store save asks for a new file
  ASSERT_TRUE(s->import_copy);
  EXPECT_EQ(s->import_copy->bytes, contents(json));
  auto read = modellkern::abbild::load_project_model(contents(json));
  ASSERT_TRUE(read);
  EXPECT_TRUE(gebaeude::same_items(read->items, s->items));
  EXPECT_TRUE(gebaeude::models_equal(read->model, s->model));

  auto t = std::make_unique<app::EditorState>();
  ASSERT_TRUE(open_project_file(*t, {Kind::project_file, json}, false));
  expect_same_project(*s, *t);
  EXPECT_EQ(t->status_notice->text,
            "JSON-Projekt importiert. Speichern legt eine neue .oplan-Datei an. Die Quelle bleibt erhalten.");
  EXPECT_EQ(t->import_source, json);
  EXPECT_FALSE(t->current_file);

  // Onto the untouched source the copy may be written again; once changed outside it is refused.
  t->items.front().thick = 0.3;
  ASSERT_TRUE(save_project_copy(*t, json, "json"));
  std::ofstream(json, std::ios::app) << " ";
  std::string outside = contents(json);
  t->items.front().thick = 0.31;
  auto refused = save_project_copy(*t, json, "json");
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      refused.error().text,
      "Die Datei wurde außerhalb dieses Fensters verändert oder entfernt. Bitte mit Strg+Umschalt+S eine "
      "Kopie sichern.");
  EXPECT_EQ(contents(json), outside);
}

struct Refusal {
  const char* name;
  std::function<grundlage::Result<void>(app::EditorState&, const Folder&)> act;
  std::string message;  // empty: the message of `expected`
  std::function<std::string(const Folder&)> expected;
};

grundlage::Result<void> void_of(grundlage::Result<std::string> r) {
  if (!r) return std::unexpected(r.error());
  return {};
}

TEST(ProjectFile, DrawingCopiesLeaveTheProjectFileBound) {
  Folder f;
  auto s = editor_with(store_testing::project());
  ASSERT_TRUE(save_project_copy(*s, f.at("Haus.oplan"), "oplan"));
  const auto bound = s->current_file->path;
  for (const char* format : {"dxf", "svg"}) {
    const std::string target = f.at(std::string("Grundriss.") + format);
    auto saved = save_project_copy(*s, target, format);
    ASSERT_TRUE(saved) << saved.error().text;
    EXPECT_EQ(*saved, "");
    const std::string text = contents(target);
    EXPECT_TRUE(std::string(format) == "dxf" ? text.ends_with("EOF\r\n") : text.ends_with("</svg>\n"))
        << format;
    EXPECT_NE(text.find("WAND"), std::string::npos);
    ASSERT_TRUE(s->current_file);
    EXPECT_EQ(s->current_file->path, bound);
  }
}

TEST(ProjectFile, RefusalsLeaveTheEditorAndTheFilesAsTheyWere) {
  const Refusal rows[] = {
      {"export onto a store file",
       [](app::EditorState& s, const Folder& f) {
         return void_of(save_project_copy(s, f.at("x.OPLAN"), "json"));
       },
       "Die Projektdatei bleibt erhalten. Bitte einen eigenen Exportnamen wählen.",
       {}},
      {"format word in capitals",
       [](app::EditorState& s, const Folder& f) {
         return void_of(save_project_copy(s, f.at("x.json"), "JSON"));
       },
       "Dateiformat unbekannt.",
       {}},
      {"new store file onto an existing name",
       [](app::EditorState& s, const Folder& f) {
         return void_of(save_project_copy(s, f.at("alt.oplan"), "oplan"));
       },
       "Dieses Ziel existiert bereits. Bitte einen neuen Dateinamen wählen.",
       {}},
      {"foreign file as store",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(s, {Kind::project_file, f.at("fremd.oplan")}, false);
       },
       "",
       [](const Folder& f) {
         return modellkern::speicher::load_project_store(f.at("fremd.oplan")).error().text;
       }},
      {"foreign JSON file",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(s, {Kind::project_file, f.at("fremd.json")}, false);
       },
       "",
       [](const Folder&) { return modellkern::abbild::load_project_model(R"({"a": 1})").error().text; }},
      {"missing JSON file",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(s, {Kind::project_file, f.at("fehlt.json")}, false);
       },
       "",
       [](const Folder& f) {
         return f.at("fehlt.json") + " · Die Datei wurde nicht gefunden. (No such file or directory)";
       }},
      {"JSON file over 256 MiB",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(s, {Kind::project_file, f.at("gross.json")}, false);
       },
       "Datei größer als 256 MiB.",
       {}},
      {"foreign work state",
       [](app::EditorState& s, const Folder& f) {
         return open_project_file(s, {Kind::work_state_file, f.at("fremd.json")}, false);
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
    fs::resize_file(f.at("gross.json"), json_project_limit + 1);  // sparse
    auto s = editor_with(store_testing::project());
    s->current_file = app::CurrentFile{f.at("anders.oplan"), "anders", {7, "d"}};
    auto before_files = folder_contents(f);
    auto before = editor_with(store_testing::project());
    auto r = row.act(*s, f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, row.expected ? row.expected(f) : row.message);
    expect_same_project(*s, *before);
    EXPECT_EQ(s->project_title, "Hof");
    ASSERT_TRUE(s->current_file);
    EXPECT_EQ(s->current_file->revision.number, 7u);
    EXPECT_EQ(folder_contents(f), before_files);
  }
}

TEST(ProjectFile, ProjectWithCaptureStatesIsNeverCopiedOntoAnExistingFile) {
  Folder f;
  auto s = editor_with(store_testing::project());
  aufnahme::Study study{aufnahme::testing::sample_manifest(), {}};
  study.hashes[study.data.captures[0].id] = std::string(64, 'f');
  s->model.media.push_back(std::make_shared<const aufnahme::Study>(study));
  std::ofstream(f.at("belegt.oplan")) << "alt";
  auto r = save_project_copy(*s, f.at("belegt.oplan"), "oplan");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Das Ziel ist belegt. Für die Kopie einen neuen Namen wählen.");
  EXPECT_EQ(contents(f.at("belegt.oplan")), "alt");
  ASSERT_TRUE(save_project_copy(*s, f.at("neu.oplan"), "oplan"));  // no source whose depot would be lost
  auto t = std::make_unique<app::EditorState>();
  ASSERT_TRUE(open_project_file(*t, {Kind::project_file, f.at("neu.oplan")}, false));
  EXPECT_EQ(
      t->status_notice->text,
      "Projekt geöffnet · 1 Aufnahmestände. Belege vor der Verwendung unter Aufmaß → Aufnahmen prüfen.");
}

TEST(ProjectFile, ReadOnlyFolderRefusesStoreAndJsonCopiesAndLeavesNothing) {
  Folder f;
  auto s = editor_with(store_testing::project());
  fs::permissions(f.dir,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // As an unprivileged user, since root writes into any folder.
  int rc = store_testing::in_child([&] {
    if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 3;
    auto store = save_project_copy(*s, f.at("p.oplan"), "oplan");
    if (store || !store.error().text.starts_with("Das neue Projekt konnte nicht vorbereitet werden. "))
      return 1;
    auto json = save_project_copy(*s, f.at("p.json"), "json");
    if (json || json.error().text !=
                    "Zwischendatei konnte nicht angelegt werden. Keine Berechtigung für diesen "
                    "Ordner. (Permission denied)")
      return 2;
    return s->current_file || s->import_copy ? 4 : 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(f.entries(), 0);
}

TEST(ProjectFile, KeptWorkStateIsOfferedAndRestoresTheLeftProject) {
  Folder f;
  auto s = editor_with(store_testing::project());
  auto lease = take_work_state_lease(f.at("Arbeit"));
  ASSERT_TRUE(lease);
  s->work_state_store = std::move(*lease);
  std::string own = s->work_state_store->work_state_path();
  s->items.front().thick = 0.5;  // unsaved work
  ASSERT_TRUE(has_unsaved_work(*s));
  auto left = std::make_unique<app::EditorState>();
  left->items = s->items;
  left->model = gebaeude::clone_model(s->model);

  ASSERT_TRUE(open_project_file(*s, {Kind::blank, {}}, true));
  EXPECT_EQ(s->project_title, "Unbenannt");
  EXPECT_TRUE(s->items.empty());
  EXPECT_TRUE(fs::exists(own));
  EXPECT_NE(s->work_state_store->work_state_path(), own);
  ASSERT_EQ(s->latest_local_save, own);

  ASSERT_TRUE(open_project_file(*s, {Kind::work_state_file, own}, false));
  expect_same_project(*s, *left);
  EXPECT_EQ(s->project_title, "Hof");
  EXPECT_TRUE(s->restored_work_state);
  EXPECT_EQ(s->restored_from, own);
  EXPECT_FALSE(s->current_file);
  EXPECT_EQ(s->status_notice->text,
            "Arbeitsstand wiederhergestellt. Bitte separat speichern und offene Detailaufträge prüfen.");

  // Leaving the restored project without keeping it removes its work-state file.
  ASSERT_TRUE(open_project_file(*s, {Kind::blank, {}}, false));
  EXPECT_FALSE(fs::exists(own));
  EXPECT_FALSE(s->restored_work_state);
  EXPECT_FALSE(s->latest_local_save);
}

TEST(ProjectFile, ReadBackChecksOfWrittenCopies) {
  auto h = store_testing::project();
  auto s = editor_with(h);
  auto bytes = encode_project_file(s->items, s->model);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(verify_json_copy(*s, *bytes));
  EXPECT_TRUE(verify_written_file("json", s->model, s->items, *bytes));

  // One height off by 1e-7 m is a different copy.
  app::Items other = s->items;
  ASSERT_FALSE(other.empty());
  other[0].height += 1e-7;
  auto off = encode_project_file(other, s->model);
  ASSERT_TRUE(off);
  EXPECT_EQ(verify_json_copy(*s, *off).error().text, "Die JSON-Kopie stimmt nicht mit dem Modell überein.");
  EXPECT_EQ(verify_written_file("json", s->model, s->items, *off).error().text,
            "Die Datei stimmt nach dem Lesen nicht mit dem Modell überein.");
  EXPECT_TRUE(verify_written_file("JSON", s->model, s->items, *off));  // only ".json" files are compared

  // A damaged copy keeps the reader's own message.
  const std::string damaged = bytes->substr(0, bytes->size() / 2);
  const auto reader = modellkern::abbild::load_project_model(damaged);
  ASSERT_FALSE(reader);
  EXPECT_EQ(verify_json_copy(*s, damaged).error().text, reader.error().text);
  EXPECT_EQ(verify_written_file("json", s->model, s->items, damaged).error().text, reader.error().text);
}

}  // namespace
}  // namespace ortval::dateien

// The handover road as the user meets it: the issue folder on disk becomes a package, the package a
// checked folder and a registered delivery, a reply file from the site a journal entry.
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/commands.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::baustelle {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Handover : ::testing::Test {
  app::EditorState state;
  SiteDialogState dialog;
  fs::path dir = ortval::test_files::make_temp_folder("site-handover");
  fs::path issue = dir / "Ausgabe";
  void SetUp() override {
    auto f = fixtures::house_of(1);
    f.model.meta = ausgabe::Meta{};
    f.model.meta.door_mm = 2000;  // the door falls short of the target: one check point
    f.working.push_back(fixtures::door(200, {0.5, 0}, {1.3, 0}, 1));
    app::install_project(state, f.working, f.model, "Test");
    planbuch::Sheets book;
    book.pages = {
        planbuch::Sheet{"A-01",
                        "Erdgeschoss",
                        "B",
                        0,
                        {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}}};
    auto package = planbuch::export_revision_package(state.document.items, state.document.model, book);
    ASSERT_TRUE(package) << package.error().text;
    state.document.model.sheets = package->sheets;
    fs::create_directories(issue);
    for (const auto& file : package->files) put(issue / file.name, file.bytes);
    put(issue / "Notiz.txt", "bleibt im Büro");
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Handover, IssueFolderToPackageFolderAndRegisteredDelivery) {
  ASSERT_TRUE(prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model));
  ASSERT_TRUE(dialog.package);
  EXPECT_EQ(dialog.tab, tab_package);

  auto folder = save_site_package(state, dialog, dir.string());
  ASSERT_TRUE(folder) << folder.error().text;
  EXPECT_EQ(fs::path(*folder).filename(),
            "Baustelle-" + ausgabe::plan_base_name(state.document.model.meta) + "-01");
  for (const auto& file : dialog.package->files) {
    std::ifstream in(fs::path(*folder) / file.name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file.bytes) << file.name;
  }
  EXPECT_FALSE(fs::exists(fs::path(*folder) / "Notiz.txt"));
  EXPECT_FALSE(fs::exists(fs::path(*folder) / "Projekt.ortval.json"));
  ASSERT_EQ(state.document.model.field.deliveries.size(), 1u);
  EXPECT_EQ(state.document.model.field.deliveries[0], dialog.package->index);

  // Handing over the same package again keeps one delivery and takes the next free folder name.
  auto again = save_site_package(state, dialog, dir.string());
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_NE(*again, *folder);
  EXPECT_EQ(state.document.model.field.deliveries.size(), 1u);

  journal::undo_redo_command(state, ortval::app::WindowCalls{}, false);
  journal::undo_redo_command(state, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(state.document.model.field.deliveries.empty());
}

TEST_F(Handover, RefusalsLeaveEditorAndDialogAsTheyWere) {
  EXPECT_EQ(save_site_package(state, dialog, dir.string()).error().text,
            "Zuerst die Planbuchausgabe prüfen.");
  // A package made before the planning moved on is not written.
  ASSERT_TRUE(prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model));
  state.document.items[0].b.x += 0.5;
  auto folder = save_site_package(state, dialog, (dir / "aus").string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text, "Planung seit Ausgabe geändert. Entwurf neu prüfen.");
  EXPECT_FALSE(fs::exists(dir / "aus"));
  EXPECT_TRUE(state.document.model.field.deliveries.empty());
  state.document.items[0].b.x -= 0.5;

  // A tampered or broken issue folder is refused by name and keeps the package the dialog held.
  const auto held = dialog.package->index;
  std::ifstream in(issue / "Aenderungen.txt", std::ios::binary);
  std::string changes(std::istreambuf_iterator<char>(in), {});
  in.close();
  changes.back() = changes.back() == 'x' ? 'y' : 'x';
  put(issue / "Aenderungen.txt", changes);
  auto prepared = prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model);
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error().text, "Aenderungen.txt stimmt nicht mit dem freigegebenen Stand überein.");
  fs::remove(issue / "Manifest.json");
  prepared = prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model);
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error().text, "Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe.");
  EXPECT_EQ(dialog.package->index, held);
  EXPECT_FALSE(
      prepare_site_handover(dialog, (dir / "fehlt").string(), state.document.items, state.document.model));

  // Without an issue in the plan book nothing is read.
  projekt::Book no_issue = gebaeude::clone_model(state.document.model);
  no_issue.sheets.log.clear();
  prepared = prepare_site_handover(dialog, issue.string(), state.document.items, no_issue);
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error().text, "Bitte zuerst im Planbuch eine Ausgabe sichern.");
  EXPECT_EQ(dialog.package->index, held);
}

long peak_rss_kib() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Only the five issue files are read: large strangers in the folder cost no memory and never reach the
// package, and a folder in place of an issued file is refused by name.
TEST_F(Handover, IssueFolderReadsOnlyTheFilesTheManifestNames) {
  for (int k = 0; k < 8; ++k) {
    std::ofstream(issue / ("Gross-" + std::to_string(k) + ".bin")).close();
    fs::resize_file(issue / ("Gross-" + std::to_string(k) + ".bin"), 96u << 20);  // sparse
  }
  const long before = peak_rss_kib();
  auto files = check_latest_issue_folder(state.document.model, issue.string());
  ASSERT_TRUE(files) << files.error().text;
  EXPECT_LT(peak_rss_kib() - before, 200 * 1024);
  std::vector<std::string> names;
  for (const auto& f : *files) names.push_back(f.name);
  EXPECT_EQ(
      names,
      (std::vector<std::string>{
          "Planbuch.pdf", "Projekt.ortval.json", "Aenderungen.txt", "Inter-Lizenz.txt", "Manifest.json"}));
  ASSERT_TRUE(prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model));

  fs::remove(issue / "Inter-Lizenz.txt");
  fs::create_directory(issue / "Inter-Lizenz.txt");
  auto refused = check_latest_issue_folder(state.document.model, issue.string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Inter-Lizenz.txt hat einen unerwarteten Typ oder Umfang.");
}

// A project whose register would make its file larger than the store takes back is not handed over.
TEST_F(Handover, ProjectAboveSixtyFourMebibytesWithItsRegisterIsNotHandedOver) {
  ASSERT_TRUE(prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model));
  const auto before = state.document.history.undo.size();
  detail::Note note;  // kept beside the plan, outside what the issue's digest covers
  note.index = 1;
  note.reason.assign(67108864, 'x');
  state.document.model.history.push_back(std::move(note));
  auto folder = save_site_package(state, dialog, (dir / "gross").string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text, "Projekt mit Übergaberegister größer als 64 MiB.");
  EXPECT_FALSE(fs::exists(dir / "gross"));
  EXPECT_TRUE(state.document.model.field.deliveries.empty());
  EXPECT_EQ(state.document.history.undo.size(), before);
}

TEST_F(Handover, ReplyFileIsCheckedWaitsAndIsRecorded) {
  ASSERT_TRUE(prepare_site_handover(dialog, issue.string(), state.document.items, state.document.model));
  ASSERT_TRUE(save_site_package(state, dialog, dir.string()));
  const Reply reply = baustelle::sample_site_reply(dialog.package->index);
  const fs::path file = dir / "Rueckmeldung-01-DEMO.json";

  // Not yet handed over in this project, too large, or not this package's: refused, nothing waits.
  Reply foreign = reply;
  foreign.package = std::string(64, '0');
  put(file, grundlage::json::write_pretty(foreign).value());
  auto read = read_site_reply(dialog, file.string(), state.document.model);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text, "Rückmeldung gehört nicht zu dieser Projektfassung.");
  put(file, std::string(65537, ' '));
  EXPECT_EQ(read_site_reply(dialog, file.string(), state.document.model).error().text,
            "Rückmeldung größer als 64 KiB.");
  put(file, std::string(1 << 20, ' '));
  EXPECT_EQ(read_site_reply(dialog, file.string(), state.document.model).error().text,
            "Datei zu groß oder kein reguläres Dokument.");
  EXPECT_EQ(read_site_reply(dialog, dir.string(), state.document.model).error().text,
            "Datei zu groß oder kein reguläres Dokument.");
  put(file, grundlage::json::write_pretty(reply).value());
  EXPECT_EQ(read_site_reply(dialog, file.string(), projekt::Book{}).error().text,
            "Die Rückmeldung gehört zu einem anderen Projekt.");
  EXPECT_FALSE(dialog.incoming);
  EXPECT_EQ(record_site_reply(state, dialog, false).error().text, "Keine Rückmeldung gewählt.");

  // The planning moves on: the reply waits, and is recorded only for the earlier drawing.
  ASSERT_TRUE(read_site_reply(dialog, file.string(), state.document.model));
  EXPECT_EQ(dialog.status, "Kennungen geprüft. Inhalt vor der Übernahme fachlich prüfen.");
  EXPECT_EQ(dialog.tab, tab_incoming);
  // While it waits on the shown intake tab another reply is not read over it; from another tab it is.
  EXPECT_EQ(read_site_reply(dialog, file.string(), state.document.model).error().text,
            "Eingang zuerst abschließen.");
  dialog.tab = tab_package;
  ASSERT_TRUE(read_site_reply(dialog, file.string(), state.document.model));
  EXPECT_EQ(dialog.tab, tab_incoming);
  EXPECT_EQ(site_tab_captions(dialog, 0)[1], "Eingang  ·  1");
  state.document.items[0].b.x += 0.5;
  auto recorded = record_site_reply(state, dialog, false);
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().text, "Zeichnung veraltet. Historische Zuordnung ausdrücklich bestätigen.");
  EXPECT_TRUE(state.document.model.field.replies.empty());
  ASSERT_TRUE(record_site_reply(state, dialog, true));
  EXPECT_EQ(dialog.status,
            "Eintrag im Journal übernommen. Plan und BCF-Status unverändert. Projekt speichern.");
  ASSERT_EQ(state.document.model.field.replies.size(), 1u);
  EXPECT_EQ(state.document.model.field.replies[0], reply);
  EXPECT_FALSE(dialog.incoming);
  EXPECT_EQ(dialog.tab, tab_journal);
  EXPECT_EQ(dialog.journal, 0u);
  EXPECT_FALSE(record_site_reply(state, dialog, true));  // nothing waits any more

  // The same file read again is a reply already recorded; with other content under its id it is refused.
  EXPECT_EQ(read_site_reply(dialog, file.string(), state.document.model).error().text,
            "Diese Rückmeldung ist bereits erfasst.");
  EXPECT_FALSE(dialog.incoming);
  Reply changed = reply;
  changed.text += " (geändert)";
  put(file, grundlage::json::write_pretty(changed).value());
  EXPECT_EQ(read_site_reply(dialog, file.string(), state.document.model).error().text,
            "Kennung bereits mit anderem Inhalt erfasst. Kein Eintrag überschrieben.");
  EXPECT_EQ(state.document.model.field.replies[0], reply);
}

}  // namespace
}  // namespace ortval::baustelle
// Releasing a prepared plan-book issue as the user meets it: the folder on disk, checked, then one undo step.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/release.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

namespace fs = std::filesystem;

// Releases prepared plan-book issues into a temporary folder and checks both the disk and the
// model. A package is made from the current items, model and book and carries a fingerprint of
// that state. The release compares the fingerprint with the state it is given, writes the folder
// and then records the package's sheets in the model as one undo step. A package therefore has to
// be prepared after the last change to any of the three.
struct ReleaseTest : ::testing::Test {
  app::EditorState state;
  planbuch::Sheets book;
  fs::path dir = ortval::test_files::make_temp_folder("issue-release");
  void SetUp() override {
    auto f = fixtures::house_of(2, 0);
    f.model.meta = ausgabe::Meta{};
    app::install_project(state, f.working, f.model, "Test");
    // The book is derived from the installed model, so the project has to be in place first.
    book = blatt::new_plan_book(state.document.model);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  planbuch::IssuePackage prepare() {
    auto p = planbuch::export_revision_package(state.document.items, state.document.model, book);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT can only be used in functions returning
    // void. After a failure the caller gets an empty package.
    EXPECT_TRUE(p) << (p ? "" : p.error().text);
    return p ? std::move(*p) : planbuch::IssuePackage{};
  }
};

TEST_F(ReleaseTest, PublishesChecksAndRecordsTheIssueAsOneUndoStep) {
  const planbuch::Sheets before = state.document.model.sheets;
  planbuch::IssuePackage prepared = prepare();
  // Copied before the package is moved into the release, since its sheets cannot be relied on
  // afterwards.
  const planbuch::Sheets after = prepared.sheets;
  auto done = release_prepared_issue(std::move(prepared), state, book, dir.string());
  ASSERT_TRUE(done) << done.error().text;
  // The name is built from plan code A-101, revision A, language DE and issue number 01.
  const fs::path folder = dir / "Plan-A-101-A-DE-Ausgabe-01";
  EXPECT_EQ(*done, "Gespeichert und geprüft · " + folder.string());
  for (const char* name :
       {"Planbuch.pdf", "Projekt.ortval.json", "Aenderungen.txt", "Inter-Lizenz.txt", "Manifest.json"})
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  EXPECT_EQ(state.document.model.sheets, after);
  ASSERT_EQ(state.document.model.sheets.log.size(), 1u);

  // Undo restores the sheets in the project, but the published folder stays on disk.
  journal::undo_redo_command(state, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(state.document.model.sheets, before);
  EXPECT_TRUE(fs::exists(folder));
}

TEST_F(ReleaseTest, ATakenNameGetsASuffixAndAChangedModelIsRefused) {
  // An existing folder of that name is kept. The new one gets a further -01, which is separate
  // from the issue number before it.
  fs::create_directories(dir / "Plan-A-101-A-DE-Ausgabe-01");
  auto done = release_prepared_issue(prepare(), state, book, dir.string());
  ASSERT_TRUE(done) << done.error().text;
  EXPECT_EQ(*done, "Gespeichert und geprüft · " + (dir / "Plan-A-101-A-DE-Ausgabe-01-01").string());

  // The second issue starts from the sheets just recorded, with one page index changed.
  book = state.document.model.sheets;
  book.pages[0].index = "Z";
  planbuch::IssuePackage stale = prepare();
  // The drawing changes after the package was prepared, so its fingerprint no longer matches.
  ASSERT_TRUE(app::commit_model_change(state, fixtures::four_walls(1, 12), state.document.model, false));
  // Counted before the refused call, to show that it adds nothing to the target folder.
  const std::size_t entries = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
  EXPECT_EQ(release_prepared_issue(std::move(stale), state, book, dir.string()).error().text,
            "Modell seit der Vorschau geändert. Erneut prüfen.");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), entries);
  // The one log entry is that of the first release.
  EXPECT_EQ(state.document.model.sheets.log.size(), 1u);

  planbuch::IssuePackage empty;
  // With a matching fingerprint the empty package passes the comparison and fails only on its
  // missing content.
  empty.state_fingerprint =
      planbuch::plan_book_state_digest(gebaeude::Doc{state.document.items}, state.document.model, book);
  EXPECT_EQ(release_prepared_issue(std::move(empty), state, book, dir.string()).error().text,
            "Ausgabestand fehlt.");

  // A state that cannot be written matches none, not even itself.
  state.document.items[0].b.x = std::numeric_limits<double>::quiet_NaN();
  planbuch::IssuePackage unwritable;
  // The fingerprint comes from the very state passed to the release, yet equality must not be
  // enough when the state holds a NaN.
  unwritable.state_fingerprint =
      planbuch::plan_book_state_digest(gebaeude::Doc{state.document.items}, state.document.model, book);
  EXPECT_EQ(release_prepared_issue(std::move(unwritable), state, book, dir.string()).error().text,
            "Modell seit der Vorschau geändert. Erneut prüfen.");
}

TEST(IssueFolderName, PadsTheIssueNumberToTwoDigits) {
  ausgabe::Meta meta;
  meta.code = "A101";
  meta.revision = "P2";
  EXPECT_EQ(issue_folder_name(meta, 3), "Plan-A101-P2-DE-Ausgabe-03");
  // The padding is a minimum width: 3 becomes 03, and 100 keeps its three digits.
  EXPECT_EQ(issue_folder_name(meta, 100), "Plan-A101-P2-DE-Ausgabe-100");
  // For a folder already written whose log entry failed: the message names the folder and ends
  // with the cause.
  EXPECT_EQ(issue_log_pending_message("/x/y", "Fehler."),
            "Paket in /x/y gespeichert. Protokoll im Projekt noch offen. Fehler.");
}

}  // namespace
}  // namespace ortval::ausgabe::ui

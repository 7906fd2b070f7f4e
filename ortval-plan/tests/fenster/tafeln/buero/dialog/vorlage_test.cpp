// Applying the office settings window's edits to a project, and writing an office template file: the gate
// of the confirm view, a project changed meanwhile, the Meta change list and its cap, undo, and the file
// read back.
#include "ortval-plan/src/fenster/tafeln/buero/dialog/vorlage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::buero;
namespace fs = std::filesystem;

// Every project test starts from a freshly installed project with a default Meta. A test opens a
// dialog state from the document, edits its copies of office and Meta, sets confirming and hands
// it to apply, which turns the outcome into "ok" or the error text. It then reads the document to
// see what was taken over and what a refusal left alone. The template test at the end needs no
// project and works on a file in a temporary folder.
struct Project : ::testing::Test {
  app::EditorState s;
  void SetUp() override {
    auto house = fixtures::house_of(1);
    house.model.meta = ausgabe::Meta{};
    app::install_project(s, house.working, house.model, "Test");
  }
  std::string apply(const OfficeDialogState& d) {
    auto r = apply_office_settings(d, s);
    return r ? "ok" : r.error().text;
  }
};

TEST_F(Project, ApplyOnlyFromTheConfirmViewAndOnlyOnTheBase) {
  OfficeDialogState d = open_office_dialog(s.document, false);
  EXPECT_FALSE(office_settings_changed(d));
  d.confirming = true;
  // Confirming alone is not enough: without an edit the answer is the same as for an edit that was
  // not confirmed.
  EXPECT_EQ(apply(d), "Änderungen zuerst prüfen.");
  d.office.country = "IT";
  d.confirming = false;
  EXPECT_EQ(apply(d), "Änderungen zuerst prüfen.");
  d.confirming = true;

  // Only the office changed: no Meta change is recorded.
  EXPECT_EQ(apply(d), "ok");
  EXPECT_EQ(s.document.model.office.country, "IT");
  EXPECT_TRUE(s.document.model.releases.empty());
  // The false at the end picks undo, so the applied country goes back to its former empty text.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.office.country, "");

  // The project's Meta changed since the window opened (an output command, say).
  OfficeDialogState stale = open_office_dialog(s.document, true);
  stale.meta.scale = 100;
  stale.confirming = true;
  s.document.model.meta.revision = "B";
  // The window's base still holds the old revision, so the mismatch stops the whole edit and the
  // scale of 100 never replaces 50.
  EXPECT_EQ(apply(stale), "Der Planstand hat sich geändert. Vorlage neu öffnen.");
  EXPECT_EQ(s.document.model.meta.scale, 50u);

  OfficeDialogState bad = open_office_dialog(s.document, false);
  bad.confirming = true;
  bad.meta.author = " ";
  EXPECT_EQ(apply(bad), "Kürzel hat keinen gültigen Eintrag.");
  bad.meta.author = "AB";
  // The text has the right shape, but there is no month 13, so the check must look at the values
  // too.
  bad.office.references[1].start = "2026-13-01";
  EXPECT_EQ(apply(bad), "Datum als JJJJ-MM-TT / Data AAAA-MM-GG.");
  EXPECT_EQ(s.document.model.meta.author, "ORTVAL");
}

TEST_F(Project, MetaChangesAreRecordedAndCappedAtAHundred) {
  for (std::uint32_t k = 0; k < 101; ++k) {
    // The state is opened anew each round because every apply moves the document's Meta away from
    // the previous base.
    OfficeDialogState d = open_office_dialog(s.document, false);
    d.meta.door_mm = 1000 + k;
    d.confirming = true;
    ASSERT_EQ(apply(d), "ok") << k;
  }
  ASSERT_EQ(s.document.model.releases.size(), 100u);
  // The rounds produce results from 1000 to 1100, which is 101 records; dropping the first leaves
  // 1001 at the front.
  EXPECT_EQ(s.document.model.releases.front().result.door_mm, 1001u) << "the oldest went";
  const ausgabe::Change& last = s.document.model.releases.back();
  EXPECT_EQ(last.prior.door_mm, 1099u);
  EXPECT_EQ(last.result.door_mm, 1100u);
  EXPECT_EQ(last.request, office_change_label);
  EXPECT_FALSE(last.suggested);
  EXPECT_EQ(s.document.model.meta.door_mm, 1100u);
}

TEST(OfficeTemplateFile, WrittenAndReadBack) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-vorlage");
  ausgabe::Meta meta;
  Office office;
  apply_region_preset(meta, office, 1);
  const Template t = template_of(office, meta);
  const std::string path = (dir / "Studio.ortval-profil.json").string();
  ASSERT_TRUE(write_template_file(path, t));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto back = read_office_template(bytes);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, t);
  EXPECT_EQ(bytes.substr(0, 17), "{\n  \"schema\": 1,\n");

  // A template the reader refuses is never left as the file.
  Template blank = t;
  blank.author = "";
  EXPECT_FALSE(write_template_file(path, blank));
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bytes);
  // The folder "fehlt" does not exist, and the writer reports failure instead of creating it.
  EXPECT_FALSE(write_template_file((dir / "fehlt" / "x.json").string(), t));
  fs::remove_all(dir);
}

}  // namespace

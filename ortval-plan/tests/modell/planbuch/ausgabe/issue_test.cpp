/*
 * Issues a plan book for a two-storey house and checks the package that comes back: its files,
 * change lines, sheet indexes and log. Most tests share a fixture with the house and the book.
 * issue() exports both, and a test that wants a further issue first copies the returned sheets
 * into book, since the comparison runs against the last issue kept there. Digests tie a package
 * together: the log entry holds the manifest's, and the manifest holds those of the other four
 * files. The index rule and the comparison of objects are also tested on their own, without an
 * export.
 */
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::planbuch {
namespace {

// Gives the package the shape the check functions take, bytes keyed by file name. If two files had
// the same name, the later one would win.
std::map<std::string, std::string> folder_of(const IssuePackage& package) {
  std::map<std::string, std::string> out;
  for (const PackageFile& f : package.files) out[f.name] = f.bytes;
  return out;
}

// Goes through a real file because pdftotext reads one. Its error output is merged into the
// result, so a failed run shows up as text in which the expected words are missing.
std::string pdf_text(const std::string& pdf) {
  const ortval::test_files::TempFolder folder("issue");
  const auto file = folder / "ausgabe.pdf";
  ortval::test_files::write_new_file(file, pdf);
  std::string out;
  FILE* p = ::popen(("pdftotext -layout " + file.string() + " - 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  std::filesystem::remove(file);
  return out;
}

// One sheet per storey. The first starts with a letter as its index and the second with a number,
// so both kinds pass through an export.
struct IssueTest : ::testing::Test {
  fixtures::HouseFixture house = fixtures::house_of(2);
  Sheets book;
  void SetUp() override {
    house.model.meta = ausgabe::Meta{};
    book.pages = {
        Sheet{"A-01", "Erdgeschoss", "B", 0, {View{Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}},
        Sheet{"A-02", "Obergeschoss", "1", 0, {View{Source::plan_of(1), "1", 20, 30, 100, 0.25f, {}}}}};
  }
  // Exports without a loader of its own. A refusal marks the test as failed but does not end it:
  // the caller gets an empty package. The fixture's book stays as it was until the test assigns
  // the returned sheets.
  IssuePackage issue() {
    auto out = export_revision_package(house.working, house.model, book);
    EXPECT_TRUE(out) << (out ? "" : out.error().text);
    return out ? std::move(*out) : IssuePackage{};
  }
};

TEST_F(IssueTest, FirstIssueListsEverySheetAndAManifestOfTheWrittenBytes) {
  const IssuePackage p = issue();
  EXPECT_EQ(p.title, "Ausgabe 01 · A-101 · 2026-12-12");
  EXPECT_EQ(p.changes,
            (std::vector<std::string>{
                "A-01 · Erdgeschoss · neu → B",
                "A-02 · Obergeschoss · neu → 1",
                "Wolken kennzeichnen geänderte Ansichten. Entwurf ohne Ausführungsfreigabe."}));
  // Stops the test here on a wrong count, since everything below reads the files by position.
  ASSERT_EQ(p.files.size(), 5u);
  const std::vector<std::string> names{
      "Planbuch.pdf", "Projekt.ortval.json", "Aenderungen.txt", "Inter-Lizenz.txt", "Manifest.json"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(p.files[i].name, names[i]);
  EXPECT_EQ(p.files[3].bytes, inter_licence_text);
  EXPECT_EQ(p.files[2].bytes,
            "Ausgabe 01 · A-101 · 2026-12-12\nORTVAL\n\nA-01 · Erdgeschoss · neu → B\n"
            "A-02 · Obergeschoss · neu → 1\n"
            "Wolken kennzeichnen geänderte Ansichten. Entwurf ohne Ausführungsfreigabe.\n");

  auto manifest = grundlage::json::read<Manifest>(p.files[4].bytes);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->schema, 1u);
  EXPECT_EQ(manifest->issued, 1u);
  EXPECT_EQ(manifest->project, "ORTVAL-MUSTER-HOF");
  EXPECT_EQ(manifest->changed_sheets, (std::vector<std::string>{"A-01", "A-02"}));
  // Four of the five files are listed: the manifest cannot contain its own digest. That one goes
  // into the log entry instead.
  ASSERT_EQ(manifest->files.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(manifest->files[i].bytes, p.files[i].bytes.size());
    EXPECT_EQ(manifest->files[i].sha256, grundlage::hashing::sha256_hex(p.files[i].bytes));
  }
  // Position 1 means that only the opening brace comes before the line break, so the schema is the
  // first key and the indent is two blanks. The bytes matter because the manifest's digest is
  // taken over them.
  EXPECT_EQ(p.files[4].bytes.find("\n  \"schema\": 1,"), 1u);
  EXPECT_NE(p.files[4].bytes.back(), '\n');

  ASSERT_EQ(p.sheets.log.size(), 1u);
  EXPECT_EQ(p.sheets.log[0].manifest, grundlage::hashing::sha256_hex(p.files[4].bytes));
  ASSERT_TRUE(p.sheets.last);
  EXPECT_EQ(p.sheets.last->pages.size(), 2u);
  EXPECT_EQ(p.sheets.last->parts.size(), 8u);  // four walls on each storey
  EXPECT_TRUE(check_issue_files(folder_of(p), p.sheets.log[0]));
  // The fingerprint describes the state that went into the issue: it is computed from book, not
  // from p.sheets with its new log entry.
  EXPECT_EQ(p.state_fingerprint, plan_book_state_digest(gebaeude::Doc{house.working}, house.model, book));

  // The project copy opens again and holds the plan book without this issue's log entry.
  auto copy = projekt::read_project_file(p.files[1].bytes);
  ASSERT_TRUE(copy) << copy.error().text;
  ASSERT_TRUE(copy->file.cad_vela);
  EXPECT_TRUE(copy->file.cad_vela->sheets.log.empty());
  EXPECT_EQ(copy->file.cad_vela->sheets.pages, p.sheets.pages);

  // Flipping the lowest bit turns the leading "A" (0x41) into "@" (0x40). The length stays the
  // same, so a comparison of sizes alone would miss it.
  auto tampered = folder_of(p);
  tampered["Aenderungen.txt"][0] ^= 1;
  EXPECT_EQ(check_issue_files(tampered, p.sheets.log[0]).error().text,
            "Aenderungen.txt stimmt nicht mit dem freigegebenen Stand überein.");
}

TEST_F(IssueTest, IssuingAgainAdvancesOnlyChangedSheetsAndNamesTheWall) {
  IssuePackage first = issue();
  // Without this step the next export would have no last issue to compare with and would list both
  // sheets as new again.
  book = first.sheets;
  EXPECT_EQ(export_revision_package(house.working, house.model, book).error().text,
            "Kein Blatt hat sich seit der letzten Ausgabe geändert.");

  // Moving one end by 2 mm moves the middle by half of that: (0 + 10.002) / 2 = 5.001, the value
  // in the change line.
  house.working[0].b.x += 0.002;  // wall 01 on the ground storey
  const IssuePackage second = issue();
  EXPECT_EQ(second.title.substr(0, 10), "Ausgabe 02");
  ASSERT_EQ(second.changes.size(), 3u);
  EXPECT_EQ(second.changes[0], "A-01 · Erdgeschoss · B → C");
  EXPECT_EQ(
      second.changes[1],
      "Wand 01 · " + gebaeude::storey_label(house.model, 0) + " · Mitte (5,000 / 0,000) → (5,001 / 0,000) m");
  EXPECT_EQ(second.sheets.pages[0].index, "C");
  EXPECT_EQ(second.sheets.pages[1].index, "1");
  ASSERT_EQ(second.sheets.log.size(), 2u);
  // The entry names the changed sheet alone, though the book still has both pages.
  EXPECT_EQ(second.sheets.log[1].sheets, std::vector<std::string>{"A-01"});
  // The printed sheet must carry the advanced index, not the B that was passed in.
  const std::string text = pdf_text(second.files[0].bytes);
  EXPECT_NE(text.find("Index C"), std::string::npos);
  EXPECT_TRUE(check_last_issue(folder_of(second), second.sheets.log));
}

TEST_F(IssueTest, TheCopyIsReopenedByTheGivenLoaderAndItsRefusalStopsTheIssue) {
  // Keeps its own copy of what the loader was given, to compare it with the packaged project file
  // byte for byte after the export.
  std::string seen;
  const ProjectReopen accept = [&](std::string_view copy) -> grundlage::Result<void> {
    seen = copy;
    return {};
  };
  auto package = export_revision_package(house.working, house.model, book, accept);
  ASSERT_TRUE(package) << package.error().text;
  EXPECT_EQ(seen, folder_of(*package)["Projekt.ortval.json"]);
  // The loader's own sentence has to reach the user, appended to the fixed one.
  const ProjectReopen refuse = [](std::string_view) -> grundlage::Result<void> {
    return grundlage::fail("Geschoss 2 fehlt.");
  };
  EXPECT_EQ(export_revision_package(house.working, house.model, book, refuse).error().text,
            "Projektstand lässt sich nicht erneut öffnen. Geschoss 2 fehlt.");
}

TEST_F(IssueTest, RemovedSheetsHandSetIndexesAndTheLogLimit) {
  // Issues once, so that the edits below have a last issue to differ from.
  book = issue().sheets;
  book.pages[0].index = "F";  // set by hand: kept, and the sheet counts as changed
  // The sheet is gone from the pages but still known from the last issue. It therefore gets a
  // change line and a place in the log entry's list.
  book.pages.pop_back();
  const IssuePackage p = issue();
  EXPECT_EQ(p.changes[0], "A-01 · Erdgeschoss · B → F");
  EXPECT_EQ(p.changes[1], "A-02 · Blatt entfernt");
  EXPECT_EQ(p.sheets.log.back().sheets, (std::vector<std::string>{"A-01", "A-02"}));

  // Fills the log exactly to its limit with entries numbered 1 to 256, so the next issue would be
  // the 257th.
  book.log.clear();
  for (std::uint64_t i = 1; i <= 256; ++i)
    book.log.push_back(Entry{i, "2026-01-01", std::string(64, 'a'), {"A-01"}});
  book.pages[0].views.clear();  // would fail the layout, but the limit comes first
  auto full = export_revision_package(house.working, house.model, book);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().text, "Das Protokoll enthält bereits 256 Ausgaben.");
}

// The second argument, 3, is the issue number and appears only in the fallback R03. A single
// capital before Z moves on by one. A number keeps its width: "009" gives "010", and "+5" gives
// "06" because the sign counts as a place. The limit is the value, not the length: 4294967295 has
// no successor in 32 bits, while the eleven characters of "00000000009" are fine.
TEST(IssueIndex, AdvancesLettersAndNumbersElseCountsTheIssue) {
  const std::pair<const char*, const char*> cases[] = {{"A", "B"},
                                                       {"Y", "Z"},
                                                       {"Z", "R03"},
                                                       {"01", "02"},
                                                       {"9", "10"},
                                                       {"009", "010"},
                                                       {"+5", "06"},
                                                       {"", "R03"},
                                                       {"a", "R03"},
                                                       {"AB", "R03"},
                                                       {"-1", "R03"},
                                                       {"4294967295", "R03"},
                                                       {"4294967294", "4294967295"},
                                                       {"99999999999", "R03"},
                                                       {"00000000009", "00000000010"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(advance_sheet_index(in, 3), out) << in;
}

TEST(IssueObjects, ChangeLinesForNewMovedChangedAndRemovedItems) {
  auto house = fixtures::house_of(2, 0);
  // The states are keyed by the item's id as text, which also decides the order of the lines at
  // the end.
  const auto before = collect_object_states(house.working, house.model);
  ASSERT_EQ(before.at("101").floor, 1u);
  EXPECT_EQ(before.at("1").code, "Wand 01");

  house.working[1].thick = 0.3;                                  // wall 02: parameters
  house.working[2] = fixtures::window(12, {2, 10}, {3, 10}, 4);  // wall 03 gone, window 12 new
  house.model.walls[4] = detail::Spec{};                         // wall 04: its build-up record
  // The upper storey's items live in the model's stored plan, not in the working items, so they
  // are copied, edited and written back with store_plan.
  auto upper = house.model.house->levels[1].plan->items;
  // Only the start moves, by 1 m, so the middle goes from 5.000 to 4.500.
  upper[0].a.x -= 1;  // wall 101 on the upper storey moves
  gebaeude::store_plan(house.model.house->levels[1], upper);
  const auto after = collect_object_states(house.working, house.model);
  const std::string ground = gebaeude::storey_label(house.model, 0),
                    first = gebaeude::storey_label(house.model, 1);
  // New and altered items come first and removed ones after them, which is why wall 03 follows
  // wall 04.
  EXPECT_EQ(list_object_changes(before, after, house.model),
            (std::vector<std::string>{"Wand 101 · " + first + " · Mitte (5,000 / 0,000) → (4,500 / 0,000) m",
                                      "Fenster 12 · neu",
                                      "Wand 02 · " + ground + " · Maße oder Parameter geändert",
                                      "Wand 04 · " + ground + " · Maße oder Parameter geändert",
                                      "Wand 03 · entfernt"}));  // by token text: "101" before "12" before "2"
}

}  // namespace
}  // namespace ortval::planbuch

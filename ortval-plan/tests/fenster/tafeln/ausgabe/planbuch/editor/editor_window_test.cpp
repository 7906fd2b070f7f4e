// The plan-book workspace: sheet numbers and the sheet and view operations of the side column, and the
// whole tile drawn in headless frames on both of its pages.
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe {
namespace {

planbuch::Sheet numbered(std::string nr) {
  return planbuch::Sheet{std::move(nr), "x", "A", 0, {}};
}

// A gap is filled before the series is extended. Numbers of another form, such as "1" and "2",
// take no place in the A series, so it starts at A-01.
TEST(PlanBookSheets, NumbersFillTheFirstGap) {
  planbuch::Sheets book;
  book.pages = {numbered("A-01"), numbered("A-03")};
  EXPECT_EQ(next_sheet_number(book), "A-02");
  book.pages = {numbered("1"), numbered("2")};
  EXPECT_EQ(next_sheet_number(book), "A-01");
}

TEST(PlanBookSheets, AddAndRemoveKeepTheSelectionInside) {
  PlanBookWorkspace ws;
  ausgabe::Meta meta;
  meta.revision = "C";
  // The name of a new sheet follows the language held in the sheets, while its index is taken from
  // the output data's revision.
  ws.sheets.ui = 7;  // French
  ws.sheets.pages = {numbered("A-01")};
  EXPECT_FALSE(remove_sheet(ws));  // the last sheet stays
  // A leftover message, there to show that adding a sheet clears it.
  ws.status = "alt";
  ASSERT_TRUE(add_sheet(ws, meta));
  EXPECT_EQ(ws.sheet, 1u);
  EXPECT_EQ(ws.sheets.pages[1].name, "Nouvelle feuille");
  EXPECT_EQ(ws.sheets.pages[1].index, "C");
  EXPECT_EQ(ws.sheets.pages[1].format, 1u);
  EXPECT_EQ(ws.status, "");
  while (ws.sheets.pages.size() < 48) ASSERT_TRUE(add_sheet(ws, meta));
  // 48 sheets are the limit; the refused call must leave the count alone, as the 47 after one
  // removal confirms.
  EXPECT_FALSE(add_sheet(ws, meta));
  // With the first sheet removed the next one moves up into its place, so the selection stays at
  // 0.
  select_sheet(ws, 0);
  ASSERT_TRUE(remove_sheet(ws));
  EXPECT_EQ(ws.sheet, 0u);
  EXPECT_EQ(ws.sheets.pages.size(), 47u);

  ws.sheets.pages[0].views = {planbuch::View{planbuch::Source::plan_of(0), "0", 18, 29, 100, 0.25f, {}},
                              planbuch::View{planbuch::Source::elevation_of(5), "", 18, 29, 100, 0.25f, {}}};
  // The last view is selected, so after its removal index 1 would point past the end and the
  // selection has to step back to 0. Line mode ends too, since it belonged to the removed view.
  ws.view = 1;
  ws.line_mode = true;
  ASSERT_TRUE(remove_selected_view(ws));
  EXPECT_EQ(ws.view, 0u);
  EXPECT_FALSE(ws.line_mode);
  EXPECT_EQ(ws.sheets.pages[0].views.size(), 1u);
}

TEST(PlanBookTile, DrawsBothPagesAndTheFlagsStayWithTheOwner) {
  auto house = fixtures::house_of(2);
  house.model.meta = ausgabe::Meta{};
  PlanBookWorkspace ws;
  ws.sheets = blatt::new_plan_book(house.model);
  ws.sheets.pages[0].views[0].marks = {planbuch::Addition{{0, 0}, {1000, 1000}, "Hinweis", "AB", ""}};
  // Copied after the mark is added, so the comparison at the end covers the mark and finds only
  // changes made by drawing.
  ws.original = ws.sheets;
  plattform::testing::HeadlessWindow gui({1400, 900}, "Planbuch", {1300, 850}, 0);
  WorkspaceRequests requests;
  for (const int mode : {2, 0}) {
    ws.mode = mode;
    // The issue page needs a held package: without one the tile goes back to mode 2 and the second
    // pass would draw the same page again.
    if (mode != 2) ws.held = planbuch::IssuePackage{};
    ws.issue_heading = "Ausgabe 01";
    ws.issue_lines = {"A-01 · Übersicht · neu → A"};
    gui.frame([&] {
      show_plan_book_tile(ws, house.model.meta, house.model, house.working, 1280, 820, requests, {});
    });
  }
  EXPECT_FALSE(requests.close);
  EXPECT_TRUE(requests.keep_open);
  EXPECT_FALSE(requests.apply);
  EXPECT_EQ(ws.sheets, ws.original);  // drawing alone changes nothing
  EXPECT_EQ(ws.status, "");           // the sheet lays out
}

TEST(PlanBookToolbar, ALongMessageStaysOnOneLine) {
  PlanBookWorkspace ws;
  plattform::testing::HeadlessWindow gui({1400, 900});
  // The cursor's height after the toolbar stands for the toolbar's own height. A message that
  // wrapped would push it further down than the short one does.
  const auto bottom = [&](std::string status) {
    ws.status = std::move(status);
    WorkspaceRequests requests;
    return gui.frame([&] {
      show_plan_book_toolbar(ws, ausgabe::Meta{}, 900, requests);
      return ImGui::GetCursorPosY();
    });
  };
  const float short_bar = bottom("Kurz.");
  std::string long_text;
  // About 1600 characters, far more than one line of the window can hold.
  for (int i = 0; i < 40; ++i) long_text += "Die Ansicht ragt über die Zeichenfläche. ";
  EXPECT_EQ(bottom(long_text), short_bar);
}

TEST(PlanBookIssuePage, ShowsTheHeldIssueAndChecksIssuedFolders) {
  auto house = fixtures::house_of(2);
  house.model.meta = ausgabe::Meta{};
  PlanBookWorkspace ws;
  ws.sheets = blatt::new_plan_book(house.model);
  ws.original = ws.sheets;
  auto package = planbuch::export_revision_package(house.working, house.model, ws.sheets);
  ASSERT_TRUE(package) << package.error().text;
  // A copy, because the package's files and log are still needed after the held one is released.
  ws.held = *package;
  open_issue_page(ws);
  EXPECT_NE(ws.mode, 2);
  EXPECT_EQ(ws.issue_heading, package->title);
  EXPECT_EQ(ws.issue_lines, package->changes);

  plattform::testing::HeadlessWindow gui({1400, 900}, "Planbuch", {1300, 850}, 0);
  const auto frame = [&](WorkspaceRequests& requests) {
    gui.frame([&] {
      // The folder chooser is replaced by a fixed answer, so no system dialog can open in a
      // headless run.
      show_plan_book_tile(ws, house.model.meta, house.model, house.working, 1280, 820, requests, {}, [] {
        return std::optional<std::string>("/tmp");
      });
    });
  };
  WorkspaceRequests requests;
  frame(requests);
  EXPECT_NE(ws.mode, 2);  // still on show for confirmation
  EXPECT_FALSE(requests.release_folder);
  // Clearing the held package is the owner's only step; the tile notices it in the next frame,
  // returns to mode 2 and empties the issue lines itself.
  ws.held.reset();  // released by the owner
  frame(requests);
  EXPECT_EQ(ws.mode, 2);
  EXPECT_TRUE(ws.issue_lines.empty());

  // The issued folder as written, then with one file changed.
  namespace fs = std::filesystem;
  const fs::path dir = ortval::test_files::make_temp_folder("planbuch-ausgabe");
  for (const planbuch::PackageFile& f : package->files)
    std::ofstream(dir / f.name, std::ios::binary) << f.bytes;
  // Exporting adds its entry to the log of the package's own sheets, not to ws.sheets, so the
  // entry is read from there.
  const planbuch::Entry& entry = package->sheets.log.back();
  EXPECT_EQ(check_issue_entry(entry, dir.string()),
            "Ausgabe 01 · Manifest und vier Dateien geprüft. Alle SHA-256-Prüfsummen stimmen.");
  // Opening the file for output empties it first, and the temporary stream closes at the end of
  // the statement, so the new bytes are on disk before the check reads them.
  std::ofstream(dir / "Aenderungen.txt", std::ios::binary) << "geändert";
  const std::string refused = check_issue_entry(entry, dir.string());
  // The editor passes on the model's error text as it is, and that text names the file that
  // differs.
  EXPECT_EQ(refused, planbuch::check_issue_folder(dir, entry).error().text);
  EXPECT_NE(refused.find("Aenderungen.txt"), std::string::npos) << refused;
  fs::remove_all(dir);

  // The log with its check buttons draws in the side column.
  ws.sheets = package->sheets;
  frame(requests);
  EXPECT_FALSE(requests.release_folder);
}

// The changed sheets under an issue's heading are a 12-point line, whatever the panel's own font.
TEST(PlanBookIssueLog, ChangedSheetsAre12PointText) {
  PlanBookWorkspace ws;
  ws.sheets.log = {planbuch::Entry{3, "2026-03-01", "", {"A101", "A102"}}};
  plattform::testing::HeadlessWindow gui({1400, 900});
  // The vertical extent of the glyphs drawn in one colour since vertex `from`.
  const auto extent = [](std::uint32_t colour, int from) {
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    float lo = 1e9f, hi = -1e9f;
    // Only vertices in the given colour count, which leaves out the heading and buttons in other
    // colours. If none match, the result is hugely negative and the checks below fail instead of
    // passing by chance.
    for (int i = from; i < list.VtxBuffer.Size; ++i)
      if (list.VtxBuffer[i].col == colour)
        lo = std::min(lo, list.VtxBuffer[i].pos.y), hi = std::max(hi, list.VtxBuffer[i].pos.y);
    return hi - lo;
  };
  const auto [shown, reference] = gui.frame([&] {
    const int start = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    show_issue_checks(ws, 0, {});
    const float sheets = extent(ImGui::GetColorU32(look::vec4(look::muted)), start);
    const int mark = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    // The scale is relative to the font's own size: a 16-point font needs 12 / 16 = 0.75. It stays
    // set on the window, hence the reset to 1 after the text.
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    // The same text as the log's line, so both have the same glyphs and their heights can be
    // compared. The odd colour keeps its vertices apart from the rest.
    ImGui::TextColored(ImVec4(0.01f, 0.02f, 0.03f, 1), "A101, A102");
    ImGui::SetWindowFontScale(1);
    return std::pair{sheets, extent(ImGui::GetColorU32(ImVec4(0.01f, 0.02f, 0.03f, 1)), mark)};
  });
  ASSERT_GT(reference, 0);
  EXPECT_NEAR(shown, reference, 0.01f);
}

// "Paket prüfen …" speaks the plan language of the project, not the editor's own language.
TEST(PlanBookIssueLog, CheckButtonFollowsThePlanLanguage) {
  PlanBookWorkspace ws;
  // The editor language here and the plan language 1 passed to show_issue_checks differ on
  // purpose; with equal values a mix-up would go unseen.
  ws.sheets.ui = 0;  // the editor's own texts in German
  ws.sheets.log = {planbuch::Entry{3, "2026-03-01", "", {"A101"}}};
  plattform::testing::HeadlessWindow gui({1400, 900});
  int asked = 0;
  const ChooseFolder choose = [&]() -> std::optional<std::string> {
    // Returning nothing acts as a cancelled choice, so the count alone shows that the button was
    // reached and no folder is read.
    ++asked;
    return std::nullopt;
  };
  const auto draw = [&] { show_issue_checks(ws, 1, choose); };
  gui.frame(draw);
  const int entry = 0;
  // Rebuilds the button's ID by hand: the window's title hash is the seed, then the bytes of the
  // entry's index as PushID(int) hashes them, then the label. A change to that nesting in the log
  // breaks this lookup.
  const ImGuiID scope = ImHashData(&entry, sizeof entry, ImHashStr(gui.title));
  // The label is part of the ID, so the press only lands if the button carries the Italian text. A
  // German label would leave `asked` at 0.
  gui.press(ImHashStr("Verifica pacchetto …", 0, scope), draw);
  gui.frame(draw);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace ortval::ausgabe

// The site workspace as the user meets it, in headless frames: tabs, the package view with its points, the
// reply view against the current planning, the identity list and the job window.
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::baustelle {
namespace {

// Keeps the headless window together with the rectangle of the last item drawn, so a test can aim
// at a button without knowing the layout.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 900), "Baustelle", ImVec2(1100, 850), 0};
  ImVec2 min, max;
  void frame(const std::function<void()>& body) {
    headless.frame([&] {
      body();
      // Read right behind the body, inside the same window. Any item submitted later would replace
      // the rectangle.
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
  // Hover, press and release take one frame each, because an ImGui button reports its click on
  // release over the item that was pressed. The body's result after the call is that of the
  // release frame.
  void click(float x, float y, const std::function<void()>& body) {
    ImGui::GetIO().MousePos = ImVec2(x, y);
    frame(body);
    ImGui::GetIO().MouseDown[0] = true;
    frame(body);
    ImGui::GetIO().MouseDown[0] = false;
    frame(body);
  }
};

TEST(SiteRows, FileSizesInWholeKibAndJobBytes) {
  // Sizes round up to whole KiB, so a file of one byte doesn't read as empty: 1 and 1024 give 1,
  // 1025 gives 2, and 0 stays 0.
  for (const auto& [bytes, text] : {std::pair<std::uint64_t, const char*>{0, "a.pdf    ·    0 KiB"},
                                    {1, "a.pdf    ·    1 KiB"},
                                    {1024, "a.pdf    ·    1 KiB"},
                                    {1025, "a.pdf    ·    2 KiB"}})
    EXPECT_EQ(package_file_row("a.pdf", bytes), text);
  // The unit is chosen from the bytes before rounding. One byte short of a MiB is therefore still
  // written in KiB, although it rounds to 1024,0.
  EXPECT_EQ(ortval::rahmen::format_byte_size(1048575), "1024,0 KiB");
  EXPECT_EQ(ortval::rahmen::format_byte_size(1048576), "1,00 MiB");
  EXPECT_EQ(ortval::rahmen::format_byte_size(512), "0,5 KiB");
  EXPECT_EQ(background_job_title(1, false), "Maßkontrolle bestätigen");
  EXPECT_EQ(background_job_title(1, true), "Kontrollbericht speichern");
  EXPECT_EQ(background_job_title(4, false), "Ausgabestand im Planbuch freigeben");
}

TEST(SiteIdentityList, KeysWithoutItemsFirstThenByNumber) {
  projekt::Book model;
  const gebaeude::Items items{fixtures::wall(10, {0, 0}, {1, 0}), fixtures::wall(2, {0, 1}, {1, 1})};
  const auto entries = element_identity_entries(items, model);
  std::vector<std::string> slots;
  for (const auto& e : entries) slots.push_back(e.slot);
  // Items are ordered by their number: as plain text, item/10 would come before item/2. The storey
  // key appears although the model is empty.
  EXPECT_EQ(slots, (std::vector<std::string>{"storey/0", "item/2", "item/10"}));
  EXPECT_EQ(entries[1].kind, "WALL");
  EXPECT_EQ(entries[1].token, "item/2");  // unmapped: the key itself

  Frames f;
  f.frame([&] { show_element_identity_list(items, model, 1200, 900); });

  // The grid: striped, 143 points a column at the least, 18 points between columns, 5 between rows.
  for (const float width : {300.0f, 900.0f}) {
    float narrowest = 0, column_gap = 0, row_gap = 0;
    bool striped = false;
    f.frame([&] {
      ImGui::BeginChild("schmal", ImVec2(width, 200));
      element_identity_grid([&] {
        // ImGui settles the column widths with the first row. Read before this call, they would
        // not be laid out yet.
        ImGui::TableNextRow();  // lays the columns out
        // The current table exists between its begin and end, so the values are copied out here
        // and checked after the frame.
        const ImGuiTable* t = ImGui::GetCurrentTable();
        striped = (t->Flags & ImGuiTableFlags_RowBg) != 0;
        narrowest = std::min({t->Columns[0].WidthGiven, t->Columns[1].WidthGiven, t->Columns[2].WidthGiven});
        // The visible gap is the spacing of both neighbouring cells plus the padding on either
        // side of the border.
        column_gap = t->CellSpacingX1 + t->CellSpacingX2 + 2 * t->CellPaddingX;
        row_gap = 2 * t->CellPaddingY;
      });
      ImGui::EndChild();
    });
    EXPECT_TRUE(striped);
    EXPECT_GE(narrowest, 143.0f) << width;
    EXPECT_FLOAT_EQ(column_gap, 18);
    EXPECT_FLOAT_EQ(row_gap, 5);
  }
}

TEST(SiteIdentityWindow, DrawnWhileItsFlagIsSetAndSchliessenClearsIt) {
  plattform::testing::HeadlessWindow w{ImVec2(1200, 900)};
  projekt::Book model;
  const gebaeude::Items items{fixtures::wall(3, {0, 0}, {1, 0})};
  bool open = false;
  const auto body = [&] { show_object_identifiers_window(model, items, open, 1200, 900); };
  w.bare(body);
  // The window has never been drawn, so ImGui doesn't know its name. Once created it stays in
  // ImGui's list, which is why the later check also asks for Active.
  EXPECT_EQ(w.named("Objektkennungen##fenster"), nullptr);
  open = true;
  w.bare(body);
  const ImGuiWindow* window = w.named("Objektkennungen##fenster");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Active);
  // The button is addressed by its id under the window. The activation takes effect in the next
  // frame, where the window clears the caller's flag through the reference.
  w.activate(plattform::testing::HeadlessWindow::id_under(window->ID, "Schließen"));
  w.bare(body);
  EXPECT_FALSE(open);
}

// A house whose 40 extra doors all miss the target height, issued once and packed for the site.
// The tests start from this finished package.
struct SitePanel : ::testing::Test {
  fixtures::HouseFixture house = fixtures::house_of(1);
  SiteDialogState state;
  void SetUp() override {
    house.model.meta = ausgabe::Meta{};
    house.model.meta.door_mm = 2000;  // every door becomes a check point
    // Doors 0.1 m wide at every 0.2 m, numbered 200 to 239; the last one runs from 7.9 to 8.0.
    for (std::uint32_t k = 0; k < 40; ++k)
      house.working.push_back(fixtures::door(200 + k, {0.1 + 0.2 * k, 0}, {0.2 + 0.2 * k, 0}, 1));
    planbuch::Sheets book;
    book.pages = {
        planbuch::Sheet{"A-01",
                        "Erdgeschoss",
                        "B",
                        0,
                        {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}}};
    auto issue = planbuch::export_revision_package(house.working, house.model, book);
    ASSERT_TRUE(issue) << issue.error().text;
    // The model must carry the plan book with the logged issue before the package is written,
    // since the package is made from the issue's files together with this model.
    house.model.sheets = issue->sheets;
    auto package = baustelle::write_site_package(issue->files, house.working, house.model);
    ASSERT_TRUE(package) << package.error().text;
    state.package = std::move(*package);
  }
};

TEST_F(SitePanel, TabsPointsAndRepliesAgainstThePlanning) {
  ASSERT_EQ(state.package->index.points.size(), 40u);
  // Beyond the 40 points, as a selection left over from a longer package would be. Drawing brings
  // it back to the last index, 39.
  state.point = 57;
  Frames f;
  const auto body = [&] { show_site_panel(state, house.working, house.model, "Musterbüro"); };
  f.frame(body);
  EXPECT_EQ(state.point, 39u);  // clamped to the last point

  const Reply reply = baustelle::sample_site_reply(state.package->index);
  EXPECT_TRUE(baustelle::check_site_feedback(state.package->index, reply));
  EXPECT_EQ(reply.object, state.package->index.points[0].objects[0]);
  house.model.field.deliveries.push_back(state.package->index);
  house.model.field.replies.push_back(reply);
  // The second argument is the number shown behind Journal. Eingang has no number until a reply
  // waits, which the check further down covers.
  EXPECT_EQ(site_tab_captions(state, 1),
            (std::vector<std::string>{"Übergabepaket", "Eingang", "Journal  ·  1"}));
  EXPECT_EQ(journal_entry_text(reply), "Mangel · A-01 / B   ·   2026-12-12\nTüranschlag weicht vom Plan ab");
  // Without a status the reply still fits the planning, and one line naming its own issue is
  // enough.
  EXPECT_EQ(reply_status_text(reply, std::nullopt, state.package),
            "Zuordnung geprüft    ·    Ausgabe 01  ·  A-01  ·  Index B");

  // The planning moves on: the reply shows its own issue against the current one.
  house.working[0].b.x += 1;
  const auto status = baustelle::site_issue_status(state.package->index, house.working, house.model);
  ASSERT_EQ(status, "Planung seit Ausgabe geändert");
  EXPECT_EQ(reply_status_text(reply, status, state.package),
            "Planung seit Ausgabe geändert\nRückmeldung    Ausgabe 01  ·  A-01  ·  Index B\n"
            "Aktuell                Ausgabe 01  ·  A-01  ·  Index B");
  // Without a package there is no current issue to name, so the last line asks the user to check
  // instead. The status text in front is cut off by its length.
  EXPECT_EQ(
      reply_status_text(reply, status, std::nullopt).substr(status->size()),
      "\nRückmeldung    Ausgabe 01  ·  A-01  ·  Index B\nAktuell                Aktuellen Planstand prüfen");

  state.incoming = reply;
  EXPECT_EQ(site_tab_captions(state, 1)[1], "Eingang  ·  1");
  for (const int tab : {tab_package, tab_incoming, tab_journal}) {
    state.tab = tab;
    f.frame(body);
  }
  // Choosing the package tab by its button.
  state.tab = tab_journal;
  f.frame(body);
  // The position is fixed in points, so a change to the heading or the padding can move the button
  // away from it.
  f.click(60, 70, body);  // inside "Übergabepaket", the first button below the heading
  EXPECT_EQ(state.tab, tab_package);
}

// The columns take the handover list's height of the panel's width, and the host's row follows the message
// line.
TEST_F(SitePanel, ColumnsTakeTheListHeightAndTheHostRowFollows) {
  Frames f;
  int rows = 0;
  // The host's row is a callback. Counting its calls shows that the panel runs it once in a frame.
  f.frame([&] { show_site_panel(state, house.working, house.model, "Musterbüro", [&] { ++rows; }); });
  EXPECT_EQ(rows, 1);
  const float width = 1100 - 2 * ImGui::GetStyle().WindowPadding.x;
  const ImGuiWindow* columns = nullptr;
  // ImGui builds a child's name from its parent's, so windows inside the columns contain this text
  // as well. The first match is kept because the outer window precedes its children in the list.
  for (const ImGuiWindow* w : GImGui->Windows)
    if (!columns && w->Active && std::string_view(w->Name).find("bau.spalten") != std::string_view::npos)
      columns = w;
  ASSERT_TRUE(columns);
  // The height is 0.36 of the inner width, held between 290 and 412. With a padding of 8 points
  // that is 0.36 × 1084, about 390.
  EXPECT_NEAR(columns->Size.y, std::clamp(0.36f * width, 290.0f, 412.0f), 0.5f);
  // The feedback list on the left and the handover details on the right, side by side at that height.
  const auto column = [&](std::string_view name) -> const ImGuiWindow* {
    for (const ImGuiWindow* w : GImGui->Windows)
      if (w->Active && w->ParentWindow == columns &&
          std::string_view(w->Name).find(name) != std::string_view::npos)
        return w;
    return nullptr;
  };
  const ImGuiWindow* list = column("uebergabe-liste");
  const ImGuiWindow* details = column("uebergabe-details");
  ASSERT_TRUE(list && details);
  EXPECT_NEAR(list->Size.y, columns->Size.y, 0.5f);
  EXPECT_LT(list->Pos.x + list->Size.x, details->Pos.x);
  EXPECT_LE(details->Pos.x + details->Size.x, columns->Pos.x + columns->Size.x);
  EXPECT_NEAR(details->Size.y, columns->Size.y, 0.5f);
}

// The status line keeps its frame and writes its text as the status caption: teal for a note, brown for a
// warning.
TEST(SiteStatusLine, CaptionColourByWarning) {
  plattform::testing::HeadlessWindow gui({800, 400});
  struct Case {
    const char* text;
    bool warning;
    look::Rgb ink, other;
  };
  for (const Case& c : {Case{"Planbuch und Manifest geprüft. Das PDF wird unverändert ausgegeben.",
                             false,
                             look::teal,
                             look::discard_brown},
                        Case{"Planung seit Ausgabe geändert", true, look::discard_brown, look::teal}}) {
    gui.frame([&] { show_site_status_line(c.text, c.warning); });
    const ImGuiWindow* line = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (w->Active && w->ParentWindow && w->ParentWindow->ID == gui.window) line = w;
    ASSERT_NE(line, nullptr) << c.text;
    // Both colours are counted: the expected one must occur and the other must not, so a caption
    // that ignored the warning flag would fail one of the two cases.
    EXPECT_GT(gui.count(*line->DrawList, look::col32(c.ink)), 0) << c.text;
    EXPECT_EQ(gui.count(*line->DrawList, look::col32(c.other)), 0) << c.text;
  }
}

// A job without size information turns the accent spinner instead of an empty bar; a sized one shows no
// spinner.
TEST(SiteJobWindow, WithoutATotalASpinnerRuns) {
  plattform::testing::HeadlessWindow gui({800, 400});
  // Looks the draw list up anew on each call, so each count refers to the frame drawn just before
  // it.
  const auto host = [&]() -> const ImDrawList& { return *ImGui::FindWindowByID(gui.window)->DrawList; };
  const ImU32 accent = look::col32(look::teal);
  gui.frame([&] { show_background_job_window(3, false, 0, 0, 600); });
  EXPECT_GT(gui.count(host(), accent), 0);
  // Half of a known total shows the bar. No teal may be left in the host's draw list then, so the
  // bar itself must not use the accent.
  gui.frame([&] { show_background_job_window(3, false, 512, 1024, 600); });
  EXPECT_EQ(gui.count(host(), accent), 0);
}

TEST(SiteJobWindow, CancelIsTrueForTheFrameOfTheClick) {
  Frames f;
  bool cancel = false;
  // More bytes done than the total, 2048 of 1024: the window must still draw and offer its button.
  // The result is overwritten in each frame, so a click that stayed set would show.
  const auto body = [&] { cancel = show_background_job_window(3, false, 2048, 1024, 600); };
  f.frame(body);
  EXPECT_FALSE(cancel);
  // The cancel button is the last item the window draws, so the stored rectangle is its own.
  const ImVec2 centre((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
  ImGui::GetIO().MousePos = centre;
  f.frame(body);
  ImGui::GetIO().MouseDown[0] = true;
  f.frame(body);
  ImGui::GetIO().MouseDown[0] = false;
  f.frame(body);
  EXPECT_TRUE(cancel);
  // One more frame with the pointer still over the button: the request must not repeat.
  f.frame(body);
  EXPECT_FALSE(cancel);
}

}  // namespace
}  // namespace ortval::baustelle

// The plan-book output panel as the user meets it, in headless frames: captions, the issue button filling
// the editor's slot, and the PDF saved through the save dialog.
#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe {
namespace {

// The fixture wires a default plan, a book of one sheet and an empty package slot to the panel.
// `message` starts as "vorher" so that a test can tell an untouched status line from a rewritten
// one.
struct Panel : ::testing::Test {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 700), "Planbuch", ImVec2(800, 600), 0};
  fixtures::HouseFixture house = fixtures::house_of(1);
  planbuch::Sheets book;
  std::string message = "vorher";
  std::optional<planbuch::IssuePackage> held;
  std::optional<std::string> chosen;  // what the save dialog answers
  // One "filter|extension|name" entry per dialog call, so the size counts how often the panel
  // asked.
  std::vector<std::string> asked;
  // Screen rectangle of the PDF button, taken anew in each frame and meaningless before the first
  // one.
  ImVec2 pdf_min, pdf_max;
  float drawn_height = 0;
  std::filesystem::path dir = ortval::test_files::make_temp_folder("planbuch-panel");

  void SetUp() override {
    // Default metadata replaces the fixture's, since the expected file name and package title are
    // built from these defaults.
    house.model.meta = ausgabe::Meta{};
    book.pages = {
        planbuch::Sheet{"A-01",
                        "Erdgeschoss",
                        "A",
                        0,
                        {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}}};
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void frame() {
    headless.frame([&] {
      // The distance the cursor moves is the height the panel took; it is 0 when the panel draws
      // nothing.
      const float before = ImGui::GetCursorPosY();
      ausgabeknoepfe::show_plan_book_output_buttons(
          book,
          message,
          held,
          house.model.meta,
          house.model,
          house.working,
          [&](std::string_view filter, std::string_view ext, std::string_view name) {
            asked.push_back(std::string(filter) + "|" + std::string(ext) + "|" + std::string(name));
            return chosen;
          });
      drawn_height = ImGui::GetCursorPosY() - before;
      // ImGui reports the rectangle of the last submitted item, so this relies on the PDF button
      // being the panel's last one.
      pdf_min = ImGui::GetItemRectMin();
      pdf_max = ImGui::GetItemRectMax();
    });
  }
  // ImGui finds a click by comparing frames: one frame to hover, one to press, one to release. The
  // button fires on release, so dropping a frame would lose the click.
  void click(float x, float y) {
    ImGui::GetIO().MousePos = ImVec2(x, y);
    frame();
    ImGui::GetIO().MouseDown[0] = true;
    frame();
    ImGui::GetIO().MouseDown[0] = false;
    frame();
  }
  void click_pdf() {
    // This frame lays the panel out first, because the button's rectangle is unknown or may be
    // stale.
    frame();
    click((pdf_min.x + pdf_max.x) / 2, (pdf_min.y + pdf_max.y) / 2);
  }
  void click_issue() {
    frame();
    // The issue button stands left of the PDF button, one item gap away and 167 points wide. With
    // pdf_min.x at 300 and a gap of 8 its centre is 300 - 8 - 83.5 = 208.5.
    click(pdf_min.x - ImGui::GetStyle().ItemSpacing.x - 167.0f / 2, (pdf_min.y + pdf_max.y) / 2);
  }
};

TEST(PlanBookPanelCaptions, FollowThePlanLanguage) {
  EXPECT_EQ(ausgabeknoepfe::issue_button_caption(0), "Ausgabestand …");
  EXPECT_EQ(ausgabeknoepfe::pdf_button_caption(1), "Tavole PDF");
  EXPECT_EQ(ausgabeknoepfe::issue_button_caption(2), "Issue package …");
  EXPECT_EQ(ausgabeknoepfe::pdf_button_caption(2), "PDF drawing set");
  // Index 7 lies past the four languages and reads as French.
  EXPECT_EQ(ausgabeknoepfe::issue_button_caption(7), "Émission …");
  EXPECT_EQ(ausgabeknoepfe::pdf_button_caption(7), "Carnet PDF");
}

TEST_F(Panel, PdfButtonSavesThroughTheDialog) {
  frame();
  EXPECT_NEAR(pdf_max.x - pdf_min.x, 136, 0.5);
  chosen.reset();
  click_pdf();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "PDF|pdf|Plan-A-101-A-DE-Planbuch.pdf");
  EXPECT_EQ(message, "vorher");  // cancelled

  chosen = (dir / "Planbuch.pdf").string();
  click_pdf();
  EXPECT_EQ(message, "Planbuch als PDF gespeichert · " + *chosen);
  std::ifstream in(*chosen, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // rfind with position 0 only looks at the start of the text, so 0 means that the file begins
  // with the PDF header.
  EXPECT_EQ(bytes.str().rfind("%PDF-1.7\n", 0), 0u);

  // A sheet without views is refused before the dialog; `asked` is cleared first so that its
  // emptiness proves this.
  book.pages[0].views.clear();
  asked.clear();
  click_pdf();
  EXPECT_EQ(message, "A-01 · Das Blatt ist leer.");
  EXPECT_TRUE(asked.empty());
}

// The book rendered when the dialog was asked for stands in for the answer only while nothing it is made
// from changed: a sheet of the book, or the working list of the storey it draws.
TEST_F(Panel, PdfAnswerWritesTheBookAsItIsThen) {
  const std::function<void()> changes[] = {[&] { book.pages[0].name = "Obergeschoss"; },
                                           [&] { house.working.pop_back(); }};
  // Both changes act on the same fixture, so the second round starts with the sheet already
  // renamed.
  for (const auto& change : changes) {
    const std::string asked_for = *planbuch::write_plan_book_pdf(house.working, house.model, book);
    chosen.reset();
    // A cancelled click lets the panel render the old book; the change then comes before the click
    // that is answered.
    click_pdf();
    change();
    chosen = (dir / "Planbuch.pdf").string();
    click_pdf();
    ASSERT_EQ(message, "Planbuch als PDF gespeichert · " + *chosen);
    std::ifstream in(*chosen, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Compared as truth values: a PDF's bytes would fill the failure report.
    EXPECT_TRUE(bytes.str() != asked_for) << "the book as it was when asked";
    // Comparing bytes needs a writer that gives the same bytes for the same book.
    EXPECT_TRUE(bytes.str() == *planbuch::write_plan_book_pdf(house.working, house.model, book));
  }
}

TEST_F(Panel, IssueButtonFillsTheSlotAndThePanelStepsAside) {
  click_issue();
  ASSERT_TRUE(held) << message;
  EXPECT_EQ(held->title, "Ausgabe 01 · A-101 · 2026-12-12");
  EXPECT_EQ(message, "vorher");
  frame();
  EXPECT_EQ(drawn_height, 0);  // nothing drawn while a package is held

  // With the package's sheets as the book, a second issue finds nothing changed. The slot must be
  // emptied first, or the panel would draw no button to click.
  book = held->sheets;
  held.reset();
  click_issue();
  EXPECT_FALSE(held);
  EXPECT_EQ(message, "Kein Blatt hat sich seit der letzten Ausgabe geändert.");
}

}  // namespace
}  // namespace ortval::ausgabe

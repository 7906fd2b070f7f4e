/*
 * Lays out sheets of a small plan book and compares the resulting shapes, placed views, messages
 * and fingerprints with known millimetre values and texts. The fixture holds a house and a book
 * with one sheet; a test edits these and calls layout() again, so the state under test is the
 * fixture's fields at the moment of the call. Shapes are found by text, colour, line width or
 * position, which makes those values part of what is tested. The PDF tests write the book to a
 * temporary folder and read it back with command-line tools, which must be installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::planbuch {
namespace {

using papier::SheetPath;
using papier::SheetText;

// Matches the whole text, not a part of it, and returns the first hit in shape order. The pointer
// leads into layout.shapes: keep the layout in a variable before reading through it. With a
// temporary layout only a comparison with nullptr in the same expression is valid.
const SheetText* find_text(const SheetLayout& layout, std::string_view text) {
  for (const auto& item : layout.shapes)
    if (const auto* t = std::get_if<SheetText>(&item); t && t->text == text) return t;
  return nullptr;
}

// Colour alone decides, whatever the line width, so the count covers everything drawn in that
// colour. Where a colour has several uses, compare against a baseline count.
std::size_t count_paths(const SheetLayout& layout, std::uint32_t colour) {
  std::size_t n = 0;
  for (const auto& item : layout.shapes)
    if (const auto* p = std::get_if<SheetPath>(&item); p && p->colour == colour) ++n;
  return n;
}

// The second field must repeat the storey number as text: a plan view whose token does not match
// its storey fails instead of being drawn.
View plan_view(float x, float y, std::uint64_t storey = 0) {
  return View{Source::plan_of(storey), std::to_string(storey), x, y, 100, 0.25f, {}};
}

// GoogleTest builds a new fixture for each test, so edits to house or book do not leak into the
// next one.
struct LayoutTest : ::testing::Test {
  fixtures::HouseFixture house = fixtures::house_of(2);
  Sheets book;
  void SetUp() override { book.pages = {Sheet{"A-01", "Grundrisse", "B", 0, {plan_view(20, 30)}}}; }
  // EXPECT is used because ASSERT needs a function returning void. After an error the caller gets
  // an empty SheetLayout, so check the size of views before indexing where an error is possible.
  SheetLayout layout(std::size_t i = 0) {
    auto out = layout_plan_book_sheets(house.working, house.model, book, i);
    EXPECT_TRUE(out) << (out ? "" : out.error().text);
    return out ? *out : SheetLayout{};
  }
};

TEST_F(LayoutTest, RefusesMissingSheetsAndFormats) {
  // The book has one sheet, so index 1 is the first one past the end.
  EXPECT_EQ(layout_plan_book_sheets(house.working, house.model, book, 1).error().text, "Blatt fehlt.");
  // The sheet itself exists here, so the error comes from its format; 0 and 1 are the formats the
  // other tests use, for A3 and A2.
  book.pages[0].format = 3;
  EXPECT_EQ(layout_plan_book_sheets(house.working, house.model, book, 0).error().text, "Format fehlt.");
}

TEST_F(LayoutTest, EmptySheetHasFrameTitleBlockAndScaleBar) {
  struct Case {
    std::uint32_t scale;  // 0: no view
    const char* text;
    float bar_mm;
  };
  // The bar is the stated length divided by the scale: 2000 / 50 = 40 mm, 200 / 5 = 40 mm, 1000 /
  // 20 = 50 mm and 2000 / 100 = 20 mm. Without a view the sheet falls back to 1:50.
  for (const Case& c : {Case{0, "1:50   ·   2000 mm", 40},
                        Case{5, "1:5   ·   200 mm", 40},
                        Case{20, "1:20   ·   1000 mm", 50},
                        Case{100, "1:100   ·   2000 mm", 20}}) {
    // The book is shared by the cases, so the previous view has to go before the next one is
    // added.
    book.pages[0].views.clear();
    if (c.scale) book.pages[0].views.push_back(View{Source::elevation_of(0), "", 20, 30, c.scale, 0.25f, {}});
    const SheetLayout l = layout();
    if (!c.scale) {
      EXPECT_EQ(l.messages, std::vector<std::string>{"Das Blatt ist leer."});
    }
    ASSERT_NE(find_text(l, c.text), nullptr) << c.text;
    // The four bar segments: two filled, four outlined, from x 15.
    float end = 0;
    int filled = 0;
    // The bar is recognised by the height of its first point: 297 − 38 + 13 = 272 mm on an A3
    // sheet. Moving the title block or the bar means changing this number too.
    for (const auto& item : l.shapes)
      if (const auto* p = std::get_if<SheetPath>(&item);
          p && std::abs(p->points[0].y - (297 - 38 + 13)) < 1e-4f) {
        for (const auto& q : p->points) end = std::max(end, q.x);
        // Width 0 marks a filled segment without an outline; the comparison adds 1 for each of
        // them. The outlined segments still count towards the right end.
        filled += p->width == 0;
      }
    EXPECT_EQ(filled, 2) << c.text;
    EXPECT_NEAR(end - 15, c.bar_mm, 1e-3f) << c.text;
  }
  const SheetLayout l = layout();
  EXPECT_EQ(l.width_mm, 420);
  EXPECT_EQ(l.height_mm, 297);
  // These texts must appear whatever the views are; the book still holds the 1:100 elevation of
  // the last case. The index letter is the sheet's own "B", the size follows from format 0.
  for (const char* text : {"ORTVAL   /   PLAN",
                           "ENTWURF",
                           "Druck 100 %",
                           "A3   ·   420 × 297 mm",
                           "DE   /   Index B",
                           "Planbuch   ·   1 Blatt",
                           "12.12.2026"})
    EXPECT_NE(find_text(l, text), nullptr) << text;
}

TEST_F(LayoutTest, SheetWordsFollowTheTermLanguage) {
  // Terms and dates are separate settings: besides the French words, the date must change from
  // dots to slashes.
  book.terms = 3;
  book.dates = 3;
  book.pages[0].format = 1;
  const SheetLayout l = layout();
  for (const char* text : {"ÉTUDE",
                           "Imprimer à 100 %",
                           "FR   /   Indice B",
                           "Carnet   ·   1 feuille",
                           "A2   ·   594 × 420 mm",
                           "12/12/2026"})
    EXPECT_NE(find_text(l, text), nullptr) << text;
}

// One sheet takes the singular, more take the plural, in each language the title block writes.
TEST_F(LayoutTest, SheetCountAgreesWithItsNumber) {
  struct Case {
    std::size_t terms, pages;
    const char* text;
  };
  for (const Case& c : {Case{0, 1, "Planbuch   ·   1 Blatt"},
                        Case{0, 2, "Planbuch   ·   2 Blätter"},
                        Case{1, 1, "Tavole   ·   1 tavola"},
                        Case{1, 2, "Tavole   ·   2 tavole"},
                        Case{2, 1, "Drawing set   ·   1 sheet"},
                        Case{2, 2, "Drawing set   ·   2 sheets"},
                        Case{3, 1, "Carnet   ·   1 feuille"},
                        Case{3, 2, "Carnet   ·   2 feuilles"}}) {
    book.terms = c.terms;
    // Drops the second sheet a previous case added, so the count starts again from one.
    book.pages.resize(1);
    // Only sheet 0 is laid out, so the number in its title block has to come from the book's page
    // list and not from the sheet.
    if (c.pages == 2) book.pages.push_back(Sheet{"A-02", "Schnitte", "", 0, {plan_view(20, 30)}});
    EXPECT_NE(find_text(layout(), c.text), nullptr) << c.text;
  }
}

TEST_F(LayoutTest, PlacesViewsInFramesAndNumbersThemEvenWhenTheyFail) {
  // The middle view carries a token that is not its storey number and therefore fails. The three x
  // positions keep the frames apart, so no overlap message joins the one expected.
  book.pages[0].views = {plan_view(20, 30),
                         View{Source::plan_of(1), "stale", 300, 30, 100, 0.25f, {}},
                         View{Source::elevation_of(0), "", 150, 30, 100, 0.25f, {}}};
  const SheetLayout l = layout();
  ASSERT_EQ(l.views.size(), 3u);
  const PlacedView& v = l.views[0];
  // The view's position is the corner of its frame. The drawing sits 3 mm further in and 11 mm
  // down, with 4 mm left below it; a drawing narrower than 60 mm still gets a frame 66 mm wide.
  EXPECT_EQ(v.frame.x0, 20);
  EXPECT_EQ(v.frame.y0, 30);
  EXPECT_FLOAT_EQ(v.drawing.x0, 23);
  EXPECT_FLOAT_EQ(v.drawing.y0, 41);
  EXPECT_FLOAT_EQ(v.frame.x1, 20 + std::max(v.drawing.x1 - v.drawing.x0 + 6, 66.0f));
  EXPECT_FLOAT_EQ(v.frame.y1 - v.drawing.y1, 4);
  EXPECT_EQ(v.content_hash.size(), 64u);
  EXPECT_EQ(v.source, Source::plan_of(0));
  // The elevation is third and keeps number 03, so the failed view before it has used up 02.
  EXPECT_NE(find_text(l, "03"), nullptr);
  ASSERT_EQ(l.messages.size(), 1u) << ::testing::PrintToString(l.messages);
  // The message is the view's label, a separator and the reason. It starts with the label itself,
  // without the sheet number that other messages carry in front.
  EXPECT_NE(l.messages[0].find(" · Die ursprüngliche Bauteilzuordnung fehlt."), std::string::npos);
  EXPECT_EQ(l.messages[0].find("Grundriss"), 0u);
  const SheetText* scale = find_text(l, "1:100");
  ASSERT_NE(scale, nullptr);
  // A text's x is its middle, so half the measured width is added to get the right edge, which
  // must end 2 mm inside the frame.
  EXPECT_NEAR(scale->x + papier::text_width_mm("1:100", 2.8f, true) / 2, v.frame.x1 - 2, 1e-4f);
}

TEST_F(LayoutTest, ChecksTheDrawingAreaAndOverlaps) {
  const SheetLayout first = layout();
  const PlacedView& v = first.views[0];
  // The frame size depends on the drawing, so it is measured once and used to compute the limits.
  // It stays valid below because the same storey is drawn at the same scale.
  const float w = v.frame.x1 - v.frame.x0, h = v.frame.y1 - v.frame.y0;
  // Frames reaching y 23 or height − 40 exactly are inside; one past the right edge is not.
  book.pages[0].views = {plan_view(20, 23)};
  EXPECT_TRUE(layout().messages.empty());
  // Puts the lower edge of the frame at exactly 257 mm.
  book.pages[0].views = {plan_view(20, 297 - 40 - h)};
  EXPECT_TRUE(layout().messages.empty());
  // The right limit is 420 − 10 = 410 mm; this frame ends at 411 mm.
  book.pages[0].views = {plan_view(420 - 10 - w + 1, 30)};
  ASSERT_EQ(layout().messages.size(), 1u);
  EXPECT_NE(layout().messages[0].find("A-01 · Grundriss"), std::string::npos);
  EXPECT_NE(layout().messages[0].find(" ragt über die Zeichenfläche."), std::string::npos);

  // Touching the first frame along an edge overlaps; a view over two earlier ones names the first only.
  book.pages[0].views = {plan_view(20, 30), plan_view(20 + w, 30, 1), plan_view(20 + w / 2, 30 + h / 2, 0)};
  const std::string l0 = plansprache::localized_view_label(Source::plan_of(0), house.model.meta, house.model);
  const std::string l1 = plansprache::localized_view_label(Source::plan_of(1), house.model.meta, house.model);
  // With equal labels the messages below could not show which view is meant.
  ASSERT_NE(l0, l1);
  // The third view lies over both others but yields one message, so there are two in total and not
  // three. It shows storey 0 like the first, hence the same label on both sides of its message.
  EXPECT_EQ(layout().messages,
            (std::vector<std::string>{l1 + " überschneidet sich mit " + l0 + ".",
                                      l0 + " überschneidet sich mit " + l0 + "."}));
}

TEST_F(LayoutTest, AnnotationsGoStaleWithTheModelAndReportTheirLabels) {
  // The fingerprint an annotation must carry to count as fresh, taken before any mark is set.
  const std::string hash = layout().views[0].content_hash;
  struct Case {
    const char* what;
    Addition mark;
    std::vector<std::string> messages;
    std::uint32_t leader;
  };
  const std::string stale = "A-01 · Ergänzung nach Modelländerung prüfen.";
  const std::string sticking_out = "A-01 · Beschriftung der Ergänzung ragt aus der Ansicht.";
  // The same request to check an annotation has two causes: a basis hash that differs from the
  // drawing, which also turns the leader red, and an end point outside the drawing, which leaves
  // its colour alone. Sixty wide letters start inside the view but run out of it, which gives the
  // other message.
  const std::vector<Case> cases{
      {"fresh", Addition{{1000, 1000}, {3000, 3000}, "Neu", "", hash}, {}, 0x00788C},
      {"stale basis", Addition{{1000, 1000}, {3000, 3000}, "", "", std::string(64, '0')}, {stale}, 0xB43D31},
      {"end outside", Addition{{1000, 1000}, {-3000, 3000}, "", "", hash}, {stale}, 0x00788C},
      {"long text",
       Addition{{1000, 1000}, {1000, 3000}, std::string(60, 'W'), "", hash},
       {sticking_out},
       0x00788C},
  };
  for (const Case& c : cases) {
    book.pages[0].views[0].marks = {c.mark};
    const SheetLayout l = layout();
    EXPECT_EQ(l.messages, c.messages) << c.what;
    EXPECT_EQ(l.views[0].content_hash, hash) << c.what;  // annotations are not part of the drawing
    const SheetPath* leader = nullptr;
    // The leader is told apart by having two points and a width of 0.28 mm; another two-point line
    // of that width would be mistaken for it.
    for (const auto& item : l.shapes)
      if (const auto* p = std::get_if<SheetPath>(&item);
          p && p->points.size() == 2 && std::abs(p->width - 0.28f) < 1e-6f)
        leader = p;
    ASSERT_NE(leader, nullptr) << c.what;
    EXPECT_EQ(leader->colour, c.leader) << c.what;
  }
  // Moving a wall of the shown storey changes the drawing, so the fresh annotation goes stale.
  book.pages[0].views[0].marks = {cases[0].mark};
  // The mark still holds the hash from before the move, while the next layout computes a new one.
  house.working[0].b.x += 1;
  EXPECT_EQ(layout().messages, std::vector<std::string>{stale});
}

TEST_F(LayoutTest, RevisionCloudsMarkViewsChangedSinceTheLastIssue) {
  const std::size_t plain = count_paths(layout(), 0xB54231);
  EXPECT_EQ(plain, 0u);  // never issued
  const SheetLayout issued = layout();
  book.last = Record{};
  // The issued state is looked up by sheet number and holds the state hashes of that sheet's
  // views. An unchanged view finds its hash there and gets no cloud.
  book.last->pages["A-01"] = SheetState{"", "B", {issued.views[0].state_hash}};
  EXPECT_EQ(count_paths(layout(), 0xB54231), 0u);
  // A shift of 1 mm on the paper leaves the drawing's content_hash alone but changes state_hash,
  // and it is the latter that brings the cloud.
  book.pages[0].views[0].x += 1;
  const SheetLayout moved = layout();
  EXPECT_EQ(moved.views[0].content_hash, issued.views[0].content_hash);
  EXPECT_NE(moved.views[0].state_hash, issued.views[0].state_hash);
  EXPECT_EQ(count_paths(moved, 0xB54231), 1u);
  // Same inputs, same fingerprints.
  EXPECT_EQ(layout().views[0].state_hash, moved.views[0].state_hash);
}

TEST_F(LayoutTest, SecondaryLanguageMakesBilingualTitles) {
  book.secondary = 2;
  const SheetLayout l = layout();
  bool bilingual = false;
  for (const auto& item : l.shapes)
    if (const auto* t = std::get_if<SheetText>(&item))
      bilingual |= t->text.find("   /   Floor plan") != std::string::npos;
  EXPECT_TRUE(bilingual);
  // A second language equal to the first must not print the same title twice.
  book.secondary = 0;
  // The loop binds to a data member of the temporary layout, which keeps the whole layout alive
  // until the loop ends.
  for (const auto& item : layout().shapes)
    if (const auto* t = std::get_if<SheetText>(&item)) {
      EXPECT_EQ(t->text.find("   /   Grundriss  ·"), std::string::npos);
    }
}

// The exit status is not passed on, so callers judge by the text alone. Error output is merged in,
// and a tool that is not installed therefore shows up as a failed text search.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST_F(LayoutTest, WritesThePlanBookAsOnePdfThatTheOraclesRead) {
  book.pages.push_back(
      Sheet{"A-02",
            "Ansichten",
            "",
            1,
            {plan_view(20, 30, 1), View{Source::elevation_of(0), "", 250, 30, 100, 0.25f, {}}}});
  auto pdf = write_plan_book_pdf(house.working, house.model, book);
  ASSERT_TRUE(pdf) << pdf.error().text;
  auto again = write_plan_book_pdf(house.working, house.model, book);
  ASSERT_TRUE(again);
  // Two runs must agree byte for byte, so nothing such as a current time or a random id may enter
  // the file.
  EXPECT_EQ(*pdf, *again);

  const auto dir = ortval::test_files::make_temp_folder("planbuch-layout");
  const auto file = dir / "Planbuch.pdf";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the tools open it.
  std::ofstream(file, std::ios::binary) << *pdf;
  EXPECT_NE(run("qpdf --check " + file.string()).find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = run("pdfinfo " + file.string());
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("PDF version: +1\\.7\n"))) << info;
  // 420 × 297 mm at 72 points per 25.4 mm gives 1190.55 × 841.89. Without a page range pdfinfo
  // reports the first page, so the A2 sheet behind it is not measured here.
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +1190\\.55 x 841\\.89 pts \\(A3\\)"))) << info;
  const std::string text = run("pdftotext -layout " + file.string() + " -");
  // The sheet titles come from both pages, and the plural with its umlaut shows that the text can
  // be extracted as real characters.
  for (const char* want : {"Grundrisse", "Ansichten", "ENTWURF", "Ansicht", "Blätter"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
  std::filesystem::remove_all(dir);

  // A sheet the layout complains about stops the document with its number.
  book.pages.push_back(Sheet{"A-03", "Leer", "", 0, {}});
  EXPECT_EQ(write_plan_book_pdf(house.working, house.model, book).error().text, "A-03 · Das Blatt ist leer.");
  // A book without sheets has its own error, with no sheet number in front.
  book.pages.clear();
  EXPECT_EQ(write_plan_book_pdf(house.working, house.model, book).error().text, "Keine druckbaren Blätter.");
}

TEST_F(LayoutTest, SectionMarkersBecomeCalloutsAndLinksToTheirDetails) {
  // Detail markers need layered walls, so the thickness is set before the first layout.
  for (auto& it : house.working) it.thick = 0.365;
  // The line runs along x 5 from 1 m before the house to 1 m behind it and so cuts two outer
  // walls, which give the two markers.
  house.model.section = gebaeude::Axis{{5, -1}, {5, 11}};
  book.pages = {Sheet{"A-01", "Schnitt", "", 1, {View{Source::section_of(0), "0", 18, 29, 100, 0.25f, {}}}}};
  const SheetLayout alone = layout();
  EXPECT_TRUE(alone.messages.empty()) << ::testing::PrintToString(alone.messages);
  ASSERT_EQ(alone.views.size(), 1u);
  const std::vector<ViewMarker>& markers = alone.views[0].markers;
  ASSERT_EQ(markers.size(), 2u);
  // Other shapes use this colour as well, so the test compares two counts instead of expecting a
  // fixed one.
  const auto callouts = [](const SheetLayout& l) { return count_paths(l, 0x00788C); };
  // A marker whose detail has a view somewhere in the plan book gets a circle around it.
  const DetailAt at = std::get<Source::detail>(markers[0].source);
  // The specification must be 365 mm thick like the wall, or the detail view fails and layout(1)
  // reports a message.
  house.model.walls[at.id] = detail::template_spec_for_thickness(365);
  book.pages.push_back(Sheet{
      "A-02", "Details", "", 0, {View{markers[0].source, std::to_string(at.id), 30, 40, 5, 0.25f, {}}}});
  const SheetLayout linked = layout();
  EXPECT_EQ(linked.views[0].markers.size(), 2u);
  // Both markers stay, but just the one whose detail is in the book gets a circle, even though
  // that detail is on another sheet.
  EXPECT_EQ(callouts(linked), callouts(alone) + 1);
  for (const auto& item : linked.shapes)
    if (const auto* p = std::get_if<SheetPath>(&item);
        p && p->colour == 0x00788C && std::abs(p->width - 0.32f) < 1e-6f) {
      // The largest distance from the marker to a point of the path stands for the radius, which
      // should be 3.8 mm.
      float far = 0;
      for (const auto& q : p->points) far = std::max(far, std::hypot(q.x - markers[0].x, q.y - markers[0].y));
      EXPECT_NEAR(far, 3.8f, 0.01f);
    }
  // The printed section links to the detail's page.
  ASSERT_TRUE(layout(1).messages.empty()) << ::testing::PrintToString(layout(1).messages);
  auto pdf = write_plan_book_pdf(house.working, house.model, book);
  ASSERT_TRUE(pdf) << pdf.error().text;
  EXPECT_NE(pdf->find("/Subtype /Link"), std::string::npos);
  // A second search behind the first hit must find nothing: the marker without a detail view gets
  // no link.
  EXPECT_EQ(pdf->find("/Subtype /Link", pdf->find("/Subtype /Link") + 1), std::string::npos);
  const auto dir = ortval::test_files::make_temp_folder("planbuch-schnitt");
  const auto file = dir / "Planbuch.pdf";
  std::ofstream(file, std::ios::binary) << *pdf;
  EXPECT_NE(run("qpdf --check " + file.string()).find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string text = run("pdftotext " + file.string() + " -");
  EXPECT_NE(text.find("Schnitt"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

TEST_F(LayoutTest, SamplePlanBookPrintsItsBuildingSectionSheet) {
  house.model.section = gebaeude::Axis{{5, -1}, {5, 11}};
  // Replaces the fixture's book; the building section is the third sheet, index 2.
  book = blatt::build_sample_plan_book(house.model);
  ASSERT_EQ(book.pages.size(), 3u);
  const SheetLayout section = layout(2);
  EXPECT_TRUE(section.messages.empty()) << ::testing::PrintToString(section.messages);
  EXPECT_EQ(section.views[0].source, Source::section_of(0));
  EXPECT_GT(section.views[0].drawing.x1 - section.views[0].drawing.x0, 100.0f)
      << "a drawn section, not the placeholder";
  // Without a section line the sheet reports it after the view's label.
  house.model.section.reset();
  // The book keeps its section view although the model has lost its line, so the sheet is still
  // laid out and reports the gap.
  ASSERT_EQ(layout(2).messages.size(), 1u);
  EXPECT_NE(layout(2).messages[0].find(" · Schnittlinie fehlt."), std::string::npos);
}

}  // namespace
}  // namespace ortval::planbuch

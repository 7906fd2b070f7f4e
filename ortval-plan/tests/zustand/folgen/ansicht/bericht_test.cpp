// The consequences report: the four files of a view with a first-checked wall, a confirmed and removed
// wall, escaped texts, empty price cells, and the empty view.
#include "ortval-plan/src/zustand/folgen/ansicht/bericht.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::folgen;

// Splits at CR LF and leaves out the breaks. For "a\r\nb\r\n" the position moves from 0 to 3 to 6,
// which is the text's size. With "a\r\nb" it stops at 3 of 4, so the missing last break is
// reported.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return out;
}

TEST(ConsequenceReport, FilesOfAView) {
  // The sum is slightly above 0.3 in binary. Nine decimals round that away, and the decimal sign
  // is a comma.
  EXPECT_EQ(format_report_number(0.1 + 0.2), "0,300000000");
  EXPECT_EQ(format_report_number(-0.25), "-0,250000000");

  ConsequencesView empty;
  // Without rows the report still has all four files: the JSON with an empty list and three tables
  // that consist of their heading line.
  auto files = build_consequence_report(empty);
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 4u);
  EXPECT_EQ((*files)[0].name, "Vergleich.json");
  EXPECT_EQ((*files)[0].text, "{\n  \"scope\": \"Project\",\n  \"rows\": []\n}");
  for (std::size_t i = 1; i < 4; ++i) {
    // The three bytes are the UTF-8 byte order mark. The escape \xBF ends before the W because W
    // is no hex digit; a heading starting with A to F would be drawn into it.
    EXPECT_TRUE((*files)[i].text.starts_with("\xEF\xBB\xBFWand;Kennung;"));
    EXPECT_EQ(lines((*files)[i].text).size(), 1u);
  }

  projekt::Book model;
  gebaeude::Items items{fixtures::wall(1, {0, 0}, {4, 0}),
                        fixtures::wall(5, {0, 3}, {4, 3}),
                        fixtures::window(2, {1.4, 0}, {2.6, 0}, 1)};
  auto first = *compute_wall_consequences(items, model, {});
  // Wall 5 gets a confirmed state, wall 1 does not. That makes wall 1 a first check and lets wall
  // 5 appear as removed once it is missing from the items.
  model.results["item/5"] = analyse::folgen::seal_wall_state(*first[1].current);
  ConsequencesView view;
  view.scope = {ScopeKind::Level, "storey/0"};
  // Items 0 and 2 are wall 1 and its window. Wall 5 is left out, yet there are two rows, since the
  // model still holds its confirmed state.
  view.rows = *compute_wall_consequences({items[0], items[2]}, model, {});
  ASSERT_EQ(view.rows.size(), 2u);
  // The name holds both characters that need care in a table: the quote is doubled, and an
  // apostrophe goes before the equals sign so that a spreadsheet does not take the cell for a
  // formula.
  view.rows[0].current->at.name = "=E\"G";  // the first-checked wall 1, listed before the removed wall 5
  files = build_consequence_report(view);
  ASSERT_TRUE(files);
  EXPECT_TRUE(
      (*files)[0].text.starts_with("{\n  \"scope\": {\n    \"Level\": \"storey/0\"\n  },\n  \"rows\": ["));
  const auto walls = lines((*files)[1].text);
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_TRUE(walls[1].starts_with("1;\"item/1\";\"'=E\"\"G\";\"\";Heute;Erstprüfung;1;0;4,000000000;"))
      << walls[1];
  // The difference is the last column, so an empty one leaves the line ending in a semicolon.
  EXPECT_TRUE(walls[1].ends_with(";")) << "no delta without a confirmed state";
  EXPECT_TRUE(walls[2].starts_with("5;\"item/5\";")) << walls[2];
  EXPECT_NE(walls[2].find(";Vergleich;Entfernt;"), std::string::npos) << walls[2];
  EXPECT_TRUE(walls[2].ends_with(";")) << "no delta without a current state";
  const auto openings = lines((*files)[2].text);
  ASSERT_EQ(openings.size(), 2u);
  EXPECT_TRUE(openings[1].starts_with("1;\"item/1\";Heute;2;")) << openings[1];
  EXPECT_NE(openings[1].find(";Fenster;"), std::string::npos);
  const auto positions = lines((*files)[3].text);
  ASSERT_GT(positions.size(), 1u);
  EXPECT_NE(positions[1].find(";;;"), std::string::npos)
      << "no price and no charge: empty cells " << positions[1];

  // A confirmed wall that still stands: the delta only on its "Heute" line.
  view.rows = *compute_wall_consequences(items, model, {});
  // Wall 5 now has both states and takes two lines, which gives four with the heading and wall 1.
  // It has not changed, so the difference on its "Heute" line is zero.
  files = build_consequence_report(view);
  ASSERT_TRUE(files);
  const auto both = lines((*files)[1].text);
  ASSERT_EQ(both.size(), 4u);
  EXPECT_NE(both[2].find(";Vergleich;"), std::string::npos) << both[2];
  EXPECT_TRUE(both[2].ends_with(";")) << both[2];
  EXPECT_NE(both[3].find(";Heute;"), std::string::npos) << both[3];
  EXPECT_TRUE(both[3].ends_with(";0,000000000")) << both[3];
}

// A state that JSON cannot hold fails the whole report with the writer's text; the JSON is appended to a
// buffer only when it can be written completely.
TEST(ConsequenceReport, UnwritableStateProducesNoReport) {
  projekt::Book model;
  ConsequencesView view;
  view.rows = *compute_wall_consequences({fixtures::wall(1, {0, 0}, {4, 0})}, model, {});
  std::string out = "vorher";
  ASSERT_TRUE(write_consequence_view_json(view, out));
  EXPECT_TRUE(out.starts_with("vorher{\n  \"scope\": \"Project\""));
  // JSON has no notation for NaN, so one such value anywhere in a row is enough to stop the
  // writer.
  view.rows[0].current->gross = std::numeric_limits<double>::quiet_NaN();
  out = "vorher";
  auto written = write_consequence_view_json(view, out);
  ASSERT_FALSE(written);
  // The buffer was reset before the failing call, so finding just "vorher" shows that no partial
  // JSON was appended.
  EXPECT_EQ(out, "vorher");
  auto files = build_consequence_report(view);
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error().text, written.error().text);
}

}  // namespace

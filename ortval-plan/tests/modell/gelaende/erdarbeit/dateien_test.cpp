// The earthworks reports: which file the name asks for, the CSV lines per rim vertex, the SVG heading and
// contour lines, the JSON record's keys, and the self-test's folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/dateien.hpp"
#include "ortval-plan/tests/modell/gelaende/terrain/hofwiese.hpp"

namespace {
using namespace ortval::gelaende;
namespace ea = geometriekern::erdarbeit;

// Holds a terrain, its earthworks record and the computed result, which the report writers need
// together. yard fills them from one terrain and one plane, so fingerprint, target and totals
// agree. The tests then change the copy, for instance its pieces or its source name, and search
// the returned text for the effect. The last test hands a Site to the writer that puts a set of
// files into a folder.
struct Fixture {
  Terrain land;
  Work work;
  EarthworksResult result;
};

Fixture yard(bool lines) {
  Fixture f;
  f.land = *parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  // Reference point (0, 0), height 0, then the slopes in percent: 1 along x and 0 along y.
  const Grade plane{0, 0, 0, 1, 0};
  f.result = *compute_site_earthworks(f.land, Target{plane});
  // The fingerprint and the totals come from the same land and result as above, and 0.25 is the
  // contour interval that the SVG caption repeats.
  f.work = Work{1,
                terrain_fingerprint(f.land),
                Target{plane},
                {},
                0.25,
                lines,
                WorkDisplay::earth,
                false,
                f.result.earthwork.totals};
  return f;
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  // Searching on from at + 1 also finds overlapping hits.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(EarthworksFiles, ChosenByExtension) {
  const Fixture f = yard(false);
  // The extension is matched without regard to case.
  EXPECT_TRUE(
      write_earthworks_svg("Erdarbeiten.CSV", f.land, f.work, f.result)->starts_with("Feld;Bestand;"));
  EXPECT_TRUE(write_earthworks_svg("a.Svg", f.land, f.work, f.result)->starts_with("<svg "));
  EXPECT_TRUE(write_earthworks_svg("a.json", f.land, f.work, f.result)->starts_with("{"));
  // The last name has its dot in the folder part, so the extension must be taken from the file
  // name alone.
  for (const char* bad : {"a.txt", "Erdarbeiten", "ordner.svg/datei"})
    EXPECT_EQ(write_earthworks_svg(bad, f.land, f.work, f.result).error().text,
              "Dateiname mit .csv, .svg oder .json wählen.")
        << bad;
}

TEST(EarthworksFiles, CsvHasALinePerRimVertexAndNumbersEveryPiece) {
  Fixture f = yard(false);
  ea::Piece five = f.result.earthwork.pieces.at(0);
  // The third and fourth values of the first vertex differ by 3e-13, less than half a unit of the
  // twelfth decimal. Both must print as 1,000000000000 and their difference as zero without a
  // minus sign.
  five.rim = {{0, 0, 1, 1.0000000000003}, {1, 0, 1, 2}, {1, 1, 1, 2}, {0.5, 1.5, 1, 2}, {0, 1, 1, 2}};
  five.area = 1.25;
  ea::Piece empty = five;
  empty.rim.clear();
  f.result.earthwork.pieces = {five, empty, five};
  const std::string csv = *write_earthworks_svg("x.csv", f.land, f.work, f.result);
  // One heading line plus 5 + 0 + 5 vertex lines.
  EXPECT_EQ(count(csv, "\r\n"), 11u);
  // A line starts with the piece number, followed by origin and target, which are stored from 0
  // and written from 1.
  const std::string first =
      "1;" + std::to_string(five.origin + 1) + ";" + std::to_string(five.target + 1) + ";";
  EXPECT_NE(csv.find(first), std::string::npos);
  EXPECT_NE(csv.find(";1,250000000000;"), std::string::npos);
  EXPECT_NE(csv.find(";1;0,000000000000;0,000000000000;1,000000000000;1,000000000000;0,000000000000\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\n3;"), std::string::npos);  // the empty piece used up number 2
  EXPECT_EQ(csv.find("\r\n2;"), std::string::npos);
  EXPECT_EQ(count(csv, ";;2;"), 2u);  // later vertices carry no area or volume
}

TEST(EarthworksFiles, SvgHeadingContoursAndBalance) {
  Fixture f = yard(false);
  // The name has 10 + 7 + 35 = 52 characters and is cut to 40, which leaves 23 of the b's. The cut
  // comes before the escaping; otherwise &lt; and &amp; would use up the space. Quotation marks
  // stay as they are in element text.
  f.land.source.assign(10, 'a').append("<A&\"B'>").append(35, 'b');
  const std::string plain = *write_earthworks_svg("x.svg", f.land, f.work, f.result);
  EXPECT_NE(plain.find(">" + std::string(10, 'a') + "&lt;A&amp;\"B'&gt;" + std::string(23, 'b') +
                       " → Planum   ·   Höhen"),
            std::string::npos);
  EXPECT_EQ(plain.find("class=\"contour\""), std::string::npos);
  EXPECT_NE(plain.find("Grau ohne Vergleich</text>"), std::string::npos);
  EXPECT_EQ(count(plain, "<polygon id=\"F"), f.result.earthwork.pieces.size());
  EXPECT_TRUE(plain.ends_with("</text></g></svg>\n"));
  EXPECT_TRUE(grundlage::testing::well_formed_svg(plain));
  // The record's flag alone decides whether contours are drawn; land and result are unchanged.
  f.work.lines = true;
  const std::string lined = *write_earthworks_svg("x.svg", f.land, f.work, f.result);
  EXPECT_GT(count(lined, "class=\"contour\""), 0u);
  EXPECT_NE(lined.find("Höhenlinien im Bestand alle 0,25 m</text>"), std::string::npos);

  ea::Totals t;
  // At three decimals this surplus would read 0,000, so it counts as balanced.
  t.surplus = 0.0004;
  EXPECT_EQ(format_balance_text(t), "Ausgeglichen");
  // The sign is expressed by the word, so the number is printed without it.
  t.surplus = -12.3456;
  EXPECT_EQ(format_balance_text(t), "12,346 m³ Fehlmenge");
  t.surplus = 3;
  EXPECT_EQ(format_balance_text(t), "3,000 m³ Überschuss");
  // Trailing zeros are dropped, while a negative zero keeps its sign.
  EXPECT_EQ(format_value_text(2.50), "2,5");
  EXPECT_EQ(format_value_text(-0.0), "-0");
  // The sum is 0.30000000000000004 in binary, so the text must be rounded to fewer digits than a
  // double can show.
  EXPECT_EQ(format_value_text(0.1 + 0.2), "0,3");
  EXPECT_EQ(format_value_text(-1), "-1");
  EXPECT_EQ(format_value_text(129.15), "129,15");
  Work w = f.work;
  w.totals.cut = 12.3456;
  w.totals.fill = 0;
  EXPECT_EQ(earthworks_summary_line(w), "3D · Bestand   |   Abtrag 12,346 m³ · Auftrag 0,000 m³");
  w.design_3d = true;
  EXPECT_TRUE(earthworks_summary_line(w).starts_with("3D · Planung   |"));
}

TEST(EarthworksFiles, JsonRecordAndTestFolder) {
  const Fixture f = yard(true);
  const std::string json = *write_earthworks_svg("x.json", f.land, f.work, f.result);
  // The line break and the two blanks tie the match to a top-level key; a nested key is indented
  // further. The comparisons below expect these keys in alphabetical order.
  const auto at = [&](std::string_view key) { return json.find("\n  \"" + std::string(key) + "\""); };
  EXPECT_LT(at("berechnung"), at("bestand"));
  EXPECT_LT(at("bestand"), at("parameter"));
  EXPECT_LT(at("parameter"), at("verfahren"));
  EXPECT_LT(at("verfahren"), at("ziel"));
  EXPECT_NE(json.find("\"source\": \"Planum\""), std::string::npos);

  const ortval::test_files::TempFolder temp("erdarbeit");
  const std::filesystem::path dir = temp.path();
  Site site;
  // An empty site reports the missing terrain first; the missing work is named only once the
  // terrain is there.
  EXPECT_EQ(write_earthworks_test_files((dir / "a").string(), site).error().text, "Bestand fehlt.");
  site.land = f.land;
  EXPECT_EQ(write_earthworks_test_files((dir / "a").string(), site).error().text, "Planung fehlt.");
  site.work = f.work;
  // Nothing has created b or c before this call, so it has to make the nested folders itself.
  ASSERT_TRUE(write_earthworks_test_files((dir / "b" / "c").string(), site));
  for (const char* name :
       {"Bestand.csv", "Planung.csv", "Erdarbeiten.svg", "Erdarbeiten.csv", "Erdarbeiten.json"})
    EXPECT_TRUE(std::filesystem::exists(dir / "b" / "c" / name)) << name;
  // A second run into the same folder must not overwrite the first run's files.
  EXPECT_EQ(write_earthworks_test_files((dir / "b" / "c").string(), site).error().text,
            "Datei ist bereits vorhanden. Einen neuen Namen wählen.");
  // A file where a folder should be: the system's German sentence, not its English description alone.
  const std::string blocked =
      write_earthworks_test_files((dir / "b" / "c" / "Bestand.csv" / "d").string(), site).error().text;
  EXPECT_TRUE(blocked.starts_with("Ein Teil des Pfades ist kein Ordner.") ||
              blocked.starts_with("Dieser Name ist bereits vergeben."))
      << blocked;
  std::filesystem::remove_all(dir);
}

}  // namespace

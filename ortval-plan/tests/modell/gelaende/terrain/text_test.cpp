// The terrain text: line-exact refusals, decimal commas, limits, the byte-equal round trip, and the source
// and export file helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/tests/modell/gelaende/terrain/hofwiese.hpp"

namespace {
using namespace ortval::gelaende;

const std::string kExample = "P;P1;0;0;0.35\nP;P2;8;0;0.20\nP;P3;8;5;0.10\nB;P1;P3\nG;P1;P2;P3\n";
const std::string kLineText = " prüfen. Erlaubt sind P;ID;X;Y;Z, B;ID;ID oder G;ID;ID;ID;…";

std::string outcome(const std::string& text) {
  auto r = parse_terrain_csv(text, "x.csv");
  return r ? std::string("ok") : r.error().text;
}

TEST(TerrainText, ReadsTheExampleWithCommasBomAndComments) {
  auto t = parse_terrain_csv(kExample, "Probe.csv");
  ASSERT_TRUE(t) << t.error().text;
  EXPECT_EQ(t->points.size(), 3u);
  // The codes become positions counted from 0 in the order of the P lines, so "B;P1;P3" is stored
  // as {0, 2}.
  EXPECT_EQ(t->breaks, (std::vector<std::array<grundlage::json::usize, 2>>{{0, 2}}));
  EXPECT_EQ(t->limits, (std::vector<grundlage::json::usize>{0, 1, 2}));
  EXPECT_EQ(t->source, "Probe.csv");
  // The same terrain with two byte order marks, comments, blank lines, CRLF endings, blanks around
  // a line, a decimal comma and no final newline. None of it may change the result.
  auto dressed = parse_terrain_csv(
      "\xEF\xBB\xBF\xEF\xBB\xBF# Kopf\r\n\r\n  P;P1;0;0;0,35  \r\nP;P2;8;0;0.20\r\n# "
      "x\r\nP;P3;8;5;0.10\r\nB;P1;P3\r\n"
      "G;P1;P2;P3",
      "Probe.csv");
  ASSERT_TRUE(dressed) << dressed.error().text;
  EXPECT_EQ(*dressed, *t);
}

TEST(TerrainText, RefusesWithTheLineOrPointNamed) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"P;P1;0;0;127,5\nP;P2;100000;0;0\nP;P3;0;1;0\nG;P1;P2;P3\n", "ok"},
      {"P;P1;0;0;0\nP;P2;100000.001;0;0\n",
       "Ungültige Koordinate 100000.001. Lokale Meter bis ±100 km verwenden."},
      {"P;P1;0;0;0\nP;P2;1.000,5;0;0\n", "Ungültige Koordinate 1.000,5. Lokale Meter bis ±100 km verwenden."},
      {"# a\n\nP;P1;0;0;0\nG;P1;P2\n", "Zeile 4" + kLineText},
      {kExample + "G;P1;P2;P3\n", "Zeile 6" + kLineText},
      {"P;P1;0;0;0;\n", "Zeile 1" + kLineText},
      {"p;P1;0;0;0\n", "Zeile 1" + kLineText},
      {"P;P1;0;0;0\nP;P1;1;0;0\n", "Doppelte Punktkennung P1."},
      {kExample + "B;P1;P9\n", "Unbekannter Punkt P9."},
      {"P;P1;0;0;0\nP;P2;8;0;0\nP;P3;8;5;0\n",
       "Grundstück · Für eine Platte werden 3 bis 256 Eckpunkte benötigt."},
      {"", "Für das Gelände sind 3 bis 128 Punkte und bis zu 384 Bruchlinien möglich."},
      {"P; P1;0;0;0\nP;P2;8;0;0\nP;P3;8;5;0\nG; P1;P2;P3\n", "Punkt 1 ist ungültig oder mehrfach belegt."},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.want) << c.text;
  std::string many;
  for (int i = 0; i < 129; ++i) many += "P;Q" + std::to_string(i) + ";" + std::to_string(i) + ";0;0\n";
  // The 129th point exceeds the limit, so reading must stop before this line. Otherwise its bad
  // form would give a message naming the line.
  many += "this line is never looked at\n";
  EXPECT_EQ(outcome(many), "Maximal 128 Punkte und 384 Bruchlinien je Gelände.");
}

TEST(TerrainText, WritesBackByteEqual) {
  auto t = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(t) << t.error().text;
  // Three forms of number: a short decimal, a whole number that must be written without decimals,
  // and a negative zero.
  t->points[0].z = 0.42;
  t->points[1].z = 130;
  t->points[2].z = -0.0;
  const std::string text = write_terrain_csv(*t);
  EXPECT_NE(text.find("P;P01;-6;-4;0.42\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("P;P02;0;-4;130\r\n"), std::string::npos);
  // The sign of zero needs this text check, since -0.0 equals 0.0 and comparing the points would
  // not show its loss.
  EXPECT_NE(text.find("P;P03;8;-4;-0\r\n"), std::string::npos);
  auto back = parse_terrain_csv(text, "Hofwiese.csv");
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(back->points, t->points);
  EXPECT_EQ(back->limits, t->limits);
  EXPECT_EQ(back->breaks, t->breaks);
  // Writing what was just read must give the same bytes, so repeated saving does not change a
  // file.
  EXPECT_EQ(write_terrain_csv(*back), text);
}

// The example site: the courtyard terrain through the reader, three variants, the roof mesh, the terrain
// shown and the mesh not.
TEST(TerrainText, ExampleSiteIsWhole) {
  const Site site = build_courtyard_terrain_examples();
  ASSERT_TRUE(site.land);
  EXPECT_EQ(site.land->source, "Hofwiese.csv");
  EXPECT_EQ(site.land->points.size(), 16u);
  ASSERT_EQ(site.variants.size(), 3u);
  EXPECT_EQ(site.variants[2].name, "C · Pavillon");
  EXPECT_EQ(site.selected, 0u);
  EXPECT_EQ(site.free, sample_roof_free());
  EXPECT_TRUE(site.show_land);
  EXPECT_FALSE(site.show_free);
  // The example starts with neither earthworks nor generated content.
  EXPECT_FALSE(site.work || site.generated);
  // The example must also pass the general site check, so it is held to the same rules as any
  // other site.
  EXPECT_TRUE(check_site(site)) << check_site(site).error().text;
}

class TerrainFiles : public ::testing::Test {
 protected:
  // Creates a file in the test's own folder and returns its path as text, the form the source and
  // export functions take.
  std::string put(const std::string& name, const std::string& bytes) {
    ortval::test_files::write_new_file(dir_ / name, bytes);
    return (dir_ / name).string();
  }
  // Must stay declared before dir_, because members are initialised in order of declaration and
  // dir_ takes its path from this one.
  const ortval::test_files::TempFolder folder_{"ortval-gelaende"};
  const std::filesystem::path dir_ = folder_.path();
};

TEST_F(TerrainFiles, SourcesUpTo8MiBOfUtf8) {
  // 8u << 20 is 8388608 bytes. A file of exactly that size is read, and one more byte is refused.
  EXPECT_TRUE(read_source_text(put("ok.csv", std::string(8u << 20, 'a'))));
  EXPECT_EQ(read_source_text(put("big.csv", std::string((8u << 20) + 1, 'a'))).error().text,
            "Bis zu 8 MiB je Quelldatei.");
  // The byte FC is ü in Latin-1 but cannot occur in UTF-8, so the text is refused instead of being
  // read with a damaged name.
  EXPECT_EQ(read_source_text(put("latin1.csv",
                                 "P;M\xFC"
                                 "ller;0;0;0\n"))
                .error()
                .text,
            "Bitte UTF-8 verwenden.");
  EXPECT_FALSE(read_source_text((dir_ / "missing.csv").string()));
}

// A named pipe picked as a source (directly or through a link) would hold the window's frame forever.
TEST_F(TerrainFiles, PipesAreRefusedAtOnce) {
  const auto pipe = dir_ / "rohr.csv";
  // Opening a pipe for reading normally blocks until someone opens it for writing, and here nobody
  // does.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The link has to be followed when the file type is checked, since the link itself is not a
  // pipe.
  std::filesystem::create_symlink(pipe, dir_ / "verweis.csv");
  for (const char* name : {"rohr.csv", "verweis.csv"}) {
    auto got =
        ortval::test_files::without_waiting(pipe, [&] { return read_source_text((dir_ / name).string()); });
    // An empty result means the call was still waiting. That is tested first, and only then is the
    // refusal inside it looked at.
    ASSERT_TRUE(got) << name << " waited on the pipe";
    ASSERT_FALSE(*got);
    EXPECT_EQ(got->error().text, "Keine reguläre Datei.");
  }
}

TEST_F(TerrainFiles, ExportsNeverReplaceAFile) {
  const std::string path = put("old.csv", "old");
  EXPECT_EQ(write_new_file(path, "new").error().text,
            "Datei ist bereits vorhanden. Einen neuen Namen wählen.");
  // The old content is read back because the error alone would not show whether the file had
  // already been emptied.
  EXPECT_EQ(*read_source_text(path), "old");
  ASSERT_TRUE(write_new_file((dir_ / "neu.csv").string(), kExample));
  EXPECT_EQ(*read_source_text((dir_ / "neu.csv").string()), kExample);
  // A missing folder makes the export fail; it is not created on the way.
  EXPECT_FALSE(write_new_file((dir_ / "none" / "x.csv").string(), "x"));
}

}  // namespace

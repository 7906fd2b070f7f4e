// The model-free wall-type check on the sample house: a whole run with its files read back by an
// independent parser, the numbering of run folders, and write failures that name their file.
#include "ortval-plan/src/programm/typen/probe/wall_type_test.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::typen::probe;

struct Folder {
  // A run folder not made yet, in a private folder of its own.
  fs::path path = ortval::test_files::make_temp_folder("ortval-wandtyp-lauf") / "lauf";
  ~Folder() { fs::remove_all(path.parent_path()); }
  std::string read(const fs::path& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(WallTypeTest, RunWritesItsFilesIntoTheNextRunFolder) {
  Folder f;
  fs::create_directories(f.path);
  auto run = run_wall_type_test(f.path);
  ASSERT_TRUE(run) << run.error().text;
  const fs::path first = "0.9.9";
  for (const char* name : {"Wandtypen.oplan",
                           "Vorher.ifc",
                           "Ausnahmen.ifc",
                           "MASONRY.ifc",
                           "CLT.ifc",
                           "TIMBER_CONCRETE_COMPOSITE.ifc",
                           "Detail-121.svg",
                           "Detail-125.svg",
                           "Schnitt.svg",
                           "Schichten-DE.csv",
                           "Schichten-FR.csv"})
    EXPECT_TRUE(fs::is_regular_file(f.path / first / name)) << name;
  EXPECT_TRUE(f.read(first / "Vorher.ifc").starts_with("ISO-10303-21;"));
  EXPECT_NE(f.read(first / "Detail-125.svg").find("Wohnhaus · Fenster 125"), std::string::npos);
  // Every drawing of the run is a whole SVG document, not a bare run of elements.
  for (const char* name : {"Detail-121.svg", "Detail-125.svg", "Schnitt.svg"}) {
    pugi::xml_document doc;
    const std::string text = f.read(first / name);
    ASSERT_TRUE(doc.load_string(text.c_str())) << name;
    EXPECT_STREQ(doc.document_element().name(), "svg") << name;
    EXPECT_FALSE(doc.document_element().first_child().empty()) << name;
  }
  const auto list = nlohmann::json::parse(f.read(first / "Vergleich.json"));
  ASSERT_EQ(list.size(), 5u);
  const char* codes[] = {
      "MASONRY", "REINFORCED_CONCRETE", "CLT", "STEEL_STUD_WALL", "TIMBER_CONCRETE_COMPOSITE"};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(list[k]["code"], codes[k]);
    EXPECT_EQ(list[k]["geaendert"], 5);
    ASSERT_EQ(list[k]["waende"].size(), 6u);
    for (const auto& w : list[k]["waende"]) EXPECT_EQ(w.size(), 7u);
  }
  EXPECT_EQ(list[1]["typ"], "Stahlbeton");
  EXPECT_EQ(list[1]["waende"][0]["material"], "Stahlbeton");
  // Another construction changes the volume differently; the wall ids are the same in every record.
  EXPECT_EQ(list[0]["waende"][0]["id"], list[4]["waende"][0]["id"]);
  // The members stand in the order the comparison gives them, not by name.
  const auto ordered = nlohmann::ordered_json::parse(f.read(first / "Vergleich.json"));
  const auto keys = [](const nlohmann::ordered_json& o) {
    std::vector<std::string> out;
    for (const auto& [key, value] : o.items()) out.push_back(key);
    return out;
  };
  EXPECT_EQ(keys(ordered[0]),
            (std::vector<std::string>{
                "code", "typ", "geaendert", "volumen_delta_m3", "flaeche_delta_m2", "waende"}));
  EXPECT_EQ(
      keys(ordered[0]["waende"][0]),
      (std::vector<std::string>{"ebene", "id", "bitmaske", "material", "vorher_mm", "jetzt_mm", "achse"}));
  EXPECT_FALSE(fs::exists(f.path / "Fehler.txt"));
}

TEST(WallTypeTest, RunFoldersNumberOnAndWritesNameTheirFile) {
  Folder f;
  fs::create_directories(f.path / "0.9.9");
  fs::create_directories(f.path / "0.9.9-01");
  auto made = make_run_folder(f.path);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->filename(), "0.9.9-02");
  EXPECT_TRUE(fs::is_directory(*made));

  auto failed = write_run_file(f.path / "fehlt", "Vorher.ifc", "x");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text.starts_with("Vorher.ifc · ")) << failed.error().text;
  auto report = write_step_report(f.path / "fehlt", "Schritte.json", "x");
  ASSERT_FALSE(report);
  EXPECT_FALSE(report.error().text.starts_with("Schritte.json")) << report.error().text;
  ASSERT_TRUE(write_comparison_file(*made, "[]"));
  EXPECT_EQ(f.read(made->filename() / "Vergleich.json"), "[]");

  // A test folder that is a file: the entry fails with exit code 1.
  std::ofstream(f.path / "Datei") << "x";
  EXPECT_EQ(run_wall_type_entry(f.path / "Datei"), 1);

  // The run folder is made inside an existing test folder only, and the names end at 0.9.9-999.
  EXPECT_FALSE(make_run_folder(f.path / "fehlt"));
  EXPECT_FALSE(fs::exists(f.path / "fehlt"));
  for (int n = 2; n <= 999; ++n)
    fs::create_directories(f.path / ("0.9.9-" + std::string(n < 10 ? "0" : "") + std::to_string(n)));
  auto none = make_run_folder(f.path);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "Kein freier Ordner.");
}

}  // namespace

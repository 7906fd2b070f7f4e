// The image-check self-test end to end: the run folders of both modes, the built-in answer's run with its
// files and result, and the local mode against the model-server stand-in.
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/bildbefund.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan::modell;
namespace fs = std::filesystem;
namespace json = grundlage::json;

struct TempDir {
  fs::path dir;
  TempDir() {
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-bildbefund-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Reads raw bytes, so pictures can be compared as well as text. A file that does not open reads as
// empty.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names run from 01 to 999 and are counted separately for each mode.
TEST(ImageCheckSelfTest, RunFoldersPerMode) {
  TempDir tmp;
  const fs::path t = tmp.dir / "AUF-13";
  EXPECT_EQ(image_check_run_folder(t, false).value().filename(), "0.9.9-Bild-01");
  fs::create_directories(t / "0.9.9-Bild-02");
  std::ofstream(t / "0.9.9-Bild-03") << "";  // a file of that name counts as taken
  // 02 is a folder and 03 a file, both made by the test. 01 is not offered again either, although
  // the test only asked for it and created nothing under that name.
  EXPECT_EQ(image_check_run_folder(t, false).value().filename(), "0.9.9-Bild-04");
  EXPECT_EQ(image_check_run_folder(t, true).value().filename(), "0.9.9-Lokal-01");
  // Starts at 5 because 01 to 04 are already used up by the steps above.
  for (int n = 5; n <= 99; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "0.9.9-Bild-%02d", n);
    fs::create_directories(t / name);
  }
  // After 99 the number simply grows to three digits; the padding is a minimum width, not a limit.
  EXPECT_EQ(image_check_run_folder(t, false).value().filename(), "0.9.9-Bild-100");
  // From 101 on no padding is needed, so to_string gives the same names. 100 can be left out
  // because it was handed out just above.
  for (int n = 101; n <= 999; ++n) fs::create_directories(t / ("0.9.9-Bild-" + std::to_string(n)));
  auto full = image_check_run_folder(t, false);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().text, "Prüfordner vergeben.");
}

TEST(ImageCheckSelfTest, BuiltInAnswerRunsEndToEnd) {
  TempDir tmp;
  const fs::path t = tmp.dir / "AUF-13";
  auto ok = run_image_check_selftest(t, false);
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(slurp(t / "Letzter-Bild.txt"), "0.9.9-Bild-01");
  const fs::path run = t / "0.9.9-Bild-01";
  for (const char* f :
       {"Bildpruefung.oplan", "Original.png", "Anderes-Umfeld.png", "Ausschnitt.png", "Ergebnis.json"})
    EXPECT_TRUE(fs::is_regular_file(run / f)) << f;
  // The two pictures must differ, or the changed surroundings would have had no effect on the
  // image.
  EXPECT_NE(slurp(run / "Original.png"), slurp(run / "Anderes-Umfeld.png"));
  const json::Value result = json::parse_value(slurp(run / "Ergebnis.json")).value();
  // get returns null when the value is not an object, so this has to hold before the next line
  // dereferences it.
  ASSERT_TRUE(result.get<json::Object>());
  const json::Object& o = *result.get<json::Object>();
  std::vector<std::string> keys;
  for (const auto& [k, v] : o) keys.push_back(k);
  // The whole key list is compared, so an added, renamed or dropped key fails here and not only in
  // whatever reads the file.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"beleg",
                                      "entscheidung",
                                      "kanten",
                                      "korrektur",
                                      "lokale_anfrage",
                                      "lokales_sprachmodell",
                                      "manuell_identisch",
                                      "messwerte",
                                      "ruecknahme",
                                      "teil",
                                      "wiederholung",
                                      "zeit_ms"}));
  EXPECT_EQ(o.at("korrektur"), json::Value(true));  // the built-in answer says "verdeckt", the user Fenster
  EXPECT_EQ(o.at("lokales_sprachmodell"), json::Value(false));
  for (const char* k : {"manuell_identisch", "ruecknahme", "wiederholung"})
    EXPECT_EQ(o.at(k), json::Value(true)) << k;
  // The written JSON value is a string, so the expected start includes its opening quote. The text
  // is compared only up to the sill, whose number is left open.
  EXPECT_TRUE(json::write(o.at("messwerte")).starts_with("\"Breite 2100 mm, Höhe 1250 mm, Brüstung "))
      << json::write(o.at("messwerte"));
  EXPECT_EQ(json::write(o.at("entscheidung").get<json::Object>()->at("selected")), "\"Window\"");

  // A second run goes into the next folder and moves the pointer.
  ASSERT_TRUE(run_image_check_selftest(t, false));
  EXPECT_EQ(slurp(t / "Letzter-Bild.txt"), "0.9.9-Bild-02");
}

// Covers an answer and the lack of one in the same folder, so the second half can show that a
// failed run leaves the earlier pointer alone.
TEST(ImageCheckSelfTest, LocalModeAsksTheModel) {
  TempDir tmp;
  fixtures::StandIn standin("bildbefund-lokal");
  standin.answer(
      {R"({"klasse":"fenster","hinweis":"Rahmen und Brüstung sind klar zu sehen.","pruefen":"Öffnungsmaß vor Ort messen."})"});
  const fs::path t = tmp.dir / "AUF-13";
  auto ok = run_image_check_selftest(t, true);
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(slurp(t / "Letzter-Lokal.txt"), "0.9.9-Lokal-01");
  const json::Value result = json::parse_value(slurp(t / "0.9.9-Lokal-01" / "Ergebnis.json")).value();
  ASSERT_TRUE(result.get<json::Object>());
  // The model's answer names the window class itself, so the user's choice of a window corrects
  // nothing, unlike with the built-in answer.
  EXPECT_EQ(result.get<json::Object>()->at("korrektur"), json::Value(false));
  EXPECT_EQ(result.get<json::Object>()->at("lokales_sprachmodell"), json::Value(true));
  // One run must ask the model exactly once; a repeated request would show up here.
  EXPECT_EQ(standin.requests().size(), 1u);

  // Without an answer the run fails and writes no pointer.
  fixtures::StandIn silent("bildbefund-stumm");
  auto refused = run_image_check_selftest(t, true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Kein prüfbarer Bildvorschlag. Die Lücke bleibt unverändert.");
  // Still the first run's name, not 02: the pointer moves only after a run has succeeded.
  EXPECT_EQ(slurp(t / "Letzter-Lokal.txt"), "0.9.9-Lokal-01");
}

}  // namespace

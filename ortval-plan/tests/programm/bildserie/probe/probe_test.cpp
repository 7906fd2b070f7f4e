// The selection run as "--bildfolge-test" makes it: the example series and two test videos made by the
// ffmpeg program from the example pictures, each adopted, taken back, restored, saved, reopened and proved;
// the choice of the run folder and the spread check of a selection.
#include "ortval-plan/src/programm/bildserie/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/bildserie/beispiel.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/testmasse.hpp"
#include "ortval-plan/src/programm/uebergaenge/probe/probe.hpp"

namespace {
namespace fs = std::filesystem;
namespace json = grundlage::json;
using namespace ortval::bildserie;

struct TempBase {
  fs::path dir;
  explicit TempBase(const std::string& name) : dir(ortval::test_files::make_temp_folder("ortval-" + name)) {}
  ~TempBase() { fs::remove_all(dir); }
};

// The nine example frames as a 5 frames-per-second video, lossless so the repeated views stay repeats.
// x264 writes its settings into the file, its thread count among them, and the stored sample readings
// belong to the file's bytes: a fixed count (the most this frame height allows) makes the same file on
// every machine.
void write_test_video(const fs::path& folder, const std::string& ext) {
  const auto& pictures = example_pictures();
  int n = 0;
  for (std::size_t i : {0, 0, 1, 6, 2, 3, 3, 4, 5}) {
    char name[32];
    std::snprintf(name, sizeof name, "b%02d.png", n++);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(pictures[i].png->data()),
               std::streamsize(pictures[i].png->size()));
  }
  const std::string cmd = "ffmpeg -loglevel error -y -framerate 5 -i '" + (folder / "b%02d.png").string() +
                          "' -c:v libx264 -qp 0 -threads 17 -pix_fmt yuv420p '" +
                          (folder / ("Rundgang." + ext)).string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const json::Value& at(const json::Value& v, const char* key) {
  return std::get<json::Object>(v.data).find(key)->second;
}
std::uint64_t number(const json::Value& v, const char* key) {
  return std::get<std::uint64_t>(at(v, key).data);
}

TEST(PhotoSeriesSelfTest, ThreeSourcesToCheckRecords) {
  TempBase base("bildfolge-test");
  const fs::path root = base.dir / "AUF-06", input = root / "Eingang";
  fs::create_directories(input);
  write_test_video(input, "mp4");

  // Without Rundgang.mov the run ends in the third source; what the first two wrote stays.
  auto missing = run_photo_series_test(root);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().text.starts_with("Lokales Mediendepot · ")) << missing.error().text;
  EXPECT_TRUE(fs::exists(root / "0.9.9" / "fotos" / "Bildfolge.json"));
  EXPECT_TRUE(fs::exists(root / "0.9.9" / "mp4" / "Auswahl.csv"));
  EXPECT_FALSE(fs::exists(root / "0.9.9" / "mov"));
  EXPECT_FALSE(fs::exists(root / "0.9.9" / "Pruefung.json"));

  write_test_video(input, "mov");
  auto run = run_photo_series_test(root);
  ASSERT_TRUE(run) << run.error().text;
  const fs::path folder = root / "0.9.9-01";
  auto records = json::parse_value(read_text(folder / "Pruefung.json"));
  ASSERT_TRUE(records);
  const auto& list = std::get<json::Array>(records->data);
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const json::Value& r = list[i];
    EXPECT_EQ(std::get<std::string>(at(r, "art").data), series_test_sources()[i]);
    EXPECT_EQ(number(r, "aktiv") + 1, number(r, "paare"));
    EXPECT_EQ(number(r, "entfernt"), 2u);
    EXPECT_EQ(number(r, "revision"), i + 2);  // the frame saves revision 1, each source one more
    const auto& used = std::get<json::Array>(at(r, "genutzt").data);
    const auto& left = std::get<json::Array>(at(r, "ausgeschlossen").data);
    EXPECT_EQ(used.size(), 6u);
    EXPECT_EQ(used.size() + left.size(), 9u);
    EXPECT_EQ(std::get<std::string>(at(r, "auswahl_sha").data).size(), 64u);
  }
  EXPECT_TRUE(fs::exists(folder / "Aufnahme.oplan"));
}

// The room-depth run reads the videos of the selection run's input folder and solves each source with the
// synthetic camera; the model meets its thresholds and the corrected reconstruction is kept.
TEST(PhotoSeriesSelfTest, RoomDepthRunSolvesAndDetectsTampering) {
  TempBase base("raumtiefe-test");
  const fs::path input = base.dir / "AUF-06" / "Eingang", root = base.dir / "AUF-07";
  fs::create_directories(input);
  fs::create_directories(root);
  write_test_video(input, "mp4");
  write_test_video(input, "mov");
  auto run = run_room_depth_test(root);
  ASSERT_TRUE(run) << run.error().text;
  const fs::path folder = root / "0.9.9";
  auto records = json::parse_value(read_text(folder / "Pruefung.json"));
  ASSERT_TRUE(records);
  const auto& list = std::get<json::Array>(records->data);
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const json::Value& r = list[i];
    EXPECT_EQ(number(r, "aktiv") + 1, number(r, "paare"));
    EXPECT_EQ(number(r, "revision"), i + 2);
    const json::Value& room = at(r, "raum");
    EXPECT_GE(number(room, "anzahl"), 150u);
    EXPECT_GE(number(room, "mehrfach"), 80u);
    EXPECT_LE(std::get<double>(at(room, "rms_px").data), 0.6);
    EXPECT_EQ(std::get<std::string>(at(room, "quelle").data).size(), 64u);
    const fs::path sub = folder / series_test_sources()[i];
    EXPECT_TRUE(fs::exists(sub / "Korrigiert.json"));
    EXPECT_TRUE(fs::exists(sub / "Raumtiefe.json"));
  }
}

// The adjustment run with and without the track checks: each source adjusted with a better RMS, the sample
// readings probed, reported, adopted with its image distances in the field book and reopened unchanged;
// only the track run keeps the model before.
TEST(PhotoSeriesSelfTest, AdjustmentRunsWithAndWithoutTracks) {
  TempBase base("ausgleich-test");
  const fs::path input = base.dir / "AUF-06" / "Eingang", root = base.dir / "AUF-08";
  fs::create_directories(input);
  fs::create_directories(root);
  write_test_video(input, "mp4");
  write_test_video(input, "mov");
  for (const bool tracks : {false, true}) {
    auto run = run_adjustment_test(root, tracks);
    ASSERT_TRUE(run) << run.error().text;
    const fs::path folder = root / (tracks ? "0.9.9-01" : "0.9.9");
    const std::string field_book = read_text(folder / "Feldbuch.csv");
    EXPECT_TRUE(field_book.starts_with("\xEF\xBB\xBF"));
    // Every adopted series brought its 64 readings into the field book as image distances.
    std::size_t image_rows = 0;
    for (std::size_t at = field_book.find("\r\n\"bildmass-"); at != std::string::npos;
         at = field_book.find("\r\n\"bildmass-", at + 1))
      ++image_rows;
    EXPECT_EQ(image_rows, 3u * 64);
    auto records = json::parse_value(read_text(folder / "Pruefung.json"));
    ASSERT_TRUE(records);
    const auto& list = std::get<json::Array>(records->data);
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const json::Value& r = list[i];
      EXPECT_EQ(std::get<std::string>(at(r, "name").data), series_test_sources()[i]);
      EXPECT_LT(std::get<double>(at(r, "geometrie_nachher").data),
                std::get<double>(at(r, "geometrie_vorher").data));
      EXPECT_EQ(number(at(r, "nachher"), "controls"), 60u);
      EXPECT_EQ(fs::exists(folder / series_test_sources()[i] / "Vor-Ausgleich.json"), tracks);
      EXPECT_TRUE(fs::exists(folder / series_test_sources()[i] / "Raumtiefe.json"));
    }
  }
}

// The depth-map run: each source solved, refined, adjusted and mapped with a cross-check, the provoked
// refusals refused, scaled, reported with its coloured points, adopted, reopened and recomputed unchanged.
TEST(PhotoSeriesSelfTest, DepthMapRunRecomputesTheStoredMap) {
  TempBase base("tiefenkarte-test");
  const fs::path input = base.dir / "AUF-06" / "Eingang", root = base.dir / "AUF-10";
  fs::create_directories(input);
  fs::create_directories(root);
  write_test_video(input, "mp4");
  write_test_video(input, "mov");
  auto run = run_depth_map_test(root);
  ASSERT_TRUE(run) << run.error().text;
  const fs::path folder = root / "0.9.9";
  EXPECT_EQ(read_text(root / "Letzte-Probe.txt"), folder.string());
  auto records = json::parse_value(read_text(folder / "Pruefung.json"));
  ASSERT_TRUE(records);
  const auto& list = std::get<json::Array>(records->data);
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const json::Value& r = list[i];
    EXPECT_EQ(std::get<std::string>(at(r, "name").data), series_test_sources()[i]);
    EXPECT_EQ(number(r, "revision"), i + 2);
    EXPECT_EQ(number(r, "kontrollen"), 60u);
    EXPECT_TRUE(std::get<bool>(at(r, "wiederholt").data));
    EXPECT_GE(number(at(r, "rezept"), "verified"), 1000u);
    EXPECT_GE(number(at(r, "rezept"), "interior"), 100u);
    EXPECT_TRUE(fs::exists(folder / series_test_sources()[i] / "Tiefenkarte.json"));
  }
  EXPECT_TRUE(fs::exists(folder / "Tiefen.oplan"));

  // The transitions run finds this plan through the record and binds its photo series.
  auto plan = last_depth_map_plan(root);
  ASSERT_TRUE(plan) << plan.error().text;
  EXPECT_EQ(*plan, folder / "Tiefen.oplan");
  auto bound = ortval::uebergaenge::run_bound_source_probe(
      plan->string(), base.dir / "Bild", false, grundlage::new_cancel_flag());
  ASSERT_TRUE(bound) << bound.error().text;
  EXPECT_TRUE(fs::exists(base.dir / "Bild" / "Arbeitsstand.ply"));
}

// Where the last depth-map plan is: the record's folder, else the plan kept from version 0.9.7.
TEST(PhotoSeriesSelfTest, LastDepthMapPlanFollowsTheRecord) {
  TempBase base("tiefenkarte-eintrag");
  const fs::path record = base.dir / "Letzte-Probe.txt";
  EXPECT_EQ(last_depth_map_plan(base.dir).value(), base.dir / "0.9.7" / "Tiefen.oplan");
  struct Case {
    std::string text;
    fs::path plan;
  };
  const Case cases[] = {
      {(base.dir / "0.9.9-03").string(), base.dir / "0.9.9-03" / "Tiefen.oplan"},
      {(base.dir / "0.9.9").string() + "\r\n", base.dir / "0.9.9" / "Tiefen.oplan"},
      {"", base.dir / "0.9.7" / "Tiefen.oplan"},
  };
  for (const Case& c : cases) {
    std::ofstream(record, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(last_depth_map_plan(base.dir).value(), c.plan) << c.text;
  }
  fs::remove(record);
  fs::create_directory(record);  // not readable as a record
  auto unreadable = last_depth_map_plan(base.dir);
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().text.starts_with("Lokales Mediendepot · ")) << unreadable.error().text;
}

TEST(PhotoSeriesSelfTest, ModelThresholds) {
  namespace rl = duzurazoruz::raumlage;
  // Six poses and 150 points seen three times with errors of 0.6 px pass; one point less, or a larger
  // error, fails.
  rl::Solution m;
  m.poses.resize(6);
  rl::Track t;
  t.views.resize(3);
  for (auto& v : t.views) v.error = 0.6;
  m.points.assign(150, t);
  EXPECT_TRUE(check_room_model(m));
  m.points.pop_back();
  EXPECT_EQ(check_room_model(m).error().text, "Kamerabahn oder Punktwolke unvollständig.");
  m.points.push_back(t);
  for (auto& v : m.points[0].views) v.error = 3;
  EXPECT_FALSE(check_room_model(m));
  m.points[0] = t;
  for (std::size_t i = 0; i < 71; ++i) m.points[i].views.resize(2);  // 79 points seen three times
  EXPECT_FALSE(check_room_model(m));
}

TEST(PhotoSeriesSelfTest, RunFolderIsTheFirstFreeName) {
  TempBase base("bildfolge-ordner");
  EXPECT_EQ(claim_series_run_folder(base.dir).value(), base.dir / "0.9.9");
  EXPECT_TRUE(fs::is_directory(base.dir / "0.9.9"));
  std::ofstream(base.dir / "0.9.9-01") << "x";  // a file takes the name as well
  EXPECT_EQ(claim_series_run_folder(base.dir).value(), base.dir / "0.9.9-02");
  for (int n = 3; n <= 99; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "0.9.9-%02d", n);
    fs::create_directory(base.dir / name);
  }
  EXPECT_EQ(claim_series_run_folder(base.dir).value(), base.dir / "0.9.9-100");
  for (int n = 101; n <= 999; ++n) fs::create_directory(base.dir / ("0.9.9-" + std::to_string(n)));
  EXPECT_EQ(claim_series_run_folder(base.dir).error().text, "Kein freier Prüfordner.");
  // Without its root folder the run cannot make its run folder.
  EXPECT_TRUE(run_photo_series_test(base.dir / "fehlt").error().text.starts_with("Lokales Mediendepot · "));
}

TEST(PhotoSeriesSelfTest, SpreadOfASelection) {
  Selection s;
  s.frames.resize(8);
  s.frames[1].reason = Rejection::blur;
  s.frames[5].reason = Rejection::same;
  for (std::uint64_t i = 0; i < 5; ++i) {
    Link l{i, i + 1, {}, {}};
    l.pair.inliers.resize(40);
    s.links.push_back(l);
  }
  EXPECT_TRUE(check_selection_spread("fotos", s));
  s.links[3].pair.inliers.resize(39);
  EXPECT_EQ(
      check_selection_spread("fotos", s).error().text,
      "fotos · Auswahl [0, 2, 3, 4, 6, 7], Verteilung [None, Some(Blur), None, None, None, Some(Same), None, "
      "None].");
  s.links[3].pair.inliers.resize(41);
  s.links[3].removed.positions = {0};
  EXPECT_TRUE(check_selection_spread("fotos", s));
  s.frames[1].reason = Rejection::same;  // only repeats left out
  EXPECT_FALSE(check_selection_spread("mp4", s));
}

// The sample readings come only for the series they were taken on: the example and the test videos as the
// tests make them, each solved with its camera.
TEST(PhotoSeriesSelfTest, SampleReadingsBelongToTheirSeries) {
  TempBase base("testmasse");
  const fs::path input = base.dir / "Eingang";
  fs::create_directories(input);
  write_test_video(input, "mp4");
  const auto solved = [&](const std::string& source) {
    auto loaded = load_series_test_source(base.dir, source, grundlage::new_cancel_flag());
    EXPECT_TRUE(loaded) << loaded.error().text;
    if (!loaded->selection.lens) {
      loaded->selection.lens = synthetic_test_lens();
      loaded->selection.profile = "Rundgang · synthetische Kamera";
    }
    auto r = compute_camera_path(*loaded, grundlage::new_cancel_flag());
    EXPECT_TRUE(r) << r.error().text;
    return *r;
  };
  const Reconstruction fotos = solved("fotos"), mp4 = solved("mp4");
  auto readings = load_sample_readings(fotos, "fotos");
  ASSERT_TRUE(readings) << readings.error().text;
  ASSERT_EQ(readings->size(), 64u);
  for (const Reading& r : *readings) EXPECT_TRUE(r.synthetic);
  EXPECT_EQ(readings->front().purpose, Purpose::scale);
  EXPECT_EQ((*readings)[3].purpose, Purpose::scale);
  EXPECT_EQ(readings->back().purpose, Purpose::building);
  EXPECT_EQ(readings->back().evidence, "Testfeld fotos · Sollstrecke 64");
  auto video = load_sample_readings(mp4, "mp4");
  ASSERT_TRUE(video) << video.error().text;
  const std::string changed =
      "Die Zuordnung hat sich geändert. Für die Testmaße das unveränderte Bildbeispiel laden.";
  EXPECT_EQ(load_sample_readings(mp4, "mov").error().text, changed);
  EXPECT_EQ(load_sample_readings(mp4, "fotos").error().text, changed);
  EXPECT_EQ(load_sample_readings(fotos, "Fotos").error().text, "Unbekannte Testserie.");
}

}  // namespace

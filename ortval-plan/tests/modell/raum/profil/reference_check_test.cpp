// The reference image check on the small office park: the kept checksums, the result file and pictures,
// the refusals of a missing, broken or unmatched reference, and the timing summary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/random.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/raum/profil/reference_check.hpp"

namespace {

using namespace ortval;
namespace fs = std::filesystem;
namespace json = grundlage::json;

// The folder is named after the running test, so it can only be made inside a test: outside one,
// current_test_info() is null. The destructor deletes it with its contents, also when an ASSERT
// leaves the test early.
struct TempFolder {
  fs::path path = ortval::test_files::make_temp_folder(
      std::string("ortval-referenz-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// A file that cannot be opened gives an empty string and no error.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary and closes at the end of the statement, so the text is on disk before
// the next call reads it. An existing file is replaced.
void write_text(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(ReferenceImageCheck, TimingSummary) {
  // The values 1 … 60 are shuffled. The median lies between the 30th and the 31st, (30 + 31) / 2 =
  // 30.5, and the 95th percentile is value number 0.95 · 60 = 57.
  std::vector<double> motion(60);
  std::iota(motion.begin(), motion.end(), 1.0);
  std::shuffle(motion.begin(), motion.end(), grundlage::testing::rng());
  const json::Value m = raum::profil::summarize_times(motion);
  EXPECT_EQ(json::write(m.get<json::Object>()->at("median_ms")), "30.5");
  EXPECT_EQ(json::write(m.get<json::Object>()->at("p95_ms")), "57.0");
  // summarize_times sorts the caller's own vector, so the order of measurement is gone afterwards.
  EXPECT_TRUE(std::is_sorted(motion.begin(), motion.end()));
  // With ten values 0.95 · 10 = 9.5 is rounded up to the tenth value, not interpolated.
  std::vector<double> detail{9, 3, 1, 10, 2, 4, 8, 5, 7, 6};
  const json::Value d = raum::profil::summarize_times(detail);
  EXPECT_EQ(json::write(d.get<json::Object>()->at("p95_ms")), "10.0");
  EXPECT_EQ(json::write(d.get<json::Object>()->at("ms")), "[1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0]");
}

TEST(ReferenceImageCheck, SmallParkKeepsItsPictures) {
  auto park = bueropark::build_office_park_model(*bueropark::parse_park_size("klein"));
  ASSERT_TRUE(park) << park.error().text;
  TempFolder tmp;
  const std::string reference = read_text(fs::path(ORTVAL_REFERENCE_DATA) / "referenz.json");
  // The runs differ only in the referenz.json lying in the folder at the time; 1234 comes back as
  // "gesamt".
  auto run = [&] {
    return raum::profil::run_reference_image_check(tmp.path, "klein", park->working, park->model, 1234);
  };

  // Refusals before anything is drawn or written.
  struct Refusal {
    const char* referenz;  // null: no file
    std::string error;
  };
  for (const Refusal& r : {Refusal{nullptr, "Die Datei wurde nicht gefunden. (No such file or directory)"},
                           Refusal{"[{\"modell\": \"gross\", \"crc32\": []}]", "Referenz fehlt"},
                           Refusal{"{\"modell\": \"klein\"}", "referenz.json ist keine JSON-Liste."}}) {
    // Removed first, so that the case without a file does not find the text of an earlier one.
    fs::remove(tmp.path / "referenz.json");
    if (r.referenz) write_text(tmp.path / "referenz.json", r.referenz);
    auto refused = run();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, r.error);
    EXPECT_FALSE(fs::exists(tmp.path / "klein.json"));
  }

  // One drawing run: the first element of the size decides and is compared as text, so its lower-case
  // copy fails; the result is written all the same and still matches the kept upper-case reference.
  const auto kept = json::read<json::Value>(reference);
  ASSERT_TRUE(kept);
  // Entry 0 is "klein" because the recorder writes the sizes in the order klein, gross, xxl. The
  // reference points into kept, which has to outlive it.
  const json::Value& kept_crc = kept->get<json::Array>()->at(0).get<json::Object>()->at("crc32");
  std::string lower = reference;
  // std::tolower is undefined for negative values, hence the unsigned char.
  std::transform(
      lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Joins both lists into one: the lower-case text loses both brackets, the kept text only its
  // opening one. "[{a}]" and "[{A}]" become "[{a},{A}]", so the lower-case entry for "klein" is
  // met first.
  write_text(tmp.path / "referenz.json",
             "[" + lower.substr(1, lower.rfind(']') - 1) + "," + reference.substr(1));
  auto failed = run();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Detailvergleich klein fehlgeschlagen");
  const auto result = json::read<json::Value>(read_text(tmp.path / "klein.json"));
  ASSERT_TRUE(result);
  const json::Object& o = *result->get<json::Object>();
  EXPECT_EQ(o.at("crc32_mit_alten_symbolen"), kept_crc) << json::write(o.at("crc32_mit_alten_symbolen"));
  EXPECT_EQ(o.at("vergleich_ohne_dachkorrektur"), json::Value(false));
  EXPECT_EQ(json::write(o.at("gesamt")), "1234");
  EXPECT_EQ(json::write(o.at("modell")), "\"klein\"");
  EXPECT_EQ(o.at("crc32").get<json::Array>()->size(), 11u);
  const json::Array& motion = *o.at("bewegung").get<json::Array>();
  ASSERT_EQ(motion.size(), 2u);
  // Two picture sizes are timed with 60 frames each and the detail picture with 10, the same
  // counts as in TimingSummary.
  EXPECT_EQ(json::write(motion[0].get<json::Object>()->at("px")), "[720,450]");
  EXPECT_EQ(json::write(motion[1].get<json::Object>()->at("px")), "[960,600]");
  EXPECT_EQ(
      motion[0].get<json::Object>()->at("zeit").get<json::Object>()->at("ms").get<json::Array>()->size(),
      60u);
  EXPECT_EQ(o.at("detail").get<json::Object>()->at("ms").get<json::Array>()->size(), 10u);
  // Both build times are written.
  for (const char* key : {"aufbau_ms", "vorschau_aufbau_ms"})
    EXPECT_TRUE(o.contains(key) && o.at(key).get<double>()) << key;
  // Where both renderers agree on a frame, its two checksums agree too.
  const json::Array &fixed = *o.at("korrigierte_pixel").get<json::Array>(),
                    &a = *o.at("crc32").get<json::Array>(),
                    &b = *o.at("crc32_mit_alten_symbolen").get<json::Array>();
  // Only this direction holds for certain: a frame with corrected pixels may have two different
  // checksums, one without any may not.
  for (std::size_t j = 0; j < 11; ++j)
    if (fixed[j] == json::Value(std::uint64_t(0))) {
      EXPECT_EQ(a[j], b[j]) << j;
    }
  // The recording keeps exactly what the check compares.
  const json::Value recorded = raum::profil::record_reference_entry("klein", park->working, park->model);
  // Were the recorder to store the other list, "crc32", a freshly recorded reference would fail
  // wherever the renderers differ.
  EXPECT_EQ(recorded.get<json::Object>()->at("crc32"), o.at("crc32_mit_alten_symbolen"));
  EXPECT_EQ(recorded.get<json::Object>()->at("modell"), json::Value(std::string("klein")));
  EXPECT_TRUE(fs::exists(tmp.path / "klein-bewegung.png"));
  EXPECT_TRUE(fs::exists(tmp.path / "klein-detail.png"));
  // No partial result file is left beside the finished one.
  EXPECT_FALSE(fs::exists(tmp.path / "klein.json.teil"));
}

}  // namespace

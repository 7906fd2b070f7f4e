/*
 * Checks how a snapshot text becomes a model and how the key of a weather site is formed.
 * `snapshot` writes a text around the box model with a chosen tail, `outcome` reads it and
 * flattens the result or the error into one string, and the tests compare these strings. The
 * digest is taken over the raw text, so expected identifiers are computed from the very same
 * string.
 */
#include "ortval-study/src/model/snapshot.hpp"

#include <gtest/gtest.h>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::model {
namespace {

// The model inside carries azimuth 12 and the question "alt" on purpose. The expected rows show
// neither, so both must come from `face_azimuth_deg` and `open_inputs` beside the model, or end up
// empty.
std::string snapshot(std::string tail, std::string schema = snapshot_schema) {
  records::Model m = studie::testing::box_model();
  m.questions = {"alt"};
  m.faces[0].azimuth = 12;
  return R"({"schema":")" + schema + R"(","method":"… Y unten …","model":)" + *store::canonical_text(m) +
         R"(,"origin":{"x":1},"commit":{"number":3,"digest":"d"},"approved":false)" + tail + "}";
}

std::string outcome(const std::string& text) {
  auto s = read_snapshot_model(text);
  if (!s) return s.error().text;
  std::string azimuth = s->model.faces[0].azimuth ? std::to_string(*s->model.faces[0].azimuth) : "none";
  std::string questions;
  for (const auto& q : s->model.questions) questions += q + ";";
  return s->name + "|" + s->uid + "|" + s->sheet + "|" + azimuth + "|" + questions + "|" +
         (s->model.stale ? "stale" : "current");
}

TEST(SnapshotModel, MembersTakenOver) {
  const std::string no_meta = snapshot(R"(,"stale":false)");
  // Without a text `uid` in `meta`, the identifier is the first 16 hex digits of the SHA-256 of
  // the whole snapshot.
  const std::string uid = grundlage::hashing::sha256_hex(no_meta).substr(0, 16);
  const std::pair<std::string, std::string> rows[] = {
      {no_meta, "ORTVAL.plan|" + uid + "|–|none||current"},
      {snapshot(R"(,"stale":true,"face_azimuth_deg":[270.5],"open_inputs":["north","use"],)"
                R"("meta":{"project":"Haus","uid":"P-1","code":"A-01"})"),
       "Haus|P-1|A-01|270.500000|north;use;|stale"},
      {snapshot(R"(,"stale":false,"face_azimuth_deg":[null],"meta":{"project":"Haus","code":7})"),
       "Haus|" +
           grundlage::hashing::sha256_hex(
               snapshot(R"(,"stale":false,"face_azimuth_deg":[null],"meta":{"project":"Haus","code":7})"))
               .substr(0, 16) +
           "|–|none||current"},
      {snapshot(R"(,"stale":false,"face_azimuth_deg":[null,null])"), "Azimut / azimut"},
      {snapshot(R"(,"stale":false)", "ORTVAL.plan studie 1"), "ORTVAL.plan Studie 1"},
      {snapshot(R"(,"stale":false)", "ORTVAL.plan Studie 1 "), "ORTVAL.plan Studie 1"},
      {snapshot(""),
       "ORTVAL.plan · JSON: missing field `stale` at line 1 column " + std::to_string(snapshot("").size())},
  };
  // One azimuth entry passes and two are refused, even if both are null. The schema must match to
  // the letter: lower case or a trailing blank fails. The column of the missing `stale` equals
  // `size()`, so columns count bytes, also for the three-byte "…" in the method text.
  for (const auto& [text, expected] : rows) EXPECT_EQ(outcome(text), expected);
  // White space alone changes the identifier taken from the digest.
  EXPECT_NE(outcome(no_meta), outcome(no_meta + " "));
}

TEST(SnapshotModel, ModelCheckRuns) {
  records::Model m = studie::testing::box_model();
  // The text is well formed, so this error comes from the check of the model after reading.
  m.zones.clear();
  std::string text =
      R"({"schema":"ORTVAL.plan Studie 1","stale":false,"model":)" + *store::canonical_text(m) + "}";
  EXPECT_EQ(outcome(text), "Modellgröße / dimensione modello");
}

TEST(WeatherSite, KeyOfPlaceAndSeries) {
  records::Project p = studie::testing::box_project();
  p.weather.digest = "d";
  EXPECT_EQ(weather_site_fingerprint(p),
            grundlage::hashing::sha256_hex(R"(["DE","Berlin",52.52,13.405,"d"])"));
  records::Project dated = p;
  // The date is no part of the key, so a new date keeps it.
  dated.site.date = "2027-01-01";
  EXPECT_EQ(weather_site_fingerprint(dated), weather_site_fingerprint(p));
}

}  // namespace
}  // namespace studie::model

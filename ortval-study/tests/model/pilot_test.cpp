// Pilot plans and study variant files applied to the sample study.
#include "ortval-study/src/model/pilot.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Grundlage/json/json.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/rules/packages.hpp"

namespace studie::model {
namespace {

// The returned reference points into the case passed in, so that case must outlive it. A case
// without window 21 throws, which ends the test there instead of letting it compare some other
// opening.
const records::Opening& window21(const records::Case& c) {
  for (const auto& f : c.model.faces)
    for (const auto& o : f.openings)
      if (o.id == 21) return o;
  throw std::logic_error("no window 21");
}

// Builds one `"context":{...}` member without outer braces, so callers place it right after the
// `format` member. Plan identifier and fingerprint are taken from the sample and therefore match
// it; a `revision` such as "B" breaks the match on purpose. `extra` holds raw JSON members, and an
// empty one also drops its comma.
std::string context(const std::string& extra = R"("region":"Südtirol / Alto Adige","country":"IT")",
                    const std::string& revision = "A") {
  const records::Project sample = load_sample_study();
  return R"("context":{"plan":")" + sample.uid + R"(","revision":")" + revision + R"(","sha256":")" +
         sample.cases[0].model.fingerprint +
         R"(","opening":"item/21","host":"item/5","room":"room/0/5-6-8-11/1")" +
         (extra.empty() ? "" : "," + extra) + "}";
}

// Text that is not JSON and a plan that is refused come back as the same kind of error, so a test
// needs to look at one message only.
grundlage::Result<records::Project> read(const std::string& text) {
  auto value = grundlage::json::parse_value(text);
  if (!value) return std::unexpected(value.error());
  return read_pilot_plan(*value);
}

TEST(PilotPlan, ResizesWindowSetsTargetSiteAndNotes) {
  const records::Project sample = load_sample_study();
  auto p = read(
      R"({"format":"ORTVAL.kelvora/BZ-Pilot/1",)" +
      context(
          R"("region":"Südtirol / Alto Adige","country":"IT","town":"Dadoruv-Bozen","asOf":"2027-01-15")") +
      R"(,"widthMm":1200,"sillMm":900,"targetMs":30000,"notes":{"+3":"früher","ENERGY":{"clause":"§ 5"},)"
      R"("energy":"nie","13":"nie","":"nie","RT":"Prüfbericht 7"}})");
  ASSERT_TRUE(p) << p.error().text;
  const records::Opening &was = window21(sample.cases[1]), &now = window21(p->cases[1]);
  // The plan gives millimetres and the model holds metres: 1200 becomes a distance of 1.2 between
  // the end points a and b.
  EXPECT_NEAR(std::hypot(now.b.x - now.a.x, now.b.y - now.a.y), 1.2, 1e-9);
  EXPECT_DOUBLE_EQ(now.sill, 0.9);
  EXPECT_DOUBLE_EQ(now.height, was.height);
  // A new width must not shift the window: its place along the face is the same before and after.
  EXPECT_NEAR(placement_of(p->cases[1].model.faces[0], now).along,
              placement_of(sample.cases[1].model.faces[0], was).along,
              1e-9);
  // The plan goes into the second case; the first has to stay equal member for member.
  EXPECT_EQ(p->cases[0], sample.cases[0]);
  // 30000 ms become 30 s. This is also the largest accepted target, since 30001 is refused in the
  // next test.
  EXPECT_DOUBLE_EQ(p->cases[1].sound.target_s, 30);
  EXPECT_EQ(p->site.region, "Provincia autonoma di Dadoruv");
  EXPECT_EQ(p->site.city, "Dadoruv-Bozen");
  EXPECT_EQ(p->site.date, "2027-01-15");
  EXPECT_EQ(p->weather_site, weather_site_fingerprint(*p));
  const auto& notes = p->notes.at(rules::scope_key_of_site(p->site));
  // Six keys leave two notes: "+3" and "ENERGY" share number 3, "RT" gives 7, and "energy", "13"
  // and the empty key are dropped.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes.at(3).source, R"({"clause":"§ 5"})");  // ENERGY comes after +3 by name
  EXPECT_EQ(notes.at(3).clause, "§ 5");
  EXPECT_EQ(notes.at(7).source, "Prüfbericht 7");
  EXPECT_TRUE(p->source.starts_with("ORTVAL.kelvora/BZ-Pilot/1 · "));
}

TEST(PilotPlan, RefusalsAndTheSiteLeftToItsWeather) {
  const std::string pilot = R"({"format":"ORTVAL.kelvora/BZ-Pilot/1",)";
  // Some rows fix the order of the checks. Revision "B" with the width "x" reports the reference,
  // so the context is compared before the sizes are read; the foreign uid with an empty `b`
  // reports the project, not the absent sizes.
  const struct {
    std::string text;
    const char* message;
  } refused[] = {
      {pilot + context() + R"(,"widthMm":"1200","sillMm":900})", "widthMm"},
      {pilot + context() + R"(,"widthMm":1200})", "sillMm"},
      {pilot + context() + R"(,"widthMm":1200,"sillMm":900,"targetMs":0})", "Ziel / Obiettivo"},
      {pilot + context() + R"(,"widthMm":1200,"sillMm":900,"targetMs":30001})", "Ziel / Obiettivo"},
      {pilot + context("", "B") + R"(,"widthMm":"x"})", "Referenz / Riferimento"},
      {R"({"format":"ORTVAL.kelvora/BZ-Pilot/2"})", "Dateiformat / Formato file"},
      {R"({"format":7})", "Dateiformat / Formato file"},
      {R"({"format":"ORTVAL.kelvora-Studie/1","uid":"andere","b":{}})", "Projekt / Progetto"},
      {R"({"format":"ORTVAL.kelvora-Studie/1","uid":"ORTVAL-MUSTER-HOF","b":{"width":1200,"sill":900}})",
       "uw"},
  };
  for (const auto& r : refused) {
    auto p = read(r.text);
    ASSERT_FALSE(p) << r.text;
    EXPECT_EQ(p.error().text, r.message) << r.text;
  }
  const records::Project sample = load_sample_study();
  // With country "AT" the same region text is not turned into the Italian province name, and the
  // weather key stays that of the sample. A `targetMs` of null keeps the sample's target, whereas
  // 0 is refused.
  auto meran = read(pilot + context(R"("region":"Südtirol / Alto Adige","country":"AT","town":"Meran")") +
                    R"(,"widthMm":1200,"sillMm":900,"targetMs":null})");
  ASSERT_TRUE(meran) << meran.error().text;
  EXPECT_EQ(meran->site.region, "Südtirol / Alto Adige");
  EXPECT_EQ(meran->weather_site, sample.weather_site);
  EXPECT_EQ(meran->cases[1].sound.target_s, sample.cases[1].sound.target_s);
}

TEST(PilotPlan, VariantFilesOfBothFormatsAndTheLayoutFreeSource) {
  const std::string b = R"("uid":"ORTVAL-MUSTER-HOF","b":{"width":1000,"sill":850.5,"uw":0.9})";
  auto one = read(R"({"format":"ORTVAL.kelvora-Studie/1",)" + b + "}");
  auto two = read(R"({"format":"ORTVAL.kelvora-Studie/2",)" + b + "}");
  ASSERT_TRUE(one) << one.error().text;
  ASSERT_TRUE(two);
  EXPECT_DOUBLE_EQ(one->cases[1].fabric.uw, 0.9);
  EXPECT_DOUBLE_EQ(window21(one->cases[1]).sill, 0.8505);
  // The two formats leave different source texts, so the source is made equal first; all else must
  // match.
  two->source = one->source;
  EXPECT_EQ(*one, *two);
  auto spaced = read(R"({ "b" : {"uw":0.9, "sill":850.5, "width":1000}, "uid":"ORTVAL-MUSTER-HOF",
                          "format":"ORTVAL.kelvora-Studie/1" })");
  ASSERT_TRUE(spaced);
  // Neither blanks nor the order of the members may reach the stored source.
  EXPECT_EQ(spaced->source, one->source);
}

}  // namespace
}  // namespace studie::model

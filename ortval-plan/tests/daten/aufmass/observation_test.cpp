// Field-book records: the optional tail of an observation, enumeration forms, segment variants, integer
// widths, and the micrometre rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::aufmass;
using grundlage::testing::outcome;
using grundlage::testing::Row;

#define POINTS R"({"points": {"a": [0, 0, 0], "b": [1.5, 0, 0], "metric": true}})"
#define POINTS_OUT R"({"points":{"a":[0.0,0.0,0.0],"b":[1.5,0.0,0.0],"metric":true}})"
#define HEAD R"("o1", "building", "tape", "B-1", "EG · Südseite", "G1", )" POINTS ", 1200, 1"
#define HEAD_OUT                                                                                   \
  R"({"id":"o1","role":"building","source":"tape","evidence":"B-1","location":"EG · Südseite",)" \
  R"("frame":"G1","segment":)" POINTS_OUT R"(,"measured_mm":1200.0,"sigma_mm":1.0)"

const Row rows[] = {
    {"object_without_tail",
     outcome<SurveyObservation>,
     R"({"id": "o1", "role": "building", "source": "tape", "evidence": "B-1", "location": "EG · Südseite",)"
     R"( "frame": "G1", "segment": )" POINTS R"(, "measured_mm": 1200, "sigma_mm": 1})",
     HEAD_OUT R"(,"verification":null})"},
    {"array_ten", outcome<SurveyObservation>, "[" HEAD ", null]", HEAD_OUT R"(,"verification":null})"},
    {"array_nine",
     outcome<SurveyObservation>,
     "[" HEAD "]",
     "invalid length 9, expected struct SurveyObservation with 12 elements at line 1 column 131"},
    {"array_twelve_with_nulls",
     outcome<SurveyObservation>,
     "[" HEAD R"(, "ok", null, null])",
     HEAD_OUT R"(,"verification":"ok"})"},
    {"array_with_link_and_sight",
     outcome<SurveyObservation>,
     "[" HEAD R"(, null, ["p", 3, "m"], "Streifender Blick"])",
     HEAD_OUT R"(,"verification":null,"mobile":{"project":"p","revision":3,"measure":"m"},)"
              R"("sight":"Streifender Blick"})"},
    {"role_capitalised",
     outcome<SurveyObservation>,
     R"(["o1", "Detail"])",
     "unknown variant `Detail`, expected one of `scale`, `building`, `detail`, `fabrication` at line 1 "
     "column 15"},
    {"role_object", outcome<ObservationRole>, R"({"detail": null})", R"("detail")"},
    {"source_unknown",
     outcome<Source>,
     R"("Tape")",
     "unknown variant `Tape`, expected one of `tape`, `synthetic`, `laser`, `scan`, `photo`, `video`, "
     "`mobile` "
     "at line 1 column 6"},
    {"segment_bare_name",
     outcome<Segment>,
     R"("points")",
     "invalid type: unit variant, expected struct variant at line 1 column 8"},
    {"segment_points_array", outcome<Segment>, R"({"points": [[0, 0, 0], [1.5, 0, 0], true]})", POINTS_OUT},
    {"segment_points_two_numbers",
     outcome<Segment>,
     R"({"points": [[0, 0], [1.5, 0, 0], true]})",
     "invalid length 2, expected an array of length 3 at line 1 column 18"},
    {"segment_points_missing_metric",
     outcome<Segment>,
     R"({"points": {"a": [0, 0, 0], "b": [0, 0, 0]}})",
     "missing field `metric` at line 1 column 43"},
    {"segment_points_extra",
     outcome<Segment>,
     R"({"points": {"c": 1}})",
     "unknown field `c`, expected one of `a`, `b`, `metric` at line 1 column 15"},
    {"segment_unknown",
     outcome<Segment>,
     R"({"line": null})",
     "unknown variant `line`, expected `points` or `element` at line 1 column 7"},
    {"element",
     outcome<Segment>,
     R"({"element": [4294967295, "item/3", 2400, [-1, 2, 3, 4, -9223372036854775808]]})",
     R"({"element":{"id":4294967295,"key":"item/3","initial_mm":2400.0,"position":[-1,2,3,4,-9223372036854775808]}})"},
    {"element_id_too_large",
     outcome<Segment>,
     R"({"element": [4294967296]})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 23"},
    {"element_position_four",
     outcome<Segment>,
     R"({"element": [1, "k", 0, [1, 2, 3, 4]]})",
     "invalid length 4, expected an array of length 5 at line 1 column 36"},
    {"element_position_fraction",
     outcome<Segment>,
     R"({"element": [1, "k", 0, [1, 2, 1.5, 4, 5]]})",
     "invalid type: floating point `1.5`, expected i64 at line 1 column 34"},
    {"element_short",
     outcome<Segment>,
     R"({"element": [1, "k", 0]})",
     "invalid length 3, expected struct variant Segment::Element with 4 elements at line 1 column 23"},
    {"frame_as_object",
     outcome<SurveyObservation>,
     R"(["o1", "scale", "tape", "", "", {"Station": null}])",
     "invalid type: map, expected a string at line 1 column 32"},
    {"link_revision_fraction",
     outcome<Link>,
     R"(["p", 1.5, "m"])",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 9"},
    {"link_revision_negative",
     outcome<Link>,
     R"(["p", -3, "m"])",
     "invalid value: integer `-3`, expected u64 at line 1 column 8"},
    {"link_two_elements",
     outcome<Link>,
     R"(["p", 3])",
     "invalid length 2, expected struct Link with 3 elements at line 1 column 8"},
    {"link_any_key_order",
     outcome<Link>,
     R"({"measure": "m", "project": "p", "revision": 18446744073709551615})",
     R"({"project":"p","revision":18446744073709551615,"measure":"m"})"},
    {"observation_extra_key",
     outcome<SurveyObservation>,
     R"({"id": "o1", "note": ""})",
     "unknown field `note`, expected one of `id`, `role`, `source`, `evidence`, `location`, `frame`, "
     "`segment`, "
     "`measured_mm`, `sigma_mm`, `verification`, `mobile`, `sight` at line 1 column 19"},
    {"survey_empty", outcome<Survey>, R"({"observations": []})", R"({"observations":[]})"},
    {"survey_missing_list", outcome<Survey>, "{}", "missing field `observations` at line 1 column 2"},
    {"survey_array_empty",
     outcome<Survey>,
     "[]",
     "invalid length 0, expected struct Survey with 1 element at line 1 column 2"},
    {"survey_malformed_list",
     outcome<Survey>,
     R"({"observations": [})",
     "expected value at line 1 column 19"},
};
ORTVAL_RECORD_ROWS(ObservationForms, rows);

SurveyObservation observation(std::string evidence) {
  SurveyObservation o;
  o.id = "o-" + evidence;
  o.role = ObservationRole::fabrication;
  o.source = Source::mobile;
  o.evidence = std::move(evidence);
  o.segment = Element{17, "k0123", 2400.5, {1, -2, 3, -4, 5}};
  o.measured_mm = 2401.25;
  o.sigma_mm = 0.5;
  o.mobile = Link{"cap", 7, "m1"};
  return o;
}

TEST(ObservationWritten, RoundTripAndEmptyMobileLeftOut) {
  Survey s{{observation("a"), observation("b")}};
  s.observations[1].mobile.reset();
  s.observations[1].sight = "Blick";
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, s, pretty));
    auto back = json::read<Survey>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, s);
  }
  std::string text = json::write(s.observations[1]).value();
  EXPECT_EQ(text.find(R"("mobile":)"), std::string::npos);
  EXPECT_NE(text.find(R"("verification":null,"sight":"Blick"})"), std::string::npos);
  auto again =
      json::read<SurveyObservation>(R"(["x", "scale", "tape", "", "", "", )" POINTS R"(, 0, 0, null, null])");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->mobile);
}

TEST(Micrometres, RoundsHalfAwayAndClamps) {
  EXPECT_EQ(micrometres(1.0000005), 1000001);
  EXPECT_EQ(micrometres(-0.0000005), -1);
  EXPECT_EQ(micrometres(2.5e-7), 0);
  EXPECT_EQ(micrometres(std::nan("")), 0);
  EXPECT_EQ(micrometres(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(micrometres(-1e300), std::numeric_limits<std::int64_t>::min());
}

}  // namespace

namespace {

// A role member written on its own is the member an observation's writer gives it, in either layout.
TEST(RoleField, WritesTheLowerCaseNameUnderTheGivenKey) {
  for (auto [role, name] : {std::pair{ObservationRole::scale, "scale"},
                            std::pair{ObservationRole::building, "building"},
                            std::pair{ObservationRole::detail, "detail"},
                            std::pair{ObservationRole::fabrication, "fabrication"}}) {
    SurveyObservation o = observation("r");
    o.role = role;
    for (bool pretty : {false, true}) {
      std::string member;
      {
        json::Writer w(member, pretty);
        w.begin_object();
        write_role_field(w, "id", role, true);
        write_role_field(w, "role", role, false);
        w.end_object(false);
        w.finish();
      }
      std::string expected =
          pretty ? "{\n  \"id\": \"" + std::string(name) + "\",\n  \"role\": \"" + name + "\"\n}"
                 : R"({"id":")" + std::string(name) + R"(","role":")" + name + "\"}";
      EXPECT_EQ(member, expected);
      std::string written;
      ASSERT_TRUE(json::write_into(written, o, pretty));
      std::string role_member = pretty ? ",\n  \"role\": \"" + std::string(name) + "\","
                                       : R"(,"role":")" + std::string(name) + "\",";
      EXPECT_NE(written.find(role_member), std::string::npos) << written;
    }
  }
}

}  // namespace

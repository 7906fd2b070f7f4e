// The timing record of a project opening: its JSON form, its text form and which record is current.
#include <gtest/gtest.h>

#include <cmath>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/raum/timing.hpp"

namespace {

using namespace ortval::raum;
namespace json = grundlage::json;

TEST(OpenTiming, JsonFormTextFormAndCurrentRecord) {
  Timing t;
  t.disk = true;
  t.revision = 7;
  t.objects = 331;
  // NaN has no JSON number and is written as null. The fields left unset here, such as rotated_ms,
  // must come out as null too.
  t.decode_ms = NAN;
  t.first_ms = 120.5;
  t.preview_frames = 3;
  // The 32-bit value is widened before it is written, so the JSON shows -0.6499999761581421 and
  // not -0.65.
  t.yaw_start = -0.65f;
  EXPECT_EQ(json::write(timing_to_json(t)),
            "{\"checked_ms\":null,\"decode_ms\":null,\"disk\":true,\"first_ms\":120.5,\"objects\":331,"
            "\"preview_frames\":3,\"revision\":7,\"rotated_ms\":null,\"yaw_rotated\":null,"
            "\"yaw_start\":-0.6499999761581421}");
  const std::string text = timing_text(t);
  EXPECT_NE(text.find("first_ms: 120.5, rotated_ms: keiner"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("Timing { disk: true, revision: 7", 0), 0u) << text;
  EXPECT_EQ(json::write(revision_to_json({4, "ab12"})), "{\"digest\":\"ab12\",\"number\":4}");

  EXPECT_FALSE(current_open_timing({}));
  Timing done = t;
  // The differing revision tells which record came back: the first is taken when it is set, the
  // second when the first is empty.
  done.revision = 6;
  EXPECT_EQ(current_open_timing({std::nullopt, done})->revision, 6u);
  EXPECT_EQ(current_open_timing({t, done})->revision, 7u);
}

}  // namespace

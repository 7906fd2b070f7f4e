// The assistant order run: the frame percentile, and the run without a local model, which ends in its
// first case with the entry's refusal after writing the report.
#include "ortval-plan/src/programm/messung/campus/ki/order_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;

// The rank is 95 % of the sample count: 0.95 * 40 = 38 and 0.95 * 20 = 19. The added 0.0004 would
// vanish if the result were rounded to three decimals, so the first check proves that it isn't. A
// single sample is its own percentile, and an empty list has none.
TEST(AssistantOrderRun, FramePercentile) {
  std::vector<double> forty, twenty;
  for (int i = 1; i <= 40; ++i) forty.push_back(i + 0.0004);
  for (int i = 1; i <= 20; ++i) twenty.push_back(i);
  EXPECT_EQ(frame_p95(forty), 38.0004);  // the 38th smallest, unrounded
  EXPECT_EQ(frame_p95(twenty), 19.0);
  EXPECT_EQ(frame_p95({7.5}), 7.5);
  EXPECT_EQ(frame_p95({}), std::nullopt);
}

TEST(AssistantOrderRun, WithoutALocalModelTheFirstCaseFails) {
  ::unsetenv("ORTVAL_LLM_PORT");
  // The port variable is cleared first, so a port still found here comes from the machine itself.
  // The expected refusal can't occur then, and the test is skipped instead of failing.
  if (lokal::read_local_model_port()) GTEST_SKIP() << "a local model is installed here";
  const ortval::test_files::TempFolder base_temp("ki-07");
  const std::filesystem::path base = base_temp.path();
  auto ran = run_assistant_order_check(base);
  // The Some("...") wrapper is part of the expected text, quotes included, and the same string
  // must stand in the report's "fehler" field.
  const std::string message =
      "Auftrag nicht gestartet. Some(\"Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.\")";
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().text, message);

  // The report is read although the run returned an error: it has to be on disk before the refusal
  // reaches the caller.
  std::ifstream in(base / "Test/KI-07/lokal.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto report = json::read<json::Value>(text.str());
  ASSERT_TRUE(report) << report.error().text;
  const json::Object& o = *report->get<json::Object>();
  EXPECT_EQ(o.at("version"), json::Value("0.9.9"));
  EXPECT_EQ(o.at("gesamt"), json::Value(107904));
  // An eighth of the total: 8 * 13488 = 107904.
  EXPECT_EQ(o.at("aktiv"), json::Value(13488));
  EXPECT_EQ(o.at("ok"), json::Value(false));
  EXPECT_EQ(o.at("fehler"), json::Value(message));
  const json::Array& cases = *o.at("faelle").get<json::Array>();
  // One entry only, because the run stops at the first failing case; the index below depends on
  // this check.
  ASSERT_EQ(cases.size(), 1u);
  const json::Object& first = *cases[0].get<json::Object>();
  EXPECT_EQ(first.at("modus"), json::Value("Auswahl"));
  EXPECT_EQ(first.at("erwartet_dx_m"), json::Value(0.1));
  EXPECT_EQ(first.count("dauer_s"), 0u);  // the case ended before its wait
  const json::Object& window = *first.at("ausgang").get<json::Object>();
  // Compared with the case's own fields rather than fixed numbers, so the test doesn't depend on
  // which window the run picks.
  EXPECT_EQ(window.at("id"), first.at("fenster"));
  EXPECT_EQ(window.at("host"), first.at("wand"));
}

}  // namespace
}  // namespace ortval::kontrolle

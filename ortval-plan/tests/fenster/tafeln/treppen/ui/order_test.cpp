// The stair order's request as the local model receives it, and its answer read strictly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/answer.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
namespace json = grundlage::json;

// Builds the smallest reply the reader accepts: choices[0].message.content. The content is a
// string that holds JSON of its own and is parsed a second time, which is why a test can pass
// broken text inside a well-formed reply.
json::Value reply_with(std::string content) {
  return json::Object{
      {"choices", json::Array{json::Object{{"message", json::Object{{"content", std::move(content)}}}}}}};
}

TEST(StairOrder, RequestCarriesTheOrderAndTheCurrentState) {
  app::EditorState s;
  ASSERT_TRUE(treppen::load_example_stair(s, app::WindowCalls{}));
  treppe::StairDesign d = *s.project_view.stair_design;
  d.task = "Plane 19 Steigungen.";
  // The checks below look for fragments of the written text, so they also fix its form: no blanks
  // after colons or commas.
  const std::string text = json::write(treppen::stair_order_request("qwen", d));
  EXPECT_NE(text.find(R"("model":"qwen")"), std::string::npos);
  EXPECT_NE(text.find(R"("max_tokens":230)"), std::string::npos);
  EXPECT_NE(text.find(R"("name":"Treppe")"), std::string::npos);
  EXPECT_NE(text.find(R"("required":["steigungen","luft_mm","frage"])"), std::string::npos);
  EXPECT_NE(text.find("Übersetze den Treppenauftrag in JSON."), std::string::npos);
  // The user content: order and state, lengths in whole millimetres as floating-point numbers.
  EXPECT_NE(text.find(R"(\"auftrag\":\"Plane 19 Steigungen.\")"), std::string::npos) << text;
  // The state travels as JSON inside a JSON string, so its quotes appear escaped. Lengths keep
  // their decimal point (4080.0), while the count below is a plain integer.
  EXPECT_NE(text.find(R"(\"lauf_mm\":4080.0)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(\"luft_mm\":2100.0)"), std::string::npos) << text;
  // The stair's present 18 rises, although the order asks for 19: the state tells the model what
  // is there, and the wish stands in the order text alone.
  EXPECT_NE(text.find(R"(\"steigungen\":18)"), std::string::npos) << text;
}

TEST(StairOrder, AnswerReadStrictly) {
  auto ok = treppen::read_stair_answer(reply_with(R"({"steigungen":19,"luft_mm":2100,"frage":"Belag?"})"));
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(*ok, (agent::Answer{19, 2100, "Belag?"}));
  // In turn a missing key, a negative count, an extra key and text that is not JSON. None is
  // repaired or partly used; they share one message.
  for (const char* bad : {R"({"steigungen":19,"luft_mm":2100})",
                          R"({"steigungen":-1,"luft_mm":2100,"frage":""})",
                          R"({"steigungen":19,"luft_mm":2100,"frage":"x","mehr":1})",
                          "kein JSON"}) {
    auto r = treppen::read_stair_answer(reply_with(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().text, "Treppenauftrag nicht lesbar. Bitte erneut versuchen.");
  }
  // With no choice there is no content to parse, so this has a message of its own.
  auto missing = treppen::read_stair_answer(json::Object{{"choices", json::Array{}}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Antwort fehlt.");
}

// The whole exchange with the model-server stand-in: the model list asked first, the request received as
// built, the canned answer becoming the design's proposal.
TEST(StairOrder, OrderOnTheStandIn) {
  fixtures::StandIn standin("treppe");
  standin.answer({R"({"steigungen":19,"luft_mm":2100,"frage":"Übergang zum Belag?"})"});
  ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
  auto service = lokal::start_local_model_service();
  ::unsetenv("STANDIN_MODELS");
  // The variable is removed before this line because a failed ASSERT leaves the test at once and
  // would skip the clean-up.
  ASSERT_TRUE(service) << service.error().text;
  app::EditorState s;
  ASSERT_TRUE(treppen::load_example_stair(s, app::WindowCalls{}));
  // A copy carries the task, so the editor's own design stays as loaded.
  treppe::StairDesign snapshot = *s.project_view.stair_design;
  snapshot.task = "Plane 19 Steigungen.";
  auto answer = treppen::translate_stair_order(service->port, "", snapshot);
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(answer->steigungen, 19u);
  const auto sent = standin.requests();
  // Only the order itself is recorded; the question for the model list does not count as a request
  // here.
  ASSERT_EQ(sent.size(), 1u);
  // The name "qwen" was never passed to translate_stair_order, so it must come from the model
  // list.
  EXPECT_EQ(sent[0], treppen::stair_order_request("qwen", snapshot));
  auto design = treppen::build_stair_review(snapshot, *s.document.model.house, s.document.items, *answer);
  ASSERT_TRUE(design) << design.error().text;
  EXPECT_EQ(design->question, "Übergang zum Belag?");
  EXPECT_EQ(design->task, "Plane 19 Steigungen.");
}

}  // namespace

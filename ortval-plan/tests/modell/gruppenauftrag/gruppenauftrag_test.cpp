// The group offset order: the strict answer and its checks, and one order on the stand-in with the model
// name taken from the service's list.
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/gruppenauftrag/gruppenauftrag.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::gruppenauftrag;

// Flattens both outcomes into one string so that a single table covers them: the error text on
// refusal, otherwise the verb and the two coordinates as JSON writes them, which turns 0 into
// "0.0".
std::string check(std::string_view content) {
  auto r = check_group_offset_reply({4, 5}, content);
  if (!r) return r.error().text;
  return std::string(r->copy ? "copy " : "move ") + json::write(json::Value(r->x_m)) + " " +
         json::write(json::Value(r->y_m));
}

// Blanks around the object are accepted, but a further key, a number in quotes, a code fence or a
// cut-off object makes the reply invalid. A zero offset and 250000 m fail on the distance, while
// 200000 m still passes.
TEST(GroupOffset, ReplyTable) {
  const std::string invalid = "Die Antwort enthält keinen gültigen Gruppenversatz.";
  const std::string distance = "Für den Versatz fehlt ein gültiger Abstand.";
  const std::pair<const char*, std::string> cases[] = {
      {" {\"action\":\"move\",\"x_m\":0,\"y_m\":-0.35} ", "move 0.0 -0.35"},
      {"{\"action\":\"copy\",\"x_m\":200000,\"y_m\":0}", "copy 200000.0 0.0"},
      {"{\"action\":\"copy\",\"x_m\":0,\"y_m\":0}", distance},
      {"{\"action\":\"move\",\"x_m\":250000,\"y_m\":0}", distance},
      {"{\"action\":\"unclear\",\"x_m\":0,\"y_m\":0}",
       "Bitte Kopieren oder Verschieben, Richtung und Abstand angeben."},
      {"{\"action\":\"move\",\"x_m\":0,\"y_m\":1,\"z_m\":0}", invalid},
      {"{\"action\":\"move\",\"x_m\":\"1\",\"y_m\":0}", invalid},
      {"```json\n{\"action\":\"move\",\"x_m\":1,\"y_m\":0}\n```", invalid},
      {"{\"action\":\"move\",\"x_m\":1", invalid},
  };
  for (const auto& [content, expected] : cases) EXPECT_EQ(check(content), expected) << content;
}

TEST(GroupOffset, OrderOnTheStandIn) {
  ortval::fixtures::StandIn standin("gruppe");
  // The reply has to be in place before the request below, and the model list before the service
  // starts.
  standin.answer({"{\"action\":\"move\",\"x_m\":0,\"y_m\":-0.35}"});
  ::setenv("STANDIN_MODELS", "{\"data\":[{\"id\":\"qwen\"}]}", 1);
  auto service = ortval::lokal::start_local_model_service();
  ASSERT_TRUE(service.has_value()) << service.error().text;
  // The blanks around the order are deliberate: the message checked below carries them unchanged.
  auto offset = request_group_offset({7, 8, 9}, service->port, "", " 35 cm nach oben ");
  ::unsetenv("STANDIN_MODELS");
  ASSERT_TRUE(offset.has_value()) << offset.error().text;
  // Plan y grows downwards, so 35 cm up becomes -0.35.
  EXPECT_EQ(*offset, (GroupOffset{{7, 8, 9}, 0, -0.35, false}));
  const auto sent = standin.requests();
  ASSERT_EQ(sent.size(), 1u);
  const auto& request = *sent[0].get<json::Object>();
  EXPECT_EQ(*request.at("model").get<std::string>(), "qwen");
  EXPECT_EQ(*request.at("max_tokens").get<std::uint64_t>(), 112u);
  const auto& user = (*request.at("messages").get<json::Array>())[1];
  EXPECT_EQ(*user.get<json::Object>()->at("content").get<std::string>(),
            "{\"anzahl\":3,\"auftrag\":\" 35 cm nach oben \"}");
  // Pins the length of the system text in bytes, so an edit to that text needs this figure changed
  // too.
  EXPECT_EQ(group_offset_system.size(), 555u);
  // The stand-in reads its model list when it starts.
  ::setenv("STANDIN_MODELS", "{\"data\":[]}", 1);
  auto empty = ortval::lokal::start_local_model_service();
  ::unsetenv("STANDIN_MODELS");
  // An empty model list does not stop the service from starting; the refusal comes with the
  // request.
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(request_group_offset({7}, empty->port, "", "x").error().text, "Kein lokales Modell.");
}

}  // namespace

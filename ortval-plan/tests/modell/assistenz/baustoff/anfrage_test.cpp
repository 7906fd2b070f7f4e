// The build-up order on the model-server stand-in: the user objects of the three kinds, one correction
// round with its text, the floor order's strict schema, and an empty model list.
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/anfrage.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::assistenz;

DetailOrder order(bool window) {
  DetailOrder o;
  // The ids decide the kind of order: 8 in wall 7 is a window, 7 in wall 7 is the wall itself.
  // Width and height are filled in for both, so they can't be what tells the two apart.
  o.basis.id = window ? 8u : 7u;
  o.basis.wall = 7;
  o.basis.width = 1200;
  o.basis.height = 1400;
  o.basis.sill = 900;
  o.basis.wall_height = 2750;
  o.basis.thickness = 360;
  o.request = "Dämmung 200 mm";
  return o;
}

// The value must hold an object; the result is dereferenced without a test.
const json::Object& object(const json::Value& v) {
  return *v.get<json::Object>();
}

TEST(BuildupRequest, UserObjects) {
  const json::Value wall = buildup_user_object(order(false));
  const json::Object& current = object(object(wall).at("current"));
  // Window rows such as the frame are left out for a wall. System and concrete don't appear
  // either, since the single key material stands for both.
  EXPECT_FALSE(current.contains("frame"));
  EXPECT_FALSE(current.contains("system"));
  EXPECT_FALSE(current.contains("concrete"));
  EXPECT_EQ(*current.at("material").get<std::string>(), "MASONRY");
  EXPECT_EQ(object(object(wall).at("cad_eingabegrenzen")).size(), 10u);
  EXPECT_EQ(*object(wall).at("element").get<std::string>(), "Wand 7");
  const json::Value window = buildup_user_object(order(true));
  EXPECT_EQ(object(object(window).at("cad_eingabegrenzen")).size(), 17u);
  EXPECT_EQ(object(object(window).at("current")).size(), 19u);  // 17 dimensions, wood and material
  EXPECT_EQ(json::write(object(window).at("wall_mm")), "360.0");
  DetailOrder floor = order(false);
  // The pair is impact sound insulation first, then screed. The written object sorts its keys, so
  // Estrich with 55 comes before Trittschalldämmung with 30.
  floor.slab_order = std::pair<float, float>{30, 55};
  const json::Value f = buildup_user_object(floor);
  EXPECT_FALSE(object(f).contains("current"));
  EXPECT_FALSE(object(f).contains("materialien"));
  EXPECT_EQ(json::write(object(f).at("ziel_mm")), "{\"Estrich\":55.0,\"Trittschalldämmung\":30.0}");
  const json::Value request = buildup_request("m", floor, "");
  EXPECT_EQ(
      *object(object(object(request).at("response_format")).at("json_schema")).at("name").get<std::string>(),
      "Bodenaufbau");
  // Only the floor order is held to a named schema; a window order just asks for some JSON object.
  EXPECT_EQ(json::write(object(buildup_request("m", order(true), "")).at("response_format")),
            "{\"type\":\"json_object\"}");
}

TEST(BuildupRequest, OneCorrectionThenTheResult) {
  ortval::fixtures::StandIn standin("aufbau");
  // Differs from the good answer only in the quotes around 200, which make it text instead of a
  // number.
  const std::string bad = "{\"set\":{\"insulation\":\"200\"},\"reason\":\"Dicker.\",\"check\":\"Sockel?\"}";
  const std::string good = "{\"set\":{\"insulation\":200},\"reason\":\"Dicker.\",\"check\":\"Sockel?\"}";
  // Answers are used up in sequence: the first proposal takes bad and good, the second takes both
  // remaining bad ones.
  standin.answer({bad, good, bad, bad});
  auto service = ortval::lokal::start_local_model_service();
  ASSERT_TRUE(service.has_value()) << service.error().text;
  auto done = request_buildup_proposal(service->port, "ortval-local", order(false));
  ASSERT_TRUE(done.has_value()) << done.error().text;
  EXPECT_EQ(done->spec.insulation, 200.0f);
  auto sent = standin.requests();
  ASSERT_EQ(sent.size(), 2u);
  // Message 1 of the second request is the user message, and the reason for the refusal is
  // appended to its end.
  const auto& user = object((*object(sent[1]).at("messages").get<json::Array>())[1]);
  EXPECT_TRUE(user.at("content").get<std::string>()->ends_with("\nKorrektur nötig. Zahl erwartet."));
  // After a second bad answer the check's message becomes the error; there is no third attempt.
  EXPECT_EQ(request_buildup_proposal(service->port, "ortval-local", order(false)).error().text,
            "Korrektur nötig. Zahl erwartet.");
  ::setenv("STANDIN_MODELS", "{\"data\":[]}", 1);
  // The service starts even with an empty model list. The refusal comes only when a proposal is
  // requested without a model name.
  auto empty = ortval::lokal::start_local_model_service();
  ::unsetenv("STANDIN_MODELS");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(request_buildup_proposal(empty->port, "", order(false)).error().text,
            "Kein lokales Modell verfügbar.");
  // Two proposals with two requests each make four, so the call without a model sent no order.
  EXPECT_EQ(standin.requests().size(), 4u);
}

}  // namespace

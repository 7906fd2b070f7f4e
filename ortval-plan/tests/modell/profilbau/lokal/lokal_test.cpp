// Body orders through the local model on the model-server stand-in: the strict request with its bounds,
// recorded answers that are right, contradictory, out of range, cut off or not JSON, and cancellation.
#include "ortval-plan/src/modell/profilbau/lokal/lokal.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
namespace json = grundlage::json;

// Starts at height 0 and is 0.24 m high. The form is in metres while the orders are in
// millimetres.
const geometriekern::Form extrusion{0, geometriekern::Extrude{0.24, {}}};
// The answers do not repeat measures but name them by their place in this text: 1 is 320 mm, 2 is
// -80 mm and 3 is 120 mm. 0 means that a key is not set.
const std::string order = "Mach die Platte 320 mm hoch, unten -80 mm und x 120 mm";

std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(BodyModelOrder, RequestBoundsEachKeyByItsKind) {
  auto request = ask_model_for_body_measures(order, "qwen", 0);
  ASSERT_TRUE(request);
  const auto& o = *request->get<json::Object>();
  EXPECT_EQ(*o.at("max_tokens").get<std::uint64_t>(), 250u);
  const auto& format = *o.at("response_format").get<json::Object>();
  const auto& spec = *format.at("json_schema").get<json::Object>();
  EXPECT_EQ(*spec.at("name").get<std::string>(), "Koerpermasse");
  const auto& props = *spec.at("schema").get<json::Object>()->at("properties").get<json::Object>();
  // The order holds three numbers, so a key that an extrusion has may point to at most 3. Inner
  // radius and offset do not belong to an extrusion, and a maximum of 0 leaves the model no other
  // choice there.
  for (const auto& [key, most] : std::vector<std::pair<std::string, std::uint64_t>>{
           {"unterkante", 3}, {"hoehe", 3}, {"x", 3}, {"y", 3}, {"innenradius", 0}, {"versatz", 0}})
    EXPECT_EQ(*props.at(key).get<json::Object>()->at("maximum").get<std::uint64_t>(), most) << key;
  const auto& messages = *o.at("messages").get<json::Array>();
  // The kind of body and the numbered measures go ahead of the user's text, so the model can see
  // which place stands for which measure.
  EXPECT_EQ(*messages[1].get<json::Object>()->at("content").get<std::string>(),
            "Extrusion · 1 = 320 mm, 2 = -80 mm, 3 = 120 mm\n" + order);
  EXPECT_EQ(error_of(ask_model_for_body_measures("Mach sie höher", "qwen", 0)),
            "Maße mit mm und Winkel in Grad angeben. Der Beispieltext zeigt die Reihenfolge.");
}

TEST(BodyModelOrder, RecordedAnswersOnTheStandIn) {
  fixtures::StandIn standin("profilbau");
  // Each request takes the next answer, so the calls below depend on this order.
  standin.answer({
      R"({"unterkante":2,"hoehe":1,"x":3,"y":0,"innenradius":0,"startwinkel":0,"drehwinkel":0,"versatz":0})",
      R"({"unterkante":3,"hoehe":1,"x":2,"y":0,"innenradius":0,"startwinkel":0,"drehwinkel":0,"versatz":0})",
      R"({"unterkante":2,"hoehe":1,"x":0,"y":0,"innenradius":0,"startwinkel":0,"drehwinkel":0,"versatz":0})",
      R"({"unterkante":2,"hoehe":1,"x":7,"y":0,"innenradius":0,"startwinkel":0,"drehwinkel":0,"versatz":0})",
      "Höhe ist 1",
      "!length\n{\"unterkante\":2",
      R"({"unterkante":2,"hoehe":1,"x":3,"y":0,"innenradius":0,"startwinkel":0,"drehwinkel":0,"versatz":0})",
  });
  // An order without numbers never starts a server.
  EXPECT_EQ(error_of(run_body_model_order(extrusion, nullptr, "Mach sie höher", nullptr)),
            "Maße mit mm und Winkel in Grad angeben. Der Beispieltext zeigt die Reihenfolge.");
  EXPECT_TRUE(standin.requests().empty());

  auto first = run_body_model_order(extrusion, nullptr, order, grundlage::new_cancel_flag());
  ASSERT_TRUE(first) << first.error().text;
  // The places are turned back into measures: unterkante 2 gives -0.08 m, hoehe 1 gives 0.32 m and
  // x 3 gives 0.12 m, while y stays 0.
  EXPECT_EQ(first->origin.request, (geometriekern::Form{-0.08, geometriekern::Extrude{0.32, {0.12, 0}}}));
  // The places are kept in the order of the answer's keys, from unterkante to versatz.
  EXPECT_EQ(first->origin.numbers, (std::array<std::uint8_t, 8>{2, 1, 3, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(first->origin.model);
  const auto service = first->service;

  // The second answer puts 120 mm at the bottom although the order says -80 mm. The third leaves
  // number 3 out, and the fourth points to a number 7 that does not exist. The fifth is not JSON,
  // and the sixth is cut off.
  for (const char* expected : {"Die Zuordnung widerspricht einem benannten Maß.",
                               "Mindestens ein Maß wurde ausgelassen.",
                               "Unvollständige oder doppelte Zuordnung der Maße.",
                               "Antwort enthält kein vollständiges Maßschema.",
                               "Modellantwort ist unvollständig."})
    EXPECT_EQ(error_of(run_body_model_order(extrusion, service, order, grundlage::new_cancel_flag())),
              expected);

  // A cancelled order stops at its first check and asks nothing.
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(error_of(run_body_model_order(extrusion, service, order, cancel)), "Auftrag verworfen.");
  // One accepted order and five refused ones make six requests.
  EXPECT_EQ(standin.requests().size(), 6u) << "the cancelled order sent nothing";
}

}  // namespace

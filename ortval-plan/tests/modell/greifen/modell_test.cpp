// Opening orders through the local model: the strict request, the reply checks with their refusals, and
// whole orders on the model-server stand-in, the service kept for the next order.
#include "ortval-plan/src/modell/greifen/modell.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/standin.hpp"

namespace {

using namespace ortval;
using namespace ortval::greifen;
namespace json = grundlage::json;

std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

json::Value reply(const std::string& content, const char* finish = "stop") {
  json::Object choice{{"finish_reason", finish}, {"message", json::Object{{"content", content}}}};
  return json::Object{{"choices", json::Array{choice}}};
}

const std::string order = "Brüstung 1050 mm, Breite 2600 mm, Sturz fest";
const Size prior{1, 1.2, 0.9, 1.3};
const std::string good = R"({"breite": 2, "lage": 0, "unterkante": 1, "oberkante": 0, "hoehe": 0})";

TEST(OpeningModelOrder, RequestNumbersTheMeasuresOfTheText) {
  auto request = request_opening_positions(order, "local");
  ASSERT_TRUE(request) << request.error().text;
  const auto& o = *request->get<json::Object>();
  EXPECT_EQ(*o.at("max_tokens").get<std::uint64_t>(), 340u);
  const auto& strict_format =
      *o.at("response_format").get<json::Object>()->at("json_schema").get<json::Object>();
  EXPECT_EQ(*strict_format.at("name").get<std::string>(), "Oeffnungsmasse");
  const auto& schema = *strict_format.at("schema").get<json::Object>();
  EXPECT_EQ(schema.at("required"), required_fields_json());
  for (const char* field : {"breite", "lage", "unterkante", "oberkante", "hoehe"})
    EXPECT_EQ(schema.at("properties").get<json::Object>()->at(field).get<json::Object>()->at("enum"),
              json::Value(json::Array{std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}}))
        << field;
  const auto& messages = *o.at("messages").get<json::Array>();
  EXPECT_EQ(*messages[1].get<json::Object>()->at("content").get<std::string>(),
            order + "\n\nNummer 1 = 1050 mm\nNummer 2 = 2600 mm\n\nWelche Nummern gehören zu den Maßen?");
  EXPECT_EQ(error_of(request_opening_positions("Mach es schöner", "local")),
            error_of(parse_opening_order("Mach es schöner")));
  EXPECT_FALSE(error_of(parse_opening_order("Mach es schöner")).empty());
}

TEST(OpeningModelOrder, ReplyChecks) {
  struct Case {
    json::Value reply;
    std::string message;
  } cases[] = {
      {reply(good), ""},
      {reply(good, "length"), "Modellantwort ist unvollständig."},
      {json::Object{{"choices", json::Array{}}}, "Modellantwort ist unvollständig."},
      {reply(std::string(1025, ' ')), "Keine eindeutige Antwort."},
      {reply(R"({"breite": 2, "lage": 0, "unterkante": 1, "oberkante": 0})"),
       "Erwartet werden nur die Maßnummern der Öffnung."},
      {reply("Breite ist 2: " + good), "Erwartet werden nur die Maßnummern der Öffnung."},
      {reply(R"({"breite": 2, "lage": 0, "unterkante": 1, "oberkante": 0, "hoehe": 0, "x": 1})"),
       "Erwartet werden nur die Maßnummern der Öffnung."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(check_opening_order_reply(c.reply, order, "local", prior, Anchor::center, Hold::head)),
              c.message)
        << json::write(c.reply);
  auto accepted = check_opening_order_reply(reply(good), order, "local", prior, Anchor::center, Hold::head);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->source, "local");
  EXPECT_NEAR(accepted->size.width, 2.6, 1e-12);
  EXPECT_NEAR(accepted->size.sill, 1.05, 1e-12);
  EXPECT_NEAR(accepted->size.sill + accepted->size.height, 2.2, 1e-12);  // "Sturz fest"
  // A swapped answer passes the same word checks as a direct assignment.
  EXPECT_FALSE(error_of(check_opening_order_reply(
                            reply(R"({"breite": 1, "lage": 0, "unterkante": 2, "oberkante": 0, "hoehe": 0})"),
                            order,
                            "local",
                            prior,
                            Anchor::center,
                            Hold::head))
                   .empty());
}

TEST(OpeningModelOrder, WholeOrdersOnTheStandIn) {
  fixtures::StandIn standin("greifen-ki");
  standin.answer({good, "!length\n{", good});
  EXPECT_FALSE(error_of(run_local_opening_order(
                            nullptr, "Mach es schöner", prior, Anchor::center, Hold::head, nullptr))
                   .empty());
  EXPECT_TRUE(standin.requests().empty());
  auto first = run_local_opening_order(
      nullptr, order, prior, Anchor::center, Hold::head, grundlage::new_cancel_flag());
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->order.source, "ortval-local");
  const auto service = first->service;
  EXPECT_EQ(error_of(run_local_opening_order(service, order, prior, Anchor::center, Hold::head, nullptr)),
            "Modellantwort ist unvollständig.");
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(error_of(run_local_opening_order(service, order, prior, Anchor::center, Hold::head, cancel)),
            "Auftrag verworfen.");
  EXPECT_EQ(standin.requests().size(), 2u);
  auto again = run_local_opening_order(service, order, prior, Anchor::center, Hold::head, nullptr);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(again->service, service);  // the service the first order started
}

}  // namespace

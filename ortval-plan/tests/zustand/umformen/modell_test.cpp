// Transform orders through the local model: the strict request with each field's allowed numbers, the
// answer checks with their refusals and the axis words, and whole orders on the model-server stand-in.
#include "ortval-plan/src/zustand/umformen/modell.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "ortval-plan/tests/support/standin.hpp"

namespace {

using namespace ortval;
using namespace ortval::umformen;
namespace json = grundlage::json;

// An empty string means success, which lets the tables below write "" for an accepted answer.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

// Builds the smallest chat answer these checks need: one choice with its finish reason and its
// message content. A finish reason other than "stop" lets a test play an answer that was cut off.
json::Value reply(const std::string& content, const char* finish = "stop") {
  json::Object choice{{"finish_reason", finish}, {"message", json::Object{{"content", content}}}};
  return json::Object{{"choices", json::Array{choice}}};
}

// Follows the request down to the enum of one field in the JSON schema. These numbers are the ones
// the model may choose for that field, so they show what was ruled out before the model is asked.
std::vector<std::uint64_t> allowed(const json::Value& request, const std::string& field) {
  const auto& schema = *request.get<json::Object>()
                            ->at("response_format")
                            .get<json::Object>()
                            ->at("json_schema")
                            .get<json::Object>()
                            ->at("schema")
                            .get<json::Object>();
  std::vector<std::uint64_t> out;
  for (const json::Value& v : *schema.at("properties")
                                   .get<json::Object>()
                                   ->at(field)
                                   .get<json::Object>()
                                   ->at("enum")
                                   .get<json::Array>())
    out.push_back(*v.get<std::uint64_t>());
  return out;
}

TEST(TransformModelOrder, RequestOffersEachFieldOnlyItsFittingMeasures) {
  const std::string text = "Drehe 30° um 12 m und 2 m";
  auto request = assign_measure_positions(text, "local");
  ASSERT_TRUE(request) << request.error().text;
  const auto& o = *request->get<json::Object>();
  EXPECT_EQ(*o.at("max_tokens").get<std::uint64_t>(), 250u);
  EXPECT_EQ(*o.at("response_format")
                 .get<json::Object>()
                 ->at("json_schema")
                 .get<json::Object>()
                 ->at("name")
                 .get<std::string>(),
            "Umformen");
  // The measures are numbered from 1 in text order, so 1 is the angle and 2 and 3 are the lengths.
  // Each field offers only numbers of its own unit, plus 0 for no assignment.
  EXPECT_EQ(allowed(*request, "winkel"), (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(allowed(*request, "x"), (std::vector<std::uint64_t>{0, 2, 3}));
  EXPECT_EQ(allowed(*request, "y"), (std::vector<std::uint64_t>{0, 2, 3}));
  const auto& messages = *o.at("messages").get<json::Array>();
  // The user message repeats the order and lists each measure under its number. This numbering has
  // to match the enums, because the answer consists of these numbers alone.
  EXPECT_EQ(
      *messages[1].get<json::Object>()->at("content").get<std::string>(),
      text + "\n\nNummer 1 = 30 °\nNummer 2 = 12 m\nNummer 3 = 2 m\n\nWelche Nummer gehört zu welchem Feld?");

  // A measure with a role goes only to its field; a split asks for the distance alone.
  request = assign_measure_positions("Drehe 30° x 12 m 2 m", "local");
  ASSERT_TRUE(request) << request.error().text;
  // The 12 m carries the role x, so number 2 disappears from the choices for y. The 2 m has no
  // role and stays open to both fields.
  EXPECT_EQ(allowed(*request, "x"), (std::vector<std::uint64_t>{0, 2, 3}));
  EXPECT_EQ(allowed(*request, "y"), (std::vector<std::uint64_t>{0, 3}));
  request = assign_measure_positions("Teile bei 750 mm", "local");
  ASSERT_TRUE(request) << request.error().text;
  const auto& split = *request->get<json::Object>()
                           ->at("response_format")
                           .get<json::Object>()
                           ->at("json_schema")
                           .get<json::Object>()
                           ->at("schema")
                           .get<json::Object>();
  // The schema requires exactly the fields of the action, so a split must not ask for an angle or
  // for coordinates.
  EXPECT_EQ(split.at("required"), json::Value(json::Array{"abstand"}));
  // Three lengths leave nothing for the angle, so the order is refused while the request is being
  // built.
  EXPECT_EQ(error_of(assign_measure_positions("Drehe 30 m um 12 m und 2 m", "local")),
            "Für winkel fehlt ein passendes Maß.");
}

TEST(TransformModelOrder, AnswerChecks) {
  // Both texts hold the same measures in the same order, but only the second has words for the
  // axes. "waagrecht" ties 12 m to x and "senkrecht" ties 2 m to y, so an answer that swaps them
  // is refused.
  const std::string rotate = "Drehe 30° um 12 m und 2 m", axes = "Drehe 30° waagrecht 12 m senkrecht 2 m";
  // The checks run from the outside in: finish reason and choices, then the content, then its
  // exact set of fields, then the assignment. A repeated y, text after the object and 1.0 instead
  // of 1 are all refused as fields. Three zeros pass as well-formed but then fail because winkel
  // has no measure.
  struct Case {
    std::string text;
    json::Value answer;
    std::string message;
  } cases[] = {
      {rotate, reply(R"({"winkel": 1, "x": 2, "y": 3})"), ""},
      {axes, reply(R"({"winkel": 1, "x": 2, "y": 3})"), ""},
      {axes,
       reply(R"({"winkel": 1, "x": 3, "y": 2})"),
       "Die Achsen passen nicht zum Auftrag. X und Y einzeln prüfen."},
      {rotate, reply(R"({"winkel": 1, "x": 2, "y": 3})", "length"), "Unvollständige Modellantwort."},
      {rotate, json::Object{{"choices", json::Array{}}}, "Unvollständige Modellantwort."},
      {rotate, reply(std::string(1025, ' ')), "Das Modell lieferte keine Zuordnung."},
      {rotate, reply(R"({"winkel": 1})"), "Unzulässige Felder in der Maßzuordnung."},
      {rotate, reply(R"({"winkel": 1, "x": 2, "y": 3, "z": 9})"), "Unzulässige Felder in der Maßzuordnung."},
      {rotate, reply(R"({"winkel": 1, "x": 2, "y": 2, "y": 3})"), "Unzulässige Felder in der Maßzuordnung."},
      {rotate, reply(R"({"winkel": 1, "x": 2, "y": 300})"), "Unzulässige Felder in der Maßzuordnung."},
      {rotate, reply("Nummer 2"), "Unzulässige Felder in der Maßzuordnung."},
      {rotate,
       reply(R"({"winkel": 0, "x": 0, "y": 0})"),
       "Für winkel fehlt eine eindeutige Maßzuordnung. Eingabe einzeln prüfen."},
      {rotate, reply(R"({"winkel": 2, "x": 1, "y": 3})"), "Maß 2 passt nicht zu winkel."},
      {"Teile bei 750 mm", reply(R"({"abstand": 1})"), ""},
      {"Teile bei 750 mm", reply("[1]"), "Unzulässige Felder in der Maßzuordnung."},
      {"Teile bei 750 mm", reply(R"({"abstand": 1} x)"), "Unzulässige Felder in der Maßzuordnung."},
      {"Teile bei 750 mm", reply(R"({"abstand": 1.0})"), "Unzulässige Felder in der Maßzuordnung."},
  };
  for (const Case& c : cases) {
    // The check takes the order text as well as the answer. The model returns only numbers, and
    // the values behind them come from the text.
    auto order = check_order_reply(c.text, "local", c.answer);
    EXPECT_EQ(error_of(order), c.message) << c.text << " · " << json::write(c.answer);
    if (order) {
      EXPECT_EQ(order->model, "local");
    }
  }
  auto order = check_order_reply(rotate, "local", reply(R"({"winkel": 1, "x": 2, "y": 3})"));
  ASSERT_TRUE(order);
  // Numbers 1, 2 and 3 resolve to 30°, 12 m and 2 m, which makes a rotation by 30° about the point
  // (12, 2). The fields a rotation does not use stay at 0 in the positions.
  EXPECT_EQ(order->operation.act,
            TransformAct(MapAct{geometriekern::Rotate{{12, 2}, 30 * std::numbers::pi / 180}, false}));
  EXPECT_EQ(order->positions, (Positions{1, 2, 3, 0, 0, 0, 0, 0}));
}

TEST(TransformModelOrder, WholeOrdersOnTheStandIn) {
  fixtures::StandIn standin("umformen-ki");
  // The answers are used up in this order. The second one plays an answer cut off for its length,
  // and the third has to remain for the split at the end.
  standin.answer({R"({"winkel": 1, "x": 2, "y": 3})", "!length\n{", R"({"abstand": 1})"});
  // An order the program cannot read asks nothing and starts no server.
  EXPECT_EQ(error_of(run_transform_order(nullptr, "Drehe 30 m um 12 m und 2 m", nullptr)),
            "Für winkel fehlt ein passendes Maß.");
  EXPECT_TRUE(standin.requests().empty());

  // No service is passed in, so this first run returns the one it used. The later calls hand it
  // back in.
  auto first = run_transform_order(nullptr, "Drehe 30° um 12 m und 2 m", grundlage::new_cancel_flag());
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->order.model, "ortval-local");
  const auto service = first->service;
  EXPECT_EQ(error_of(run_transform_order(service, "Drehe 30° um 12 m und 2 m", nullptr)),
            "Unvollständige Modellantwort.");
  auto abandon = grundlage::new_cancel_flag();
  // The flag is set before the run begins, so the order is dropped without reaching the server.
  // The count stays at the two requests made so far, and the third answer is still unused.
  abandon->cancel();
  EXPECT_EQ(error_of(run_transform_order(service, "Teile bei 750 mm", abandon)), "Auftrag verworfen.");
  EXPECT_EQ(standin.requests().size(), 2u);
  auto split = run_transform_order(service, "Teile bei 750 mm", nullptr);
  ASSERT_TRUE(split) << split.error().text;
  // Number 1 is the only measure, and 750 mm becomes 0.75 m.
  EXPECT_EQ(split->order.operation.act, TransformAct(SplitAct{0.75}));
}

}  // namespace

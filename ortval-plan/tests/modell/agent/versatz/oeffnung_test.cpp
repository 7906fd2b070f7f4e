// The opening move reply: agreement with the order text, the unit never converted, the wall axis, the
// edit path's refusal with its follow-up question, and unreadable or cut answers.
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/agent/versatz/oeffnung.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::agent;
using ortval::fixtures::wall;
using ortval::fixtures::window;

// The tests give parse_move_reply an order already read from the text, a plan and a model choice,
// and expect either one move in metres or a message that ends in a question to the user. choice
// builds the model's answer, and reply flattens the result into a string for the table. This
// shared hint closes the messages about unreadable, incomplete or mismatched answers. Two more
// tests fix the request sent to the model and the comparison of the plan before and after a move.
const std::string hint =
    "In welche Richtung und um welches Maß soll die Öffnung verschoben werden? / In quale direzione e di "
    "quanto "
    "vuoi spostare l’apertura?";

// Mirrors one entry of a chat completion's choices. The default "stop" marks a finished answer,
// "length" one cut at the token limit.
json::Value choice(std::string content, std::string finish = "stop") {
  return json::Object{{"message", json::Object{{"content", std::move(content)}}},
                      {"finish_reason", std::move(finish)}};
}

std::string reply(const OpeningMoveOrder& order, const Items& items, const json::Value& c) {
  auto r = parse_move_reply(order, items, c);
  if (!r) return r.error().text;
  const auto& m = std::get<Move>(r->front());
  // The numbers go through the JSON writer, which prints -0.2 and 0.0 in short form;
  // std::to_string would give six decimals.
  return std::to_string(m.id) + " " + json::write(json::Value(m.dx)) + " " + json::write(json::Value(m.dy));
}

TEST(OpeningMoveReply, Table) {
  // One wall runs along x, one along y and one at 45 degrees, each with its own window, so
  // directions can be tried with, across and oblique to the wall.
  const Items items{wall(1, {0, 0}, {6, 0}),
                    window(2, {2, 0}, {3, 0}, 1),
                    wall(3, {0, 0}, {0, 5}),
                    window(4, {0, 1}, {0, 2}, 3),
                    wall(5, {1, 5}, {4, 8}),
                    window(6, {2, 6}, {2.5, 6.5}, 5)};
  const OpeningMoveOrder left{"nach links", "20", "cm", 2};
  const std::string mismatch = "Die Modellantwort stimmt nicht mit dem Auftrag überein. " + hint;
  const std::string axis =
      "Die Richtung passt nicht zur Wandachse. Welcher Versatz entlang der Wand ist gemeint? / Quale "
      "spostamento "
      "intendi lungo la parete?";
  // The answer must repeat the order's number and unit: 20.0 passes for 20, but 200 mm does not
  // pass for 20 cm. Up means a smaller y, so 1 m up gives -1.0. A direction across the wall or on
  // the oblique wall is turned into a question. The smallest measure is 1 mm. An answer padded
  // with 480 blanks counts as unreadable although it is valid JSON, and an extra key or a number
  // in quotes makes the measure invalid.
  const std::tuple<OpeningMoveOrder, json::Value, std::string> cases[] = {
      {left, choice("{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\"}"), "2 -0.2 0.0"},
      {left, choice(" {\"dir\":\"left\",\"n\":20.0,\"unit\":\"cm\"} "), "2 -0.2 0.0"},
      {{"nach links", "20.5", "cm", 2}, choice("{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\"}"), mismatch},
      {left, choice("{\"dir\":\"left\",\"n\":200,\"unit\":\"mm\"}"), mismatch},
      {{"in alto", "1", "m", 4}, choice("{\"dir\":\"down\",\"n\":1,\"unit\":\"m\"}"), mismatch},
      {{"in alto", "1", "m", 4}, choice("{\"dir\":\"up\",\"n\":1,\"unit\":\"m\"}"), "4 0.0 -1.0"},
      {{"nach oben", "1", "m", 2}, choice("{\"dir\":\"up\",\"n\":1,\"unit\":\"m\"}"), axis},
      {{"nach rechts", "1", "m", 6}, choice("{\"dir\":\"right\",\"n\":1,\"unit\":\"m\"}"), axis},
      {{"nach rechts", "0.5", "mm", 2},
       choice("{\"dir\":\"right\",\"n\":0.5,\"unit\":\"mm\"}"),
       "Bitte ein positives Maß ab 1 mm angeben. / Indica una misura di almeno 1 mm."},
      {{"nach rechts", "1", "mm", 2}, choice("{\"dir\":\"right\",\"n\":1,\"unit\":\"mm\"}"), "2 0.001 0.0"},
      {{"nach rechts", "5", "m", 2}, choice("{\"dir\":\"right\",\"n\":5,\"unit\":\"m\"}"), ""},
      {left, choice("{\"dir\":\"ask\",\"n\":0,\"unit\":\"m\"}"), "Rückfrage des Modells – " + hint},
      {left,
       choice("```json\n{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\"}\n```"),
       "Die Modellantwort ist unlesbar. " + hint},
      {left,
       choice("{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\"" + std::string(480, ' ') + "}"),
       "Die Modellantwort ist unlesbar. " + hint},
      {left,
       choice("{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\"}", "length"),
       "Die Modellantwort ist unvollständig. " + hint},
      {left,
       choice("{\"dir\":\"left\",\"n\":\"20\",\"unit\":\"cm\"}"),
       "Die Modellantwort hat kein gültiges Verschiebemaß. " + hint},
      {left,
       choice("{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\",\"why\":1}"),
       "Die Modellantwort hat kein gültiges Verschiebemaß. " + hint},
      {left, json::Value(nullptr), "Die Modellantwort ist unlesbar. " + hint},
      {{"nach links", "20", "cm", 9},
       choice("{\"dir\":\"left\",\"n\":20,\"unit\":\"cm\"}"),
       "Bitte die Öffnung erneut auswählen."},
  };
  for (const auto& [order, c, expected] : cases) {
    const std::string got = reply(order, items, c);
    // The empty expectation belongs to the shift of 5 m, which would put the window at 7 to 8 m on
    // a 6 m wall. The edit path words the refusal, so only the added question is compared.
    if (expected.empty()) {
      EXPECT_TRUE(got.ends_with(" Welcher kleinere Versatz ist möglich? / Quale distanza minore vuoi usare?"))
          << got;
    } else {
      EXPECT_EQ(got, expected) << json::write(c);
    }
  }
}

TEST(OpeningMoveReply, RequestIsTheStrictMoveSchema) {
  const json::Value r = request_opening_move("m", "{\"request\":\"x\"}");
  // The schema allows just the three keys and requires all of them, "ask" gives the model a way to
  // return a question, and 40 tokens leave room for little more than the object. The prompt is
  // pasted in unescaped, so it must not contain quotes or line breaks.
  EXPECT_EQ(json::write(r),
            "{\"max_tokens\":40,\"messages\":[{\"content\":\"" + std::string(opening_move_system) +
                "\",\"role\":\"system\"},{\"content\":\"{\\\"request\\\":\\\"x\\\"}\",\"role\":\"user\"}],"
                "\"model\":\"m\","
                "\"response_format\":{\"json_schema\":{\"name\":\"Move\",\"schema\":{"
                "\"additionalProperties\":false,"
                "\"properties\":{\"dir\":{\"enum\":[\"right\",\"left\",\"up\",\"down\",\"ask\"],\"type\":"
                "\"string\"},"
                "\"n\":{\"type\":\"number\"},\"unit\":{\"enum\":[\"mm\",\"cm\",\"m\"],\"type\":\"string\"}},"
                "\"required\":[\"dir\",\"n\",\"unit\"],\"type\":\"object\"},\"strict\":true},\"type\":\"json_"
                "schema\"},"
                "\"stream\":false,\"temperature\":0.0}");
  EXPECT_EQ(opening_move_system.size(), 188u);
}

TEST(OpeningMoveReply, OnlyItemMoved) {
  const Items before{wall(1, {0, 0}, {6, 0}), window(2, {2, 0}, {3, 0}, 1)};
  Items after = before;
  // Both end points shift by the same amount, so the window keeps its length.
  after[1].a.x += 1, after[1].b.x += 1;
  EXPECT_TRUE(only_item_moved(before, after, true, 2));
  // The flag has to fit the axis of the shift: the same move in x passes with true and fails with
  // false.
  EXPECT_FALSE(only_item_moved(before, after, false, 2));
  // The position is still right, but a changed host is more than a move.
  after[1].host = 7;
  EXPECT_FALSE(only_item_moved(before, after, true, 2));
  // A plan that has lost an item is refused as well.
  EXPECT_FALSE(only_item_moved(before, {before[0]}, true, 2));
}

}  // namespace

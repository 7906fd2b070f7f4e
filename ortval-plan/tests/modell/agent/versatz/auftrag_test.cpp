// Drawing orders end to end on loopback: the model-server stand-in is started through the real start path,
// answers from recorded contents and logs every request, so corrections, questions, cut answers and the
// opening move road are seen as the model sees them.
#include <cstdlib>

#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/agent/versatz/oeffnung.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::agent;
using ortval::fixtures::wall;
using ortval::fixtures::window;
using ortval::gebaeude::Kind;

// Each networked test queues answers through serve, which starts the local model service and
// returns its port, then sends an order with request_change_proposal. The logged requests are read
// back to check how many were sent and which messages they carried. Small plans go out whole, a
// marked window with a readable phrase takes the opening move road, and a plan past 48 items is
// cut down. The last test needs no server: it passes a known answer straight to run_drawing_order.
Item line(std::uint32_t id, double x, double y) {
  return Item{.a = {x, y}, .b = {x + 0.5, y}, .id = id, .kind = Kind::line};
}

class DrawingOrder : public ::testing::Test {
 protected:
  std::uint16_t serve(const std::vector<std::string>& answers) {
    // The answers are laid down before the service starts, so the first request already finds
    // them.
    standin.answer(answers);
    auto s = ortval::lokal::start_local_model_service();
    // A fatal assertion cannot be used here, because it returns without a value and this function
    // returns a port.
    EXPECT_TRUE(s.has_value()) << (s ? "" : s.error().text);
    // The fixture holds the service, so it outlives this call and lasts until the test ends.
    service = std::make_shared<ortval::lokal::LocalModelService>(std::move(*s));
    return service->port;
  }
  std::vector<json::Value> requests() const { return standin.requests(); }
  // The reference points into the request, which must outlive it. Callers therefore keep the
  // result of requests() in a variable.
  static const json::Array& messages(const json::Value& request) {
    return *request.get<json::Object>()->at("messages").get<json::Array>();
  }
  static std::string content(const json::Value& message) {
    return *message.get<json::Object>()->at("content").get<std::string>();
  }

  ortval::fixtures::StandIn standin{std::string("auftrag-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  ortval::lokal::SharedLocalModelService service;
};

const Items small{wall(1, {0, 0}, {6, 0}), window(21, {2, 0}, {3, 0}, 1), line(5, 0, 3)};
const std::string move_line = "{\"ops\":[{\"op\":\"move\",\"id\":5,\"dx\":1,\"dy\":0}]}";

TEST_F(DrawingOrder, FencedAnswerIsCorrectedOnce) {
  // The first answer holds valid operations, but the code fence around them makes it fail as JSON;
  // the second is the same text without the fence.
  const std::uint16_t port = serve({"```json\n" + move_line + "\n```", move_line});
  auto ops =
      request_change_proposal(port, "ortval-local", "Verschiebe die Linie um 1 m nach rechts", small, 5u);
  ASSERT_TRUE(ops.has_value()) << ops.error().text;
  EXPECT_EQ(*ops, (std::vector<Op>{Move{5, 1, 0}}));
  const auto sent = requests();
  ASSERT_EQ(sent.size(), 2u);
  const auto& first = messages(sent[0]);
  ASSERT_EQ(first.size(), 2u);
  // The prompt is built here from a context with another order text, which shows that it does not
  // depend on the wording of the order.
  EXPECT_EQ(content(first[0]), change_proposal_prompt(build_agent_context(small, 5u, "x").value()));
  EXPECT_EQ(content(first[1]),
            build_agent_context(small, 5u, "Verschiebe die Linie um 1 m nach rechts")->text);
  const auto& second = messages(sent[1]);
  // The correction repeats the first two messages, then adds the rejected answer and the error
  // with the demand for a full new proposal.
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(content(second[2]), "```json\n" + move_line + "\n```");
  EXPECT_TRUE(
      content(second[3]).starts_with("Korrigiere den letzten Vorschlag. Fehler – Reines JSON erwartet. "));
  EXPECT_TRUE(content(second[3]).ends_with(
      ". Liefere den vollständigen korrigierten Vorschlag für die ursprüngliche Zeichnung als JSON."));
  EXPECT_EQ(json::write(sent[0].get<json::Object>()->at("max_tokens")), "4096");
}

TEST_F(DrawingOrder, ThirdFailureIsReturned) {
  // Three different failures: no object, an empty list of operations, and an id that is not in the
  // plan. The last error is the one returned, and no fourth request follows.
  const std::uint16_t port = serve({"[]", "{\"ops\":[]}", "{\"ops\":[{\"op\":\"delete\",\"id\":77}]}"});
  auto ops = request_change_proposal(port, "m", "Lösche das", small, std::nullopt);
  ASSERT_FALSE(ops.has_value());
  EXPECT_EQ(ops.error().text, "Objekt 77 fehlt.");
  EXPECT_EQ(requests().size(), 3u);
}

TEST_F(DrawingOrder, QuestionAndCutAnswerEndTheOrderAtOnce) {
  // The second answer carries complete operations behind its marker for a cut answer, yet it is
  // refused: once cut, an answer is not read for its content.
  const std::uint16_t port = serve({"{\"frage\":\"Welche Linie?\"}", "!length\n" + move_line});
  EXPECT_EQ(request_change_proposal(port, "m", "Verschiebe sie", small, std::nullopt).error().text,
            "Rückfrage des Modells – Welche Linie?");
  EXPECT_EQ(request_change_proposal(port, "m", "Verschiebe sie", small, std::nullopt).error().text,
            "Das Modell hat den Vorschlag abgeschnitten. Teile den Auftrag in kleinere Schritte.");
  // Two orders and two requests, so neither a question nor a cut answer starts a correction.
  EXPECT_EQ(requests().size(), 2u);
}

TEST_F(DrawingOrder, MarkedWindowMovesThroughTheOpeningRoad) {
  const std::uint16_t port = serve({"{\"dir\":\"right\",\"n\":125,\"unit\":\"mm\"}"});
  auto ops = request_change_proposal(
      port, "ortval-local", "Kannst du das markierte Fenster bitte 125 mm nach rechts schieben?", small, 21u);
  ASSERT_TRUE(ops.has_value()) << ops.error().text;
  // 125 mm become 0.125 m, the unit of the plan.
  EXPECT_EQ(*ops, (std::vector<Op>{Move{21, 0.125, 0}}));
  const auto sent = requests();
  ASSERT_EQ(sent.size(), 1u);
  // This road sends only the order, the id and the kind. The plan itself stays out of the request
  // and is used afterwards to check the move.
  EXPECT_EQ(content(messages(sent[0])[1]),
            "{\"request\":\"Kannst du das markierte Fenster bitte 125 mm nach rechts "
            "schieben?\",\"selected\":{\"id\":21,"
            "\"kind\":\"window\"}}");
  EXPECT_TRUE(sent[0].get<json::Object>()->contains("response_format"));
}

TEST_F(DrawingOrder, ModelNameIsResolvedAndChecked) {
  ::setenv("STANDIN_MODELS", "{\"data\":[{\"id\":\"  \"},{\"id\":\"qwen-local\"}]}", 1);
  const std::uint16_t port = serve({move_line});
  // A blank name is replaced from the server's model list, where the entry with a blank id is
  // passed over and qwen-local is taken.
  EXPECT_TRUE(request_change_proposal(port, " ", "Verschiebe die Linie", small, 5u).has_value());
  EXPECT_EQ(*requests().at(0).get<json::Object>()->at("model").get<std::string>(), "qwen-local");
  EXPECT_EQ(request_change_proposal(port, std::string(600, 'm'), "x", small, 5u).error().text,
            "Ungültiger Modellname.");
  EXPECT_EQ(request_change_proposal(port, "a\tb", "x", small, 5u).error().text, "Ungültiger Modellname.");
  EXPECT_EQ(request_change_proposal(0, "m", "x", small, 5u).error().text,
            "Wähle einen lokalen Port zwischen 1 und 65535.");
  // Still the one request from the first call: bad names and port 0 are refused before an order is
  // sent.
  EXPECT_EQ(requests().size(), 1u);
  ::unsetenv("STANDIN_MODELS");
}

TEST_F(DrawingOrder, LongAnswerInACutOutIsNotRepeated) {
  Items big = small;
  for (std::uint32_t i = 0; i < 60; ++i) big.push_back(line(100 + i, 50, 50 + i));
  // Trailing blanks are legal JSON, so the padding changes the length of the answer but not its
  // meaning.
  std::string padded = "{\"ops\":[{\"op\":\"delete\",\"id\":150}]}" + std::string(3000, ' ');
  const std::uint16_t port = serve({padded, move_line});
  auto ops = request_change_proposal(port, "m", "Verschiebe die Linie um 1 m", big, 5u);
  ASSERT_TRUE(ops.has_value()) << ops.error().text;
  const auto sent = requests();
  ASSERT_EQ(sent.size(), 2u);
  // Only the system text, the order and the correction are sent. The long answer is left out,
  // unlike in the four-message correction of a whole plan.
  ASSERT_EQ(messages(sent[1]).size(), 3u);
  EXPECT_TRUE(content(messages(sent[1])[2])
                  .starts_with("Korrigiere den letzten Vorschlag. Fehler – Schritt 1 – Objekt 150"));
}

TEST(DrawingOrderKnownAnswer, ReadAndCheckedWithoutARequest) {
  EXPECT_EQ(run_drawing_order(small, 5u, "Verschiebe die Linie", move_line).value(),
            (std::vector<Op>{Move{5, 1, 0}}));
  // 10 cm to the left become -0.1 m in x, by the same reading and checks as an answer from a
  // server.
  EXPECT_EQ(run_drawing_order(small,
                              21u,
                              "Verschiebe dieses Fenster um 10 cm nach links",
                              "{\"dir\":\"left\",\"n\":10,\"unit\":\"cm\"}")
                .value(),
            (std::vector<Op>{Move{21, -0.1, 0}}));
  auto request = build_change_proposal_request(small, 21u, "Verschiebe dieses Fenster um 10 cm nach links");
  // The required shape is spelled out in words here, while the request sent to a server carries it
  // as a response format.
  EXPECT_EQ(request->system,
            std::string(opening_move_system) +
                " Output exactly one JSON object with the keys dir, n and unit, no code fences.");
  // Pins the length of the general prompt, so an edit that changes its size shows up here.
  EXPECT_EQ(build_change_proposal_request(small, std::nullopt, "x")->system.size(), 2493u);
}

}  // namespace

// Link offsets from an order: the operation words, the direct reading by axis letters, the derivation's
// checks, the strict request, the model's answers on the model-server stand-in, and the axis lines.
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
namespace json = grundlage::json;
using Op = profil::Operation;

const std::string kUnclear =
    "Verfahren und Versatz in mm eingeben, etwa „Schacht abziehen, X 240 mm, Y −80 mm, Z 0 mm“.";
const std::string kMismatch =
    "Maß doppelt zugeordnet oder die Richtung stimmt nicht. Bitte X, Y und Z prüfen.";
// Measures are numbered by their place in the text: 1 is the height of 0 mm, 2 the 240 mm, 3 the
// -80 mm. The right assignment for X, Y, Z is therefore 2, 3, 1, which no plain left to right
// reading would give.
const std::string kOrder =
    "Ziehe den Schacht von den Decken ab. Versatz in der Höhe 0 mm, waagrecht 240 mm und in der zweiten "
    "Grundrissrichtung -80 mm.";

// Turns a result into "ok" or its message, so tables can hold accepted and refused orders side by
// side.
std::string text_of(const auto& r) {
  return r ? std::string("ok") : r.error().text;
}

TEST(LinkOrder, OperationWords) {
  struct Row {
    const char* text;
    // The digits are the enum values of the operations: 0 difference, 1 union, 2 intersection.
    std::string expected;  // "0", "1", "2" or the message
  };
  // The separable verb counts only when its "ab" follows later in the sentence; without it the
  // order names no method. Naming the same method twice is refused as well.
  const Row rows[] = {
      {"Schacht abziehen, X 100 mm", "0"},
      {"ziehe den Schacht von den Decken ab, X 100 mm", "0"},
      {"ziehe den Schacht von den Decken, X 100 mm", kUnclear},
      {"Vereinigung mit dem Sockel", "1"},
      {"SCHNITTMENGE bilden", "2"},
      {"vereinige oder ziehe ab", kUnclear},
      {"abziehen und nochmals abziehen", "Genau ein Verfahren pro Auftrag angeben."},
      {"Schacht 240 mm", kUnclear},
  };
  for (const Row& r : rows) {
    auto op = detect_link_operation(r.text);
    EXPECT_EQ(op ? std::to_string(int(*op)) : op.error().text, r.expected) << r.text;
  }
}

TEST(LinkOrder, DirectReadingByAxisLetters) {
  // The minus before 80 is the typographic sign, not the hyphen, and must be read as negative.
  // Measures are given in millimetres and stored in metres, so 240 becomes 0.24.
  auto order = read_link_order_axes("Schacht abziehen, X 240 mm, Y −80 mm, Z 0 mm", {1, 2, 3});
  ASSERT_TRUE(order) << order.error().text;
  EXPECT_EQ(order->operation, Op::difference);
  EXPECT_EQ(order->numbers, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(order->offset, (Offset{0.24, -0.08, 0.0}));
  // The starting offset is kept beside the result even when all three axes get a new value.
  EXPECT_EQ(order->initial, (Offset{1, 2, 3}));
  // The direct reading asks no model, so the order names none.
  EXPECT_FALSE(order->model);
  // Two measures: y keeps its value.
  auto two = read_link_order_axes("Schacht abziehen, X 100 mm, Z 50 mm", {1, 2, 3});
  ASSERT_TRUE(two);
  // Y has no measure, shown by number 0, and takes its 2 m from the starting offset. Z uses the
  // second measure in the text, hence number 2 and not 3.
  EXPECT_EQ(two->offset, (Offset{0.1, 2, 0.05}));
  EXPECT_EQ(two->numbers, (std::array<std::uint8_t, 3>{1, 0, 2}));
  // Only the letter counts here, not the axis word beside it.
  auto letter = read_link_order_axes("Schacht abziehen, waagrecht x 100 mm", {0, 0, 0});
  ASSERT_TRUE(letter) << letter.error().text;
  EXPECT_EQ(letter->offset, (Offset{0.1, 0, 0}));
  // With a model named, the assignment 1, 0, 0 is refused for the very text from which the direct
  // reading has just taken X alone.
  EXPECT_EQ(text_of(derive_link_order("Schacht abziehen, waagrecht x 100 mm", {0, 0, 0}, "qwen", {1, 0, 0})),
            "Jeder Achse genau ein Maß zuordnen.");
  // A measure without a letter is not given to X by default; the user is asked for the letter or
  // sent to the local model.
  EXPECT_EQ(text_of(read_link_order_axes("Schacht abziehen, 100 mm", {0, 0, 0})),
            "X, Y oder Z vor das Maß setzen oder die lokale KI beauftragen.");
  EXPECT_EQ(text_of(read_link_order_axes("Schacht abziehen, X 100 mm, X 50 mm", {0, 0, 0})),
            "Zwei Maße für dieselbe Richtung.");
}

// What the order field hands to the link window: one method and its offsets, each by its axis letter.
TEST(LinkOrder, BodyLinkOrdersTheFieldHandsOn) {
  // The call gets the text alone, without a starting offset. A missing method, a missing measure
  // and a missing axis letter each have their own sentence, so the user learns which part to add.
  const std::pair<const char*, std::string> rows[] = {
      {"Schacht abziehen, X 240 mm, Y −80 mm, Z 0 mm", "ok"},
      {"Aussparung abziehen, Z 50 mm", "ok"},
      {"Aussparung im Schacht", kUnclear},
      {"Schacht abziehen", "Maße mit mm und Winkel in Grad angeben. Der Beispieltext zeigt die Reihenfolge."},
      {"Schacht abziehen und vereinigen, X 10 mm", "Genau ein Verfahren pro Auftrag angeben."},
      {"Schacht abziehen, 100 mm", "X, Y oder Z vor das Maß setzen oder die lokale KI beauftragen."},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(text_of(parse_body_link_order(text)), expected) << text;
}

TEST(LinkOrder, DerivationChecks) {
  using N = std::array<std::uint8_t, 3>;
  struct Row {
    const char* name;
    N numbers;
    std::optional<std::string> model;
    std::string text;
  };
  // The rows are read against the three measures of kOrder. 1, 1, 2 uses the height twice; 1, 3, 2
  // uses each measure once but puts the height on X, against the wording of the order; 4 points
  // past the last measure. The model name must be neither blank nor 193 characters long.
  const Row rows[] = {
      {"right", {2, 3, 1}, "qwen", "ok"},
      {"all zero", {0, 0, 0}, "qwen", "Es bleiben ungeklärte Maße. Versatz einzeln prüfen."},
      {"one twice", {1, 1, 2}, "qwen", kMismatch},
      {"beyond", {4, 3, 1}, "qwen", "Das genannte Maß fehlt."},
      {"height on x", {1, 3, 2}, "qwen", kMismatch},
      {"bad model", {2, 3, 1}, "  ", "Modellname ungültig."},
      {"long model", {2, 3, 1}, std::string(193, 'm'), "Modellname ungültig."},
  };
  for (const Row& r : rows)
    EXPECT_EQ(text_of(derive_link_order(kOrder, {0, 0, 0}, r.model, r.numbers)), r.text) << r.name;
  auto right = derive_link_order(kOrder, {0, 0, 0}, "qwen", {2, 3, 1});
  ASSERT_TRUE(right);
  // X takes measure 2 for 0.24 m, Y measure 3 for -0.08 m and Z measure 1 for 0.
  EXPECT_EQ(right->offset, (Offset{0.24, -0.08, 0.0}));
  // The first three measures are assigned correctly, but the fourth has no axis left and is not
  // dropped silently.
  EXPECT_EQ(text_of(derive_link_order(
                "Schacht abziehen, X 1 mm, Y 2 mm, Z 3 mm, 4 mm", {0, 0, 0}, std::nullopt, {1, 2, 3})),
            kUnclear);
  // X would be replaced by 0.1 m, so the result itself would be in range; the refusal rests on the
  // starting offset of 2,000,000 m.
  EXPECT_EQ(text_of(derive_link_order("Schacht abziehen, X 100 mm", {2e6, 0, 0}, std::nullopt, {1, 0, 0})),
            "Es bleiben ungeklärte Maße. Versatz einzeln prüfen.");
  EXPECT_EQ(
      format_order_axis_lines(*right),
      (std::array<std::string, 3>{"X · Angabe 2 · 240 mm", "Y · Angabe 3 · -80 mm", "Z · Angabe 1 · 0 mm"}));
  profil::Order kept = *right;
  // Number 0 alone makes the line speak of the previous value, whatever the offset holds.
  kept.numbers[1] = 0;
  EXPECT_EQ(format_order_axis_lines(kept)[1], "Y · bisheriger Wert");
}

TEST(LinkOrder, StrictRequest) {
  auto request = ask_model_for_link_offsets(kOrder, "qwen");
  ASSERT_TRUE(request) << request.error().text;
  // Both sides are compared as written text, so an added, missing or changed field of the request
  // fails the test. The user message repeats the order, then lists its measures with the numbers
  // the answer must use.
  EXPECT_EQ(json::write(*request),
            json::write(json::Value(json::Object{
                {"max_tokens", std::uint64_t{250}},
                {"messages",
                 json::Array{json::Object{{"content", std::string(kLinkOffsetSystem)}, {"role", "system"}},
                             json::Object{{"content", kOrder + "\n\nNummer 1 = 0 mm\nNummer 2 = 240 mm\nNummer "
                                                               "3 = -80 mm\n\nWelche Nummer gehört zu "
                                                               "welcher Achse?"},
                                          {"role", "user"}}}},
                {"model", "qwen"},
                {"response_format",
                 json::Object{
                     {"json_schema",
                      json::Object{
                          {"name", "Versatz"},
                          {"schema",
                           json::Object{{"additionalProperties", false},
                                        {"properties",
                                         [] {
                                           // The answer is limited to the numbers 0 to 3 for each
                                           // axis. The schema cannot rule out 0 for all or one
                                           // number used twice; those are left to the checks of
                                           // the derivation.
                                           json::Object a{{"enum", json::Array{std::uint64_t{0}, std::uint64_t{1},
                                                                               std::uint64_t{2}, std::uint64_t{3}}},
                                                          {"type", "integer"}};
                                           return json::Object{{"x", a}, {"y", a}, {"z", a}};
                                         }()},
                                        {"required", json::Array{"x", "y", "z"}},
                                        {"type", "object"}}},
                          {"strict", true}}},
                     {"type", "json_schema"}}},
                {"stream", false},
                {"temperature", 0.0}})));
  // Pins the length of the system text in bytes; whoever edits that text has to update this number
  // too.
  EXPECT_EQ(kLinkOffsetSystem.size(), 334u);
  // Two measures are enough for the direct reading by letters, but the model is asked only when
  // there are three to assign.
  EXPECT_EQ(text_of(ask_model_for_link_offsets("Schacht abziehen, X 100 mm, Z 50 mm", "qwen")),
            "Für die freie Zuordnung drei Längen in mm nennen.");
}

// Builds only the fields these tests need: one choice with its finish reason and content. The
// default "stop" stands for an answer that was completed.
json::Value reply(std::string content, std::string finish = "stop") {
  return json::Object{
      {"choices",
       json::Array{json::Object{{"finish_reason", finish},
                                {"message", json::Object{{"content", std::move(content)}}}}}}};
}

TEST(LinkOrder, ModelAnswers) {
  struct Row {
    const char* name;
    json::Value answer;
    std::string text;
  };
  // The cut off answer has perfectly good content and is refused for its finish reason alone. 1025
  // blanks get the sentence for length, not the one for prose. An object followed by more words is
  // refused, as the content must be the object and nothing else.
  const Row rows[] = {
      {"right", reply(R"({"x":2,"y":3,"z":1})"), "ok"},
      {"cut off", reply(R"({"x":2,"y":3,"z":1})", "length"), "Unvollständige Modellantwort."},
      {"no choices", json::Object{}, "Unvollständige Modellantwort."},
      {"too long", reply(std::string(1025, ' ')), "Keine eindeutige Antwort."},
      {"prose", reply("x ist 2"), "Erwartet werden nur drei Maßnummern für X, Y und Z."},
      {"more after it",
       reply(R"({"x":2,"y":3,"z":1} und so)"),
       "Erwartet werden nur drei Maßnummern für X, Y und Z."},
      {"all zero", reply(R"({"x":0,"y":0,"z":0})"), "Es bleiben ungeklärte Maße. Versatz einzeln prüfen."},
  };
  // An answer of the right form still passes through the same checks as a manual assignment, which
  // is where the zeros fail.
  for (const Row& r : rows)
    EXPECT_EQ(text_of(read_link_offset_reply(kOrder, "qwen", r.answer, {0, 0, 0})), r.text) << r.name;
}

TEST(LinkOrder, LocalModelOnTheStandIn) {
  fixtures::StandIn standin("versatz");
  // The answers are given out in this order, one per request. The second uses measure 1 for both X
  // and Y.
  standin.answer({R"({"x":2,"y":3,"z":1})", R"({"x":1,"y":1,"z":2})"});
  // An order the model cannot be asked about never starts a server.
  EXPECT_EQ(text_of(run_link_offset_order(nullptr, "Schacht abziehen, X 1 mm", {0, 0, 0}, nullptr)),
            "Für die freie Zuordnung drei Längen in mm nennen.");
  EXPECT_TRUE(standin.requests().empty());
  // Without a service the first call has to obtain one and returns it with the order; the later
  // calls pass it back in.
  auto first = run_link_offset_order(nullptr, kOrder, {0, 0, 0}, grundlage::new_cancel_flag());
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->order.offset, (Offset{0.24, -0.08, 0.0}));
  // An order from the model records the model's name, unlike one read directly.
  ASSERT_TRUE(first->order.model);
  EXPECT_EQ(text_of(run_link_offset_order(first->service, kOrder, {0, 0, 0}, grundlage::new_cancel_flag())),
            kMismatch);
  // The flag is set before the call, so the order is dropped without reaching the server.
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(text_of(run_link_offset_order(first->service, kOrder, {0, 0, 0}, cancel)), "Auftrag verworfen.");
  // Only the two answered orders were sent; neither the one with too few measures nor the
  // cancelled one adds to the count.
  EXPECT_EQ(standin.requests().size(), 2u);
}

}  // namespace

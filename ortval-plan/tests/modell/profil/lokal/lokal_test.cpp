// Free-text profile orders through the local model on the model-server stand-in: the strict request, and
// recorded answers that are right, permuted, all zero, contradict an exact command, are not a strict
// recipe or are cut off; cancellation and the worker's channel.
#include "ortval-plan/src/modell/profil/lokal/lokal.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::lokal_auftrag;
namespace json = grundlage::json;

// Both orders state the same seven measures, this one in prose and kExact in a fixed form that
// settles which number belongs to which axis.
const std::string kFree =
    "Alle Maße in mm. Zeichne ein Rechteck mit 6000 Breite und 5000 Tiefe. Anfang bei X 0 Y 0. Der runde "
    "Schacht hat 1300 Durchmesser. Sein Mittelpunkt liegt bei X 2000 Y 2000.";
const std::string kExact = "Rechteck 6000 x 5000 mm ab X 0 Y 0, Schacht 1300 mm bei X 2000 Y 2000";
constexpr const char* kRight =
    R"({"breite":6000,"tiefe":5000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000,"mitte_y":2000})";
// Width and depth are exchanged, so the same numbers occur as in the right answer and comparing
// the numbers alone cannot tell the two apart.
constexpr const char* kSwapped =
    R"({"breite":5000,"tiefe":6000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000,"mitte_y":2000})";

// Success gives an empty string, so a result accepted by mistake fails the comparison with the
// expected message.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(ProfileModelOrder, StrictRequest) {
  auto request = build_profile_order_request(kFree, "qwen");
  ASSERT_TRUE(request) << request.error().text;
  const auto& o = *request->get<json::Object>();
  EXPECT_EQ(*o.at("max_tokens").get<std::uint64_t>(), 340u);
  const auto& json_schema =
      *o.at("response_format").get<json::Object>()->at("json_schema").get<json::Object>();
  EXPECT_EQ(*json_schema.at("name").get<std::string>(), "Grundprofil");
  const auto& schema = *json_schema.at("schema").get<json::Object>();
  const auto& required = *schema.at("required").get<json::Array>();
  // The schema requires all seven measures, so an answer may not leave one out.
  ASSERT_EQ(required.size(), 7u);
  EXPECT_EQ(*required[0].get<std::string>(), "breite");
  EXPECT_EQ(*required[6].get<std::string>(), "mitte_y");
  const auto& messages = *o.at("messages").get<json::Array>();
  // The length in bytes pins the instruction text; a change to its wording has to be matched here.
  EXPECT_EQ(messages[0].get<json::Object>()->at("content").get<std::string>()->size(), 409u);
  EXPECT_EQ(*messages[1].get<json::Object>()->at("content").get<std::string>(), kFree);
  // An order without any numbers is refused before a request is built.
  EXPECT_FALSE(build_profile_order_request("Zeichne etwas Schönes", "qwen"));
}

TEST(ProfileModelOrder, RecordedAnswersOnTheStandIn) {
  fixtures::StandIn standin("profil-auftrag");
  // The answers are used up in this order, one for each request, so the calls below must keep the
  // same sequence. The entry marked with !length is a cut-off answer: it is refused although its
  // JSON is whole.
  standin.answer({
      kRight,
      kSwapped,
      kSwapped,
      R"({"breite":0,"tiefe":0,"start_x":0,"start_y":0,"durchmesser":0,"mitte_x":0,"mitte_y":0})",
      R"({"breite":6000,"tiefe":5000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000})",
      R"({"breite":6000,"tiefe":5000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000,"mitte_y":2000,"z":1})",
      std::string(kRight).append(" ok"),
      std::string("!length\n").append(kRight),
      kRight,
  });
  // An order without numbers never starts a server.
  EXPECT_FALSE(ask_model_for_rectangle_profile(nullptr, "Zeichne etwas Schönes", nullptr));
  EXPECT_TRUE(standin.requests().empty());

  // With no service passed in, the call provides one and hands it back in the result; the later
  // calls reuse it.
  auto first = ask_model_for_rectangle_profile(nullptr, kFree, grundlage::new_cancel_flag());
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->origin.recipe, (profil::Recipe{6000, 5000, 0, 0, 1300, 2000, 2000, std::nullopt}));
  EXPECT_EQ(first->origin.task, kFree);
  ASSERT_TRUE(first->origin.model);
  const auto service = first->service;

  // Swapped roles pass for the free text, not for the exact command.
  auto swapped = ask_model_for_rectangle_profile(service, kFree, grundlage::new_cancel_flag());
  ASSERT_TRUE(swapped) << swapped.error().text;
  EXPECT_EQ(swapped->origin.recipe.breite, 5000);
  struct Case {
    const std::string& text;
    const char* message;
  };
  // The rows match answers three to eight. The exchanged axes contradict the exact order, and the
  // zeros are not the ordered measures. A missing mitte_y, an additional key z and text after the
  // JSON each break the schema, and the last answer is cut off.
  for (const Case& c : {Case{kExact, "Die Achszuordnung weicht vom eindeutigen Maßauftrag ab."},
                        Case{kFree, "Maße stimmen nicht mit dem Auftrag überein. Kein Entwurf übernommen."},
                        Case{kFree, "Antwort enthält kein vollständiges Maßschema."},
                        Case{kFree, "Antwort enthält kein vollständiges Maßschema."},
                        Case{kFree, "Antwort enthält kein vollständiges Maßschema."},
                        Case{kFree, "Auftrag unvollständig. Kein Entwurf erzeugt."}})
    EXPECT_EQ(error_of(ask_model_for_rectangle_profile(service, c.text, grundlage::new_cancel_flag())),
              c.message);

  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(error_of(ask_model_for_rectangle_profile(service, kFree, cancel)), "Auftrag verworfen.");
  // The eight requests are the first order, the exchanged one and the six refusals.
  EXPECT_EQ(standin.requests().size(), 8u) << "the cancelled order sent nothing";

  // The ninth answer is still waiting, which shows that the cancelled order used none and that the
  // service goes on working after refusals.
  auto again = ask_model_for_rectangle_profile(service, kFree, grundlage::new_cancel_flag());
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(again->origin.task, kFree);
}

TEST(ProfileModelOrder, ReplyShape) {
  auto reply = [](json::Value choices) { return json::Value(json::Object{{"choices", std::move(choices)}}); };
  // No choices at all is reported like an answer that was cut off.
  EXPECT_EQ(error_of(check_order_reply(kFree, "m", reply(json::Array{}))),
            "Auftrag unvollständig. Kein Entwurf erzeugt.");
  // The finish reason is "stop", so the refusal comes from the 4097 characters of content. The
  // message also differs from the one for a broken schema.
  const json::Value too_long = reply(json::Array{json::Object{
      {"finish_reason", "stop"}, {"message", json::Object{{"content", std::string(4097, ' ')}}}}});
  EXPECT_EQ(error_of(check_order_reply(kFree, "m", too_long)), "Ungültige Modellantwort.");
  // Content that is a number instead of a string is refused with the same message, not converted.
  const json::Value number = reply(json::Array{
      json::Object{{"finish_reason", "stop"}, {"message", json::Object{{"content", std::uint64_t{5}}}}}});
  EXPECT_EQ(error_of(check_order_reply(kFree, "m", number)), "Ungültige Modellantwort.");
}

}  // namespace

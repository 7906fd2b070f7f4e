// A gap classified by the local model against the model-server stand-in on the loopback interface: the
// request it sends, and the valid, cut-off, malformed and oversized answers it gets back.
#include <gtest/gtest.h>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/laserscan/modell/bild/lokal/lokal.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval::laserscan::modell;

Target draft() {
  Target t;
  // The last three numbers are width, sill and height, as the measure text shows. The leading 400
  // does not appear in the request at all.
  t.mm = {400, 1010, 880, 1260};
  return t;
}
// First the vertical edges, then the horizontal one, each as position and coverage, followed by
// middle and rim.
const Edges edges{{{120, 90}, {500, 60}, {880, 90}}, {{150, 80}}, 70, 190};

// Success becomes the empty text, so a call that should have failed shows up as a mismatch with
// the expected message.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(LocalGapClassification, RequestCarriesMeasuresAndEdgesOnly) {
  EXPECT_EQ(gap_measure_text(draft()), "Breite 1010 mm, Höhe 1260 mm, Brüstung 880 mm");
  const std::string user = gap_request_user_text(draft(), edges);
  // The whole text is compared, so any additional data sent to the model would fail here. The keys
  // come out in alphabetical order, unlike the order in Edges.
  EXPECT_EQ(
      user,
      R"({"entwurf":"Breite 1010 mm, Höhe 1260 mm, Brüstung 880 mm","kontrastkanten":{"horizontal":[{"at":150,)"
      R"("coverage":80}],"middle":70,"rim":190,"vertical":[{"at":120,"coverage":90},{"at":500,"coverage":60},)"
      R"({"at":880,"coverage":90}]}})");
  const auto body = build_gap_classification_request("ortval-local", draft(), edges);
  const std::string text = grundlage::json::write(body);
  // Only the beginning of the prompt is fixed, which leaves the rest of its wording free to
  // change.
  EXPECT_TRUE(text.starts_with(R"({"max_tokens":300,"messages":[{"content":"Ordne genau eine Lücke)"))
      << text;
  EXPECT_NE(
      text.find(
          R"("response_format":{"json_schema":{"name":"Wandbefund","schema":{"additionalProperties":false,)"),
      std::string::npos);
  EXPECT_NE(text.find(R"("stream":false,"temperature":0.0})"), std::string::npos);
  struct Case {
    const char* text;
    std::size_t min;
    bool plain;
  };
  // Surrounding blanks do not count towards the minimum: the last text has eight characters but
  // only four after trimming, too few for five. A line feed makes a text unfit at any length.
  const Case names[] = {
      {"ortval-local", 1, true}, {"   ", 1, false}, {"a\nb", 1, false}, {"  kurz  ", 5, false}};
  for (const Case& c : names) EXPECT_EQ(is_plain_text(c.text, c.min), c.plain) << c.text;
}

TEST(LocalGapClassification, AnswersOfTheStandIn) {
  ortval::fixtures::StandIn standin("scanmodell-lokal");
  const std::string valid =
      R"({"klasse":"fenster","hinweis":"Brüstung 880 mm mit Pfosten.","pruefen":"Öffnungsmaß vor Ort messen."})";
  const std::string refused = "Kein prüfbarer Bildvorschlag. Die Lücke bleibt unverändert.";
  standin.answer(
      {valid,
       "!length\n" + valid,
       "kein JSON",
       std::string(5000, ' ') + valid,
       R"({"klasse":"tuer","hinweis":"kurz","pruefen":"Öffnungsmaß vor Ort messen."})",
       R"({"klasse":"offen ","hinweis":"Breite 1010 mm.","pruefen":"Öffnungsmaß vor Ort messen."})"});
  // Without a service the first call sets one up and returns it; the later calls pass that one in
  // again.
  auto first = classify_gap_with_local_model(nullptr, draft(), edges, nullptr);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->model, "ortval-local");
  EXPECT_EQ(first->reply.klasse, GapClass::fenster);
  ASSERT_TRUE(first->service);
  auto service = first->service;
  EXPECT_EQ(error_of(classify_gap_with_local_model(service, draft(), edges, nullptr)),
            "Lokaler Auftrag unvollständig. Keine Änderung.");
  // No JSON, a valid answer behind 5000 blanks, a hint that is too short and a class with a
  // trailing blank all get the same refusal; nothing is repaired.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(error_of(classify_gap_with_local_model(service, draft(), edges, nullptr)), refused) << i;
  const auto requests = standin.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(grundlage::json::write(requests[0]),
            grundlage::json::write(build_gap_classification_request("ortval-local", draft(), edges)));

  auto flag = grundlage::new_cancel_flag();
  // The flag is set before the call and all six answers are used up, so the message must come from
  // the cancellation and not from an answer.
  flag->cancel();
  EXPECT_EQ(error_of(classify_gap_with_local_model(service, draft(), edges, flag)), "Prüfung beendet.");
}

}  // namespace

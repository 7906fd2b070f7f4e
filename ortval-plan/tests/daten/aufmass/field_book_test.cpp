// The field book's rules: one observation's limits in the order of their checks, the rules across
// observations, the append that restores the list, and the shared keys.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace {
using namespace ortval::aufmass;

// Builds an observation that check_observation accepts as it stands, so a test changes only the
// field it is about. With the defaults the stretch runs from the origin to 1.5 m on x, which
// matches the 1500 mm measured. Two calls that keep both the default group and the default end
// point describe the same stretch, so cases on other rules pass a different b or frame to keep the
// repeat rule out.
SurveyObservation obs(std::string id, std::string evidence, std::string frame = "G1",
                      std::array<double, 3> b = {1.5, 0, 0}, bool metric = true) {
  SurveyObservation o;
  o.id = std::move(id);
  o.role = ObservationRole::building;
  o.source = Source::tape;
  o.evidence = std::move(evidence);
  o.location = "EG · Küche";
  o.frame = std::move(frame);
  o.segment = Points{{0, 0, 0}, b, metric};
  o.measured_mm = 1500;
  o.sigma_mm = 1;
  return o;
}

// Takes the common fields from obs and swaps the segment for an element reference. The group stays
// G1, which matters when such an observation is combined with unscaled points.
SurveyObservation on_element(std::string id, std::string evidence, std::string key) {
  auto o = obs(std::move(id), std::move(evidence));
  o.segment = Element{7, std::move(key), 2400, {}};
  return o;
}

// Turns acceptance into an empty string, so the table can compare accepted and refused cases with
// one expectation.
std::string message_of(const SurveyObservation& o) {
  auto r = check_observation(o);
  return r ? "" : r.error().text;
}

TEST(FieldBookObservation, EachRuleWithItsMessage) {
  const std::string sight = "Sichtwarnung ohne Kontrollstrecke aus einer Bildfolge.";
  const std::string group = "Messgruppen mit Bildraum-Bezug in der Bildfolge verwalten.";
  const std::string texts = "Raum, Messgruppe und eindeutigen Beleg angeben.";
  const std::string value = "Ein positives Maß und seine Unsicherheit in Millimetern angeben.";
  const std::string points = "Zwei unterschiedliche räumliche Punkte angeben.";
  const std::string element = "Der Bauteilbezug ist ungültig.";
  const std::string rescale = "Ein metrischer Plan darf nicht über ein Kontrollmaß umskaliert werden.";
  const std::string note = "Vor-Ort-Vermerk nur mit separatem Hand- oder Laserdistanzmaß möglich.";
  // An image measure needs three things together: the bildmass- id, a group in the Bildraum and
  // unscaled points. The doubled blank in the group is deliberate, since the accepted case shows
  // that it is still recognised as an image group.
  auto image = [] {
    auto o = obs("bildmass-1", "Foto 3", "Bildraum  · Flur", {2, 0, 0}, false);
    o.sight = "Ecke verdeckt";
    return o;
  };
  struct Case {
    const char* name;
    std::function<void(SurveyObservation&)> change;
    std::string expected;  // empty: accepted
  };
  // Each change starts from a fresh accepted observation, and the expected text names the rule
  // that answers first. A case that would break two rules therefore has to clear the other one, or
  // it would test the wrong message.
  const Case cases[] = {
      {"plain", [](auto&) {}, ""},
      {"image measure with sight warning", [&](auto& o) { o = image(); }, ""},
      {"sight warning of 121 characters",
       [&](auto& o) {
         o = image();
         o.sight = std::string(121, 'x');
       },
       sight},
      {"sight warning with a line break",
       [&](auto& o) {
         o = image();
         o.sight = "a\nb";
       },
       sight},
      {"sight warning on an ordinary id", [](auto& o) { o.sight = "verdeckt"; }, sight},
      {"image id outside an image group",
       [&](auto& o) {
         o = image();
         o.frame = "Flur";
         // The warning goes as well, so the group is the only thing left to object to.
         o.sight.reset();
       },
       group},
      {"ordinary id in an image group", [](auto& o) { o.frame = "bildraum · Flur"; }, group},
      {"id with a blank", [](auto& o) { o.id = "o 1"; }, texts},
      {"id of 129 bytes", [](auto& o) { o.id = std::string(129, 'a'); }, texts},
      {"evidence with a trailing blank", [](auto& o) { o.evidence = "B-1 "; }, texts},
      {"evidence of 97 characters", [](auto& o) { o.evidence = std::string(97, 'e'); }, texts},
      {"evidence of 96 umlauts",
       [](auto& o) {
         o.evidence.clear();
         // Each umlaut takes two bytes in UTF-8, so this evidence is 192 bytes long and still
         // accepted, while 97 plain letters are refused. The evidence limit counts characters, not
         // bytes.
         for (int i = 0; i < 96; ++i) o.evidence += "ä";
       },
       ""},
      {"bidi override in the location", [](auto& o) { o.location = "EG\u202Eb"; }, texts},
      {"empty group", [](auto& o) { o.frame = ""; }, texts},
      {"value below 0.01", [](auto& o) { o.measured_mm = 0.009; }, value},
      {"value NaN", [](auto& o) { o.measured_mm = std::nan(""); }, value},
      {"sigma above 100000", [](auto& o) { o.sigma_mm = 100000.5; }, value},
      {"one point twice",
       [](auto& o) {
         o.segment = Points{{1, 1, 1}, {1, 1, 1}, true};
       },
       points},
      {"coordinate beyond a million",
       [](auto& o) {
         o.segment = Points{{0, 0, 0}, {0, 0, 1e6 + 1}, true};
       },
       points},
      {"element number 0",
       [](auto& o) {
         o.segment = Element{0, "w", 10, {}};
       },
       element},
      {"element without key",
       [](auto& o) {
         o.segment = Element{3, "", 10, {}};
       },
       element},
      {"scale on metric points", [](auto& o) { o.role = ObservationRole::scale; }, rescale},
      {"scale on an element",
       [](auto& o) {
         o.role = ObservationRole::scale;
         // An element counts as metric, so a scale on it is refused with the same text as a scale
         // on metric points.
         o.segment = Element{3, "w", 10, {}};
       },
       rescale},
      {"scale with a note",
       [](auto& o) {
         o.role = ObservationRole::scale;
         // Unscaled points satisfy the rescaling rule, which leaves the note as the only reason
         // for refusal.
         o.segment = Points{{0, 0, 0}, {1, 0, 0}, false};
         o.verification = "ok";
       },
       note},
      {"fabrication on an element by tape with a note",
       [](auto& o) {
         // The source stays tape from obs. The next case differs from this one only in using a
         // photo, so the pair shows that the source decides whether a fabrication note is allowed.
         o.role = ObservationRole::fabrication;
         o.segment = Element{3, "w", 10, {}};
         o.verification = "geprüft";
       },
       ""},
      {"the same by photo",
       [](auto& o) {
         o.role = ObservationRole::fabrication;
         o.source = Source::photo;
         o.segment = Element{3, "w", 10, {}};
         o.verification = "geprüft";
       },
       note},
      {"control measure with a note", [](auto& o) { o.verification = "geprüft"; }, note},
  };
  for (const Case& c : cases) {
    auto o = obs("o1", "B-1");
    c.change(o);
    EXPECT_EQ(message_of(o), c.expected) << c.name;
  }
}

// Coordinates are metres and the distance is millimetres: the root of 9 + 16 + 144 is 13 m, hence
// 13000. The limit of a million is inclusive on both sides, and NaN counts as out of range
// although an ordinary greater-than comparison with it would be false.
TEST(FieldBookObservation, PointDistanceAndCoordinateRange) {
  EXPECT_DOUBLE_EQ(point_distance_mm({0, 0, 0}, {3, 4, 12}), 13000);
  EXPECT_FALSE(coordinates_out_of_range({-1e6, 0, 0}, {0, 0, 1e6}));
  EXPECT_TRUE(coordinates_out_of_range({0, 0, 0}, {0, 1000000.001, 0}));
  EXPECT_TRUE(coordinates_out_of_range({0, std::nan(""), 0}, {0, 0, 0}));
}

TEST(FieldBook, RulesAcrossObservations) {
  const std::string twice =
      "Dieser Beleg ist bereits im Feldbuch. Jede Beobachtung braucht einen eigenen Nachweis.";
  const std::string mixed = "Metrische und unskalierte Daten benötigen getrennte Messgruppen.";
  const std::string repeat =
      "Diese Strecke ist bereits erfasst. Eine Wiederholung darf die Stichprobe nicht vergrößern.";
  const std::string scale_taken =
      "Die Skalierungsstrecke ist bereits belegt. Zur Kontrolle eine unabhängige Strecke wählen.";
  // Works on a copy and swaps the ends. It needs a Points segment, because std::get throws on an
  // element.
  auto reversed = [](SurveyObservation o) {
    auto& p = std::get<Points>(o.segment);
    std::swap(p.a, p.b);
    return o;
  };
  // Clears the metric flag together with setting the role, since a scale on metric points is
  // refused by the rule for a single observation before any comparison between observations could
  // matter.
  auto scale = [](SurveyObservation o) {
    o.role = ObservationRole::scale;
    std::get<Points>(o.segment).metric = false;
    return o;
  };
  struct Case {
    const char* name;
    std::vector<SurveyObservation> list;
    std::string expected;
  };
  // The pairs are built so that one rule across observations applies at a time. The group is part
  // of the key of a point segment, so the same points in G2 are no repeat. Keys hold whole
  // micrometres: 1.5 m and 1.5000004 m both give 1500000 and count as one stretch, even though the
  // numbers differ.
  const Case cases[] = {
      {"distinct", {obs("a", "B-1"), obs("b", "B-2", "G1", {0, 2, 0})}, ""},
      {"same id", {obs("a", "B-1"), obs("a", "B-2", "G1", {0, 2, 0})}, twice},
      {"evidence equal under the key",
       {obs("a", "Foto  Nord"), obs("b", "foto nord", "G1", {0, 2, 0})},
       twice},
      {"evidence joined by a hyphen is another",
       {obs("a", "Foto Nord"), obs("b", "Foto-Nord", "G1", {0, 2, 0})},
       ""},
      {"unscaled beside metric in one group",
       {obs("a", "B-1", "Nord  West"), obs("b", "B-2", "nord west", {0, 2, 0}, false)},
       mixed},
      {"element makes the group metric",
       {on_element("a", "B-1", "w7"), obs("b", "B-2", "G1", {0, 2, 0}, false)},
       mixed},
      {"same points reversed in one group", {obs("a", "B-1"), reversed(obs("b", "B-2"))}, repeat},
      {"same points in another group", {obs("a", "B-1"), obs("b", "B-2", "G2")}, ""},
      {"points apart by less than half a micrometre",
       {obs("a", "B-1"), obs("b", "B-2", "G1", {1.5000004, 0, 0})},
       repeat},
      {"an element measured twice", {on_element("a", "B-1", "w7"), on_element("b", "B-2", "w7")}, repeat},
      {"scale, then control", {scale(obs("a", "B-1")), scale(obs("b", "B-2"))}, scale_taken},
  };
  for (const Case& c : cases) {
    auto r = check_field_book(Survey{c.list});
    EXPECT_EQ(r ? "" : r.error().text, c.expected) << c.name;
  }
  // A control on a scaling segment, in either order.
  auto control = obs("b", "B-2", "G1", {1.5, 0, 0}, false);
  // The two share points, group and unscaled data, so neither the mixing rule nor a new stretch
  // hides the clash. Both orders must give the scaling text and not the general one about repeats,
  // which means the check has to consider the roles of both observations.
  for (auto list :
       {std::vector{scale(obs("a", "B-1")), control}, std::vector{control, scale(obs("a", "B-1"))}}) {
    auto r = check_field_book(Survey{list});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, scale_taken);
  }
}

TEST(FieldBook, LimitIsCheckedBeforeAnyObservation) {
  Survey s;
  // Ids, evidence and end points all have to differ, or another rule would refuse the full list.
  // The ends are 1 mm apart, which is 1000 units of the micrometre key, so no two stretches fall
  // together.
  for (std::size_t i = 0; i < max_observations; ++i)
    s.observations.push_back(
        obs("o" + std::to_string(i), "B-" + std::to_string(i), "G1", {0, 0, 0.001 * double(i + 1)}));
  EXPECT_TRUE(check_field_book(s));
  // This entry breaks the text rule twice, with a blank in the id and no evidence. Getting the
  // message about the limit proves that the size is checked before the entries are.
  s.observations.push_back(obs("bad id", ""));
  auto r = check_field_book(s);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Das Feldbuch hat mehr als 50.000 Beobachtungen.");
}

TEST(FieldBook, FailedPushLeavesTheListAsItWas) {
  Survey s{{obs("a", "B-1"), obs("b", "B-2", "G1", {0, 2, 0})}};
  const Survey before = s;
  // The evidence b-2 equals B-2 once normalised. The whole survey is compared afterwards, so a
  // leftover entry or a changed order would show. The second push differs only in its evidence and
  // succeeds.
  EXPECT_FALSE(push_observation(s, obs("c", "b-2", "G1", {0, 3, 0})));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(push_observation(s, obs("c", "B-3", "G1", {0, 3, 0})));
  ASSERT_EQ(s.observations.size(), 3u);
  EXPECT_EQ(s.observations.back().id, "c");
}

// Several lists go in together or not at all: a clash between two of the new lists refuses all of them.
TEST(FieldBook, AppendedListsAreCheckedAsOneBook) {
  Survey s{{obs("a", "B-1")}};
  const Survey before = s;
  // Neither list clashes with the existing entry, only with the other one. Checking each list
  // against the old book alone would let both through.
  const std::vector<std::vector<SurveyObservation>> clash{{obs("b", "B-2", "G1", {0, 2, 0})},
                                                          {obs("c", "b-2", "G1", {0, 3, 0})}};
  auto refused = append_observation_lists(s, clash);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "Dieser Beleg ist bereits im Feldbuch. Jede Beobachtung braucht einen eigenen Nachweis.");
  EXPECT_EQ(s, before);

  // An empty list in between is allowed and adds nothing; the entries follow in the order of the
  // lists.
  const std::vector<std::vector<SurveyObservation>> fine{
      {obs("b", "B-2", "G1", {0, 2, 0})}, {}, {obs("c", "B-3", "G1", {0, 3, 0})}};
  ASSERT_TRUE(append_observation_lists(s, fine));
  std::vector<std::string> ids;
  for (const auto& o : s.observations) ids.push_back(o.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FieldBook, RemovingImageMeasuresKeepsTheOrder) {
  // The id prefix alone decides: these entries sit in G1, which is no image group, and the bare
  // prefix with nothing after it is removed too. The list would not pass check_field_book, as all
  // five share one stretch, so the removal does not depend on a valid book.
  Survey s{
      {obs("a", "1"), obs("bildmass-1", "2"), obs("bildmass-", "3"), obs("b", "4"), obs("bildmass-x", "5")}};
  remove_image_measures(s);
  std::vector<std::string> ids;
  for (const auto& o : s.observations) ids.push_back(o.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
}

TEST(FieldBookKeys, NormalisedKeysAndSegmentKeys) {
  // Outer blanks go, and the ideographic space with the blank after it collapses to a single one.
  EXPECT_EQ(normalize_key("  Nord\u3000 West\t"), "nord west");
  EXPECT_EQ(normalize_key("ÄUSSERE WAND"), "äussere wand");
  EXPECT_EQ(normalize_key("\u0130"), "i\u0307");  // full lower-casing: one code point becomes two
  Segment p = Points{{0.000004, 0.000002, 0.000003}, {0.000001, 0.000002, 0.000003}, true};
  // The ends are given in the order 4, 1 but come out as 1, 4: coordinates are rounded to
  // micrometres and the smaller end is put first, which is why a reversed stretch gets the same
  // key.
  EXPECT_EQ(segment_key(p, "g"), "p/g/[[1, 2, 3], [4, 2, 3]]");
  // Only the key of the element enters, not its number, length or group, so an element measured in
  // two groups is still one stretch.
  EXPECT_EQ(segment_key(Element{3, "item-9", 1, {}}, "g"), "e/item-9");
  ortval::gebaeude::Item wall;
  wall.a = {1.0000005, -2};
  wall.b = {3, 4.25};
  wall.sill = 0.9;
  // The last value is the level plus the sill, 2.5 + 0.9 = 3.4 m. The half micrometre in the first
  // coordinate rounds up to 1000001.
  EXPECT_EQ(element_position(wall, 2.5), (Position{1000001, -2000000, 3000000, 4250000, 3400000}));
  // The cut comes first and counts the leading blank, then the result is trimmed. Trimming first
  // would leave "Küche l".
  EXPECT_EQ(truncate_trimmed(" Küche links oben", 7), "Küche");
  EXPECT_EQ(item_token({{"item/4", "k7"}}, 4), "k7");
  EXPECT_EQ(item_token({}, 4), "item/4");  // unmapped: the stored form is the slot text
}

}  // namespace

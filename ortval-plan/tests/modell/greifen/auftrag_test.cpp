// Opening orders without a model: the reading of phrases, numbers, units and words; the assignment of
// numbered measures to an opening's measures and its refusals.
#include "ortval-plan/src/modell/greifen/auftrag.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ortval::greifen;
using W = std::vector<std::string>;

const char* general =
    "Absolute Maße mit mm, cm oder m verwenden. Beispiel „Brüstung 1050 mm, Breite 2600 mm, Sturz fest“.";

std::string outcome(const std::string& text) {
  auto r = parse_opening_order(text);
  return r ? "ok" : r.error().text;
}

TEST(OpeningOrderMeasures, ReadsTheExampleOrders) {
  auto a = parse_opening_order("Fenster Brüstung 1050 mm, Breite 2600 mm, Sturz fest, Mitte halten");
  ASSERT_TRUE(a) << a.error().text;
  EXPECT_EQ(a->values, (std::vector<double>{1.05, 2.6}));
  EXPECT_EQ(a->words, (std::vector<W>{{"fenster", "brüstung"}, {"breite"}}));
  EXPECT_EQ(a->hold, Hold::head);
  EXPECT_EQ(a->kind, OrderKind::window);
  EXPECT_EQ(a->station, Anchor::center);

  auto b = parse_opening_order(
      "Die Oberkante des Fensters soll bleiben. Setze bitte die Unterkante auf 105 cm und die waagrechte "
      "Öffnungsweite auf 2,60 m. Halte die Mitte.");
  ASSERT_TRUE(b) << b.error().text;
  EXPECT_EQ(b->hold, Hold::head);
  EXPECT_EQ(b->kind, OrderKind::window);
  EXPECT_EQ(b->station, Anchor::center);
  EXPECT_EQ(b->values, (std::vector<double>{1.05, 2.6}));
  EXPECT_EQ(b->words,
            (std::vector<W>{{"setze", "bitte", "die", "unterkante", "auf"},
                            {"und", "die", "waagrechte", "öffnungsweite", "auf"}}));

  auto c = parse_opening_order("Tür Breite 1000 mm, Höhe 2100 mm, Anfang fest");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, OrderKind::door);
  EXPECT_EQ(c->station, Anchor::start);
  EXPECT_FALSE(c->hold);
  EXPECT_EQ(numbered_measure_lines(a->values),
            (std::vector<std::string>{"Nummer 1 = 1050 mm", "Nummer 2 = 2600 mm"}));
}

TEST(OpeningOrderMeasures, AcceptsAndRefusesByTheGrammar) {
  struct Case {
    std::string text;
    std::string result;
  };
  const std::string four = "Breite 1 m Lage 2 m Höhe 3 m Sturz 4 m";
  const Case cases[] = {
      {"Breite 1200mm", "ok"},
      {"Breite 1200   mm.", "ok"},
      {"Breite 1,2 m", "ok"},
      {"Breite 1.2 Meter", "ok"},
      {"Breite 1200", general},
      {"Breite 1200 mmx", general},
      {"Breite 12 m2", general},
      {"Breite 1200. mm", general},
      {"Breite um 100 mm", general},
      {"Fenster breiter 1200 mm", general},
      {"Breite −100 mm", general},
      {four, "ok"},
      {four + " Brüstung 5 m", general},
      {"Breite 1200 mm bitte", "ok"},
      {"Breite 1200 mm schnell", general},
      {"Breite 1200 mm\x01", general},
      {"   ", general},
      {"Sturz fest, Höhe fest, Breite 1 m", "Einen Höhenbezug wählen."},
      {"Anfang fest, mittig, Breite 1 m", "Nur einen waagrechten Bezug wählen."},
      {"Tür Brüstung 1 m", "Tür und Fenster getrennt beauftragen."},
      {"Breite 300000 m", "Maß in mm, cm oder m angeben."},
  };
  for (const Case& k : cases) EXPECT_EQ(outcome(k.text), k.result) << k.text;

  std::string exact = "Breite 1200 mm" + std::string(2048 - 14, ' ');
  EXPECT_EQ(outcome(exact), "ok");
  EXPECT_EQ(outcome(exact + " "), general);

  EXPECT_DOUBLE_EQ(*parse_length_m("2,5"), 0.0025);
  EXPECT_DOUBLE_EQ(*parse_length_m(" 1,26 m "), 1.26);
  EXPECT_DOUBLE_EQ(*parse_length_m("−30 cm"), -0.3);
  EXPECT_EQ(parse_length_m("300000 m").error().text, "Maß in mm, cm oder m angeben.");
  EXPECT_EQ(parse_length_m("1.000.5").error().text, "Maß in mm, cm oder m angeben.");
  EXPECT_EQ(parse_length_m("").error().text, "Maß in mm, cm oder m angeben.");
  EXPECT_EQ(parse_length_m("+-30 cm").error().text, "Maß in mm, cm oder m angeben.");
  EXPECT_DOUBLE_EQ(*parse_length_m("+30 cm"), 0.3);
  // A sign that is no part of a length is refused, not read as a blank.
  EXPECT_FALSE(parse_length_m("250 mm·"));
}

TEST(OpeningOrderMeasures, RolesOfWords) {
  EXPECT_EQ(role_of_measure_words({"breite", "höhe"}, true).error().text,
            "Die Zuordnung eines Maßes ist mehrdeutig.");
  EXPECT_EQ(*role_of_measure_words({"die", "breite", "breite"}, true), Role::breite);
  EXPECT_EQ(*role_of_measure_words({"unterkante"}, false), Role::unterkante);
  EXPECT_EQ(*role_of_measure_words({"unterkante"}, true), std::nullopt);
}

const Size prior{1.0, 1.2, 0.9, 1.3};
const std::string example = "Fenster Brüstung 1050 mm, Breite 2600 mm, Sturz fest, Mitte halten";

TEST(OpeningOrderPositions, AssignsAndComputesNewMeasures) {
  auto direct = assign_positions_directly(example, prior, Anchor::start, Hold::height);
  ASSERT_TRUE(direct) << direct.error().text;
  EXPECT_EQ(direct->numbers, (Numbers{2, 0, 1, 0, 0}));
  EXPECT_DOUBLE_EQ(direct->size.width, 2.6);
  EXPECT_DOUBLE_EQ(direct->size.left, 0.3);
  EXPECT_DOUBLE_EQ(direct->size.sill, 1.05);
  EXPECT_NEAR(direct->size.height, 1.15, 1e-12);
  EXPECT_EQ(direct->hold, Hold::head);
  EXPECT_EQ(direct->station, Anchor::center);
  EXPECT_FALSE(direct->source);
  EXPECT_TRUE(recheck_opening_order(*direct));
  EXPECT_EQ(opening_order_lines(*direct),
            (std::vector<std::string>{"Breite · Angabe 2 → 2600 mm", "Unterkante · Angabe 1 → 1050 mm"}));
  EXPECT_EQ(check_order_opening_kind(*direct, true).error().text,
            "Der Auftrag nennt eine andere Art von Öffnung.");
  EXPECT_TRUE(check_order_opening_kind(*direct, false));

  OpeningOrder tampered = *direct;
  tampered.size.width = 2.5;
  EXPECT_EQ(recheck_opening_order(tampered).error().text, "Die Werte weichen vom Auftrag ab.");

  auto door = assign_positions_directly(
      "Tür Breite 1000 mm, Höhe 2100 mm, Anfang fest", prior, Anchor::end, Hold::head);
  ASSERT_TRUE(door);
  EXPECT_EQ(door->numbers, (Numbers{1, 0, 0, 0, 2}));
  EXPECT_EQ(door->size, (Size{1.0, 1.0, 0.9, 2.1}));

  // Station end: the end edge stays; with a position the end edge lands there.
  auto end =
      apply_opening_positions("Breite 1 m", "Modell", prior, Anchor::end, Hold::height, {1, 0, 0, 0, 0});
  ASSERT_TRUE(end);
  EXPECT_DOUBLE_EQ(end->size.left + end->size.width, 2.2);
  EXPECT_EQ(end->source, "Modell");
  auto placed = apply_opening_positions(
      "Breite 1 m, Lage 4 m", std::nullopt, prior, Anchor::end, Hold::height, {1, 2, 0, 0, 0});
  ASSERT_TRUE(placed);
  EXPECT_DOUBLE_EQ(placed->size.left + placed->size.width, 4);
}

TEST(OpeningOrderPositions, RefusesContradictions) {
  struct Case {
    std::string text;
    Numbers numbers;
    const char* message;
  };
  const Case cases[] = {
      {example, {1, 0, 2, 0, 0}, "Die Maßzuordnung widerspricht dem Auftrag."},
      {example, {3, 0, 1, 0, 0}, "Das angeführte Maß fehlt."},
      {example, {1, 0, 1, 0, 0}, "Die Maßzuordnung widerspricht dem Auftrag."},
      {example, {2, 0, 0, 0, 0}, "Alle Maße einmal verwenden. Höhe oder Sturz wählen."},
      {"Maß 1 m und 2 m", {0, 0, 0, 1, 2}, "Alle Maße einmal verwenden. Höhe oder Sturz wählen."},
      {"Sturz fest, Oberkante 2 m",
       {0, 0, 0, 1, 0},
       "Der Auftrag fixiert und ändert den Höhenbezug zugleich."},
      {"Breite höhe 1 m", {1, 0, 0, 0, 0}, "Die Zuordnung eines Maßes ist mehrdeutig."},
  };
  for (const Case& k : cases)
    EXPECT_EQ(apply_opening_positions(k.text, std::nullopt, prior, Anchor::start, Hold::height, k.numbers)
                  .error()
                  .text,
              k.message)
        << k.text;
  EXPECT_EQ(assign_positions_directly("Fenster 1 m", prior, Anchor::start, Hold::height).error().text,
            "Maß mit Bezeichnung angeben oder die KI beauftragen.");
  EXPECT_EQ(
      assign_positions_directly("Breite 1 m, Breite 2 m", prior, Anchor::start, Hold::height).error().text,
      "Nur ein Wert pro Maß angeben.");
  // "waagrechte" names the width only in the wide vocabulary: the direct reading of "Höhe" is then refused.
  EXPECT_EQ(assign_positions_directly("waagrechte Höhe 1 m", prior, Anchor::start, Hold::height).error().text,
            "Die Zuordnung eines Maßes ist mehrdeutig.");
}

}  // namespace

// The order text tests, each over a table of German and Italian orders in the order the entry asks them.
#include "ortval-plan/src/zustand/messung/ki/classifiers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ortval::kontrolle {
namespace {

// Runs each order classifier over a table of German and Italian orders paired with the expected
// verdict. The tables go through one shared loop that takes the classifier as a function pointer.
// The word splitter and the length limit are checked directly, as they need word lists and a
// built-up text. No row depends on another, so rows can be added in any order.
struct Row {
  const char* text;
  bool expected;
};

// The row's text is added to the failure message because all rows share this one expectation, and
// its line alone would not tell them apart. EXPECT instead of ASSERT lets the remaining rows run.
void check(bool (*test)(std::string_view), std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(test(r.text), r.expected) << r.text;
}

TEST(OrderClassifiers, LetterWords) {
  // Digits and the comma separate words and leave none behind, so "1,20" vanishes while the unit
  // "m" stays as a word.
  EXPECT_EQ(letter_words("Fensterbreite 1,20 m"), (std::vector<std::string>{"fensterbreite", "m"}));
  EXPECT_EQ(letter_words("ÖFFNUNG-Höhe:2,1m;Brüstung"),
            (std::vector<std::string>{"öffnung", "höhe", "m", "brüstung"}));
  EXPECT_TRUE(letter_words(" 12,5 + 3 ").empty());
  // Only what Unicode calls alphabetic is a letter: an emoji, a full-width digit and an Arabic comma part.
  EXPECT_EQ(letter_words("Tür\U0001F600breite\uFF19\uFF10cm\u060Chöhe"),
            (std::vector<std::string>{"tür", "breite", "cm", "höhe"}));
}

// Needs both an opening word and a measure word, matched as whole words: "Fenster breite" counts,
// the compound "Fensterbreite" does not.
TEST(OrderClassifiers, OpeningMeasure) {
  check(is_opening_measure_order,
        {{"Fensterbreite 1,20 m", false},
         {"Fenster breite 1,20", true},
         {"Lage der Tür 50 cm nach links", true},
         {"HOCH", false},
         {"Tür breite 90 cm", true},
         {"larghezza della finestra 120 cm", true},
         {"davanzale porta 10 cm", true},  // normal mode word
         {"Wand breite 3 m", false},
         {"Fenster nach links", false}});
}

// The verb alone does not decide: "drehe" counts with an angle but not with the camera as its
// object.
TEST(OrderClassifiers, Transform) {
  check(is_transform_order,
        {{"Strecke die Wand", true},
         {"Strecke die Wand im Grundriss", false},
         {"drehe um 15 grad", true},
         {"drehe die Kamera", false},
         {"ruota di 30 gradi", true},
         {"ruota la vista", false},
         {"Wand 2 m nach rechts", false}});
}

// Position matters for the first two: leading blanks are skipped, but "ein planum" and "eine
// Extrusion" fail because another word comes first. A sketch order also needs its start, so
// "rechteck 4 x 3" fails without "ab x 2".
TEST(OrderClassifiers, GradingProfileBodyAndSketch) {
  check(is_grading_order,
        {{"planum", true},
         {"Planum anlegen", true},
         {"planumfläche", false},
         {"  Plane Gelände  ", true},
         {"compensa sterri", true},
         {"ein planum", false}});
  check(is_profile_body_order,
        {{"extrusion 2 m", true},
         {"eine Extrusion", false},
         {"Rotazione 90 gradi", true},
         {"  profilführung 3 m", true},
         {"extrusion2 m", false}});
  check(is_profile_sketch_order,
        {{"Rechteck 4 x 3 ab x 2", true},
         {"rechteck 4 x 3", false},
         {"rettangolo 4 x 3 da x 1", true},
         {"Anbau x 3 m ab x 2 m", true},
         {"ampliamento x 3 m", false},
         {"Rechtecke 4 x 3 ab x 2", false}});
}

// Takes at least two openings and a move: the fourth row names one opening, the last names two but
// moves nothing.
TEST(OrderClassifiers, OpeningMove) {
  check(is_opening_move_order_checked,
        {{"Tür 3, Fenster 5 um 20 cm versetzen", true},
         {"Versetze Fenster 4 und Fenster 5 zum Wandende", true},
         {"sposta finestra 2 e porta 3 di 10 cm", true},
         {"Versetze Fenster 4 um 20 cm", false},
         {"Tür 3 und Fenster 5", false}});
  std::string long_order = "Tür 3, Fenster 5 um 20 cm versetzen";
  // The size counts bytes, so the "ü" takes two in UTF-8. Only trailing blanks are added, which
  // leaves the limit as the one difference between 8001 (refused) and 8000 (accepted).
  long_order.resize(8001, ' ');
  EXPECT_FALSE(is_opening_move_order_checked(long_order));
  long_order.resize(8000);
  EXPECT_TRUE(is_opening_move_order_checked(long_order));
}

}  // namespace
}  // namespace ortval::kontrolle

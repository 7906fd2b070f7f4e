// Body orders: the measures the program reads itself, their assignment by key words, the applied form with
// its unit, completeness and contradiction checks, and the verification of a stored origin.
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::profilbau;
using geometriekern::Extrude;
using geometriekern::Form;
using geometriekern::Revolve;
using geometriekern::Sweep;

// The tests compare these sentences with the error text character for character, so a reworded
// message in the program has to be reworded here as well.
const std::string M1 = "Maße mit mm und Winkel in Grad angeben. Der Beispieltext zeigt die Reihenfolge.";
const std::string M2 = "Zu viele oder zu große Maßangaben.";
const std::string M3 =
    "Nur positive oder mit Vorzeichen bezifferte Maße eingeben. Andere Aufgaben getrennt bearbeiten.";
const std::string M4 = "Der Auftrag stimmt nicht mit den gespeicherten Maßen überein.";

// Forms carry metres and radians while orders are written in millimetres and degrees. This one
// starts at a lower edge of 0 with a height of 0.24 m and no sideways shift.
const Form extrusion{0, Extrude{0.24, {}}};
const Form revolve{0.1, Revolve{{-2, 4}, 1.55, 0.75, 3 * M_PI / 2}};

// Gives an empty string for a successful result, so comparing with "" means "accepted". It takes
// any result type whose error carries a text.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(BodyOrderMeasures, ReadingTheText) {
  auto four = extract_numbered_measures("Höhe 320 mm, Unterkante -80 mm, x 120 mm, y 35 mm");
  ASSERT_TRUE(four);
  ASSERT_EQ(four->size(), 4u);
  // The key word is stored in lower case, umlaut included, while the value stays in the
  // millimetres of the text. Conversion to metres happens only when the order is applied.
  EXPECT_EQ((*four)[0], (OrderMeasure{{"höhe"}, 320, false}));
  EXPECT_EQ((*four)[1].value, -80);
  EXPECT_EQ(number_measures_for_prompt(*four),
            (std::vector<std::string>{"1 = 320 mm", "2 = -80 mm", "3 = 120 mm", "4 = 35 mm"}));
  // One text mixes the spellings that must be read: decimal comma, degree sign directly after the
  // number, "gradi", the Unicode minus U+2212, a written-out unit, and the separators ";" and
  // "und".
  auto angles =
      extract_numbered_measures("Startwinkel 12,5°; Drehwinkel 90 gradi und Höhe \u221280 Millimeter bitte");
  ASSERT_TRUE(angles);
  EXPECT_EQ(number_measures_for_prompt(*angles),
            (std::vector<std::string>{"1 = 12.5 Grad", "2 = 90 Grad", "3 = -80 mm"}));
  // The 2 shifts the numbering, so the measure at index 0 becomes number 2 + 0 + 1 = 3. This list
  // prints a decimal comma, whereas the prompt list above prints a point.
  EXPECT_EQ(list_link_measure_numbers(*angles, 2)[0], "Nummer 3 = 12,5 mm");

  struct Case {
    const char* text;
    const std::string& message;
  };
  // The expected message matters as much as the refusal. The last-but-many row with nine measures
  // repeats x, yet it is the number of measures that gets reported.
  const Case refused[] = {
      {"Höhe 2,5 m", M1},
      {"m 2500", M3},
      {"Höhe minus 80 mm", M3},
      {"Höhe 320 mm danke", M1},
      {"Höhe 320 mmx", M1},
      {"Winkel 30 grads", M1},
      {"Höhe 2000000000 mm", M2},
      {"x 1 mm x 2 mm x 3 mm x 4 mm x 5 mm x 6 mm x 7 mm x 8 mm x 9 mm", M2},
      {"   ", M1},
      {"Höhe", M1},
      {"Höhe 320 mm lösche", M3},
      {"Höhe 3\x01 mm", M1},
      {"x 1200 mm mit Achse", M1},
      {"Höhe \u0663\u0662 mm", M1},  // digits of another script are neither a word nor a number
  };
  for (const Case& c : refused) EXPECT_EQ(error_of(extract_numbered_measures(c.text)), c.message) << c.text;
  // Differs from the refused "danke" row only in its last word, so trailing words are judged one
  // by one and not simply ignored.
  EXPECT_TRUE(extract_numbered_measures("Höhe 320 mm bitte"));
}

TEST(BodyOrderMeasures, KeyWordsAndApplication) {
  auto numbers = assign_measures_by_keywords("Höhe 320 mm, Unterkante -80 mm, x 120 mm, y 35 mm", 0);
  ASSERT_TRUE(numbers);
  // Each slot stands for one quantity: lower edge, height, x, y, inner radius, start angle,
  // turning angle, offset. It holds the position of the measure in the text counted from 1, and 0
  // means unassigned. Here the lower edge comes second in the text, hence the leading 2.
  EXPECT_EQ(*numbers, (Assignment{2, 1, 3, 4, 0, 0, 0, 0}));
  auto form =
      apply_measure_assignment(extrusion, "Höhe 320 mm, Unterkante -80 mm, x 120 mm, y 35 mm", *numbers);
  ASSERT_TRUE(form);
  // Millimetres become metres on application: -80 gives -0.08 and 35 gives 0.035.
  EXPECT_EQ(*form, (Form{-0.08, Extrude{0.32, {0.12, 0.035}}}));

  // The second argument selects the process, 0 for extrusion and 1 for revolution. The same text
  // is refused below with 0, because its words belong to a revolution.
  EXPECT_EQ(assign_measures_by_keywords("Drehung Innenradius 500 mm Drehwinkel 90 Grad", 1),
            (Assignment{0, 0, 0, 0, 1, 0, 2, 0}));
  EXPECT_EQ(error_of(assign_measures_by_keywords("Drehung Innenradius 500 mm Drehwinkel 90 Grad", 0)),
            "Zuerst das Verfahren aus dem Auftrag auswählen.");
  // A revolution uses the third slot for the x of its axis, the slot an extrusion uses for its
  // sideways shift.
  EXPECT_EQ(assign_measures_by_keywords("Achse x 1200 mm", 1), (Assignment{0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(error_of(assign_measures_by_keywords("Höhe 1 mm Höhe 2 mm", 0)), "Jedes Maß nur einmal angeben.");
  EXPECT_EQ(error_of(assign_measures_by_keywords("Breite 1 mm", 0)), M1);

  struct Case {
    const char* name;
    Form form;
    const char* text;
    Assignment numbers;
    const char* message;
  };
  // Each refused row breaks one rule of the assignment. "left out" has two measures but assigns
  // only number 1, and "past the measures" points to number 2 where the text has one. The empty
  // message in the last row expects success.
  const Case cases[] = {
      {"angle in mm",
       revolve,
       "Startwinkel 30 mm",
       {0, 0, 0, 0, 0, 1, 0, 0},
       "Die Einheiten des Auftrags stimmen nicht zum Verfahren."},
      {"left out",
       extrusion,
       "Höhe 300 mm x 5 mm",
       {0, 1, 0, 0, 0, 0, 0, 0},
       "Mindestens ein Maß wurde ausgelassen."},
      {"used twice",
       extrusion,
       "300 mm",
       {1, 1, 0, 0, 0, 0, 0, 0},
       "Unvollständige oder doppelte Zuordnung der Maße."},
      {"key of another kind",
       extrusion,
       "Versatz 300 mm",
       {0, 0, 0, 0, 0, 0, 0, 1},
       "Unvollständige oder doppelte Zuordnung der Maße."},
      {"past the measures",
       extrusion,
       "Höhe 300 mm",
       {0, 2, 0, 0, 0, 0, 0, 0},
       "Unvollständige oder doppelte Zuordnung der Maße."},
      {"named other key",
       extrusion,
       "x 120 mm",
       {0, 0, 0, 1, 0, 0, 0, 0},
       "Die Zuordnung widerspricht einem benannten Maß."},
      {"no change", extrusion, "Höhe 240 mm", {0, 1, 0, 0, 0, 0, 0, 0}, "Der Auftrag ändert kein Maß."},
      {"sweep offset", Form{0, Sweep{0}}, "Versatz 15 mm", {0, 0, 0, 0, 0, 0, 0, 1}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(apply_measure_assignment(c.form, c.text, c.numbers)), c.message) << c.name;
}

TEST(BodyOrderMeasures, OriginsAreVerifiedAgain) {
  // Reading by key words leaves the model unset, and that absence later decides how the origin is
  // checked.
  auto typed = propose_body_from_keywords("Höhe 320 mm", extrusion);
  ASSERT_TRUE(typed);
  EXPECT_FALSE(typed->model);
  EXPECT_EQ(std::get<Extrude>(typed->request.motion).height, 0.32);
  EXPECT_TRUE(verify_body_origin(*typed));

  ortval::profil::koerper::Origin tampered = *typed;
  // The stored text still says 320 mm, so a request of 0.33 m no longer follows from it.
  std::get<Extrude>(tampered.request.motion).height = 0.33;
  EXPECT_EQ(error_of(verify_body_origin(tampered)), M4);
  tampered = *typed;
  // Moves measure 1 from the height slot to the lower edge slot while text and request stay as
  // they were. The numbers are therefore checked too, not only the resulting form.
  tampered.numbers = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(error_of(verify_body_origin(tampered)), M4);

  // A model's answer to a text the key words cannot read is replayed with its own numbers.
  ortval::profil::koerper::Origin answered{
      "Mach es 500 mm hoch", "lokal-7b", extrusion, {0, Extrude{0.5, {}}}, {0, 1, 0, 0, 0, 0, 0, 0}};
  EXPECT_TRUE(verify_body_origin(answered));
  answered.model = " ";
  EXPECT_EQ(error_of(verify_body_origin(answered)), "Modellkennung ungültig.");
  // Without a model the key words have to reproduce the numbers. They cannot read this sentence,
  // and the caller gets the mismatch message and not the reading error.
  answered.model.reset();
  EXPECT_EQ(error_of(verify_body_origin(answered)), M4);
}

}  // namespace

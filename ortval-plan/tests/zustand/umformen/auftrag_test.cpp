// Transform orders read without a model: action, measures, roles and end words of the text, the direct
// assignment of the measures to fields, and the checks every given position list passes.
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ortval::umformen;

constexpr double degree = std::numbers::pi / 180;

// Folds success and refusal into one string, so a table can list accepted and refused texts side
// by side.
std::string outcome(const std::string& text) {
  auto r = direct_transform_order(text);
  return r ? "ok" : r.error().text;
}

TEST(TransformOrderMeasures, ReadsActionsUnitsAndRoles) {
  // Measures keep the order of the text, and roles runs parallel to them: 1 stands for X, 2 for Y,
  // and an empty role means that no field word preceded the measure. The angle is stored in
  // radians, while its label keeps the typed number and gains a space before the unit.
  auto a = extract_order_measures("Drehen um 30° X 12 m Y 2 m");
  ASSERT_TRUE(a) << a.error().text;
  EXPECT_EQ(a->kind, OperationKind::rotate);
  EXPECT_EQ(a->measures,
            (std::vector<OrderMeasure>{{30 * degree, true, "30 °"}, {12, false, "12 m"}, {2, false, "2 m"}}));
  EXPECT_EQ(a->roles, (std::vector<std::optional<std::uint8_t>>{std::nullopt, 1, 2}));

  // X1 and Y1 give the same roles as X and Y. The angle comes last here, so its empty role moves
  // to the end as well.
  auto b = extract_order_measures("Drehe X1 12 m Y1 2 m um 30 Grad");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->roles, (std::vector<std::optional<std::uint8_t>>{1, 2, std::nullopt}));
  EXPECT_EQ(b->measures[2].label, "30 grad");

  // All six stretch fields are named, giving roles 1 to 6. The last measure uses the typographic
  // minus sign, and −20 cm becomes -0.2 m.
  auto c = extract_order_measures("Strecke x 1 m y 2 m x2 3 m y2 4 m dx 50 zentimeter dy −20 cm");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->roles, (std::vector<std::optional<std::uint8_t>>{1, 2, 3, 4, 5, 6}));
  EXPECT_DOUBLE_EQ(c->measures[5].value, -0.2);
  EXPECT_EQ(c->measures[4].label, "50 zentimeter");

  auto d = extract_order_measures("Kürze am Ende a um 20 cm");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->shorten);
  EXPECT_TRUE(d->end_a);
  // A dot is a decimal separator, not a thousands mark: 1.000 mm is one millimetre, hence 0.001 m.
  EXPECT_DOUBLE_EQ(extract_order_measures("Teile 1.000 mm ab A")->measures[0].value, 0.001);
  EXPECT_DOUBLE_EQ(extract_order_measures("Teile .5 m ab A")->measures[0].value, 5);
  EXPECT_TRUE(extract_order_measures("Ruota di 30 gradi ascissa 12 metri ordinata 2 metri"));
  EXPECT_TRUE(extract_order_measures("Drehen\tum 30° X 12m Y 2 meter"));
}

TEST(TransformOrderMeasures, RefusalsInTheirOrder) {
  const std::string admission = "Eine Aktion mit Maßen angeben, z. B. „Drehen um 30° X 12 m Y 2 m“.";
  const std::string structure =
      "Teilpunkte ab A messen. Zum Verlängern Ende A oder B angeben. Eine Kopie ist beim Drehen und Spiegeln "
      "möglich.";
  // Several texts break more than one rule, and the expected message shows which check comes
  // first. "Drehen und spiegeln um 30°" also lacks X and Y but is refused for its two actions, and
  // "Drehe nicht" has no measure at all but is refused for its wording. Seven measures are refused
  // at admission, since a stretch, the largest order, uses six.
  const std::pair<std::string, std::string> cases[] = {
      {"Rotate 30° x 1 m y 2 m", admission},
      {"   ", admission},
      {std::string(1401, 'a'), admission},
      {"Drehe\x01 30° x 1 m y 2 m", admission},
      {"Teile - 3 m ab A", admission},
      {"Teile 2 m \U0001F600 ab A", admission},       // neither letter nor digit
      {"Drehe um 30° x\u0663 1 m y 2 m", admission},  // other scripts' digits are no letters
      {"Strecke 1 m 2 m 3 m 4 m 5 m 6 m 7 m", admission},
      {"Drehen und spiegeln um 30°", "Nur eine Umformung gleichzeitig beauftragen."},
      {"Verschieben um 2 m", "Für Richtungen ein Vorzeichen verwenden. Andere Aufträge getrennt bearbeiten."},
      {"Drehe nicht", "Für Richtungen ein Vorzeichen verwenden. Andere Aufträge getrennt bearbeiten."},
      {"Drehen Winkel X 30° 12 m", "Zu jedem Feld ein eigenes Maß angeben."},
      {"Drehe 30°X 12 m", "Bitte jedes Maß mit mm, cm, m oder ° angeben."},
      {"Teile 12 m² ab A", "Bitte jedes Maß mit mm, cm, m oder ° angeben."},
      {"Teile 12,m ab A", "Bitte jedes Maß mit mm, cm, m oder ° angeben."},
      {"Verlängere um 50 cm", structure},
      {"Verlängere Ende von A um 50 cm", structure},
      {"Teile 2 m ab B", structure},
      {"Strecke als Kopie x 1 m y 2 m x2 3 m y2 4 m dx 1 m dy 1 m", structure},
      {"Drehen 30° x 1 m y 2 m x", structure},
      {"Spiegeln X 18 m Y 4 m", "Winkel, X und Y des Bezugspunkts angeben."},
      {"Strecke x 1 m", "Zwei Rahmenecken und Versatz mit X, Y, X2, Y2, DX und DY angeben."},
      {"Teile 1 m 2 m ab A", "Genau einen Abstand eingeben."},
  };
  for (const auto& [text, message] : cases) {
    auto r = extract_order_measures(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().text, message) << text;
  }
}

TEST(TransformOrderAssembly, DirectPathAndPositionChecks) {
  auto mirror = direct_transform_order("Spiegeln als Kopie · X 18 m · Y 4,25 m · Winkel 87°");
  ASSERT_TRUE(mirror) << mirror.error().text;
  // Each slot belongs to a field, starting with angle, x and y, and holds the number of its
  // measure counted from 1, with 0 for an unused field. The text names 18 m, 4,25 m and 87° in
  // that order, so the angle takes 3, x takes 1 and y takes 2.
  EXPECT_EQ(mirror->positions, (Positions{3, 1, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mirror->operation,
            (TransformOperation{MapAct{geometriekern::Reflect{{18, 4.25}, 87 * degree}, true}, false}));
  EXPECT_EQ(mirror->measures, (std::vector<std::string>{"18 m", "4,25 m", "87 °"}));
  // The name of a model is present only when one made the assignment. Here the field words settled
  // it.
  EXPECT_FALSE(mirror->model);

  auto shorten = direct_transform_order("Kürze Ende B um 20 cm");
  ASSERT_TRUE(shorten);
  // Shortening is an extension by a negative length, so 20 cm becomes -0.2. The false flag selects
  // end B.
  EXPECT_EQ(shorten->operation.act, (TransformAct{ExtendAct{-0.2, false}}));

  // Lengths without field words cannot be told apart, so "30° 1 m 2 m" needs X and Y or the model.
  // The last stretch has x and x2 both at 1 m, which gives a frame without width.
  const std::pair<std::string, std::string> cases[] = {
      {"Drehe um 30° X 1 m X 2 m", "Ein Feld ist doppelt belegt."},
      {"Drehe um 30° 1 m 2 m", "Bitte X und Y ergänzen oder die lokale KI mit der Zuordnung beauftragen."},
      {"Teile 30° ab A", "Für winkel fehlt eine eindeutige Maßzuordnung. Eingabe einzeln prüfen."},
      {"Teile 2 m ab A", "ok"},
      {"Teile -2 m ab A", "Der Abstand muss größer als null sein."},
      {"Verlängere Ende A um 0 m", "Der Abstand muss größer als null sein."},
      {"Strecke x 1 m y 2 m x2 1 m y2 4 m dx 1 m dy 1 m", "Bezug oder Winkel ungültig."},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(outcome(text), message) << text;

  // No measure has a role here: 1 is the angle 30°, 2 is 12 m and 3 is 2 m. The position lists
  // below are therefore judged by unit, range and repeated use.
  auto rotate = *extract_order_measures("Drehe 30° um 12 m und 2 m");
  auto built = [&](Positions p) {
    auto r = build_transform_order(rotate, "t", "Modell", p);
    return r ? "ok" : r.error().text;
  };
  EXPECT_EQ(built({1, 2, 3, 0, 0, 0, 0, 0}), "ok");
  EXPECT_EQ(built({}), "Für winkel fehlt eine eindeutige Maßzuordnung. Eingabe einzeln prüfen.");
  // Measure 2 already serves x, so its second use is reported at y. In the next list it is a
  // length offered as the angle, and after that number 4 exceeds the three measures.
  EXPECT_EQ(built({1, 2, 2, 0, 0, 0, 0, 0}), "Maß 2 passt nicht zu y.");
  EXPECT_EQ(built({2, 1, 3, 0, 0, 0, 0, 0}), "Maß 2 passt nicht zu winkel.");
  EXPECT_EQ(built({1, 2, 4, 0, 0, 0, 0, 0}), "Unbekannte Maßnummer.");
  EXPECT_EQ(build_transform_order(rotate, "t", "Modell", {1, 2, 3, 0, 0, 0, 0, 0})->model, "Modell");
  auto stretch = *extract_order_measures("Strecke x 1 m y 2 m x2 3 m y2 4 m dx 50 cm dy -20 cm");
  // An empty list leaves each field at 0. A stretch needs no angle, so the first missing field is
  // x, unlike the rotation above, which reports winkel.
  EXPECT_EQ(build_transform_order(stretch, "t", std::nullopt, {}).error().text,
            "Für x fehlt eine eindeutige Maßzuordnung. Eingabe einzeln prüfen.");
}

}  // namespace

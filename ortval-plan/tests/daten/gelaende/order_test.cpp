// Typed earthworks orders: both head forms in German and Italian, the clause grammar and each refusal.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/gelaende/order.hpp"

namespace {
using namespace ortval::gelaende;

// Feeds German and Italian order texts to parse_earthworks_order together with a start Grade, and
// compares the result or the refusal word for word. A parsed order yields a plane, a balance flag
// and the task text. The reference point comes from the start and both slopes from the order. The
// height comes from the order too, unless it asks for equal earth masses.
constexpr const char* kForm =
    "Zielhöhe in Metern oder gleiche Erdmengen und beide Neigungen X und Y in Prozent angeben.";

// With the start height 120, "auf 235,4 m" gives z 235.4 and balance false, while "Gleiche
// Erdmengen" keeps z 120 and sets balance true.
TEST(EarthworksOrder, Reads) {
  const Grade start{5, 6, 120, 0, 0};
  const struct {
    std::string order;
    Grade plane;
    bool balance;
  } rows[] = {
      {"Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent.", {5, 6, 120, 2, -1}, true},
      {"Planum auf 235,4 m und Y \u22121 % mit X 2 %", {5, 6, 235.4, 2, -1}, false},
      {"  pianifica terreno a 99.5 metri; y meno 3 percento e x +0,5 %!!  ", {5, 6, 99.5, 0.5, -3}, false},
      {"Gleiche Erdmengen X 1%Y 1%", {5, 6, 120, 1, 1}, true},
      {"PLANUM AUF 129,15 M MIT X 1,5 % UND Y 0 %.", {5, 6, 129.15, 1.5, 0}, false},
      {"gleiche erdmengen y minus 2 % und x 1,5 prozent", {5, 6, 120, 1.5, -2}, true},
      // The "e" of the phrase is part of it, the later ones are connectors.
      {"compensa sterri e riporti, x 2 %, e y \u22121 %", {5, 6, 120, 2, -1}, true},
  };
  for (const auto& r : rows) {
    auto o = parse_earthworks_order(r.order, start);
    ASSERT_TRUE(o) << r.order << ": " << o.error().text;
    EXPECT_EQ(o->plane, r.plane) << r.order;
    EXPECT_EQ(o->balance, r.balance) << r.order;
  }
  // Outer blanks and the line feed are trimmed from the stored task, but its final full stop
  // stays.
  EXPECT_EQ(parse_earthworks_order("  Planum auf 1 m, X 0 %, Y 0 %.\n", start)->task,
            "Planum auf 1 m, X 0 %, Y 0 %.");
}

TEST(EarthworksOrder, Refusals) {
  // The overlong row ends in "x" because trailing blanks alone would be trimmed away.
  const struct {
    std::string order;
    const char* message;
  } rows[] = {
      {"Planum auf 100 m, X 2 %, X 1 %", "X und Y jeweils einmal angeben."},
      {"Planum auf 100 m, X 2 %, Y 1 %, Z 3 %", "Zusätzliche Anweisung unklar. Nur das Planum angeben."},
      {"Planum auf 100, X 2 %, Y 1 %", kForm},
      {"Planum auf 100 m, X 2 %", kForm},
      {"Planum auf 100 m, Z 2 %, Y 1 %", kForm},
      {"Planum auf 100 m, X 2, Y 1 %", kForm},
      {"Hebe Gelände an", kForm},
      {"gleiche erdmengen x1 % y 2 %", kForm},
      {"gleiche erdmengen und 2 %, y 1 %", kForm},
      {"gleiche erdmengen x minus", kForm},
      {"planum auf 129,15m mit x 1 % und y 0 %", "Dezimalzahl ohne Tausendertrennzeichen eingeben."},
      {"Planum auf 1'000 m, X 2 %, Y 1 %", "Dezimalzahl ohne Tausendertrennzeichen eingeben."},
      {"Planum auf 1.000,5 m, X 2 %, Y 1 %", "Wert und Einheit prüfen."},
      {"Planum auf 100001 m, X 2 %, Y 1 %", "Wert und Einheit prüfen."},
      {"Planum auf 100 m\x01, X 2 %, Y 1 %", "Einen kurzen Geländeauftrag eingeben."},
      {"Planum auf 100 m, X 2 %, Y 1 %" + std::string(700, ' ') + "x",
       "Einen kurzen Geländeauftrag eingeben."},
  };
  for (const auto& r : rows) {
    auto o = parse_earthworks_order(r.order, Grade{});
    // An unexpected success becomes an empty string, so the row fails without asking a successful
    // result for its error.
    EXPECT_EQ(o ? std::string() : o.error().text, r.message) << r.order;
  }
  // The order's own slopes are 0, so it is the start Grade with slope 501 that is refused.
  EXPECT_EQ(parse_earthworks_order("Planum auf 1 m, X 0 %, Y 0 %", Grade{0, 0, 0, 501, 0}).error().text,
            "Bezugspunkt, Bezugshöhe und Neigung in Prozent prüfen.");
}

}  // namespace

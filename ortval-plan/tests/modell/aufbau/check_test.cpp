// The measure check of a detail and the build-up check of a component type, first message only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Bibliothek/src/library.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"

namespace ortval::detail {
namespace {

// Success becomes an empty text, so one string comparison covers both outcomes.
std::string message(const grundlage::Result<void>& r) {
  return r ? std::string() : r.error().text;
}

struct Case {
  const char* name;
  std::function<void(Spec&)> change;
  const char* expected;
};

TEST(DetailCheck, FirstProblemInOrder) {
  // Cases with several faults fix the order of the checks: the library wall comes first, then the
  // material contradiction, then the ranges with the outside plaster before later rows. Layer
  // index 2 is reported as layer 3, since the message counts from 1. Range ends are allowed, so 0
  // and 600 pass while 61 for a limit of 60 does not, and NaN counts as out of range.
  const std::vector<Case> cases = {
      {"standard", [](Spec&) {}, ""},
      {"library wall as loaded", [](Spec& s) { s.catalogue = bibliothek::builtin_library().at(0); }, ""},
      {"faulty library wall hides every later problem",
       [](Spec& s) {
         s.catalogue = bibliothek::builtin_library().at(0);
         s.catalogue->wall.mm[2] = 0;
         s.system = CoreSystem::reinforced;
         s.outside = 4;
       },
       "DEMO-01 · Schicht / Strato 3"},
      {"clt without concrete", [](Spec& s) { s.system = CoreSystem::clt; }, ""},
      {"reinforced with concrete",
       [](Spec& s) {
         s.system = CoreSystem::reinforced;
         s.concrete = true;
       },
       "Widersprüchliche Baustoffschlüssel in der Tragschicht."},
      {"outside comes before slope",
       [](Spec& s) {
         s.outside = 4;
         s.slope = 0.5f;
       },
       "Außenputz liegt außerhalb des Zeichenbereichs 5 bis 35."},
      {"range ends allowed",
       [](Spec& s) {
         s.overlap = 0;
         s.recess = 600;
       },
       ""},
      {"glass past its range",
       [](Spec& s) { s.glass = 61; },
       "Glaspaket liegt außerhalb des Zeichenbereichs 20 bis 60."},
      {"NaN", [](Spec& s) { s.glass = NAN; }, "Glaspaket liegt außerhalb des Zeichenbereichs 20 bis 60."},
  };
  for (const Case& c : cases) {
    // A fresh default spec for each case keeps one change from leaking into the next.
    Spec s;
    c.change(s);
    EXPECT_EQ(message(check_detail_dimensions(s)), c.expected) << c.name;
  }
}

TEST(DetailCheck, TypeAssemblyGoesThroughTheDetailCheck) {
  typen::aufbau::Assembly a;
  a.catalogue = bibliothek::builtin_library().at(0);
  a.catalogue->wall.mm[2] = 0;
  EXPECT_EQ(message(check_type_assembly(a)), "DEMO-01 · Schicht / Strato 3");
  // Without the library wall the assembly's own layers count: 175 + 160 + 15 + 10 = 360 mm.
  a.catalogue.reset();
  a.core = 175;
  a.insulation = 160;
  a.inside = 15;
  a.outside = 10;
  // 300 mm is within the range of up to 600, but at this wall thickness the frame passes the inner
  // plane. The message speaks of the type, not of a single window.
  a.recess = 300;
  a.gap = 12;
  a.overlap = 28;
  EXPECT_EQ(message(check_type_assembly(a)),
            "Der Fensterrahmen des Typs reicht über die innere Bezugsebene. Einrückung verringern.");
}

}  // namespace
}  // namespace ortval::detail

// The layer build-up of an opening's host wall against the wall's thickness.
#include "ortval-plan/src/modell/korrektur/layers.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;

TEST(LayerThickness, HostAndBuildUp) {
  const gebaeude::Items items{fixtures::wall(3, {0, 0}, {5, 0}),
                              fixtures::window(5, {1, 0}, {2, 0}, 3),
                              fixtures::window(6, {1, 0}, {2, 0}, 5)};
  struct Case {
    const char* name;
    float core;  // with outside 10, insulation 60 and inside 15 on a 240 mm wall; 0: no build-up of its own
    std::uint32_t opening;
    std::string text;
  };
  const Case cases[] = {
      {"no build-up of its own", 0, 5, "ok"},
      {"240.009 mm", 155.009f, 5, "ok"},
      {"240.02 mm", 155.02f, 5, "Der Schichtaufbau passt nicht zur Dicke von W-03."},
      {"239.98 mm", 154.98f, 5, "Der Schichtaufbau passt nicht zur Dicke von W-03."},
      {"host is a window", 155, 6, "Bezugswand fehlt."},
      {"core outside its drawing range",
       55,
       5,
       "Tragschicht liegt außerhalb des Zeichenbereichs 100 bis 320."},
  };
  for (const Case& c : cases) {
    projekt::Book model;
    if (c.core != 0) {
      model.walls[3].core = c.core;
      model.walls[3].insulation = c.core < 100 ? 160 : 60;
      model.walls[3].recess = 60;  // the frame within the thinner wall
    }
    EXPECT_EQ(message(korrektur::check_layer_thickness(items, model, items[c.opening - 4])), c.text)
        << c.name;
  }
  detail::Basis window_basis;
  window_basis.id = 5;
  window_basis.wall = 3;
  EXPECT_EQ(korrektur::object_label(window_basis), "F-05");

  // The windows are checked in their openings with their own measures, and named in the message: a window
  // with a detail of its own, and the corrected one, which has none.
  projekt::Book model;
  model.windows[6].frame = model.windows[6].glass = 60;  // window 6 sits in window 5, not in the wall
  EXPECT_EQ(message(korrektur::check_layer_thickness(items, model, items[1])), "ok");
  model.windows[5].frame = model.windows[5].glass = 60;
  EXPECT_EQ(message(korrektur::check_layer_thickness(items, model, items[1])),
            "F-05 · Glaspaket und Rahmentiefe passen im Modell nicht zusammen.");
  gebaeude::Items low = items;
  low[1].height = 0.15;  // below twice the joint and frame allowance
  EXPECT_EQ(message(korrektur::check_layer_thickness(low, projekt::Book{}, low[1])),
            "F-05 · Öffnung zu klein für die gezeichnete Rahmengeometrie.");
}

}  // namespace

// Which bodies and landing stairs the floor plan shows on the active storey, and the overlay painting them.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/overlay.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using baukoerper::Body;
using baukoerper::BodyKind;

// The ring is a 4 by 3 rectangle with four corners, enough to be painted. A body given no level
// has only its height to place it on a storey.
Body body(std::string id, BodyKind kind, std::optional<std::string> level, double z) {
  Body b;
  b.id = std::move(id);
  b.kind = kind;
  b.level = std::move(level);
  b.z = z;
  b.ring = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  return b;
}

TEST(PlanBodiesOverlay, WhatTheActiveStoreyShows) {
  auto f = fixtures::house_of(2, 0);
  projekt::Book& m = f.model;
  const std::string s0 = identitaet::identity_token_display(m.identities, "storey", 0);
  const std::string s1 = identitaet::identity_token_display(m.identities, "storey", 1);
  // Bodies with a level are placed by its token, which must come from this model's identities.
  // Those without one go by height: 0.09 still counts as the ground storey, 0.1 no longer does.
  struct Case {
    Body body;
    bool shown;
  } cases[] = {
      {body("own", BodyKind::slab, s0, 0), true},
      {body("above", BodyKind::slab, s1, 0), false},
      {body("basement", BodyKind::basement, s1, 0), true},  // lower storeys show on the ground storey
      {body("near", BodyKind::slab, std::nullopt, 0.09), true},
      {body("far", BodyKind::slab, std::nullopt, 0.1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(knoepfe::body_on_active_storey(c.body, m), c.shown) << c.body.id;
  // The slab just rejected is shown once the model holds no house, as there is no active storey to
  // compare it with.
  projekt::Book no_house;
  EXPECT_TRUE(knoepfe::body_on_active_storey(cases[1].body, no_house));

  // A turn names its base and host by body id, so the bodies have to be in the model before the
  // turn is looked up.
  m.volumes.bodies = {cases[0].body, cases[1].body};
  baukoerper::Turn t;
  t.base = "own";
  t.host = "above";
  EXPECT_TRUE(knoepfe::turn_on_active_storey(t, m));
  auto upper = fixtures::house_of(2, 1);
  upper.model.volumes = m.volumes;
  EXPECT_TRUE(knoepfe::turn_on_active_storey(t, upper.model));  // it passes the slab above
  t.host = "missing";                                           // counts as storey 0
  EXPECT_FALSE(knoepfe::turn_on_active_storey(t, upper.model));
  // With neither a base nor a known host, the turn still shows on the ground storey.
  t.base.reset();
  EXPECT_TRUE(knoepfe::turn_on_active_storey(t, m));
}

TEST(PlanBodiesOverlay, PaintsOutlinesAndSkipsShortRings) {
  plattform::testing::HeadlessWindow gui({400, 300});
  gui.bare([&] {
    auto f = fixtures::house_of(2, 0);
    Body slab = body("own", BodyKind::slab, std::nullopt, 0);
    slab.cuts = {baukoerper::Cut{"cut-1", {1, 1}, {2, 2}}};
    f.model.volumes.bodies = {slab};
    // This list belongs to no window, so the test itself has to reset it and push a clip rectangle
    // before anything is painted.
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect({0, 0}, {400, 300});
    knoepfe::paint_plan_bodies_and_turns(&list, f.model, 10, 10, 20);
    const auto painted = list.VtxBuffer.Size;
    EXPECT_GT(painted, 0);
    // Two corners enclose no area. The slab keeps its cut, so the zero below also shows that the
    // cut is not painted alone.
    f.model.volumes.bodies[0].ring.resize(2);
    // The reset empties the vertex buffer and the clip stack; without it the first painting's
    // vertices would still be counted.
    list._ResetForNewFrame();
    list.PushClipRect({0, 0}, {400, 300});
    knoepfe::paint_plan_bodies_and_turns(&list, f.model, 10, 10, 20);
    EXPECT_EQ(list.VtxBuffer.Size, 0);
  });
}

}  // namespace

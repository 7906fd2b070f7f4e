/*
 * Picks or builds the stair that the window opens with, trying a stored stair first, then a
 * suitable slab, then a pair of newly made slabs. Each path fills a TurnWindow through
 * open_stored_turn or open_new_turn. Only the last path changes `working`: it appends both slabs
 * there and the returned stair takes one of their ids as its base, so the window and `working`
 * have to be kept together.
 */
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/draft_start.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::baukoerper {

double rightmost_drawing_x(const gebaeude::Items& items, const std::vector<Body>& bodies, double x) {
  auto take = [&](double v) {
    if (!std::isnan(v)) x = std::max(x, v);
  };
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall) take(it.a.x), take(it.b.x);
  for (const Body& b : bodies)
    for (Pt p : b.ring) take(p.x);
  return x;
}

TurnWindow start_landing_stair_draft(Volumes& working, const gebaeude::Items& items,
                                     const projekt::Book& model, bool fresh) {
  TurnWindow w;
  if (!fresh && !working.turns.empty()) {
    open_stored_turn(w, working.turns.front());
    return w;
  }
  if (!fresh) {
    const Body* best = nullptr;
    double best_top = 0;
    for (const Body& b : working.bodies) {
      if (b.kind != BodyKind::slab) continue;
      const double top = gebaeude::body_top_elevation(b, model);
      // Written as a negation so that a NaN top is skipped as well.
      if (!(top > 0.5)) continue;
      if (!best || top >= best_top) best = &b, best_top = top;
    }
    if (best) {
      open_new_turn(w, new_turn(*best));
      return w;
    }
  }
  const double x0 = rightmost_drawing_x(items, working.bodies, 0.0);
  // With walls ending at x = 10, both slabs span x 10 to 15.8 and y 1 to 7.6.
  const std::vector<Pt> ring{{x0, 1.0}, {x0 + 5.8, 1.0}, {x0 + 5.8, 7.6}, {x0, 7.6}};
  Body entry = new_body(BodyKind::slab, ring, model);
  entry.label = "Treppenhaus · Antritt";
  entry.level = identitaet::identity_token_i32(model.identities, "storey", 0);
  entry.z = 0;
  Body exit = new_body(BodyKind::slab, ring, model);
  exit.label = "Treppenhaus · Austritt";
  if (!model.house || model.house->levels.size() < 2) {
    exit.level.reset();
    exit.z = 3.12;
  } else {
    exit.level = identitaet::identity_token_i32(model.identities, "storey", 1);
    exit.z = 0;
  }
  Turn turn = new_turn(exit);
  turn.base = entry.id;
  open_new_turn(w, turn);
  // Has to follow open_new_turn, which replaces the whole window and would clear the flag.
  w.example = true;
  working.bodies.push_back(std::move(entry));
  working.bodies.push_back(std::move(exit));
  return w;
}

}  // namespace ortval::baukoerper

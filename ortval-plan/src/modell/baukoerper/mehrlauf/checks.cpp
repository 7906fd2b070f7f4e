/*
 * Validates the building bodies and landing stairs in two stages, each stopping at the first
 * error. check_volumes looks at the record alone, and resolve_building_bodies then needs the model
 * for storeys, stair building and headroom.
 */
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"

#include <set>
#include <string>

#include "ortval-plan/src/daten/grund/key.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::baukoerper {

using grundlage::fail;

grundlage::Result<void> check_volumes(const Volumes& v) {
  if (v.bodies.size() > 96) return fail("Maximal 96 freie Baukörper je Projekt.");
  std::set<std::string> ids;
  // One set serves bodies, cuts, stairs and guards, so an id may not recur even across kinds.
  auto take = [&](const std::string& id) { return grund::is_record_key(id) && ids.insert(id).second; };
  for (const Body& b : v.bodies) {
    bool unique = take(b.id);
    for (const Cut& c : b.cuts) unique = unique && take(c.id);
    if (!unique) return fail("Baukörper oder Aussparung ohne eindeutige Kennung.");
    if (auto ok = check_building_body(b); !ok) return fail(b.label + " · " + ok.error().text);
  }
  if (v.turns.size() > 24) return fail("Maximal 24 Podesttreppen je Projekt.");
  std::set<std::string> openings;
  for (const Turn& t : v.turns) {
    if (auto ok = check_turn(t); !ok) return ok;
    // Opening ids are kept in their own set because the same id was already taken by the host's
    // cut; a second stair naming that opening is refused.
    if (!take(t.id) || !take(t.guard.id) || !openings.insert(t.cut).second)
      return fail("Treppen, Geländer und Öffnungen brauchen eindeutige Kennungen.");
    const Body* host = nullptr;
    for (const Body& b : v.bodies)
      if (b.id == t.host && b.kind == BodyKind::slab) {
        host = &b;
        break;
      }
    if (!host) return fail("Die Austrittsplatte einer Treppe fehlt.");
    const Cut want = turn_opening(t);
    bool linked = false;
    // The host slab must hold a cut equal to the one computed from the stair, so an opening edited
    // on its own no longer matches.
    for (const Cut& c : host->cuts) linked = linked || c == want;
    if (!linked) return fail("Die verknüpfte Öffnung lässt sich nur an der Podesttreppe ändern.");
  }
  return {};
}

grundlage::Result<void> resolve_building_bodies(const Volumes& v, const projekt::Book& model) {
  for (const Body& b : v.bodies)
    if (b.level && !gebaeude::body_storey(b, model))
      return fail(b.label + " verweist auf ein fehlendes Geschoss. In Baukörper den Höhenbezug wechseln.");
  for (const Turn& t : v.turns) {
    auto body = build_turn_body(t, v.bodies, model);
    if (!body) return std::unexpected(body.error());
    if (auto clash = check_turn_headroom(*body, t, v.bodies, model)) return fail(clash->message);
  }
  return {};
}

}  // namespace ortval::baukoerper

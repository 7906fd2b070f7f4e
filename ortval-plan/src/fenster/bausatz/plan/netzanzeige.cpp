/*
 * Gathers the electric and air routes of a storey's service groups and strokes them over the plan.
 * The first function filters by the display switches and keeps model coordinates; the second maps
 * those to screen points for the draw list.
 */
#include "ortval-plan/src/fenster/bausatz/plan/netzanzeige.hpp"

#include <imgui.h>

#include <cmath>

#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

namespace ortval::plan {

std::vector<PlanNetworkRoute> plan_network_routes(const std::vector<technik::Node>& nodes,
                                                  const std::vector<gebaeude::Item>& items,
                                                  PlanNetworkDisplay shown) {
  std::vector<PlanNetworkRoute> out;
  // Electric routes come first, so air routes are painted over them where they cross.
  for (const bool air : {false, true}) {
    if (!(air ? shown.air : shown.electric)) continue;
    for (const auto& [group, members] : technik::collect_service_groups(nodes, items, air))
      for (const std::vector<gebaeude::Pt>& route : members.routes)
        if (route.size() >= 2) out.push_back({air, route});
  }
  return out;
}

void paint_plan_networks(ImDrawList* p, const std::vector<PlanNetworkRoute>& routes, float ox, float oy,
                         float scale) {
  if (!(std::isfinite(scale) && scale > 0)) return;
  std::vector<ImVec2> screen;
  for (const PlanNetworkRoute& route : routes) {
    const std::uint32_t colour = route.air ? look::col32(look::air_orange) : accent_teal;
    screen.clear();
    for (const gebaeude::Pt& q : route.points)
      screen.push_back(ImVec2(float(ox + q.x * scale), float(oy + q.y * scale)));
    // The white stroke must come first: 5.0 under 2.4 leaves a 1.3 point rim on each side.
    p->AddPolyline(screen.data(), int(screen.size()), look::col32(look::white), ImDrawFlags_None, 5.0f);
    p->AddPolyline(screen.data(), int(screen.size()), colour, ImDrawFlags_None, 2.4f);
    // front() and back() need a non-empty route, which the two-point minimum during collection
    // guarantees.
    p->AddCircle(screen.front(), 4.5f, colour, 0, 2.0f);
    p->AddCircle(screen.back(), 4.5f, colour, 0, 2.0f);
  }
}

}  // namespace ortval::plan

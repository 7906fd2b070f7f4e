#pragma once
// The services networks over the floor plan: the electric circuits that join the lights and the air
// systems that join the air outlets of the shown storey, each switched on by itself, drawn as their group
// routes in the kind's colour.
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/technik/systems.hpp"

struct ImDrawList;

namespace ortval::plan {

struct PlanNetworkDisplay {
  bool electric = false;  // the circuits of the lights
  bool air = false;       // the air systems of the air outlets
  friend bool operator==(const PlanNetworkDisplay&, const PlanNetworkDisplay&) = default;
};

// One leg of a group route in metres, from the previous member to the next one.
struct PlanNetworkRoute {
  bool air{};
  std::vector<gebaeude::Pt> points;
  friend bool operator==(const PlanNetworkRoute&, const PlanNetworkRoute&) = default;
};

// The legs of the shown kinds among the storey's items: the circuits first, then the air systems, each by
// ascending group with its members in sequence. A group of one point has no leg.
std::vector<PlanNetworkRoute> plan_network_routes(const std::vector<technik::Node>& nodes,
                                                  const std::vector<gebaeude::Item>& items,
                                                  PlanNetworkDisplay shown);

// The legs at screen = origin + model × scale: a white casing under a line in the kind's colour (circuits
// teal, air systems orange-brown), and a ring at each leg's end.
void paint_plan_networks(ImDrawList* painter, const std::vector<PlanNetworkRoute>& routes, float origin_x,
                         float origin_y, float scale);

}  // namespace ortval::plan
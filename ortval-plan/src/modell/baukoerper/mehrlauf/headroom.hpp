#pragma once
// The free height a landing stair leaves above its treads and its landing, tested against every building
// body, every storey slab (less the opening of the straight stair arriving on it) and the roof slab.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"

namespace ortval::baukoerper {

// Top at plan point p: top + s(p); underside top + s(p) − thick. s is 0 for a flat obstacle.
struct Obstacle {
  std::string label;
  std::vector<std::array<Pt, 3>> triangles;
  double top{};
  double thick{};
  bool gable{};
  double angle{};  // degrees
  double ridge{};  // across-ridge coordinate h of the ridge
  double rise{};
  double slope{};  // tan(pitch)
  double surface(Pt p) const;
};

struct HeadroomClash {
  std::string message;  // "{obstacle} trifft {step}. Frei {free} m statt {head} m."
  Pt at;
  double underside{};
  std::size_t tread{};
};

// Three decimals, the point shown as a comma, no unit: 2.1 → "2,100".
std::string format_metres_fixed(double v);

// The ridge's height above the eave farthest from it; 0 for other kinds and a roof without corners.
double roof_ridge_rise(const Body& body);

std::optional<HeadroomClash> find_headroom_clash(const TurnBody& stair, const Turn& turn,
                                                 const Obstacle& obstacle);

// Bodies in list order, then with a house its storey slabs from 0 up and the roof slab; the first clash.
std::optional<HeadroomClash> check_turn_headroom(const TurnBody& stair, const Turn& turn,
                                                 const std::vector<Body>& bodies, const projekt::Book& model);

}  // namespace ortval::baukoerper

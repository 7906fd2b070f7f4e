#pragma once
// The depth of one cell: a 9 × 9 patch of the reference image, sampled every second pixel, compared with
// the partner images along the viewing ray in inverse depth, coarsely at whole pixels, then finely; the depth
// stands only when two partners confirm it on their own.
#include "Duzurazoruz/src/dichte/depth.hpp"

namespace duzurazoruz::dichte {

struct CellSearch {
  const GrayImage& reference;
  const Lens& lens;
  const std::vector<DepthPartner>& partners;
  double rho_min{}, rho_max{};  // 1/far, 1/near
};

DepthCell search_cell_depth(const CellSearch& search, double x, double y);

}  // namespace duzurazoruz::dichte

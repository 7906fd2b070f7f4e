#pragma once
// The as-built derivation: measuring surfaces of a scan, checked against its points, sorted into walls and
// horizontal surfaces and made into rooms.
#include <set>
#include <vector>

#include "Duzurazoruz/src/bestand/kontur/rooms.hpp"
#include "Duzurazoruz/src/flaechen/surfaces.hpp"

namespace duzurazoruz::bestand {

grundlage::Result<RoomContours> derive_scan_contour(const std::vector<wolke::CloudPoint>& points,
                                                    const std::vector<flaechen::SurfaceProof>& surfaces,
                                                    const std::set<std::size_t>& excluded);

}  // namespace duzurazoruz::bestand

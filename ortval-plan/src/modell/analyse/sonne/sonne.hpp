#pragma once
// The sun at one moment of one day at the site, and how much of every exterior window it reaches directly:
// rays from a 3 × 3 grid on each window towards the sun, tested against the building and, separately,
// against the visible site reference. Also the coloured triangle sets of the site and the building bodies.
#include <array>
#include <cstdint>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"

namespace ortval::analyse {

using Vec3 = std::array<double, 3>;  // x, y (plan), z up; metres
using Triangle3 = std::array<Vec3, 3>;

struct ColouredTriangle {
  Triangle3 corners{};
  std::array<std::uint8_t, 3> rgb{};
};

// A hit strictly in front of the origin (distance above 1e-5); parallel rays never hit.
bool ray_hits_triangle(const Vec3& origin, const Vec3& direction, const Triangle3& triangle);

// Plan triangles at height z.
std::vector<Triangle3> plate_triangles_at(const std::vector<platte::Triangle>& triangles, double z);

// The terrain as shown (the design of the earthworks when it is shown in 3D) relative to the site datum,
// shaded by slope, and the free-form mesh, where the site shows them. A terrain that does not triangulate
// contributes nothing.
std::vector<ColouredTriangle> site_reference_triangles(const gelaende::Site& site);

// The building bodies (roofs only with `roofs`) and the landing stairs, each stair raised by `spacing` per
// storey of its host slab (lowered by it under a basement host).
std::vector<ColouredTriangle> body_scene_triangles(const baukoerper::Volumes& volumes,
                                                   const projekt::Book& model, double spacing, bool roofs);

// Needs the sun date and group 3 of the settings, and a model without gaps.
grundlage::Result<SunResult> analyse_sun(const EnvelopeModel& envelope, const Settings& settings,
                                         const projekt::Book& model);

}  // namespace ortval::analyse

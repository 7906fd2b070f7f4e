// Profile bodies in the building scene: placed on the storey of their sketch and lifted by the storey gap,
// coloured by purpose with their holes apart, Boolean link results standing for the bodies they use, and
// bodies that cannot be built left out while the others remain.
#include "ortval-plan/src/modell/raum/profile_bodies.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;
using geometriekern::Extrude;
using geometriekern::Line;

geometriekern::Path rect_path(double x, double y, double w, double h) {
  return {{x, y}, {Line{{x + w, y}}, Line{{x + w, y + h}}, Line{{x, y + h}}, Line{{x, y}}}};
}

profil::Drawing rect(const projekt::Book& m, std::size_t storey, double x, double y, double w, double h) {
  profil::Drawing d;
  d.title = "Rechteck";
  d.floor = identitaet::identity_token_display(m.identities, "storey", storey);
  d.shape.outside = rect_path(x, y, w, h);
  return d;
}

struct Extent {
  double z0 = 1e9, z1 = -1e9;
  double volume = 0;  // signed tetrahedra against the origin: the enclosed volume of a closed surface
  std::size_t faces = 0;
};
Extent extent(const std::vector<SolidFace>& faces, Rgb colour) {
  Extent e;
  for (const SolidFace& f : faces) {
    if (!(f.colour == colour)) continue;
    ++e.faces;
    const auto& [a, b, c] = f.corners;
    for (const auto& p : f.corners) {
      e.z0 = std::min(e.z0, p[2]);
      e.z1 = std::max(e.z1, p[2]);
    }
    e.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6;
  }
  return e;
}

constexpr Rgb custom{130, 178, 183}, floor_colour{206, 154, 104}, hole{75, 109, 128};

TEST(ProfileBodies, PlacedOnTheirStoreyLiftedByTheGapAndColouredByPurpose) {
  auto f = fixtures::house_of(2);
  projekt::Book& m = f.model;
  const double level = bezug::storey_elevation(*m.house, 1);
  ASSERT_GT(level, 0);
  m.sketches["s-decke"] = rect(m, 1, 0, 0, 4, 3);
  m.sketches["s-decke"].shape.holes.push_back(rect_path(1, 1, 1, 1));
  m.solids["decke"] = profil::Body{.name = "Decke",
                                   .purpose = profil::Purpose::floor,
                                   .sketch = "s-decke",
                                   .form = {-0.2, Extrude{0.2, {}}}};
  m.sketches["s-block"] = rect(m, 0, 10, 0, 1, 1);
  m.solids["block"] = profil::Body{.name = "Block", .sketch = "s-block", .form = {0, Extrude{2, {}}}};
  m.solids["ohne"] = profil::Body{.name = "Ohne Profil", .sketch = "fehlt", .form = {0, Extrude{1, {}}}};

  for (double gap : {0.0, 2.0, -1.0}) {
    const auto faces = mesh_profile_bodies(m, gap);
    const double lift = std::max(gap, 0.0);
    const Extent slab = extent(faces, floor_colour), holes = extent(faces, hole),
                 block = extent(faces, custom);
    EXPECT_EQ(slab.faces + holes.faces + block.faces, faces.size()) << gap;
    EXPECT_NEAR(slab.z0, level - 0.2 + lift, 1e-9) << gap;
    EXPECT_NEAR(slab.z1, level + lift, 1e-9) << gap;
    EXPECT_NEAR(slab.volume + holes.volume, (12 - 1) * 0.2, 1e-6) << gap;
    EXPECT_GT(holes.faces, 0u);
    EXPECT_NEAR(block.z0, 0, 1e-9) << gap;  // the ground storey is never lifted
    EXPECT_NEAR(block.volume, 2, 1e-6) << gap;
  }
  const auto upper = mesh_profile_bodies(m, 0, 1);
  EXPECT_EQ(extent(upper, custom).faces, 0u);
  EXPECT_GT(extent(upper, floor_colour).faces, 0u);

  // The building scene carries them relative to its origin.
  SceneOptions o;
  const SceneSource s = build_model_scene(f.working, m, o, storey_scene_content);
  EXPECT_EQ(s.triangles.size(), mesh_profile_bodies(m, 0).size());
  // The active storey alone keeps its own bodies: the block of the ground storey, not the slab above.
  o.active_only = true;
  EXPECT_EQ(build_model_scene(f.working, m, o, storey_scene_content).triangles.size(),
            mesh_profile_bodies(m, 0, 0).size());
  EXPECT_GT(mesh_profile_bodies(m, 0, 0).size(), 0u);
}

TEST(ProfileBodies, ALinkResultStandsForTheBodiesItUses) {
  projekt::Book m;
  m.sketches["s-ziel"] = rect(m, 0, 0, 0, 2, 2);
  m.solids["ziel"] = profil::Body{.name = "Decke", .sketch = "s-ziel", .form = {0, Extrude{1, {}}}};
  m.sketches["s-wzg"] = rect(m, 0, 0.5, 0.5, 1, 1);
  m.solids["wzg"] = profil::Body{
      .name = "Schacht", .purpose = profil::Purpose::floor, .sketch = "s-wzg", .form = {-1, Extrude{3, {}}}};
  m.cuts["durchbruch"] = profil::Link{
      .name = "Durchbruch", .tool = "wzg", .targets = {"ziel"}, .operation = profil::Operation::difference};
  const auto faces = mesh_profile_bodies(m, 0);
  // The target's own faces in the result colour, the faces the tool cut in the shaft colour; nothing else
  // of the tool.
  const Extent result = extent(faces, kLinkResultColour), cut = extent(faces, kShaftColour);
  EXPECT_EQ(result.faces + cut.faces, faces.size());
  EXPECT_GT(cut.faces, 0u);
  EXPECT_NEAR(result.volume + cut.volume, 4 - 1, 1e-6);
  EXPECT_NEAR(std::min(result.z0, cut.z0), 0, 1e-9);
  EXPECT_NEAR(std::max(result.z1, cut.z1), 1, 1e-9);
  EXPECT_NEAR(cut.z0, 0, 1e-9);  // the shaft's walls run through the whole slab
  EXPECT_NEAR(cut.z1, 1, 1e-9);

  // A link that cannot be evaluated draws none of its bodies; a body outside it stays.
  m.cuts["durchbruch"].offset = {std::nan(""), 0, 0};
  m.sketches["s-frei"] = rect(m, 0, 5, 0, 1, 1);
  m.solids["frei"] = profil::Body{.name = "Frei", .sketch = "s-frei", .form = {0, Extrude{1, {}}}};
  const Extent rest = extent(mesh_profile_bodies(m, 0), custom);
  EXPECT_NEAR(rest.volume, 1, 1e-6);
}

}  // namespace

// Profile bodies and the net results of Boolean links in the export: closed tessellated slabs and proxies on
// the storey their cross-section names, read back by the reference reader whose evaluated volumes and
// heights must match the bodies, with the exchange properties of each kind and the refusals.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using geometriekern::Extrude;
using geometriekern::Line;

profil::Drawing rect(std::string floor, double x, double y, double w, double h) {
  profil::Drawing d;
  d.title = "Rechteck";
  d.floor = std::move(floor);
  d.shape.outside = {{x, y}, {Line{{x + w, y}}, Line{{x + w, y + h}}, Line{{x, y + h}}, Line{{x, y}}}};
  return d;
}

std::string token(const projekt::Book& model, std::size_t n) {
  return identitaet::identity_token_u64(model.identities, "storey", n);
}

const referenzen::ReferenceElement* named(const referenzen::ReferenceModel& m, const std::string& name) {
  for (const auto& [key, e] : m.elements)
    if (e.name == name) return &e;
  return nullptr;
}

// Storey 1: a floor body. Storey 0: two 2 × 2 × 1 m blocks, one above the other, with a 1 × 1 × 3 m shaft cut
// through both, the shaft moved by (0.1, 0.2, 0.3).
fixtures::HouseFixture profile_house() {
  auto f = fixtures::house_of(2);
  f.model.meta = ausgabe::Meta{};
  projekt::Book& m = f.model;
  m.sketches["s-decke"] = rect(token(m, 1), 20, 0, 4, 3);
  m.solids["P-decke"] = profil::Body{.name = "Galerie",
                                     .purpose = profil::Purpose::floor,
                                     .sketch = "s-decke",
                                     .form = {0.5, Extrude{0.25, {}}}};
  for (const char* k : {"a", "b"}) {
    m.sketches[std::string("s-") + k] = rect(token(m, 0), 30, 0, 2, 2);
    m.solids[std::string("T-") + k] = profil::Body{.name = std::string("Block ") + k,
                                                   .sketch = std::string("s-") + k,
                                                   .form = {k[0] == 'a' ? 0.0 : 1.2, Extrude{1, {}}}};
  }
  m.sketches["s-wzg"] = rect(token(m, 0), 30.5, 0.5, 1, 1);
  m.solids["wzg"] = profil::Body{.name = "Schacht", .sketch = "s-wzg", .form = {-1, Extrude{3, {}}}};
  m.cuts["Durchbruch"] = profil::Link{.name = "Durchbruch",
                                      .tool = "wzg",
                                      .targets = {"T-a", "T-b"},
                                      .operation = profil::Operation::difference,
                                      .offset = {0.1, 0.2, 0.3}};
  return f;
}

TEST(IfcProfileBodies, PlainBodiesAndLinkResultsReadBack) {
  auto f = profile_house();
  const double e1 = bezug::storey_elevation(*f.model.house, 1);
  auto text = ifc::export_ifc4_step(f.working, f.model, f.model.meta, 0);
  ASSERT_TRUE(text) << text.error().text;
  auto back = referenzen::read_reference_ifc(*text, grundlage::new_cancel_flag());
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_FALSE(named(*back, "Schacht"));  // the tool contributes only through its link

  const auto* floor = named(*back, "Galerie");
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->ifc_class, "IFCSLAB");
  EXPECT_NEAR(floor->volume.value_or(0), 3.0, 1e-6);
  EXPECT_NEAR(floor->centre[2] - floor->size[2] / 2, e1 + 0.5, 1e-6);
  EXPECT_NEAR(floor->centre[1], -1.5, 1e-6);  // plan y negated
  EXPECT_NEAR(floor->properties.at("ORTVAL.MeshVolume").number, 3.0, 1e-9);
  EXPECT_NEAR(floor->properties.at("ORTVAL.MaxChordDeviation").number, 0.002, 1e-12);
  EXPECT_EQ(floor->properties.at("ORTVAL.Construction").text, "PROFILE");
  EXPECT_EQ(floor->properties.at("ORTVAL.ProfileID").text, "s-decke");
  EXPECT_EQ(floor->properties.at("ORTVAL.ORTVAL-ID").text, "P-decke");
  EXPECT_NE(text->find(",'P-decke',.FLOOR.)"), std::string::npos);

  // The shaft cuts 1 m³ from each block; both results carry the link's names.
  const struct {
    const char* name;
    double bottom;
  } results[] = {{"Block a", 0.0}, {"Block b", 1.2}};
  for (const auto& r : results) {
    SCOPED_TRACE(r.name);
    const auto* e = named(*back, r.name);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ifc_class, "IFCBUILDINGELEMENTPROXY");
    EXPECT_NEAR(e->volume.value_or(0), 3.0, 1e-6);
    EXPECT_NEAR(e->centre[2] - e->size[2] / 2, r.bottom, 1e-6);
    const auto& p = e->properties;
    EXPECT_EQ(p.at("ORTVAL.Construction").text, "DIFFERENCE");
    EXPECT_EQ(p.at("ORTVAL.CombinationID").text, "Durchbruch");
    EXPECT_EQ(p.at("ORTVAL.ToolID").text, "wzg");
    EXPECT_NEAR(p.at("ORTVAL.BeforeVolume").number, 4.0, 1e-9);
    EXPECT_NEAR(p.at("ORTVAL.OverlapVolume").number, 1.0, 1e-9);
    EXPECT_NEAR(p.at("ORTVAL.NetVolume").number, 3.0, 1e-9);
    EXPECT_NEAR(p.at("ORTVAL.ToolVolume").number, 3.0, 1e-9);
    EXPECT_NEAR(p.at("ORTVAL.OffsetX").number, 0.1, 1e-12);
    EXPECT_NEAR(p.at("ORTVAL.OffsetY").number, -0.2, 1e-12);
    EXPECT_NEAR(p.at("ORTVAL.OffsetZ").number, 0.3, 1e-12);
  }
}

TEST(IfcProfileBodies, RefusalsAndAModelOfBodiesOnly) {
  auto f = profile_house();
  EXPECT_EQ(ifc::resolve_profile_body(f.model, "fehlt").error().text, "Der Profilkörper fehlt.");
  {
    // The sketch collection is checked before any body is resolved.
    auto bad_key = f.model;
    bad_key.sketches["s decke"] = bad_key.sketches["s-decke"];
    auto text = ifc::export_ifc4_step(f.working, bad_key, bad_key.meta, 0);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().text, "Ungültige Kennung der Konstruktionskurve.");
  }
  f.model.sketches["s-decke"].floor = "kein-geschoss";
  EXPECT_EQ(ifc::resolve_profile_body(f.model, "P-decke").error().text,
            "Ein Profilkörper hat keinen Geschossbezug.");
  auto text = ifc::export_ifc4_step(f.working, f.model, f.model.meta, 0);
  ASSERT_FALSE(text);
  EXPECT_TRUE(text.error().text.ends_with(
      " verweist auf ein fehlendes Geschoss. Profil vorher verschieben oder entfernen."))
      << text.error().text;

  // Without a house and without items a single free body is the file's one element.
  projekt::Book bare;
  bare.meta = ausgabe::Meta{};
  bare.sketches["s-1"] = rect(token(bare, 0), 0, 0, 1, 1);
  bare.solids["K-1"] = profil::Body{.name = "Sockel", .sketch = "s-1", .form = {0, Extrude{0.5, {}}}};
  auto only = ifc::export_ifc4_step({}, bare, bare.meta, 0);
  ASSERT_TRUE(only) << only.error().text;
  EXPECT_NE(only->find("IFCBUILDINGELEMENTPROXY("), std::string::npos);
  EXPECT_NE(only->find(",'K-1',.NOTDEFINED.)"), std::string::npos);
  EXPECT_NE(only->find("IFCTRIANGULATEDFACESET(#"), std::string::npos);
  EXPECT_NE(only->find(",$,.T.,(("), std::string::npos);  // a closed set
}

}  // namespace

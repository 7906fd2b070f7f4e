// The whole-model check passes the site through the terrain triangulation and checks the analysis inputs
// and the opening templates.
#include <gtest/gtest.h>

#include "ortval-plan/src/gelaende_terrain/terrain.hpp"
#include "ortval-plan/src/modellkern_pruefung/model_check.hpp"
#include "ortval-plan/src/projekt/book.hpp"
#include "ortval-plan/tests/gelaende_terrain/hofwiese.hpp"

namespace {
using namespace ortval;

std::string outcome(const gebaeude::Model& model) {
  auto r = modellkern::pruefung::check_model({}, model);
  return r ? std::string("ok") : r.error().text;
}

TEST(ModelCheck, SiteAndAnalysisSections) {
  gebaeude::Model model = projekt::default_book();
  ASSERT_EQ(outcome(model), "ok");
  model.site.land = *gelaende::parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  EXPECT_EQ(outcome(model), "ok");
  model.site.land->breaks.push_back({0, 15});  // across the raised row without a shared point
  EXPECT_EQ(outcome(model), "Bruchlinie P01–P16 kreuzt eine Kante ohne gemeinsamen Höhenpunkt.");
  model.site.land.reset();
  model.analysis.date = "2026-13-01";
  EXPECT_EQ(outcome(model), "Sonnendatum als JJJJ-MM-TT eingeben.");
}

TEST(ModelCheck, BooleanLinks) {
  gebaeude::Model model = projekt::default_book();
  profil::Drawing square{.title = "Q", .floor = "0"};
  using geometriekern::Line;
  square.shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 2}}, Line{{0, 2}}, Line{{0, 0}}}};
  model.sketches["s-decke"] = square;
  model.solids["decke"] = profil::Body{.name = "Decke", .sketch = "s-decke", .form = {0, geometriekern::Extrude{0.2, {}}}};
  model.solids["wzg"] = profil::Body{.name = "Schacht", .sketch = "s-decke", .form = {-1, geometriekern::Extrude{3, {}}}};
  model.cuts["cut-1"] = profil::Link{.name = "Durchbruch", .tool = "wzg", .targets = {"decke"},
                                     .offset = {1, 1, 0}};
  EXPECT_EQ(outcome(model), "ok");
  model.cuts["cut-1"].offset = {5, 0, 0};  // the shaft misses the slab
  EXPECT_EQ(outcome(model), "Decke · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.");
}

TEST(ModelCheck, OpeningTemplatesOfTheSeries) {
  gebaeude::Model model = projekt::default_book();
  const serie::Profile window{.name = "Fenster 1", .kind = gebaeude::Kind::window, .width = 1000, .height = 1400};
  model.profiles = {window, window};
  model.profiles[1].name = "fenster 1";
  EXPECT_EQ(outcome(model), "Die Vorlage „fenster 1“ ist doppelt vorhanden.");
  model.profiles[1].kind = gebaeude::Kind::door;
  EXPECT_EQ(outcome(model), "ok");
}

}  // namespace

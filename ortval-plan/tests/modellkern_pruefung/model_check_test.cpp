// The whole-model check passes the site through the terrain triangulation and checks the analysis inputs.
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

}  // namespace

// The view cut check: its refusals without links or house, and the deviation text while the scene's link
// result faces do not carry the result colours.
#include "ortval-plan/src/raum_fenster/view_cut_check.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/profilbau_schnitt/beispiel.hpp"
#include "ortval-plan/src/profilbau_schnitt/verknuepfung.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::raum::fenster {
namespace {

std::string message(const auto& r) { return r ? std::string() : r.error().text; }

app::EditorState shaft_house() {
  auto f = fixtures::house_of(2, 0);
  f.model.identities = identitaet::renew_identity_map({}, {}, gebaeude::model_element_keys(f.model, f.working));
  auto shaft = profilbau::build_shaft_example(f.model);
  EXPECT_TRUE(shaft);
  for (auto& [key, sketch] : shaft->sketches) f.model.sketches[key] = sketch;
  for (auto& [key, body] : shaft->bodies) f.model.solids[key] = body;
  f.model.cuts["durchbruch"] = shaft->link;
  app::EditorState s;
  app::install_project(s, f.working, f.model, "Haus");
  return s;
}

TEST(ViewCutCheck, RefusalsAndDeviation) {
  app::EditorState plain;
  auto f = fixtures::house_of(1, 0);
  app::install_project(plain, f.working, f.model, "Haus");
  EXPECT_EQ(message(check_view_cuts(plain)), "Verschneidung im Ansichtsauftrag unvollständig.");

  app::EditorState s = shaft_house();
  std::size_t faces = 0;
  for (const auto& [key, link] : s.model.cuts) {
    const auto result = profilbau::evaluate_body_link(link, s.model);  // held: the loop reads into it
    for (const auto& t : result->targets) faces += t.solid.faces.size();
  }
  ASSERT_GT(faces, 0u);
  // The scene colours link results by their body's purpose, so none carry the result colours yet.
  EXPECT_EQ(message(check_view_cuts(s)), "Abweichende Aussparung in 3D. " + std::to_string(faces) +
                                             " Ergebnisflächen im Projekt, 0 in der Ansicht.");
}

}  // namespace
}  // namespace ortval::raum::fenster

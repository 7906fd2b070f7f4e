// The view cut check: its refusal without links, the counts of the shaft example for the house and for the
// active storey, a result without shaft faces, and the deviation text when the two builds differ or the
// project's links give no result faces.
#include "ortval-plan/src/fenster/bausatz/raumansicht/view_cut_check.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::raum::fenster {
namespace {

std::string message(const auto& r) {
  return r ? std::string() : r.error().text;
}

app::EditorState shaft_house() {
  auto f = fixtures::house_of(2, 0);
  f.model.identities =
      identitaet::renew_identity_map({}, {}, gebaeude::model_element_keys(f.model, f.working));
  auto shaft = profilbau::make_shaft_example(f.model);
  EXPECT_TRUE(shaft);
  for (auto& [key, sketch] : shaft->sketches) f.model.sketches[key] = sketch;
  for (auto& [key, body] : shaft->bodies) f.model.solids[key] = body;
  f.model.cuts["durchbruch"] = shaft->link;
  app::EditorState s;
  app::install_project(s, f.working, f.model, "Haus");
  return s;
}

// (all result faces, those the tool cut) of the links, on every storey or on one.
std::pair<std::uint64_t, std::uint64_t> result_faces(const projekt::Book& m,
                                                     std::optional<std::size_t> storey) {
  std::uint64_t all = 0, cut = 0;
  for (const auto& [key, link] : m.cuts) {
    const auto result = profilbau::evaluate_body_link(link, m);  // held: the loop reads into it
    if (!result) continue;
    for (const auto& t : result->targets) {
      if (storey && t.storey_index != *storey) continue;
      all += t.solid.faces.size();
      for (const auto& f : t.solid.faces) cut += f.source.tool ? 1 : 0;
    }
  }
  return {all, cut};
}

grundlage::json::Value pair_value(std::pair<std::uint64_t, std::uint64_t> p) {
  return grundlage::json::Array{p.first, p.second};
}

TEST(ViewCutCheck, CountsTheShaftFacesOfHouseAndStoreyAndRefusesWhatItCannotCompare) {
  app::EditorState plain;
  auto f = fixtures::house_of(1, 0);
  app::install_project(plain, f.working, f.model, "Haus");
  EXPECT_EQ(message(raumansicht::check_view_cuts(plain)), "Verschneidung im Ansichtsauftrag unvollständig.");

  app::EditorState s = shaft_house();
  const auto house = result_faces(s.document.model, std::nullopt), storey = result_faces(s.document.model, 0);
  ASSERT_GT(storey.second, 0u);
  ASSERT_LT(storey.first, house.first);  // the upper slab's faces belong to the house alone
  auto record = raumansicht::check_view_cuts(s);
  ASSERT_TRUE(record) << record.error().text;
  EXPECT_EQ(*record,
            (grundlage::json::Object{{"geschoss", pair_value(storey)}, {"haus", pair_value(house)}}));

  // A direct build with another storey spread than the pane's lifts the upper slab elsewhere: the same
  // counts, but not the same triangles.
  const raumansicht::SceneInputs inputs = raumansicht::capture_scene_inputs(s, false);
  EXPECT_EQ(message(raumansicht::compare_view_cut_faces(
                s.document, inputs, inputs.spread + 1, inputs.roof, raumansicht::ViewCutScope::house)),
            "Abweichende Aussparung in 3D. " + std::to_string(house.first) + " Ergebnisflächen im Projekt, " +
                std::to_string(house.first) + " in der Ansicht.");
  EXPECT_TRUE(raumansicht::compare_view_cut_faces(
      s.document, inputs, inputs.spread + 1, inputs.roof, raumansicht::ViewCutScope::storey));

  // A union with a tool inside the lower slab leaves the slab's own faces alone: none in the shaft colour.
  {
    app::EditorState inside = shaft_house();
    profil::Link& link = inside.document.model.cuts["durchbruch"];
    link.operation = profil::Operation::union_;
    link.targets.resize(1);
    profil::Body& tool = inside.document.model.solids[link.tool];
    inside.document.model.sketches[tool.sketch].z = -0.2;
    tool.form = {-0.2, geometriekern::Extrude{0.1, {}}};
    ASSERT_GT(result_faces(inside.document.model, std::nullopt).first, 0u);
    EXPECT_EQ(result_faces(inside.document.model, std::nullopt).second, 0u);
    EXPECT_EQ(message(raumansicht::check_view_cuts(inside)),
              "Die Schachtflächen fehlen in der Gesamtansicht.");
  }

  // A tool moved clear of its slabs leaves them whole: the link fails its own check and gives no result
  // faces, while the view still draws the uncut slabs in the result colour.
  s.document.model.cuts["durchbruch"].offset = {40, 0, 0};
  const std::uint64_t drawn = result_faces(s.document.model, std::nullopt).first;
  ASSERT_GT(drawn, 0u);
  EXPECT_EQ(message(raumansicht::check_view_cuts(s)),
            "Abweichende Aussparung in 3D. 0 Ergebnisflächen im Projekt, " + std::to_string(drawn) +
                " in der Ansicht.");
}

}  // namespace
}  // namespace ortval::raum::fenster

// Profile body changes: a new body with its example drawing applied as one journal step, undone and
// redone together; the refusals of the check and of a stale apply.
#include "ortval-plan/src/zustand/profilbau/aenderung/aenderung.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;

// Each call installs a fresh house, so a journal step or a storey switch in one test cannot reach
// another. The tests address storeys 0 and 1 of this model.
app::EditorState house() {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  return s;
}

// The floor token comes from the model in `s`, so a drawing belongs to the state it was built
// from. Calls with storey 0 and storey 1 differ in nothing but that token, which the refusal cases
// use.
profil::Drawing niche(const app::EditorState& s, std::size_t storey = 0) {
  profil::Drawing d;
  d.title = "Terrassenkontur";
  d.floor = profil::bearbeitung::storey_token(s.document.model, storey);
  d.shape = profil::skizze::example_niche_profile();
  return d;
}

// The body names its section only by the key "K-terrasse"; the drawing has to come from the
// examples passed to the check or from the model. Base is 0 and the height is in metres, so
// terrace(0.24) reaches from 0 to 0.24 m.
profil::Body terrace(double height) {
  profil::Body b;
  b.name = "Terrasse mit Schacht";
  b.sketch = "K-terrasse";
  b.form = {0, geometriekern::Extrude{height, {}}};
  return b;
}

// Success gives an empty string, so a comparison with an expected refusal also fails when the call
// goes through.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(ProfileBodyChange, NewExampleBodyIsOneJournalStep) {
  app::EditorState s = house();
  // Without a key the check prepares a new body; the key it will be stored under comes back in
  // change->key.
  auto change = check_profile_body_change(s, std::nullopt, terrace(0.24), {{"K-terrasse", niche(s)}});
  ASSERT_TRUE(change) << change.error().text;
  EXPECT_FALSE(change->before);
  ASSERT_TRUE(change->after_quantities);
  EXPECT_GT(change->after_quantities->volume, 0);
  EXPECT_TRUE(change->sources.empty()) << "example drawings are not in the model yet";
  // The check only prepares. The model stays empty until the apply below.
  EXPECT_TRUE(s.document.model.solids.empty());

  ASSERT_TRUE(apply_profile_body_change(*change, s));
  EXPECT_EQ(s.document.model.solids.count(change->key), 1u);
  EXPECT_EQ(s.document.model.sketches.count("K-terrasse"), 1u);
  // The first apply moved the model on from the state that was checked, so the same change cannot
  // be stored a second time.
  EXPECT_EQ(error_of(apply_profile_body_change(*change, s)),
            "Der Modellstand hat sich geändert. Den Körper neu prüfen.");

  // The last argument is false for undo and true for redo. One undo must remove body and drawing
  // together; with two journal steps one of them would still be there.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.solids.empty());
  EXPECT_TRUE(s.document.model.sketches.empty());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.solids.count(change->key), 1u);
  EXPECT_EQ(s.document.model.sketches.count("K-terrasse"), 1u);

  // Changing and removing the stored body.
  EXPECT_EQ(error_of(check_profile_body_change(s, change->key, terrace(0.24), {})),
            "Die Maße sind unverändert.");
  // The section stays the same and a straight extrusion has area times height, so going from 0.24
  // to 0.48 must double the volume whatever the area is.
  auto higher = check_profile_body_change(s, change->key, terrace(0.48), {});
  ASSERT_TRUE(higher) << higher.error().text;
  EXPECT_NEAR(higher->after_quantities->volume, 2 * higher->before_quantities->volume, 1e-9);
  // The drawing is stored by now and counts as a source, while the first change listed none.
  EXPECT_EQ(higher->sources.count("K-terrasse"), 1u);
  // A key without a body asks for removal.
  auto removal = check_profile_body_change(s, change->key, std::nullopt, {});
  ASSERT_TRUE(removal);
  ASSERT_TRUE(apply_profile_body_change(*removal, s));
  EXPECT_TRUE(s.document.model.solids.empty());
  EXPECT_EQ(s.document.model.sketches.count("K-terrasse"), 1u) << "the drawings stay";
  // This change was checked while the body still existed. Applying it now must not bring the
  // removed body back.
  EXPECT_EQ(error_of(apply_profile_body_change(*higher, s)),
            "Der Modellstand hat sich geändert. Den Körper neu prüfen.");
  EXPECT_EQ(error_of(check_profile_body_change(s, change->key, std::nullopt, {})),
            "Der Körper ist nicht mehr im Projekt.");
}

TEST(ProfileBodyChange, CheckRefusals) {
  app::EditorState s = house();
  // Supplies the section the slab needs, so that case is refused for its motion and not for a
  // missing drawing.
  const ExampleDrawings here{{"K-terrasse", niche(s)}};
  profil::Body slab = terrace(0.24);
  slab.purpose = profil::Purpose::floor;
  // Only the motion is exchanged; section and base stay those of the terrace. The floor purpose
  // paired with a sweep is what the check refuses.
  slab.form.motion = geometriekern::Sweep{0};
  struct Case {
    const char* name;
    std::optional<profil::Body> after;
    ExampleDrawings examples;
    const char* text;
  };
  // Every case checks a new body against the same untouched house, so the order of the rows does
  // not matter.
  const Case cases[] = {
      {"nothing", std::nullopt, {}, "Die Maße sind unverändert."},
      {"example on another storey",
       terrace(0.24),
       {{"K-terrasse", niche(s, 1)}},
       "Beispielprofile und Kennungen neu prüfen."},
      {"example the body does not use",
       terrace(0.24),
       {{"K-anders", niche(s)}},
       "Beispielprofile und Kennungen neu prüfen."},
      {"example key too short",
       [] {
         // Body and drawing both use the key "K". They match each other, which leaves the length
         // of the key as the reason for the refusal.
         auto b = terrace(0.24);
         b.sketch = "K";
         return b;
       }(),
       {{"K", niche(s)}},
       "Ungültige Kennung der Konstruktionskurve."},
      {"missing section", terrace(0.24), {}, "Das Quellprofil fehlt."},
      {"slab swept",
       slab,
       here,
       "Eine Geschossdecke benötigt eine Extrusion. Für andere Formen „Freier Körper“ wählen."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(check_profile_body_change(s, std::nullopt, c.after, c.examples)), c.text) << c.name;

  // A body whose section lies on the other storey, and a storey switch between check and apply.
  projekt::Book m = gebaeude::clone_model(s.document.model);
  // Both drawings go into the model by a commit, so the checks below pass no examples and must
  // find the sections there.
  m.sketches["K-oben"] = niche(s, 1);
  m.sketches["K-terrasse"] = niche(s);
  ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(m), false));
  profil::Body upstairs = terrace(0.24);
  upstairs.sketch = "K-oben";
  // The drawing is found this time, but it lies on storey 1 while storey 0 is open, hence a
  // different text than for a missing section.
  EXPECT_EQ(error_of(check_profile_body_change(s, std::nullopt, upstairs, {})),
            "Das Geschoss des Körpers öffnen.");
  auto change = check_profile_body_change(s, std::nullopt, terrace(0.24), {});
  ASSERT_TRUE(change);
  // No body or drawing is edited between check and apply; switching the storey alone is enough to
  // make the change stale.
  ASSERT_TRUE(app::set_active_storey(s, app::WindowCalls{}, 1));
  EXPECT_EQ(error_of(apply_profile_body_change(*change, s)),
            "Der Modellstand hat sich geändert. Den Körper neu prüfen.");
  EXPECT_TRUE(s.document.model.solids.empty());
}

// The receipt names the project, the state checked against and what the change would store, in that order.
TEST(ProfileBodyChange, ReceiptDiagnosticForm) {
  ProfileBodyChange c;
  c.revision = 7;
  c.storey = "S-1";
  c.key = "K-a";
  c.after = terrace(0.5);
  // Only height and volume are set. The remaining quantities keep their defaults and have to
  // appear as 0.0 in the text.
  c.after_quantities = geometriekern::Quantities{.height = 0.5, .volume = 2.5};
  c.linked_results = {"Schacht · 1,2 m³"};
  EXPECT_EQ(
      grundlage::json::debug_text(change_receipt(c, "P-1")),
      "Receipt { uid: \"P-1\", revision: 7, floor: \"S-1\", key: \"K-a\", before: None, after: "
      "Some(Body { name: \"Terrasse mit Schacht\", purpose: Custom, sketch: \"K-terrasse\", guide: None, "
      "form: Form { base: 0.0, motion: Extrude { height: 0.5, offset: Point { x: 0.0, y: 0.0 } } }, origin: "
      "None }), result: Some(Quantities { section_area: 0.0, section_perimeter: 0.0, full_area: 0.0, travel: "
      "0.0, effective_length: 0.0, height: 0.5, z0: 0.0, z1: 0.0, gross: 0.0, deduction: 0.0, volume: 2.5 "
      "}), effects: [\"Schacht · 1,2 m³\"] }");
}

// Every model change runs the drawings' own rules and the bodies' test.
TEST(ProfileBodyChange, ModelChangesKeepDrawingsAndBodiesValid) {
  app::EditorState s = house();
  projekt::Book broken = gebaeude::clone_model(s.document.model);
  broken.sketches["K-terrasse"] = niche(s);
  // A title made of a single blank counts as no title.
  broken.sketches["K-terrasse"].title = " ";
  EXPECT_EQ(
      error_of(raeume::check_model_change(s.document.items, s.document.model, s.document.items, broken)),
      "Einen Profilnamen mit bis zu 80 Zeichen angeben.");
  broken.sketches["K-terrasse"].title = "Terrasse";
  // The title was put right first, so the negative height is the only fault left. The refusal
  // starts with the key of the body concerned.
  broken.solids["K-b"] = terrace(-1);
  EXPECT_EQ(
      error_of(raeume::check_model_change(s.document.items, s.document.model, s.document.items, broken)),
      "K-b · Die Maße liegen außerhalb des gültigen Bereichs. Höhe und Weg müssen positiv sein. Den "
      "Drehwinkel zwischen −360° und 360° wählen.");
  broken.solids["K-b"] = terrace(0.2);
  // The same copy passes once title and height are right, which shows that nothing else in it
  // caused the refusals.
  EXPECT_TRUE(raeume::check_model_change(s.document.items, s.document.model, s.document.items, broken));
}

}  // namespace

// The analysis run: transmission areas and variants of a one-storey building, its refusals, the parts
// failing independently, and the results as the JSON tree with "Ok" and "Err".
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/analyse/lauf/lauf.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;

// Builds an envelope from a one-storey house, runs the analyses on it and compares the numbers
// with expectations worked out by hand from the example settings. The fixture holds the drawn
// items and the project model, and envelope() derives the zones and faces afresh from their
// present state. A test that edits the items must therefore ask for the envelope after the edit.
// Refusals are compared by their exact text, and the results are finally written as JSON.
struct Storey {
  fixtures::HouseFixture f = fixtures::house_of(1);
  Storey() {
    f.working.push_back(fixtures::window(11, {6, 10}, {4, 10}, 3));
    f.working.push_back(fixtures::door(12, {4, 0}, {5, 0}, 1));
  }
  analyse::EnvelopeModel envelope() const { return analyse::analyse_building_envelope(f.working, f.model); }
};

TEST(AnalysisRun, TransmissionOfOneStorey) {
  Storey s;
  const auto env = s.envelope();
  ASSERT_TRUE(env.gaps.empty());
  ASSERT_EQ(env.zones.size(), 1u);
  analyse::Settings settings = analyse::example_analysis_settings();
  // Settings are addressed by position. With this layer at zero, variant 0 becomes the bare wall,
  // which the U value of 1/0.6 below depends on.
  settings.groups[0].values[2].number = 0;  // insulation A: none
  auto heat = analyse::estimate_transmission(env, settings);
  ASSERT_TRUE(heat) << heat.error().text;
  EXPECT_NEAR(heat->window, 2 * 1.4, 1e-9);
  EXPECT_NEAR(heat->door, 1 * 2.1, 1e-9);
  double gross = 0;
  for (const auto& f : env.faces) gross += f.gross;
  // The wall area is net of its openings, so adding window and door back must give the gross area
  // of the faces.
  EXPECT_NEAR(heat->wall + heat->window + heat->door, gross, 1e-9);
  // One storey: its ceiling is roof, its floor is floor.
  EXPECT_NEAR(heat->roof, env.zones[0].area, 1e-9);
  EXPECT_NEAR(heat->floor, env.zones[0].area, 1e-9);
  // Hours per day times the temperature difference times the days: 10 · 15 · 150 = 22500.
  EXPECT_NEAR(heat->degree_hours, 10 * (20 - 5) * 150, 1e-9);
  EXPECT_NEAR(heat->variants[0].u_w_m2k, 1 / 0.6, 1e-12);  // no insulation: 1/R
  // 160 mm at 0.04 gives a resistance of 4, plus 0.6 for the rest of the wall: U = 1/4.6, about
  // 0.217.
  EXPECT_NEAR(heat->variants[1].u_w_m2k, 1 / (0.16 / 0.04 + 0.6), 1e-12);
  EXPECT_EQ(heat->variants[1].mm, 160);
  for (const auto& v : heat->variants) {
    // The variants differ in the wall's U value alone; the other four areas keep the same factors
    // in each.
    EXPECT_NEAR(v.h_w_k,
                heat->wall * v.u_w_m2k + heat->window * 1.2 + heat->door * 1.8 + heat->floor * 0.35 +
                    heat->roof * 0.25,
                1e-9);
    EXPECT_NEAR(v.energy_kwh, v.h_w_k * heat->degree_hours / 1000, 1e-9);
  }
  // One kelvin of difference: degree hours are hours times days.
  settings.groups[2].values[0].number = 19;
  EXPECT_NEAR(analyse::estimate_transmission(env, settings)->degree_hours, 10 * 150, 1e-9);
}

TEST(AnalysisRun, TransmissionRefusals) {
  Storey s;
  const auto env = s.envelope();
  // Returns an empty text when the estimate succeeds, so a change that is wrongly accepted fails
  // the comparison instead of reading a missing error.
  auto message = [&](auto change) {
    analyse::Settings settings = analyse::example_analysis_settings();
    change(settings);
    auto r = analyse::estimate_transmission(env, settings);
    return r ? std::string() : r.error().text;
  };
  // 20 outside equals the 20 inside. A difference of zero is refused, not just a negative one.
  EXPECT_EQ(message([](auto& st) { st.groups[2].values[0].number = 20; }),
            "Für den Verlustfall muss es außen kühler sein.");
  EXPECT_EQ(message([](auto& st) { st.groups[0].values[5].number.reset(); }), "U Tür in W/(m²K) fehlt.");
  // An emptied group has lost its source and version as well as its values, and the source is what
  // gets reported.
  EXPECT_EQ(message([](auto& st) { st.groups[1] = {}; }), "Nutzung · Quelle und Version ergänzen.");
  EXPECT_EQ(analyse::estimate_transmission(analyse::EnvelopeModel{}, analyse::example_analysis_settings())
                .error()
                .text,
            "Zuerst die offenen Stellen im Zonenmodell prüfen.");
}

TEST(AnalysisRun, PartsFailIndependentlyAndWriteOkOrErr) {
  Storey s;
  s.f.working.erase(s.f.working.begin() + 1);  // open the storey: gaps
  const auto env = s.envelope();
  ASSERT_FALSE(env.gaps.empty());
  const auto results =
      analyse::run_analyses(env, analyse::example_analysis_settings(), s.f.working, s.f.model);
  ASSERT_FALSE(results.heat);
  EXPECT_EQ(results.heat.error().text, "Zuerst die offenen Stellen im Zonenmodell prüfen.");
  ASSERT_FALSE(results.sun);
  EXPECT_EQ(results.sun.error().text, "Zonenmodell für die Verschattung schließen.");
  ASSERT_FALSE(results.flow);
  // The flow part fails for a reason of its own: the house has no network, whether or not the
  // storey is closed.
  EXPECT_EQ(results.flow.error().text, "Ein bestätigtes Luft- oder Flüssigkeitsnetz mit Entnahmen anlegen.");

  Storey closed;
  const auto ok = analyse::run_analyses(
      closed.envelope(), analyse::example_analysis_settings(), closed.f.working, closed.f.model);
  ASSERT_TRUE(ok.heat && ok.sun);
  std::string text = grundlage::json::write(analyse::analysis_results_value(ok));
  // The 24 bytes end just before the "ä" of the message, so the comparison does not cut a
  // multi-byte character.
  EXPECT_EQ(text.substr(0, 24), R"({"flow":{"Err":"Ein best)");
  EXPECT_NE(text.find(R"(,"heat":{"Ok":{"degree_hours":)"), std::string::npos);
  EXPECT_NE(text.find(R"(,"sun":{"Ok":{"altitude_deg":)"), std::string::npos);
  analyse::AnalysisResults nested = ok;
  // The groups are given with Zuluft first but expected with Abluft first, as the JSON is ordered
  // by key. The outer Ok says the flow part ran; each group then carries its own Ok or Err.
  nested.flow = analyse::FlowGroups{{"Zuluft 01", grundlage::fail("Mehrere Zuleitungen.")},
                                    {"Abluft 01", std::vector<analyse::FlowPath>{}}};
  text = grundlage::json::write(analyse::analysis_results_value(nested));
  EXPECT_EQ(
      text.find(R"({"flow":{"Ok":{"Abluft 01":{"Ok":[]},"Zuluft 01":{"Err":"Mehrere Zuleitungen."}}},)"), 0u);
}

}  // namespace

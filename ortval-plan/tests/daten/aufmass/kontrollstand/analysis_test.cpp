// The control analysis: scale factors of unscaled groups, each verdict with its boundary, elements found by
// their identity, evidence decisions, the role summary and the control CSV.
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;

// The length is the drawn one in metres and measured_mm the value found on site, so a case sets
// its difference through these two. The evidence is built from o.id because id has already been
// moved from, and it differs whenever the ids do.
SurveyObservation points(std::string id, ObservationRole role, double length_m, double measured_mm,
                         bool metric = true, double sigma = 1, std::string frame = "Laser") {
  SurveyObservation o;
  o.id = std::move(id);
  o.role = role;
  o.source = Source::laser;
  o.evidence = "Beleg " + o.id;
  o.location = "Küche";
  o.frame = std::move(frame);
  o.segment = Points{{0, 0, 0}, {length_m, 0, 0}, metric};
  o.measured_mm = measured_mm;
  o.sigma_mm = sigma;
  return o;
}

// The ends lie 4 m apart, so the model length compared with a measured value is 4000 mm.
const gebaeude::Item wall{{0, 0}, {4, 0}, 0.36, 2.5, 0, 7, 0, gebaeude::Kind::wall, false};

// The point segment from points is only a carrier for the common fields and is replaced. The
// stored length and position are those of the wall as it stands, so the reference counts as
// unchanged until a test alters one side.
SurveyObservation on_wall(std::string id, ObservationRole role, double measured_mm, double sigma = 1) {
  SurveyObservation o = points(std::move(id), role, 1, measured_mm, true, sigma);
  o.segment = Element{7, "item/7", 4000, element_position(wall, 0)};
  return o;
}

TEST(ControlAnalysis, ScaleFactorsAreWeighted) {
  // The drawn 0.5 m is 500 mm, and 1000 mm measured over it gives the factor 2.
  std::vector<SurveyObservation> obs{points("s1", ObservationRole::scale, 0.5, 1000, false, 1, "Foto A")};
  EXPECT_DOUBLE_EQ(compute_scale_factors(obs).at("foto a"), 2.0);
  // A second distance of the same group pulls by its 1/σ² weight: (2000·1 + 0.25·1800·1)/(1 + 0.25·1).
  obs.push_back(points("s2", ObservationRole::scale, 1, 1800, false, 2, "foto  A"));
  // With the weights the sums are (500000 + 450000) / (250000 + 250000) = 1.9. Both spellings of
  // the group end up under the one key "foto a"; otherwise the first factor would stay at 2.
  EXPECT_DOUBLE_EQ(compute_scale_factors(obs).at("foto a"),
                   (1000.0 * 500 + 1800.0 * 1000 / 4) / (500.0 * 500 + 1000.0 * 1000 / 4));
  EXPECT_TRUE(compute_scale_factors({points("m", ObservationRole::scale, 1, 1000)}).empty());  // metric
}

TEST(ControlAnalysis, Verdicts) {
  const ScaleFactors factors{{"foto a", 2.0}};
  const FoundItem found{wall, 0};
  FoundItem moved = found;
  // Positions are compared in whole micrometres, so even this small shift counts as a move while
  // the length alone would still pass.
  moved.item.b.x += 1e-6;  // one micrometre, length within tolerance
  struct Case {
    const char* name;
    SurveyObservation o;
    std::optional<FoundItem> item;
    ControlStatus status;
    bool has_model;
  };
  auto sight = points("bildmass-x1", ObservationRole::building, 1, 100, false, 1, "Unbekannt");
  sight.sight = "Flacher Blick";
  auto noted = on_wall("f1", ObservationRole::fabrication, 4001);
  noted.verification = "Vor Ort bestätigt";
  auto changed_length = noted;
  // The wall now measures 4000 mm against a recorded 3990 mm, so the note on site no longer
  // vouches for it and the verdict falls back to checking again.
  std::get<Element>(changed_length.segment).initial_mm = 3990;
  // The boundary cases bracket the 20 mm target for building measures: an excess of 0.0000005 mm
  // is tolerated as rounding, 0.00001 mm is not. For detail a difference of 6 mm is already too
  // much. The case with sigma 25 differs by only 3 mm, so its verdict comes from the uncertainty
  // alone.
  const Case cases[] = {
      {"scaling",
       points("s", ObservationRole::scale, 0.5, 1000, false, 1, "Foto A"),
       {},
       ControlStatus::scaling_only,
       true},
      {"within",
       points("b", ObservationRole::building, 1, 1000 - 20.0000005),
       {},
       ControlStatus::in_target,
       true},
      {"beyond",
       points("b", ObservationRole::building, 1, 1000 - 20.00001),
       {},
       ControlStatus::measure_again,
       true},
      {"uncertain",
       points("b", ObservationRole::building, 1, 1003, true, 25),
       {},
       ControlStatus::check_uncertainty,
       true},
      {"detail_over", points("d", ObservationRole::detail, 1, 1006), {}, ControlStatus::measure_again, true},
      {"no_scale",
       points("u", ObservationRole::building, 1, 1000, false, 1, "Foto B"),
       {},
       ControlStatus::scale_missing,
       false},
      {"no_scale_sight", sight, {}, ControlStatus::check_sight, false},
      {"scaled",
       points("u", ObservationRole::building, 0.5, 1000, false, 1, "Foto A"),
       {},
       ControlStatus::in_target,
       true},
      {"wall_kept", on_wall("w", ObservationRole::detail, 4000), found, ControlStatus::in_target, true},
      {"wall_moved", on_wall("w", ObservationRole::detail, 4000), moved, ControlStatus::check_position, true},
      {"wall_gone", on_wall("w", ObservationRole::detail, 4000), {}, ControlStatus::reference_missing, false},
      {"fab_noted", noted, found, ControlStatus::documented_on_site, true},
      {"fab_changed", changed_length, found, ControlStatus::check_on_site, true},
      {"fab_no_note",
       on_wall("f2", ObservationRole::fabrication, 4000),
       found,
       ControlStatus::check_on_site,
       true},
  };
  for (const Case& c : cases) {
    const ControlRow row = analyse_observation(c.o, factors, c.item);
    EXPECT_EQ(row.status, c.status) << c.name << ": " << control_status_label(row.status);
    EXPECT_EQ(row.has_model, c.has_model) << c.name;
    // A difference exists exactly where a model length does, so one expected flag serves both.
    EXPECT_EQ(row.has_difference, c.has_model) << c.name;
  }
  const ControlRow scaled = analyse_observation(cases[0].o, factors, {});
  EXPECT_DOUBLE_EQ(scaled.model_mm, 1000);
  EXPECT_DOUBLE_EQ(scaled.factor, 2);
  // The sign is model minus measured: 4000 - 4001 = -1.
  EXPECT_NEAR(analyse_observation(noted, factors, found).difference_mm, -1, 1e-9);
}

TEST(ControlAnalysis, RowsFollowIdentityAndEvidenceDecisions) {
  // Both observations refer to the same wall, but the journal below rejects only the second. The
  // first keeps its own verdict, so a decision belongs to an observation and not to the element.
  const std::vector<SurveyObservation> obs{on_wall("w1", ObservationRole::detail, 4000),
                                           on_wall("w2", ObservationRole::building, 4000)};
  const ItemLookup lookup = [](std::uint32_t n) -> std::optional<FoundItem> {
    if (n == 7) return FoundItem{wall, 0};
    return std::nullopt;
  };
  belege::Journal journal;
  belege::Basis basis{{7, "item/7", gebaeude::Kind::wall},
                      belege::Property::length,
                      {},
                      belege::size_value(4'000'000),
                      obs[1]};
  journal.push_back({1, {}, basis, belege::Reject{}, "n", {}});
  const auto decisions = build_evidence_decisions(journal);
  auto rows = build_control_rows(obs, {}, lookup, decisions, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].status, ControlStatus::in_target);
  EXPECT_EQ(rows[1].status, ControlStatus::evidence_rejected);
  EXPECT_TRUE(rows[1].has_model);  // the decision replaces only the verdict

  // A renewed identity token: the wall is no longer the measured one.
  rows = build_control_rows(obs, {}, lookup, decisions, {{"item/7", "neu"}});
  EXPECT_EQ(rows[0].status, ControlStatus::reference_missing);
  EXPECT_EQ(rows[1].status, ControlStatus::reference_missing);

  // Rejected evidence is not counted; one observation without a difference withholds p95.
  const auto summary =
      summarize_role(obs, build_control_rows(obs, {}, lookup, decisions, {}), ObservationRole::building);
  // The only building observation is the rejected one; the other has the detail role. All counts
  // are therefore zero and there is no p95.
  EXPECT_EQ(summary, (RoleSummary{0, 0, 0, std::nullopt}));
  std::vector<SurveyObservation> many;
  for (int k = 0; k < 20; ++k)
    many.push_back(points("p" + std::to_string(k), ObservationRole::building, 1, 1000 - k));
  auto many_rows = build_control_rows(many, {}, {}, {}, {});
  EXPECT_EQ(summarize_role(many, many_rows, ObservationRole::building).p95, 18.0);  // the 19th smallest
  // An unscaled point in a group without a factor has no model length. It counts as missing, and
  // p95 is withheld instead of being taken over the remaining twenty.
  many.push_back(points("u", ObservationRole::building, 1, 1000, false, 1, "Foto"));
  many_rows = build_control_rows(many, {}, {}, {}, {});
  const auto withheld = summarize_role(many, many_rows, ObservationRole::building);
  EXPECT_EQ(withheld.missing, 1u);
  EXPECT_FALSE(withheld.p95);
}

TEST(ControlAnalysis, ControlCsv) {
  const std::string head =
      "\xEF\xBB\xBF"
      "Beobachtung;Ort;Messgruppe;Quelle;Beleg;Rolle;Messwert_mm;Unsicherheit_mm;Faktor;Modell_mm;Differenz_"
      "mm;"
      "Ziel_mm;Status;Vor_Ort;Strecke\r\n";
  // Without observations the head line is still written, including the byte order mark.
  EXPECT_EQ(write_control_csv({}, {}), head);
  auto o = points("b1", ObservationRole::building, 2.5, 2499);
  // Text that opens with an equals sign could be run as a formula by a spreadsheet. It is written
  // with an apostrophe in front, and the inner quotation marks are doubled as CSV requires.
  o.evidence = "=Laser \"L1\"";
  const auto rows = build_control_rows({o}, {}, {}, {}, {});
  // Numbers have six decimals with a decimal comma, which is possible because fields are separated
  // by semicolons. The missing note leaves an empty field without quotation marks.
  EXPECT_EQ(write_control_csv({o}, rows),
            head + "\"b1\";\"Küche\";\"Laser\";\"" + std::string(source_label(Source::laser)) +
                "\";\"'=Laser \"\"L1\"\"\";\"" + std::string(role_label(ObservationRole::building)) +
                "\";2499,000000;1,000000;1,000000;2500,000000;1,000000;20,000000;\"Im Zielbereich\";;\"" +
                segment_key(o.segment, "Laser") + "\"\r\n");
}

}  // namespace

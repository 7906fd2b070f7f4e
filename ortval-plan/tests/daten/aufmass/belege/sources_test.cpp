// Reading the receipt journal back: the newest entry of a property, the value states with their notes, and
// the texts of values, areas and entries.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"

namespace {
using namespace ortval::aufmass;
using namespace ortval::aufmass::belege;
using ortval::gebaeude::Kind;

const Position wall_at{0, 0, 4'000'000, 0, 0};

Basis wall_length(std::int64_t um = 4'000'000) {
  return {{3, "item/3", Kind::wall}, Property::length, wall_at, size_value(um), std::nullopt};
}

SurveyObservation tape_on_wall(double mm, double sigma, Position at = wall_at) {
  SurveyObservation o;
  o.id = "m1";
  o.role = ObservationRole::building;
  o.source = Source::tape;
  o.evidence = "Aufmaß EG";
  o.location = "Küche";
  o.frame = "EG";
  o.segment = Element{3, "item/3", 4000.0, at};
  o.measured_mm = mm;
  o.sigma_mm = sigma;
  return o;
}

Entry entry_of(const Basis& b, Evidence action, std::uint32_t seq = 1) {
  return {seq, std::nullopt, b, std::move(action), "Protokoll 7", "d"};
}

TEST(Sources, NewestEntryFollowsThePropertyAndRecordingChainsIt) {
  Journal journal;
  Basis height = wall_length();
  height.field = Property::height;
  ASSERT_TRUE(record_evidence(journal, wall_length(), Confirm{}, "Plan A"));
  ASSERT_TRUE(record_evidence(journal, height, Unknown{}, "offen"));
  // Another value of the same property still links to the entry before.
  auto third = record_evidence(journal, wall_length(3'999'000), Reject{}, "falsch");
  ASSERT_TRUE(third);
  EXPECT_EQ(journal[2].prior, 1u);
  EXPECT_EQ(journal[1].prior, std::nullopt);
  EXPECT_EQ(latest_evidence_for(journal, wall_length())->seq, 3u);
  EXPECT_TRUE(check_evidence_report(journal));

  // The same key on another kind is another property.
  Basis line = wall_length();
  line.subject.kind = Kind::line;
  EXPECT_EQ(latest_evidence_for(journal, line), nullptr);

  auto refused = record_evidence(journal, wall_length(), Confirm{}, "   ");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Einen nachvollziehbaren Beleg oder Grund mit bis zu 400 Zeichen angeben.");
  EXPECT_EQ(journal.size(), 3u);
}

TEST(Sources, ChainFollowsPriorNewestFirst) {
  Journal journal;
  Basis height = wall_length();
  height.field = Property::height;
  ASSERT_TRUE(record_evidence(journal, wall_length(), Unknown{}, "a"));
  ASSERT_TRUE(record_evidence(journal, height, Confirm{}, "b"));
  ASSERT_TRUE(record_evidence(journal, wall_length(), Confirm{}, "c"));
  ASSERT_TRUE(record_evidence(journal, wall_length(3'999'000), Reject{}, "d"));
  auto seqs = [](const std::vector<const Entry*>& chain) {
    std::vector<std::uint32_t> out;
    for (const Entry* e : chain) out.push_back(e->seq);
    return out;
  };
  EXPECT_EQ(seqs(evidence_chain(journal, wall_length())), (std::vector<std::uint32_t>{4, 3, 1}));
  EXPECT_EQ(seqs(evidence_chain(journal, height)), (std::vector<std::uint32_t>{2}));
  // A prior at itself or later ends the chain there.
  journal[3].prior = 4;
  EXPECT_EQ(seqs(evidence_chain(journal, wall_length())), (std::vector<std::uint32_t>{4}));
  journal[2].prior = 7;
  journal[3].prior = 3;
  EXPECT_EQ(seqs(evidence_chain(journal, wall_length())), (std::vector<std::uint32_t>{4, 3}));
  Basis other = wall_length();
  other.field = Property::thickness;
  EXPECT_TRUE(evidence_chain(journal, other).empty());
}

TEST(Sources, NumbersAndAreasAreWrittenWithADecimalComma) {
  EXPECT_EQ(format_decimal_comma(-0.5, 3), "-0,5");
  EXPECT_EQ(format_decimal_comma(2500.0, 3), "2500");
  EXPECT_EQ(format_decimal_comma(12.3456, 3), "12,346");
  EXPECT_EQ(format_basis_value(size_value(2'500'000)), "2500 mm");
  EXPECT_EQ(format_basis_value(Value(std::in_place_index<1>, CoreMaterial::clt)), "Brettsperrholz");
  EXPECT_EQ(format_basis_value(wood_value(false)), "Mineralwolle");

  Area area{4'000'000, 2'500'000, {{{5, "item/5", Kind::window}, 1'000'000, 1'250'000, {}}}};
  const Value net(std::in_place_index<3>, area);
  EXPECT_EQ(format_basis_value(net), "8,75 m²");
  EXPECT_EQ(explain_area_value(net),
            "4 m × 2,5 m = 10 m²\n\u2212 Fenster #5   1 m × 1,25 m\nErgebnis   8,75 m²");
  EXPECT_EQ(explain_area_value(size_value(1)), std::nullopt);

  EXPECT_EQ(property_label(Property::sill, Kind::window), "Brüstung");
  EXPECT_EQ(property_label(Property::sill, Kind::door), "Schwelle");
  EXPECT_EQ(property_label(Property::length, Kind::door), "Breite");
  EXPECT_EQ(property_label(Property::net, Kind::wall), "Nettofläche");
}

TEST(Sources, PlanDeviationNeedsMoreThanTheUncertainty) {
  EXPECT_EQ(plan_deviation_note(wall_length(), 3990.0, 10.0), std::nullopt);
  EXPECT_EQ(
      plan_deviation_note(wall_length(), 3990.0, 2.0),
      "Plan +10 mm gegenüber der Messung. Die Abweichung ist größer als die angegebene Messunsicherheit.");
  Basis area = wall_length();
  area.value = Value(std::in_place_index<3>, Area{1, 1, {}});
  EXPECT_EQ(plan_deviation_note(area, 0.0, 0.001), std::nullopt);
}

TEST(Sources, ValueStatesFollowObservationAndNewestEntry) {
  const Basis plain = wall_length();
  Basis observed = wall_length(2'506'000);
  observed.observation = tape_on_wall(2506.0, 3.0);
  Basis observed_close = observed;
  observed_close.observation = tape_on_wall(2504.0, 3.0);
  Basis moved = observed;
  moved.observation = tape_on_wall(2506.0, 3.0, {0, 0, 1, 0, 0});
  Basis off_plan = wall_length();
  off_plan.observation = tape_on_wall(3990.0, 2.0);
  Basis net = wall_length();
  net.field = Property::net;
  net.value = Value(std::in_place_index<3>, Area{4'000'000, 2'500'000, {}});

  const Entry confirm_old = entry_of(wall_length(3'000'000), Confirm{});
  const Entry distance = entry_of(observed, Distance{Instrument::laser, 2'500'000, 2'000});
  const Entry distance_close = entry_of(observed_close, Distance{Instrument::laser, 2'500'000, 2'000});
  Suggestion g{{3, "item/3", Kind::wall}, size_value(1), size_value(2), 4, "r", "w", "c", false, true};
  const Entry agent = entry_of(plain, g);

  struct Case {
    const char* name;
    const Basis* basis;
    const Entry* entry;
    ValueState state;
    std::string origin, notes;
  } cases[] = {
      {"nothing", &plain, nullptr, ValueState::open, "", ""},
      {"area", &net, nullptr, ValueState::derived, "Aus dem Modell", ""},
      {"observation", &observed, nullptr, ValueState::measured, "2506 ± 3 mm", ""},
      {"book_off_plan",
       &off_plan,
       nullptr,
       ValueState::measured,
       "3990 ± 2 mm",
       "Feldbuch · Plan +10 mm gegenüber der Messung. Die Abweichung ist größer als die angegebene "
       "Messunsicherheit."},
      {"moved_points",
       &moved,
       nullptr,
       ValueState::open,
       "2506 ± 3 mm",
       "Die ursprünglichen Messpunkte oder ihre Sichtbarkeit haben sich geändert."},
      {"stale_confirm",
       &plain,
       &confirm_old,
       ValueState::open,
       "Vorher 3000 mm",
       "Beleg 1 gehört zum früheren Stand mit 3000 mm. Lage, Planwert oder Quelle erneut prüfen."},
      {"ranges_apart",
       &observed,
       &distance,
       ValueState::measured,
       "2500 ± 2 mm",
       "Die Messbereiche von Feldbuch und Zusatzmessung überlappen sich nicht.\nPlan +6 mm gegenüber der "
       "Messung. "
       "Die Abweichung ist größer als die angegebene Messunsicherheit."},
      {"ranges_overlap",
       &observed_close,
       &distance_close,
       ValueState::measured,
       "2500 ± 2 mm",
       "Plan +6 mm gegenüber der Messung. Die Abweichung ist größer als die angegebene Messunsicherheit."},
      {"agent_corrected",
       &plain,
       &agent,
       ValueState::suggestion,
       "4000 mm",
       "Der Vorschlag wurde vor der Übernahme von Hand korrigiert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueStatus s = evaluate_value_status(*c.basis, c.entry);
    EXPECT_EQ(s.state, c.state);
    EXPECT_EQ(s.origin, c.origin);
    EXPECT_EQ(s.notes, c.notes);
  }
}

TEST(Sources, SourceTextsNameObservationEntryAndEarlierState) {
  const Basis plain = wall_length();
  EXPECT_EQ(
      describe_value_sources(evaluate_value_status(plain, nullptr)),
      "Der Planwert hat noch keinen Beleg. Verdeckte Schichten und unbekannte Baustoffe bleiben Annahmen.");

  Basis observed = wall_length();
  observed.observation = tape_on_wall(4001.5, 1.0);
  observed.observation->verification = "vor Ort";
  const Entry stale = entry_of(wall_length(3'000'000), Confirm{});
  EXPECT_EQ(
      describe_value_sources(evaluate_value_status(observed, &stale)),
      "m1 · Bandmaß · Kontrolle Gebäude\nAufmaß EG\nKüche · EG\nAufgenommenes Maß   4001,5 ± 1 mm\n"
      "Plan bei der Aufnahme   4000 mm\n\nProtokoll · vor Ort\n\n"
      "Beleg 1 · Bestätigung · früherer Stand\nProtokoll 7\nPlanwert 3000 mm anhand des Belegs bestätigt.");

  Basis points = wall_length();
  points.observation = tape_on_wall(1.0, 1.0);
  points.observation->segment = Points{};
  EXPECT_EQ(describe_value_sources(evaluate_value_status(points, nullptr)),
            "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.");

  Basis before = wall_length();
  const Entry adopt = entry_of(wall_length(5'973'000), Adopt{Instrument::tape, 5'973'000, 1'000, before});
  EXPECT_EQ(describe_evidence(adopt), "Bandmaß · 5973 ± 1 mm\nGeometrie   4000 mm → 5973 mm");
  EXPECT_EQ(format_axes_m({1'234'567, 0, -500, 0, 2'000'000})[0], "1,2346");
}

}  // namespace

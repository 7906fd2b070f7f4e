// The measure control of the series window: the scale status and its colour, new distances put in only
// when their scale solves, the worsening of the last stage, the stage and per-image tables with their
// marks, and the comparison drawn in a headless frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/massstab.hpp"

namespace {
using namespace ortval::bildserie;
namespace raumlage = duzurazoruz::raumlage;
using State = ControlStage::State;

// Builds a solved or unsolved state by hand, so the status tests do not depend on the solver. The
// fixed 1 is the count printed as "1 zur Skalierung". The flag reaches the second row only, and
// the counts are taken as given, so a state can have all controls in target and still carry a
// warning.
ScaleState scale(std::optional<double> metres, std::uint64_t controls, std::uint64_t within,
                 bool flagged = false) {
  ScaleState s{metres, {}, 1, controls, within};
  // The fourth value of a row is its warning mark, the third its status text.
  s.rows = {{2000, 0, "Nur Skalierung", false, std::nullopt},
            {1000, 0.5, "Lage prüfen", flagged, std::nullopt}};
  return s;
}

// Teal needs three things at once: a scale, at least one control with all of them in target, and
// no row with a warning. The cases break them one at a time: 0 of 0 is red although the two counts
// are equal, 2 of 3 is red, and 2 of 2 with a flagged row is red too. Without a scale the tone is
// grey and the text counts the controls instead of rating them.
TEST(ScaleStatus, TextAndColour) {
  const struct {
    ScaleState state;
    const char* text;
    Tone tone;
  } cases[] = {
      {scale(1.2345, 2, 2), "Basis 1234,50 mm · 1 zur Skalierung · 2 von 2 Kontrollen im Ziel", Tone::teal},
      {scale(1.2345, 0, 0), "Basis 1234,50 mm · 1 zur Skalierung · 0 von 0 Kontrollen im Ziel", Tone::red},
      {scale(2, 3, 2), "Basis 2000,00 mm · 1 zur Skalierung · 2 von 3 Kontrollen im Ziel", Tone::red},
      {scale(2, 2, 2, true), "Basis 2000,00 mm · 1 zur Skalierung · 2 von 2 Kontrollen im Ziel", Tone::red},
      {scale(std::nullopt, 3, 0), "Ohne Maßstab · 3 Kontrollstrecken", Tone::grey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_scale_status(c.state), c.text);
    EXPECT_EQ(scale_status_tone(c.state), c.tone) << c.text;
  }
}

// The success path must swap the list and return the state solved from it, the failure path must
// leave the list as it was. Both run on the same reconstruction, so the second call starts from
// what the first one stored.
TEST(ScaleStatus, NewDistancesReplaceTheOldOnlyWhenTheySolve) {
  Reconstruction r;
  r.source = std::string(64, 'e');
  for (std::uint32_t i = 0; i < 3; ++i) r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, {}});
  // Three points in a row at x = 0, 0.5 and 1.5. Readings name them from 1, so the pair 1–3 spans
  // 1.5 model units and the pair 2–3 spans 1.0.
  for (double x : {0.0, 0.5, 1.5}) {
    raumlage::Track t{{}, {x, 0, 2}, 12, 0.4};
    for (std::uint64_t c = 0; c < 3; ++c) t.views.push_back({c, {}, 0.4});
    r.model.points.push_back(t);
  }
  const std::vector<Visibility> clear(3);
  // This old distance gives the factor 2 as well (1 m over 0.5 units), so the scale alone cannot
  // show that the list was replaced; the stored measures and the control count do.
  const Reading old{{1, 2}, Purpose::scale, true, false, 1000, 1, "Laser alt"};
  r.measures = {old};
  // 3000 mm over 1.5 units gives 2 m per unit. The building distance takes no part in that: it is
  // checked against it, and 1.0 unit · 2 = 2000 mm meets its reading exactly, hence 1 of 1 in
  // target.
  const std::vector<Reading> fresh = {{{1, 3}, Purpose::scale, true, false, 3000, 1, "Laser 1"},
                                      {{2, 3}, Purpose::building, true, false, 2000, 1, "Laser 2"}};
  auto solved = set_image_measures(r, clear, fresh);
  ASSERT_TRUE(solved) << solved.error().text;
  EXPECT_EQ(r.measures, fresh);
  ASSERT_TRUE(solved->scale);
  EXPECT_DOUBLE_EQ(*solved->scale, 2);
  EXPECT_EQ(format_scale_status(*solved), "Basis 2000,00 mm · 1 zur Skalierung · 1 von 1 Kontrollen im Ziel");

  // Both ends on point 2 leave no length to divide by. The call reports this as an error value,
  // and the measures must still be the fresh ones afterwards.
  const auto refused =
      set_image_measures(r, clear, {{{2, 2}, Purpose::scale, true, false, 1000, 1, "Laser 3"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Zwei verschiedene Raumpunkte als A und B markieren.");
  EXPECT_EQ(r.measures, fresh);
}

// The fixed 0.5 is the stage's RMS in pixels. A reason text is given for an open stage only.
ControlStage stage(State state, std::uint64_t controls, std::uint64_t in_target, std::optional<double> p95,
                   std::string label = "Ausgleich") {
  return {
      std::move(label), 0.5, controls, in_target, state, state == State::open ? "Maßstab fehlt." : "", p95};
}

TEST(ControlComparison, WorseningOfTheLastStage) {
  const struct {
    std::vector<ControlStage> stages;
    bool worse;
  } cases[] = {
      {{stage(State::evaluated, 3, 3, 2.4)}, false},
      {{stage(State::evaluated, 3, 3, 2.40), stage(State::none, 0, 0, 2.41)}, false},
      {{stage(State::evaluated, 3, 3, 2.40), stage(State::none, 0, 0, 2.4101)}, true},
      {{stage(State::evaluated, 3, 3, 2.4), stage(State::evaluated, 3, 2, 1.0)}, true},
      {{stage(State::evaluated, 3, 2, 2.4), stage(State::evaluated, 3, 3, 2.0)}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(control_state_worsened(cases[i].stages), cases[i].worse) << i;
}

// Row 0 is the heading, so row i shows stage i − 1 and seven stages give eight rows.
TEST(ControlComparison, StageTableMarks) {
  const auto rows = control_stage_rows({stage(State::evaluated, 3, 3, 2.40, "Ausgangslage"),
                                        stage(State::evaluated, 3, 3, 2.45, "Bildspuren"),
                                        stage(State::evaluated, 3, 3, 2.455),
                                        stage(State::evaluated, 3, 2, 1.0),
                                        stage(State::open, 0, 0, std::nullopt),
                                        stage(State::evaluated, 3, 1, 9.0),
                                        stage(State::none, 0, 0, std::nullopt)});
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], (TableRow{{"Stand"}, {"RMS px"}, {"Im Ziel"}, {"P95 mm"}}));
  EXPECT_EQ(rows[1][0], (TableCell{"Ausgangslage", Tone::ink, true}));
  EXPECT_EQ(rows[1][1].text, "0,500");
  EXPECT_EQ(rows[1][2], (TableCell{"3/3", Tone::teal, true}));
  EXPECT_EQ(rows[1][3].tone, Tone::ink);  // the first stage is compared with nothing
  EXPECT_EQ(rows[2][3].text, "2,5");
  // The tone follows the unrounded values, not the single decimal shown.
  EXPECT_EQ(rows[2][3].tone, Tone::red);  // up by 0.05 mm
  EXPECT_EQ(rows[3][3].tone, Tone::ink);  // up by 0.005 mm
  EXPECT_EQ(rows[4][2], (TableCell{"2/3", Tone::red, true}));
  EXPECT_EQ(rows[4][3].tone, Tone::red);  // fewer in target, whatever its P95
  // An open stage shows its reason in the cell's fourth value instead of a count.
  EXPECT_EQ(rows[5][2], (TableCell{"offen", Tone::red, false, "Maßstab fehlt."}));
  EXPECT_EQ(rows[5][3].text, "–");
  EXPECT_EQ(rows[6][3].tone, Tone::ink);  // after an open stage
  EXPECT_EQ(rows[7][2], (TableCell{"–"}));
  EXPECT_EQ(rows[7][3].text, "–");
}

// Image 5 has no current residuals and gets no row: the heading plus four images make five. The
// RMS may rise by 0.0001 px and stay teal, while 0.0002 px turns it red, although both print as
// 0,500. The last column is taken from the current rows.
TEST(ControlComparison, PerImageTable) {
  const std::vector<ImageResidualRow> before = {
      {1, 40, 0.5, 0.9}, {2, 41, 0.5, 0.9}, {3, 42, 0.5, 0.9}, {4, 43, 0.5, 0.9}, {5, 44, 0.5, 0.9}};
  const std::vector<ImageResidualRow> now = {
      {1, 40, 0.5001, 0.8}, {2, 41, 0.5002, 0.8}, {3, 42, 0.25, 0.4}, {4, 43, 0.5, 1.25}};
  const auto rows = image_residual_rows(before, now);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (TableRow{{"Bild"}, {"Punkte"}, {"Vorher"}, {"Nachher"}, {"P95 jetzt"}}));
  EXPECT_EQ(rows[1],
            (TableRow{{"1", Tone::ink, true}, {"40"}, {"0,500"}, {"0,500", Tone::teal, true}, {"0,800"}}));
  EXPECT_EQ(rows[2][3].tone, Tone::red);
  EXPECT_EQ(rows[3][3], (TableCell{"0,250", Tone::teal, true}));
  EXPECT_EQ(rows[4][4].text, "1,250");
}

// Text and tone must match in the same line, so a right text in the wrong colour does not count.
bool has_line(const std::vector<CheckLine>& lines, const std::string& text, Tone tone) {
  return std::any_of(
      lines.begin(), lines.end(), [&](const CheckLine& l) { return l.text == text && l.tone == tone; });
}

// The headings and the adjustment's result stand in the semibold face, every other line in the plain one.
bool semibold_line(const std::vector<CheckLine>& lines, const std::string& text) {
  // Looks at the first line with this text. A missing line also gives false, so a plain line is
  // first confirmed with has_line before it is expected not to be semibold.
  const auto l = std::find_if(lines.begin(), lines.end(), [&](const CheckLine& l) { return l.text == text; });
  return l != lines.end() && l->semibold;
}

// Walks one series through three states: unadjusted without distances, adjusted under three
// limits, and then with distances. The lines are built anew after every change, because they are a
// snapshot of the series and the measure state.
TEST(AdjustmentOverview, WhereTheAdjustmentStandsAndTheDistances) {
  Selection series;
  Reconstruction r;
  r.source = std::string(64, 'e');
  for (std::uint32_t i = 0; i < 3; ++i) r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, {}});
  for (double x : {0.0, 0.5, 1.5}) {
    raumlage::Track t{{}, {x, 0, 2}, 12, 0.4};
    // The views carry 0.5 and the track itself 0.4; the overview's RMS of 0,500 px comes from the
    // views.
    for (std::uint64_t c = 0; c < 3; ++c) t.views.push_back({c, {}, 0.5});
    r.model.points.push_back(t);
  }
  series.depth = r;
  MeasureState state;
  // An empty list of distances is no error: it solves to a state without a scale.
  state.scale = solve_image_scale(r.source, r.model, std::vector<Visibility>(3), {}).value();
  auto lines = scale_overview_lines(series, state);
  EXPECT_TRUE(has_line(lines, "Ausgangslage", Tone::ink));
  EXPECT_TRUE(has_line(lines, "3 Kameras · 3 Punkte · RMS 0,500 px", Tone::grey));
  EXPECT_TRUE(has_line(lines, "Ohne Maßstab · 0 Kontrollstrecken", Tone::grey));
  EXPECT_TRUE(has_line(lines, "Unabhängige Kontrolle fehlt.", Tone::red));
  EXPECT_TRUE(semibold_line(lines, "Ausgangslage"));
  EXPECT_TRUE(semibold_line(lines, "Maßbelege"));
  EXPECT_FALSE(semibold_line(lines, "3 Kameras · 3 Punkte · RMS 0,500 px"));

  // Adjusted: the state line with the limit of its record version, the per-image table in its place.
  const struct {
    std::uint8_t version;
    std::optional<double> drift;
    bool stabilized;
    const char* line;
    Tone tone;
  } cases[] = {
      {1,
       std::nullopt,
       false,
       "Freier Ausgleich · Tiefenverschiebung 0,34 % · Grenze ±1,00 %. Kontrollmaße separat prüfen.",
       Tone::grey},
      {3,
       std::nullopt,
       true,
       "Tiefe stabilisiert · Tiefenverschiebung 0,34 % · Grenze ±0,50 %. Kontrollmaße separat prüfen.",
       Tone::red},
      {3,
       0.0125,
       false,
       "Freier Ausgleich · Tiefenverschiebung 0,34 % · Grenze ±1,25 %. Kontrollmaße separat prüfen.",
       Tone::grey},
  };
  for (const auto& c : cases) {
    Adjustment a;
    a.version = c.version;
    a.drift_limit = c.drift;
    a.stabilized = c.stabilized;
    a.unconstrained_shift = 0.0034;
    a.rms = {0.75, 0.6, 0.5};
    a.before = {{1, 3, 0.75, 1}, {2, 3, 0.75, 1}, {3, 3, 0.75, 1}};
    series.depth->adjustment = a;
    lines = scale_overview_lines(series, state);
    EXPECT_TRUE(has_line(lines, c.line, c.tone)) << c.line;
    const auto state_line =
        std::find_if(lines.begin(), lines.end(), [&](const CheckLine& l) { return l.text == c.line; });
    ASSERT_NE(state_line, lines.end());
    EXPECT_EQ(
        state_line->hover,
        "Die Grenze hängt vom Bildfehler und den Schnittwinkeln der Sichtstrahlen vor dem Ausgleich ab. "
        "Die Verschiebung bezieht sich auf den freien Lauf.");
    EXPECT_TRUE(has_line(lines, "RMS 0,750 → 0,500 px", Tone::teal));
    EXPECT_TRUE(semibold_line(lines, "RMS 0,750 → 0,500 px"));
    EXPECT_TRUE(has_line(lines, "2 Schritte · 3 Punkte", Tone::grey));
    // The overview holds one placeholder line where the per-image table is drawn.
    EXPECT_EQ(std::count_if(lines.begin(),
                            lines.end(),
                            [](const CheckLine& l) { return l.table == CheckLine::Table::residuals; }),
              1);
  }
  EXPECT_EQ(current_image_rows(r.model).size(), 3u);

  // Each distance: its role and ends, its label, its value line coloured by its verdict.
  series.depth->measures = {{{1, 3}, Purpose::scale, true, false, 3000, 1, "Laser 1"},
                            {{2, 3}, Purpose::building, false, false, 2000.5, 2, "Band EG"}};
  // The scale is again 3 m over 1.5 units = 2. The second distance measures 2000 mm in the model
  // against a reading of 2000.5 mm, so the difference is model minus reading, −0,5 mm. The rows
  // keep the order of the measures, which makes rows[1] the building distance.
  state.scale =
      solve_image_scale(r.source, r.model, std::vector<Visibility>(3), series.depth->measures).value();
  ASSERT_TRUE(state.scale);
  lines = scale_overview_lines(series, state);
  EXPECT_TRUE(has_line(lines, "Kontrolle Gebäude · 2–3", Tone::ink));
  EXPECT_TRUE(has_line(lines, "Band EG", Tone::grey));
  // Status and tone are read from the solved row, so this checks how the line is put together and
  // not the verdict itself.
  EXPECT_TRUE(has_line(lines,
                       "2000,5 ± 2,0 mm · -0,5 mm · " + state.scale->rows[1].status,
                       state.scale->rows[1].warning ? Tone::red : Tone::teal));
  EXPECT_FALSE(has_line(lines, "Unabhängige Kontrolle fehlt.", Tone::red));
  // A distance whose ends are poorly seen asks to be measured again, right under its label.
  state.scale->rows[1].sight = "Nur zwei Bilder";
  lines = scale_overview_lines(series, state);
  const auto label =
      std::find_if(lines.begin(), lines.end(), [](const CheckLine& l) { return l.text == "Band EG"; });
  // Both checks must stop the test before label[1] is read, since the label could be absent or the
  // last line.
  ASSERT_NE(label, lines.end());
  ASSERT_NE(label + 1, lines.end());
  EXPECT_EQ(label[1], (CheckLine{"Nur zwei Bilder · Nachmessen", Tone::red, 13}));
  // The status stands for the scale status label, which draws it.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const CheckLine& l) {
    return l.table == CheckLine::Table::scale_status && l.text == format_scale_status(*state.scale);
  }));
}

// Runs the drawing code with a history whose last stage is worse (1 of 2 after 2 of 2) and with an
// empty state.
TEST(ControlComparison, DrawnInAFrame) {
  plattform::testing::HeadlessWindow gui({800, 600});
  MeasureState state;
  state.history = std::vector<ControlStage>{stage(State::evaluated, 2, 2, 1.0, "Ausgangslage"),
                                            stage(State::evaluated, 2, 1, 1.5)};
  for (int frame = 0; frame < 2; ++frame) {
    gui.bare([&] {
      ImGui::Begin("Maße");
      scale_status_label(scale(2, 2, 1));
      show_control_comparison(state);
      show_control_comparison(MeasureState{});
      // Five columns, one for each cell of a residual row. The table is ended only if it was
      // begun, as ImGui demands.
      if (ImGui::BeginTable("bilder", 5)) {
        show_image_residual_table({{1, 40, 0.5, 0.9}}, {{1, 40, 0.6, 0.9}});
        ImGui::EndTable();
      }
      ImGui::End();
    });
  }
  EXPECT_GT(ImGui::GetIO().MetricsRenderVertices, 0);
}

}  // namespace

// The transitions plan view, transition list, overview and adoption preview: their computed records for the
// example network and its edge cases, and one headless frame that draws them and takes a click.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "Duzurazoruz/src/uebergang/network.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/plan/plan.hpp"

namespace {
using namespace ortval::uebergaenge;
namespace uebergang = duzurazoruz::uebergang;

// Every text measures 30 by 12 whatever its content, so label placement does not depend on a
// loaded font.
const MeasureText kFixed = [](const std::string&, float) { return Vec2{30, 12}; };

// Checks the network with every area included. The result is dereferenced directly, so it suits
// only atlases that the check accepts.
TransitionNetwork solve(const Atlas& a) {
  return *uebergang::check_transition_network(a.nodes, std::vector<bool>(a.nodes.size(), true));
}

// Counts exact matches only: "m0" and "M0" are different texts here.
std::size_t count_text(const PlanPaint& p, const std::string& text) {
  return std::count_if(p.texts.begin(), p.texts.end(), [&](const PlanText& t) { return t.text == text; });
}

std::vector<std::string> texts(const std::vector<PanelLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

TEST(TransitionPlan, GridSteps) {
  struct Case {
    double scale;
    double step;
    int decimals;
  };
  // The step is the smallest of the 1-2-5 series that spans at least 20 points. At scale 300, 0.05
  // m would give 15 points, so 0.1 m with 30 is taken. Steps from 0.1 m get one decimal, 0.02 m
  // gets three.
  const Case cases[] = {{1, 20, 0}, {5, 5, 0}, {100, 0.2, 1}, {300, 0.1, 1}, {1000, 0.02, 3}, {40, 0.5, 1}};
  for (const Case& c : cases) {
    const auto [g, d] = plan_grid_step(c.scale);
    EXPECT_NEAR(g, c.step, 1e-12) << c.scale;
    EXPECT_EQ(d, c.decimals) << c.scale;
  }
}

TEST(TransitionPlan, PaintedViewCases) {
  const Rect view{0, 0, 600, 400};
  {  // nothing placed: background texts only
    Atlas draft = new_transition_atlas();
    // Only the reference area exists and it has no marks, so there is no extent to derive a scale
    // or a grid from.
    const auto paint = compute_transition_plan(
        draft,
        {uebergang::AreaTransform{.state = uebergang::AreaState::reference, .via = std::nullopt}},
        false,
        view,
        std::nullopt,
        kFixed);
    EXPECT_EQ(texts(std::vector<PanelLine>{}), std::vector<std::string>{});
    ASSERT_EQ(paint.texts.size(), 3u);
    EXPECT_EQ(paint.texts[0].text, "Grundriss   X / Y");
    EXPECT_EQ(paint.texts[1].text, "m");
    EXPECT_EQ(paint.texts[2].text, "Noch keine Projektpunkte");
    EXPECT_TRUE(paint.markers.empty());
    EXPECT_TRUE(paint.grid.empty());
  }
  const Transforms reference{
      uebergang::AreaTransform{.state = uebergang::AreaState::reference, .via = std::nullopt}};
  {  // one point: the 0.5 m minimum extent sets the scale, the point sits in the middle of the plot
    // The plot runs from 49 to 563 across and from 49 to 348 down, 514 by 299 points. The smaller
    // ratio wins: 299 / 0.5 gives 598 points per metre.
    Atlas draft = new_transition_atlas();
    draft.nodes[0].ties.push_back({"T01", TieRole::anchor, std::nullopt, {3, 4, 5}});
    const auto paint = compute_transition_plan(draft, reference, true, view, std::nullopt, kFixed);
    EXPECT_EQ(paint.texts[0].text, "Schnitt   X / Z");
    EXPECT_FLOAT_EQ(paint.scale, std::min(514.0f / 0.5f, 299.0f / 0.5f));
    ASSERT_EQ(paint.markers.size(), 1u);
    // A single point is the centre of its own extent, so it lands at (306, 198.5).
    EXPECT_FLOAT_EQ(paint.markers[0].at.x, (49 + 563) / 2.0f);
    EXPECT_FLOAT_EQ(paint.markers[0].at.y, (49 + 348) / 2.0f);
    EXPECT_EQ(count_text(paint, "T01"), 1u);
  }
  {  // seven points within 10 points of the pointer: six hover entries; codes of any case labelled once
    // The points lie 1 mm apart. At the minimum extent's scale of 598 points per metre all seven
    // cover about 3.6 points, close around the pointer. The second is named "m0" to clash with
    // "M0" in all but case.
    Atlas draft = new_transition_atlas();
    for (int i = 0; i < 7; ++i)
      draft.nodes[0].ties.push_back({i == 1 ? "m0" : "M" + std::to_string(i),
                                     i % 2 ? TieRole::check : TieRole::anchor,
                                     std::nullopt,
                                     {0.001 * i, 0, 0}});
    const auto paint = compute_transition_plan(draft, reference, false, view, Vec2{306, 198.5f}, kFixed);
    // Hover entries stop at six although seven markers are in reach.
    ASSERT_EQ(paint.hover.size(), 6u);
    EXPECT_EQ(paint.hover[0], "M0 · Projektachsen\nX 0,000   Y 0,000   Z 0,000 m");
    EXPECT_EQ(count_text(paint, "M0") + count_text(paint, "m0"), 1u);
    EXPECT_EQ(paint.markers.size(), 7u);
    // Odd entries were created as check marks, and the marker keeps that role.
    EXPECT_TRUE(paint.markers[1].check);
  }
  {  // a view too narrow for any of the six label places: the marker without label
    // A label that fits nowhere is left out, but its marker must still be drawn.
    Atlas draft = new_transition_atlas();
    draft.nodes[0].ties.push_back({"T01", TieRole::anchor, std::nullopt, {0, 0, 0}});
    const auto paint =
        compute_transition_plan(draft, reference, false, Rect{0, 0, 90, 200}, std::nullopt, kFixed);
    EXPECT_EQ(paint.markers.size(), 1u);
    EXPECT_EQ(count_text(paint, "T01"), 0u);
  }
  {  // the example: codes seen in two areas are labelled once
    const Atlas draft = example_transition_atlas();
    const auto net = solve(draft);
    const auto paint = compute_transition_plan(
        draft, net.transforms, false, view, std::nullopt, [](const std::string&, float) {
          return Vec2{18, 12};
        });
    // One marker per observation, 37 in all, including codes seen from two areas.
    EXPECT_EQ(paint.markers.size(), 37u);
    // At most one, not exactly one: a label may also be dropped for lack of room.
    EXPECT_LE(count_text(paint, "F01"), 1u);
    EXPECT_LE(count_text(paint, "T03"), 1u);
    EXPECT_EQ(count_text(paint, "●   Passpunkte"), 1u);
  }
}

TEST(TransitionPlan, LinkListAndOverview) {
  const Atlas draft = example_transition_atlas();
  const auto net = solve(draft);
  std::optional<PanelLine> hint;
  // The hint is an output that is filled only when there are no links to list.
  auto links = transition_link_lines(draft, net, hint);
  EXPECT_FALSE(hint);
  // Four areas in a chain, P to 01 to 02 to 03, give three links.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(
      texts(links[0].lines),
      (std::vector<std::string>{"P → 01   Übergang", "4 Passpunkte · 2 Kontrollen", "Max. 0,0 / 5,0 mm"}));
  EXPECT_EQ(links[0].lines[0].colour, kTeal);
  EXPECT_EQ(links[0].section_caption, "Projektachsen → Fassade · Bildserie");
  // The residuals list the four anchors first, so index 4 is the first check mark. Its 5.00 mm is
  // the second figure in "Max. 0,0 / 5,0 mm"; the first is the anchors' maximum.
  EXPECT_EQ(links[0].residuals[4].text, "F05 · Kontrolle · 5,00 mm");

  // A hand-built link with check marks only. Without anchors it is a comparison rather than a
  // transition, and the anchors' maximum is shown as a dash.
  TransitionNetwork custom;
  custom.transforms.resize(2);
  custom.links.push_back({{{"K1", 0, 0, 20, 20, TieRole::check}, {"K2", 0, 0, 20.01, 20.01, TieRole::check}},
                          "Kontrollabweichung über 20 mm.",
                          0,
                          1,
                          0,
                          2,
                          false});
  links = transition_link_lines(draft, custom, hint);
  EXPECT_EQ(texts(links[0].lines),
            (std::vector<std::string>{"P → 01   Vergleich",
                                      "0 Passpunkte · 2 Kontrollen",
                                      "Max. – / 20,0 mm",
                                      "Kontrollabweichung über 20 mm."}));
  EXPECT_EQ(links[0].lines[0].colour, kWarning);
  // The limit of 20 mm is inclusive: K1 at exactly 20 keeps the normal colour and K2 at 20.01 is
  // marked, though the rounded maximum still reads 20,0.
  EXPECT_EQ(links[0].residuals[0].colour, kInk);
  EXPECT_EQ(links[0].residuals[1].colour, kWarning);
  custom.links.clear();
  EXPECT_TRUE(transition_link_lines(draft, custom, hint).empty());
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->text.starts_with("Gleiche Markennummern in zwei Bereichen verbinden."));

  // One headline, then two lines per area, nine in all. Each note names the area through which the
  // placement was reached.
  const auto overview = overview_lines(draft, net);
  EXPECT_EQ(texts(overview),
            (std::vector<std::string>{"Alle Übergänge belegt",
                                      "P  Projektachsen",
                                      "Metrischer Ursprung",
                                      "01  Fassade · Bildserie",
                                      "Über P · 0,3600 m / Einheit",
                                      "02  Treppenhaus",
                                      "Über 01 · 1,0000 m / Einheit",
                                      "03  Keller",
                                      "Über 02 · 1,0000 m / Einheit"}));
  // The heading line carries its area's index, which a click on it needs to select that area.
  EXPECT_EQ(overview[3].area, 1u);
}

TEST(TransitionPlan, OverviewSummaryCountsOpenAreasAsFailed) {
  using ortval::rahmen::TransitionSummary;
  // Flattens the summary into a list so that one comparison covers its four figures.
  const auto fields = [](const TransitionSummary& s) {
    return std::vector<std::uint32_t>{
        s.failed_checks, s.linked_areas, s.control_points, s.control_points_within_20mm};
  };
  const Atlas draft = example_transition_atlas();
  EXPECT_EQ(fields(transition_summary(solve(draft))), (std::vector<std::uint32_t>{0, 4, 6, 6}));
  // Area 2 is left out. Area 3 reaches the project only through it, so just areas 0 and 1 stay
  // linked.
  const auto partial = *uebergang::check_transition_network(draft.nodes, {true, true, false, true});
  const TransitionSummary s = transition_summary(partial);
  EXPECT_EQ(s.linked_areas, 2u);
  // Each open area adds to the failed checks, so a network with gaps cannot show a zero there.
  EXPECT_GE(s.failed_checks, partial.open.size());
  EXPECT_GT(s.failed_checks, 0u) << "open areas turn the head red";
}

TEST(TransitionPlan, AdoptionPreview) {
  const Atlas stored = example_transition_atlas();
  const auto net = solve(stored);
  const std::string mark_f01 = describe_transition_mark(stored.nodes[0].ties[0]);
  EXPECT_EQ(mark_f01, "F01   Passpunkt   0,00000 / 0,00000 / 0,00000");

  // Comparing a draft with itself lists the areas and their sources but no changed marks.
  auto lines = texts(adoption_preview_lines(stored, stored, net));
  EXPECT_EQ(lines[0], "4 → 4 Bereiche   ·   37 → 37 Beobachtungen");
  EXPECT_EQ(lines.size(), 2u + 4 * 2);  // heading, hint, then per area its heading and source line
  EXPECT_EQ(lines[3], "Projektachsen · X rechts · Y oben im Plan · Z Höhe · m");
  EXPECT_EQ(lines[5], "Synthetische Messreihe · relativ");

  Atlas draft = stored;
  // Areas are matched by name, so a renamed one appears as an old area dropped with its 7
  // observations and a new one whose marks are listed as added.
  draft.nodes[3].label = "Untergeschoss";
  draft.nodes[0].ties[5].role = TieRole::check;  // unchanged role: nothing shown
  // Moves F01 from 0 to 0.5 in x. The mark keeps its code and is therefore shown as old value,
  // arrow, new value.
  draft.nodes[0].ties[0].point[0] = 0.5;
  // Erasing one mark brings the total from 37 to 36. It comes after the edits by index, because it
  // shifts the entries behind it.
  draft.nodes[0].ties.erase(draft.nodes[0].ties.begin() + 1);
  draft.bindings[2] = std::string("Maßband");
  const auto preview = adoption_preview_lines(draft, stored, solve(draft));
  lines = texts(preview);
  EXPECT_EQ(lines[0], "4 → 4 Bereiche   ·   37 → 36 Beobachtungen");
  const auto has = [&](const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
  };
  EXPECT_TRUE(has(mark_f01 + " → F01   Passpunkt   0,50000 / 0,00000 / 0,00000"));
  EXPECT_TRUE(has("Entfällt   " + describe_transition_mark(stored.nodes[0].ties[1])));
  EXPECT_TRUE(has("Synthetische Messreihe → Manuell · Maßband · m"));
  EXPECT_TRUE(has("+  " + describe_transition_mark(stored.nodes[3].ties[6])));
  EXPECT_TRUE(has("Entfällt   Keller · 7 Beobachtungen"));
  EXPECT_EQ(preview.back().colour, kWarning);
  // F01 moved by half a metre contradicts the other anchors: the facade is not placed.
  EXPECT_TRUE(has("Arbeitsstand mit Lücken oder Prüfhinweisen. Keine gemeinsame Punktwolke."));
  // A search from the end limited to position 0 tests the beginning only: with every area linked
  // the second line must not be the warning about gaps.
  EXPECT_EQ(texts(adoption_preview_lines(stored, stored, net))[1].rfind("Arbeitsstand", 0),
            std::string::npos);
}

TEST(TransitionPlan, HeadlessFrameDrawsAndAClickSelectsAnArea) {
  const Atlas draft = example_transition_atlas();
  const auto net = solve(draft);
  plattform::testing::HeadlessWindow gui({1000, 800}, "Übergänge", {}, 0);
  // 99 is no valid area, so the final check below 4 proves that the click wrote a real index.
  std::size_t area = 99;
  int step = 0;
  std::uint8_t view = 0;
  ImVec2 line;
  // Position and button state are set before the frame. A click therefore takes separate frames
  // for hovering, pressing and releasing.
  auto frame = [&](ImVec2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    gui.frame([&] {
      ortval::rahmen::transition_summary_head(transition_summary(net), draft.nodes.size(), false, view);
      // Puts the cursor back to the top padding after the head, so the plan starts at a known
      // height and the list's position can be calculated.
      ImGui::SetCursorPosY(ImGui::GetStyle().WindowPadding.y);
      draw_transition_plan(draft, net.transforms, false, 500, 300);
      ImGui::BeginChild("Übersicht", ImVec2(400, 460));
      transition_plan_list(draft, net, area, step);
      ImGui::EndChild();
      ImGui::SameLine();
      ImGui::BeginChild("Vorschau", ImVec2(400, 460));
      // Compared with an empty atlas, so the preview draws a draft in which everything is new.
      show_adoption_preview(draft, Atlas{}, net);
      ImGui::EndChild();
    });
  };
  frame(ImVec2(250, 150), false);  // hovering the plan
  // The overview's lines start below the plan: heading, then "P  Projektachsen", its note, then area 01.
  const ImGuiStyle& style = ImGui::GetStyle();
  // Top padding, the plan's height of 300 and one item spacing give the upper edge of the list.
  const float top = style.WindowPadding.y + 300 + style.ItemSpacing.y;
  line = ImVec2(40, top + 2 * ImGui::GetTextLineHeightWithSpacing() + 8);
  // Tries up to twelve heights, 4 points apart, and stops once a click has changed the step. The
  // exact line height therefore need not be known.
  for (int i = 0; i < 12 && step == 0; ++i) {  // walk down until the area line of 01 is hit
    frame(line, false);
    frame(line, true);
    frame(line, false);
    if (step == 0) line.y += 4;
  }
  // A click on an area line leads to that area's own step.
  EXPECT_EQ(step, 2);
  EXPECT_LT(area, 4u);
}

}  // namespace

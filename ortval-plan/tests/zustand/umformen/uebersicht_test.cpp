// The form panel's lines on a hand-made result: the change summary, the review blocks per changed item
// (followers, copies with their source from the storey, door leaves), the update notes and the order's
// measure assignment.
#include "ortval-plan/src/zustand/umformen/uebersicht.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using namespace ortval;
using namespace ortval::umformen;
using enum LineTone;

Item make(std::uint32_t id, Kind kind, Pt a, Pt b, std::uint32_t host = 0) {
  Item i;
  i.id = id;
  i.kind = kind;
  i.a = a;
  i.b = b;
  i.host = host;
  i.thick = 0.24;
  i.height = 2.5;
  return i;
}

// Wall 1 moves up by 1 m with door 9 and window 10 (which goes to wall 2 as a copy); wall 3 follows;
// line 5 is copied as 105; wall 7 stays behind.
TransformProposal sample() {
  TransformProposal p;
  TransformResult& r = p.preview;
  r.hosts = {{9, 1, 1}, {10, 1, 2}};
  r.fixed = {9};
  r.interrupted = {7};
  r.copies = {{5, 105}, {10, 110}};
  r.following = {3};
  r.next = {{1, make(1, Kind::wall, {0, 1}, {4, 1})},
            {3, make(3, Kind::wall, {4, 1}, {4, 3})},
            {9, make(9, Kind::door, {1, 1}, {2, 1}, 1)},
            {105, make(105, Kind::line, {0, 6}, {3, 6})},
            {110, make(110, Kind::window, {5, 0}, {6, 0}, 2)}};
  p.before = {{1, make(1, Kind::wall, {0, 0}, {4, 0})},
              {3, make(3, Kind::wall, {4, 0}, {4, 3})},
              {9, make(9, Kind::door, {1, 0}, {2, 0}, 1)}};
  p.before.at(9).back_swing = true;
  return p;
}

TEST(TransformPanelLines, ChangeSummary) {
  const PanelLines expected = {{"5 Änderungen", heading},
                               {"1 weitere Objekte folgen.", secondary},
                               {"Anschluss an Wand #7 bleibt am alten Ort.", error},
                               {"#5 → neue Kopie #105", plain},
                               {"#9 bleibt an Wand #1 · Lage fest", plain},
                               {"#10 · Wand #1 → #2", plain}};
  EXPECT_EQ(change_summary_lines(sample().preview), expected);
}

// Followers named by no line of their own are counted; an opening carried with its wall has its host line.
TEST(TransformPanelLines, UnlistedFollowersAreCounted) {
  struct Case {
    std::set<std::uint32_t> following;
    std::size_t unlisted;
  };
  for (const Case& c : {Case{{}, 0}, Case{{3}, 1}, Case{{3, 9}, 1}, Case{{3, 4, 10, 12}, 3}}) {
    TransformResult r = sample().preview;
    r.following = c.following;
    EXPECT_EQ(unlisted_followers(r), c.unlisted);
    const PanelLines lines = change_summary_lines(r);
    const bool shown = lines.size() > 1 && lines[1].tone == secondary;
    EXPECT_EQ(shown, c.unlisted > 0);
    if (shown) {
      EXPECT_EQ(lines[1].text, std::to_string(c.unlisted) + " weitere Objekte folgen.");
    }
  }
}

TEST(TransformPanelLines, ReviewBlocksAndNotes) {
  TransformProposal p = sample();
  p.rooms = p.references = true;
  const Items storey = {make(5, Kind::line, {0, 5}, {3, 5})};
  const PanelLines lines = review_body_lines(p, storey, true);
  const PanelLines notes(lines.begin(), lines.begin() + 3);
  EXPECT_EQ(
      notes,
      (PanelLines{{"Raumbezüge werden aktualisiert. Das Raumbuch bitte prüfen.", secondary},
                  {"Verweise auf Fachmodelle werden aktualisiert.", secondary},
                  {"Platten und Dächer separat prüfen. Ihre Konturen ändern sich hier nicht.", secondary}}));
  const auto block = [&](const std::string& title) {
    PanelLines out;
    auto at = std::find(lines.begin(), lines.end(), PanelLine{title, LineTone::title});
    EXPECT_NE(at, lines.end()) << title;
    for (auto i = at; i != lines.end() && (i == at || i->tone == secondary); ++i) out.push_back(*i);
    return out;
  };
  EXPECT_EQ(block("Wand #3 · folgt"),
            (PanelLines{{"Wand #3 · folgt", LineTone::title},
                        {"Bisher  4 / 0 → 4 / 3 m", secondary},
                        {"Danach  4 / 1 → 4 / 3 m", secondary},
                        {"Länge 2000 mm", secondary},
                        {"Stärke 240 mm · Höhe 2500 mm", secondary}}));
  EXPECT_EQ(block("Tür #9"),
            (PanelLines{{"Tür #9", LineTone::title},
                        {"Bisher  1 / 0 → 2 / 0 m", secondary},
                        {"Danach  1 / 1 → 2 / 1 m", secondary},
                        {"Länge 1000 mm", secondary},
                        {"Offen bisher  1 / -1 m", secondary},
                        {"Band an A · offen bis 1 / 2 m", secondary}}));
  // The copy's source is not among the changed items: it comes from the storey list.
  EXPECT_EQ(block("Linie #105 · neu aus #5"),
            (PanelLines{{"Linie #105 · neu aus #5", LineTone::title},
                        {"Bisher  0 / 5 → 3 / 5 m", secondary},
                        {"Danach  0 / 6 → 3 / 6 m", secondary},
                        {"Länge 3000 mm", secondary}}));
  // Without contours nor flags only the summary and the blocks remain.
  EXPECT_EQ(review_body_lines(sample(), storey, false).front(), (PanelLine{"5 Änderungen", heading}));
}

TEST(TransformPanelLines, OrderAssignmentAndHeads) {
  TransformOrder order;
  order.operation.act = SplitAct{0.75};
  order.text = "Teilen bei 750 mm ab A";
  order.measures = {"750 mm"};
  order.positions[7] = 1;
  order.positions[1] = 2;  // beyond the measures: not shown
  EXPECT_EQ(order_assignment_lines(order),
            (PanelLines{{"Maßauftrag", accent},
                        {"Teilen bei 750 mm ab A", secondary},
                        {"Abstand · Angabe 1 → 750 mm", secondary}}));
  order.positions = {};
  order.model = "ortval-local";
  EXPECT_EQ(order_assignment_lines(order).size(), 2u);

  TransformOperation same{SplitAct{0.75}}, other{SplitAct{0.5}};
  EXPECT_EQ(review_head_lines(same, order), (PanelLines{{"Bei 750 mm ab A teilen", lead}}));
  EXPECT_EQ(review_head_lines(other, order),
            (PanelLines{{"Bei 500 mm ab A teilen", lead},
                        {"Zuvor vorgeschlagen · Bei 750 mm ab A teilen", secondary}}));
  EXPECT_STREQ(form_unit_hint(0), "Grad, gon oder rad. Positive Winkel drehen im Uhrzeigersinn.");
  EXPECT_STREQ(form_unit_hint(7), "Ohne Einheit in mm. Auch cm und m möglich.");
}

}  // namespace

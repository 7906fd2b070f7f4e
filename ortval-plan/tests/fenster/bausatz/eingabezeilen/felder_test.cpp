// Input rows of other dialogs: the edge command's labels, the search list's matches and limit, the rule
// source texts in both languages and their grid, and typing into a limited field in headless frames.
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::eingabezeilen;

TEST(InputRows, LabelsHintsAndMatches) {
  EXPECT_EQ(edge_value_label(0), "Radius am Ende · mm");
  EXPECT_EQ(edge_value_label(1), "Abstand ab Start · mm");
  EXPECT_EQ(edge_value_label(2), "Winkel · °");
  EXPECT_EQ(edge_value_label(3), "Winkel · °");
  EXPECT_EQ(edge_value_label(4), "ΔX · mm");

  EXPECT_EQ(rule_source_label(0, false), "Geltungsbereich");
  EXPECT_EQ(rule_source_label(7, true), "Ruolo del revisore");
  EXPECT_EQ(rule_source_hint(4, true), "AAAA-MM-GG");
  EXPECT_EQ(rule_source_hint(5, false), "JJJJ-MM-TT");
  EXPECT_EQ(rule_source_hint(2, true), "da verificare");
  EXPECT_EQ(rule_source_hint(2, false), "offen");
  EXPECT_EQ(rule_source_limit(4), 10u);
  EXPECT_EQ(rule_source_limit(1), 220u);

  std::vector<NumberEntry> entries;
  for (std::uint32_t i = 1; i <= 250; ++i)
    entries.push_back({i, (i % 2 ? "Fenster " : "Tür ") + std::to_string(i)});
  EXPECT_EQ(search_matches(entries, "").size(), 200u);
  const auto few = search_matches(entries, "  TÜR 12 ");
  ASSERT_EQ(few.size(), 6u);  // 12, 120 … 128 even ones: 12, 120, 122, 124, 126, 128
  EXPECT_EQ(entries[few[0]].number, 12u);
}

TEST(InputRows, TypedTextStopsAtTheLimitAndEditsClearTheMessage) {
  plattform::testing::HeadlessWindow gui({600, 400}, "Zeilen", {}, 0);
  const auto frame = [&](const std::function<void()>& piece) { gui.frame([&] { piece(); }); };
  std::string date;
  bool focus = true;
  const auto date_field = [&] {
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    limited_text_field("##datum", "AAAA-MM-GG", date, 10, 124);
  };
  frame(date_field);
  frame(date_field);  // the field takes the focus
  for (char c : std::string("2026-12-281")) {
    ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    frame(date_field);
  }
  EXPECT_EQ(date, "2026-12-28");

  std::string first, second, message = "Kante fehlt.";
  focus = true;
  float cell = 0, spacing = 0;
  const auto edge = [&] {
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    edge_value_fields(2, first, second, message);
    cell = ImGui::GetItemRectSize().y;
    spacing = ImGui::GetStyle().ItemSpacing.y;
  };
  frame(edge);
  frame(edge);
  ImGui::GetIO().AddInputCharacter('4');
  frame(edge);
  EXPECT_EQ(first, "4");
  EXPECT_TRUE(message.empty());
  EXPECT_NEAR(cell, 12 + spacing + 26, 0.5);  // the 12-point label above a field 26 high

  // The rule source form is a grid: each label beside its field, so eight rows take little more than eight
  // field heights, not eight labels and fields stacked.
  RuleSource source;
  float field = 0, form = 0;
  gui.frame([&] {
    std::string probe;
    limited_text_field("##probe", "", probe, 10, 234);
    field = ImGui::GetItemRectSize().y;
    const float top = ImGui::GetCursorScreenPos().y;
    rule_source_form(source, false);
    form = ImGui::GetCursorScreenPos().y - top;
  });
  EXPECT_LT(form, 8 * (field + 12));
}

}  // namespace

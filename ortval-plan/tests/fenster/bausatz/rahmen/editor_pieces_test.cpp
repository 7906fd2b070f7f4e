// The editor frame's pieces: the rail table and its guard while a proposal is open, the toast and notice
// buttons, the contour point row, and the journal card's texts and list in headless frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;

// Expanded or not, an entry's id is its key under the area entries' own name.
ImGuiID rail_button_id(const RailEntry& e, bool) {
  ImGui::PushID("ORTVAL-Bereich");
  const ImGuiID result = ImGui::GetID(e.key.data(), e.key.data() + e.key.size());
  ImGui::PopID();
  return result;
}

const RailEntry& entry(std::string_view key) {
  for (const RailEntry& e : rail_entries())
    if (e.key == key) return e;
  throw std::runtime_error("no rail entry");
}

TEST(EditorFramePieces, RulesAndTexts) {
  ASSERT_EQ(rail_entries().size(), 11u);
  EXPECT_EQ(entry("mengen").icon, 22);
  EXPECT_EQ(rail_scroll_height(700), 700);
  EXPECT_EQ(rail_scroll_height(701), 621);
  EXPECT_EQ(toast_width(400), 345);
  EXPECT_EQ(toast_width(1600), 690);
  EXPECT_EQ(contour_point_number(0), "01");
  EXPECT_EQ(contour_point_number(11), "12");
  EXPECT_EQ(journal_state_text(42), "Stand 42");
  ortval::journal::JournalStep step;
  step.states = {7, 8};
  EXPECT_EQ(journal_step_title(step), "Stand 7  →  8");
}

TEST(EditorFramePieces, RailChoosesOnlyArchitectureDuringAProposal) {
  FrameDriver d;
  std::vector<std::string> chosen;
  bool proposal = true, expanded = true;
  const auto rail = [&] {
    workspace_rail_list(
        expanded, "entwurf", proposal, [&](const RailEntry& e) { chosen.emplace_back(e.key); });
  };
  const auto press = [&](std::string_view key) {
    ImGuiID id = 0;
    d.frame([&] {
      rail();
      id = rail_button_id(entry(key), expanded);
    });
    ImGui::ActivateItem(id);
    d.frame(rail);
    d.frame(rail);
  };
  press("ausgabe");
  EXPECT_TRUE(chosen.empty());
  press("entwurf");
  EXPECT_EQ(chosen, std::vector<std::string>{"entwurf"});
  proposal = false;
  expanded = false;  // icons only: separators between the groups, no titles
  press("baustelle");
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen.back(), "baustelle");
  d.frame([&] { workspace_rail(true, "analyse", false, 800, {}, [] { ImGui::TextUnformatted("Konto"); }); });
  // Every entry shows an icon, also when only the icons are shown.
}

TEST(EditorFramePieces, NoticeButtonsAndContourRow) {
  FrameDriver d;
  bool close = false, go = false, discard = false, elsewhere = false;
  std::string long_message(600, 'x');
  float toast_w = 0;
  const auto toast = [&] {
    ImGui::BeginGroup();
    toast_body(long_message, 800, close);
    ImGui::EndGroup();
    toast_w = ImGui::GetItemRectSize().x;
  };
  ImGuiID close_id = 0;
  d.frame([&] {
    toast();
    close_id = ImGui::GetID("##toolclose");
  });
  EXPECT_LE(toast_w, 690 + 1);  // a long message wraps within the toast
  ImGui::ActivateItem(close_id);
  d.frame(toast);
  EXPECT_TRUE(close);
  d.frame(toast);
  EXPECT_FALSE(close);  // the flag holds this frame's click only

  const auto notice = [&] { preview_notice_actions(elsewhere, go, discard); };
  d.press(notice, "Zur Vorschau");
  EXPECT_FALSE(go);  // offered only when the preview lies on another storey
  elsewhere = true;
  d.press(notice, "Zur Vorschau");
  EXPECT_TRUE(go);
  EXPECT_FALSE(discard);

  double x = 250000, y = 1.5;
  bool changed = false;
  d.frame([&] { contour_point_row(0, x, y, changed); });
  EXPECT_FALSE(changed);  // drawing alone changes nothing
  EXPECT_DOUBLE_EQ(x, 250000);
}

TEST(EditorFramePieces, JournalCard) {
  FrameDriver d;
  ortval::journal::JournalPanelState card;
  ortval::journal::JournalHistory history;
  const std::string list = [] {
    char buf[16];
    std::snprintf(buf, sizeof buf, "/%08X", scroll_id("Änderungsverlauf"));
    return std::string(buf);
  }();
  auto content_height = [&]() -> float {
    for (ImGuiWindow* w : GImGui->Windows)
      if (std::string_view(w->Name).find(list) != std::string_view::npos && w->Active)
        return w->ContentSize.y;
    return 0;
  };
  d.frame([&] { show_journal_list(card, history, 300); });
  EXPECT_EQ(content_height(), 0);  // only the note, no list
  for (std::uint64_t i = 0; i < 3; ++i) {
    ortval::journal::JournalStep step;
    step.title = "Wand";
    step.states = {i + 1, i + 2};
    history.redo.push_back(step);
  }
  d.frame([&] {
    journal_header_state(1);
    show_journal_list(card, history, 300);
    journal_step_header(history.redo.front());
  });
  d.frame([&] { show_journal_list(card, history, 300); });
  const float row = 51 + ImGui::GetStyle().ItemSpacing.y;
  EXPECT_NEAR(content_height(), 3 * row, row / 2);  // everything undone still lists the redo steps
}

}  // namespace

// Pieces of the journal, transform picker, building body, identifier and account dialogs: the details rule
// as a table, and in headless frames the body row's written and set requests and the window head's close.
#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace {
using namespace ortval::stuecke;

TEST(JournalIdentityPieces, DetailsRule) {
  struct Case {
    bool details;
    ortval::stuecke::JournalSelection selection;
    bool shown;
  };
  const Case cases[] = {
      {true, {false, 2, 0}, true},
      {false, {false, 2, 1}, true},
      {false, {false, 2, 0}, false},
      {true, {false, 3, 0}, false},  // the index equals the undo list's length
      {true, {true, 0, 0}, true},
      {true, {true, 1, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ortval::stuecke::journal_details_shown(c.details, c.selection, 3, 1), c.shown);
}

TEST(JournalIdentityPieces, BodyRowAndWindowHead) {
  plattform::testing::HeadlessWindow w({600, 300}, "Stücke", {}, 0);
  ImVec2 second{};
  const auto frame = [&](const std::function<void()>& piece, ImVec2 mouse, bool down) {
    w.pointer(mouse, down);
    w.frame(piece);
    second = w.item_centre();
  };
  bool apply = false, discard = false, close = false;
  bool changed = true;
  const auto row = [&] { ortval::stuecke::body_apply_row(changed, false, apply, discard, close); };
  float apply_width = 0;  // "Übernehmen" keeps its fixed width, whatever the font
  frame(
      [&] {
        const float start = ImGui::GetCursorScreenPos().x;
        row();
        apply_width = ImGui::GetItemRectMin().x - ImGui::GetStyle().ItemSpacing.x - start;
      },
      ImVec2(-1, -1),
      false);
  EXPECT_FLOAT_EQ(apply_width, 144);
  const ImVec2 at = second;
  for (bool down : {false, true, false}) frame(row, at, down);
  EXPECT_TRUE(discard);  // "Entwurf verwerfen" counts in the frame of its click only
  frame(row, ImVec2(-1, -1), false);
  EXPECT_FALSE(discard);
  changed = false;
  for (bool down : {false, true, false}) frame(row, at, down);
  frame(row, ImVec2(-1, -1), false);
  EXPECT_TRUE(close);  // "Schließen" stays recorded

  bool closed = false;
  ImVec2 close_at{};
  const auto head = [&] {
    closed = ortval::stuecke::titled_window_head("KI und Konto") || closed;
    // The head ends with the close button in its framed group (8 points padding, 6 above and below, and a
    // filler of the item spacing beneath).
    const ImVec2 end = ImGui::GetItemRectMax();
    const float button = ImGui::CalcTextSize("Schließen").x + ImGui::GetStyle().FramePadding.x * 2;
    close_at = ImVec2(end.x - 8 - button / 2,
                      end.y - ImGui::GetStyle().ItemSpacing.y - 6 - ImGui::GetFrameHeight() / 2);
  };
  frame(head, ImVec2(-1, -1), false);
  EXPECT_GT(close_at.x, 450);  // the close button sits at the right end of the full-width row
  for (bool down : {false, true, false}) frame(head, close_at, down);
  EXPECT_TRUE(closed);
}

}  // namespace

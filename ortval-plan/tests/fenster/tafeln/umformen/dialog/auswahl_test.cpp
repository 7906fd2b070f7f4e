// The part picker's rows: the label of each kind, the condition of the annex shortcut, and the closing row's
// two requests.
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/auswahl.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "ortval-plan/tests/support/click_frames.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval;
using namespace ortval::umformen;

TEST(TransformPicker, RowLabelsByKind) {
  Item light{.a = {1.5, 2}, .b = {1.5, 2}, .id = 9, .kind = Kind::light};
  struct Case {
    Item item;
    std::string label;
  } cases[] = {
      {fixtures::window(7, {1, 0}, {2.01, 0}, 3), "Fenster #7 · Wand #3 · 1010 mm"},
      {fixtures::door(8, {4, 1}, {4, 1.9}, 3), "Tür #8 · Wand #3 · 900 mm"},
      {fixtures::wall(4, {0, 0}, {5.2, 0}), "Wand #4 · 5200 mm"},
      {light, "Leuchte #9 · 1,5 / 2 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(picker_row_label(c.item), c.label);
}

TEST(TransformPicker, AnnexShortcutNeedsTheWholeAnnex) {
  Items annex{fixtures::wall(4, {0, 0}, {5, 0})};
  for (std::uint32_t id = 121; id <= 126; ++id)
    annex.push_back(fixtures::wall(id, {0, double(id)}, {5, double(id)}));
  annex.push_back(fixtures::door(127, {1, 0}, {2, 0}, 4));
  EXPECT_TRUE(holds_annex_sample(annex));
  Items without = annex;
  without.erase(without.begin() + 3);  // wall 123
  EXPECT_FALSE(holds_annex_sample(without));
  Items other_host = annex;
  other_host.back().host = 121;
  EXPECT_FALSE(holds_annex_sample(other_host));
  Items window = annex;
  window.back().kind = Kind::window;
  EXPECT_FALSE(holds_annex_sample(window));
}

TEST(TransformPicker, ClearingTheSelectionKeepsTheDisabledScopesPaired) {
  // The click empties the selection inside the row: the row must close the scope it opened, not one more.
  std::set<std::uint32_t> selection{4, 121};
  std::string message = "Hinweis";
  int open_scopes = 0;
  fixtures::ClickFrames frames([&] {
    picker_action_row({}, selection, message);
    open_scopes = ImGui::GetCurrentContext()->DisabledStackSize;
  });
  frames.click("Auswahl leeren");
  EXPECT_TRUE(selection.empty());
  EXPECT_EQ(open_scopes, 0);
  EXPECT_EQ(message, "Hinweis");
}

TEST(TransformPicker, CloseRowRaisesCloseOrConfirm) {
  // "Schließen" only closes, "Weiter" only confirms; each flag holds the click of its own frame.
  for (const char* label : {"Schließen", "Weiter"}) {
    bool close = false, confirm = false, closed = false, confirmed = false;
    fixtures::ClickFrames frames([&] {
      transform_close_row(2, close, confirm);
      closed |= close;
      confirmed |= confirm;
      close = confirm = false;
    });
    frames.click(label);
    EXPECT_EQ(closed, label[0] == 'S') << label;
    EXPECT_EQ(confirmed, label[0] == 'W') << label;
  }
}

}  // namespace

// Pieces other workspaces draw: the start window's action row, greyed-out buttons that stay inert, and
// how the list-and-detail layouts split their width.
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::netz;

// Draws the shared panel pieces in a headless window and reads back what they report. The buttons
// report a click only for the frame that takes it up, so the first test gathers the results over
// several frames. The list-and-detail layouts are checked twice: first their width rules as plain
// calculations, then the drawn pieces, by recording which of the owner's callbacks run and in
// which order.
TEST(PanelPieces, StartActionsAndInertButtons) {
  plattform::testing::HeadlessWindow gui({800, 400}, "Start", {700, 300});
  StartAction pending = StartAction::none;
  bool inserted = false, apply = false, discard = false;
  bool complete = false, changed = false;
  const auto frame = [&] {
    gui.frame([&] {
      ortval::netz::show_start_actions(pending);
      // The call stands left of the ||, because on the right it would be skipped once inserted is
      // true and the button would no longer be drawn.
      inserted = ortval::netz::show_insert_route_button(complete) || inserted;
      // Fresh in each frame, so that a click is gathered only from what the bar reports itself.
      bool a = false, d = false;
      ortval::netz::show_apply_discard_bar(changed, a, d);
      apply = apply || a;
      discard = discard || d;
    });
  };
  const auto click = [&](const char* id) {
    // The ID includes the button's German text, so rewording a button also changes the ID to look
    // up here.
    gui.bare([&] { ImGui::ActivateItem(ImHashStr(id, 0, ImGui::FindWindowByName("Start")->ID)); });
    frame();
    frame();
  };
  // The window has to be drawn before click can find it by name.
  frame();
  frame();
  EXPECT_EQ(pending, StartAction::none) << "no click leaves the action alone";
  click("##toolopenDatei öffnen …");
  EXPECT_EQ(pending, StartAction::open_file);
  click("##toolBefehl suchen    Strg+K");
  EXPECT_EQ(pending, StartAction::command_search);

  click("Weg einfügen");
  // Activation goes by ID and not through the mouse, so the refusal has to come from the button
  // itself.
  click("Übernehmen");
  click("Verwerfen");
  EXPECT_FALSE(inserted || apply || discard) << "greyed out until the owner allows it";
  complete = changed = true;
  // Draws the buttons enabled once before they are pressed.
  frame();
  click("Weg einfügen");
  click("Übernehmen");
  click("Verwerfen");
  EXPECT_TRUE(inserted && apply && discard);
}

TEST(PanelPieces, ListDetailSplits) {
  const struct {
    bool narrow, open;
    // The plan reads: list drawn, its width, detail drawn, its width. Beside a list of 300 the
    // detail gets 900 − 300 = 600, and whether a detail is open matters only when narrow.
    ortval::netz::ListDetailPlan plan;
  } cases[] = {
      {true, true, {false, 0, true, 900}},  // narrow with an open detail: the list is not drawn at all
      {true, false, {true, 300, false, 0}},
      {false, false, {true, 300, true, 600}},
      {false, true, {true, 300, true, 600}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ortval::netz::plan_list_detail(c.narrow, c.open, 300, 900), c.plan) << c.narrow << c.open;
  // Next to a detail of 400 the scan evidence list gives up 15 more, 1000 − 400 − 15 = 585, the
  // photo list only 14. When narrow, the list takes the full width.
  EXPECT_EQ(ortval::netz::scan_evidence_list_width(false, 1000, 400), 585);
  EXPECT_EQ(ortval::netz::photo_list_width(false, 1000, 400), 586);
  EXPECT_EQ(ortval::netz::photo_list_width(true, 1000, 400), 1000);
  // The detail's share is 360 at a width of 1000, but 345 at 500 and 409 at 2000, so it changes
  // far less than the width does.
  EXPECT_EQ(ortval::netz::scan_review_list_width(false, 0, 1000), 1000 - 360);
  EXPECT_EQ(ortval::netz::scan_review_list_width(false, 0, 500), 500 - 345);
  EXPECT_EQ(ortval::netz::scan_review_list_width(false, 0, 2000), 2000 - 409);
}

TEST(PanelPieces, ListDetailPiecesDrawWhatTheirLayoutAllows) {
  plattform::testing::HeadlessWindow gui({1200, 400}, "Owner", {1100, 300});
  std::vector<std::string> drawn;
  float detail_width = 0;
  const auto list = [&] { drawn.push_back("list"); };
  const auto detail = [&] {
    drawn.push_back("detail");
    // Read inside the callback, where the current window is the detail's own area and not the one
    // named Owner.
    detail_width = ImGui::GetWindowWidth();
  };
  const auto frame = [&](const std::function<void()>& piece) {
    // Emptied for each piece, so an expectation sees the calls of one frame only.
    drawn.clear();
    gui.frame([&] { piece(); });
  };
  using Strings = std::vector<std::string>;
  frame([&] { ortval::netz::show_consequence_list_detail(true, true, 300, 120, list, detail); });
  EXPECT_EQ(drawn, Strings{"detail"}) << "narrow with an open detail: no list at all";
  frame([&] { ortval::netz::show_check_list_detail(true, false, 300, 120, list, detail); });
  EXPECT_EQ(drawn, Strings{"list"});
  frame([&] { ortval::netz::show_evidence_list_detail(false, false, 300, 120, list, detail); });
  EXPECT_EQ(drawn, (Strings{"list", "detail"}));

  frame([&] { ortval::netz::show_scan_evidence_list_detail(false, true, 1000, 250, 120, list, detail); });
  EXPECT_EQ(drawn, (Strings{"list", "detail"}));
  EXPECT_FLOAT_EQ(detail_width, 250) << "the owner's detail width caps what is left beside the list";
  frame([&] { ortval::netz::show_photo_list_detail(true, true, 1000, 250, 120, list, detail); });
  EXPECT_EQ(drawn, Strings{"detail"});
  frame([&] {
    ortval::netz::show_scan_list_detail(
        false, true, 1000, 120, [&] { drawn.push_back("select"); }, list, detail);
  });
  EXPECT_EQ(drawn, (Strings{"select", "list", "detail"})) << "the current record is chosen before drawing";
}

}  // namespace

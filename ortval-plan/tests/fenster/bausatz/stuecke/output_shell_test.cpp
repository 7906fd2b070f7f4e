// Pieces of shell, output and assistant dialogs: view rules, chip and series labels as tables; in headless
// frames the view switcher's width rule and command, the order panel's example, failed start and
// 640-character field, and the office templates' two-step apply.
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::stuecke;

// Checks the view, chip and label rules as plain calls, then runs the switcher, the workspace
// entries, the series row, the order panel and the office dialog in headless frames. Callbacks
// record what a click sends, and the tests compare these records and the dialog state. A piece is
// drawn once with the pointer outside before it is clicked, so that its layout is known.
TEST(ShellPieces, RulesAndLabels) {
  // Several flags may be set at once: the first one set wins in the order stair, details, section,
  // 3D, and the plan remains when none is.
  EXPECT_EQ(ortval::stuecke::current_editor_view(true, true, true, true), EditorView::stair);
  EXPECT_EQ(ortval::stuecke::current_editor_view(false, true, true, true), EditorView::details);
  EXPECT_EQ(ortval::stuecke::current_editor_view(false, false, true, true), EditorView::section);
  EXPECT_EQ(ortval::stuecke::current_editor_view(false, false, false, true), EditorView::three_d);
  EXPECT_EQ(ortval::stuecke::current_editor_view(false, false, false, false), EditorView::plan);
  for (EditorView v : {EditorView::plan, EditorView::three_d})
    EXPECT_TRUE(ortval::stuecke::editor_view_enabled(v, true));
  for (EditorView v : {EditorView::section, EditorView::details, EditorView::stair}) {
    EXPECT_FALSE(ortval::stuecke::editor_view_enabled(v, true));
    EXPECT_TRUE(ortval::stuecke::editor_view_enabled(v, false));
  }
  EXPECT_EQ(ortval::stuecke::switcher_views(1).size(), 4u);
  EXPECT_EQ(ortval::stuecke::switcher_views(2).size(), 5u);
  EXPECT_EQ(ortval::stuecke::workspace_entries().size(), 11u);
  // The first flag outranks the second, so a proposal is named as such even while it is also a
  // preview.
  EXPECT_EQ(ortval::stuecke::output_state_chip_text(true, true), "KI-Vorschlag");
  EXPECT_EQ(ortval::stuecke::output_state_chip_text(false, true), "Vorschau");
  EXPECT_EQ(ortval::stuecke::output_state_chip_text(false, false), "Entwurf");
  // The template flag changes the label only when the count is 0; with 4 the count is shown
  // although the flag is set.
  EXPECT_EQ(ortval::stuecke::series_apply_label(0, true), "Vorlage speichern");
  EXPECT_EQ(ortval::stuecke::series_apply_label(0, false), "0 übernehmen");
  EXPECT_EQ(ortval::stuecke::series_apply_label(4, true), "4 übernehmen");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 600), "Stücke", {}, 0};
  float width = 1200;
  ImVec2 last{};
  void run(const std::function<void()>& piece, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    // Taken over before each frame, so a test can change the width between two runs of the same
    // window.
    headless.size = ImVec2(width, 600);
    headless.frame([&] {
      piece();
      // ImGui's item rectangle belongs to the item submitted last, so it has to be read after the
      // piece and within the same frame.
      last = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                    (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    });
  }
  // The target is passed by value: each run rewrites last, and the three frames must still hit one
  // point.
  void click(ImVec2 at, const std::function<void()>& piece) {
    for (bool down : {false, true, false}) run(piece, at, down);
  }
};

TEST(ShellPieces, ViewSwitcherWidthAndCommands) {
  Frames f;
  const float padding = 2 * ImGui::GetStyle().WindowPadding.x;
  // The limit itself counts as wide: 820 points of content report true, 819.9 report false. The
  // window is made larger by the padding on both sides to leave exactly that content width.
  for (float avail : {820.0f, 819.9f}) {
    f.width = avail + padding;
    bool wide = false;
    f.run(
        [&] {
          ortval::stuecke::view_switcher(EditorView::plan, 1, false, nullptr, [&](bool w) { wide = w; });
        },
        ImVec2(-1, -1),
        false);
    EXPECT_EQ(wide, avail >= 820) << avail;
  }
  f.width = 1200;
  std::vector<EditorView> sent;
  const auto piece = [&](EditorView current) {
    // The view is captured by value because the parameter is gone by the time the returned piece
    // runs; the record of sent views is shared by reference.
    return [&sent, current] {
      ortval::stuecke::view_switcher(
          current, 2, false, [&](EditorView v) { sent.push_back(v); }, nullptr);
    };
  };
  // A point on the first button, one frame height and 20 points below the top padding. It follows
  // font and style, but a new arrangement of the switcher needs a new point.
  const ImVec2 plan_button(ImGui::GetStyle().WindowPadding.x + 50,
                           ImGui::GetStyle().WindowPadding.y + 20 + ImGui::GetFrameHeight());
  f.run(piece(EditorView::plan), ImVec2(-1, -1), false);
  f.click(plan_button, piece(EditorView::plan));  // the current view: no command
  EXPECT_TRUE(sent.empty());
  f.click(plan_button, piece(EditorView::section));
  EXPECT_EQ(sent, std::vector<EditorView>{EditorView::plan});
}

TEST(ShellPieces, WorkspaceListEntriesSendOnlyWhatAChangeAllows) {
  Frames f;
  const auto& entries = ortval::stuecke::workspace_entries();
  for (const ortval::stuecke::WorkspaceEntry& e : entries)
    EXPECT_FALSE(rail_icon_name(e.key).empty()) << e.key;
  struct Case {
    std::size_t entry;
    bool change_open;
    bool sent;
  };
  // An open change holds back entry 0 but not entry 4. Each case starts with an empty record, so a
  // size of 1 also shows that three frames send only once.
  for (const Case& c : {Case{0, false, true}, Case{0, true, false}, Case{4, true, true}}) {
    std::vector<std::string> sent;
    const auto piece = [&] {
      workspace_list_entry(
          entries[c.entry], "analyse", c.change_open, [&](const ortval::stuecke::WorkspaceEntry& e) {
            sent.push_back(e.key);
          });
    };
    f.run(piece, ImVec2(-1, -1), false);
    f.click(f.last, piece);
    EXPECT_EQ(sent.size(), c.sent ? 1u : 0u) << entries[c.entry].label << " " << c.change_open;
  }
}

// The series window's adopt button is 156 points wide under either label; "Abbrechen" follows it.
TEST(ShellPieces, SeriesApplyButtonKeepsItsWidth) {
  Frames f;
  for (auto [openings, template_flag] :
       {std::pair{std::uint64_t(0), true}, std::pair{std::uint64_t(12), false}}) {
    float start = 0, cancel_left = 0, spacing = 0;
    std::optional<int> accepted;
    bool cancel = false;
    f.run(
        [&] {
          start = ImGui::GetCursorScreenPos().x;
          ortval::stuecke::series_apply_cancel_row<int>(1, accepted, openings, template_flag, true, cancel);
          cancel_left = ImGui::GetItemRectMin().x;
          spacing = ImGui::GetStyle().ItemSpacing.x;
        },
        ImVec2(-1, -1),
        false);
    // What lies between the row's start and "Abbrechen" is the adopt button and one spacing: from
    // start 8 with spacing 8, a left edge at 172 gives 172 - 8 - 8 = 156.
    EXPECT_NEAR(cancel_left - start - spacing, 156, 0.5) << openings;
  }
}

TEST(ShellPieces, OrderPanelAndOfficeTwoSteps) {
  Frames f;
  OutputOrder order;
  order.text = "Alter Auftrag";
  std::string started;
  // A returned text means that the start failed. The panel puts it into order.message and keeps
  // the order text, which the later direct send hands over again.
  const auto start = [&](const std::string& text) -> std::optional<std::string> {
    started = text;
    return std::string("Der lokale Agent arbeitet noch.");
  };
  // Buttons of the order form: "Diktat", "Beispiel", "Ausgabe vorbereiten" (the last item).
  const auto panel = [&] {
    ortval::stuecke::output_order_panel(order, 900, nullptr, start, nullptr, nullptr);
  };
  f.run(panel, ImVec2(-1, -1), false);
  f.click(f.last, panel);
  EXPECT_EQ(started, "Alter Auftrag");
  EXPECT_EQ(order.message, "Der lokale Agent arbeitet noch.");
  order.dictation_running = true;  // no sending while a dictation runs
  started.clear();
  f.run(panel, ImVec2(-1, -1), false);
  f.click(f.last, panel);
  EXPECT_TRUE(started.empty());
  order.dictation_running = false;
  ortval::stuecke::send_output_order(order, start);
  EXPECT_EQ(started, "Alter Auftrag");

  // The order field keeps at most 640 characters, counted as characters, not bytes.
  order.text = std::string(638, 'x');
  // A point inside the text field, built from the heights of what stands above it. The click there
  // gives the field the keyboard focus, without which the typed characters would go nowhere.
  const ImVec2 field(ImGui::GetStyle().WindowPadding.x + 40,
                     ImGui::GetFrameHeight() + ImGui::GetStyle().WindowPadding.y + 22 +
                         ImGui::GetStyle().ItemSpacing.y + 18);
  f.click(field, panel);
  ImGui::GetIO().AddInputCharactersUTF8("\xC3\xA4\xC3\xB6\xC3\xBC");
  // ImGui only queues typed characters; the field receives them in a following frame, so frames
  // have to run before the text is compared.
  f.run(panel, field, false);
  f.run(panel, field, false);
  // Two of the three typed characters fit; the third is dropped wherever the cursor stood.
  EXPECT_EQ(std::count(order.text.begin(), order.text.end(), 'x'), 638);
  // Without the filler only the typed part is left, two characters of two bytes each: the full
  // text held 638 + 2 = 640 characters in 642 bytes.
  std::erase(order.text, 'x');
  EXPECT_EQ(order.text, "\xC3\xA4\xC3\xB6");
  order.text = "Alter Auftrag";

  // Applying takes two clicks on the same button: the first only sets apply_confirmation, the
  // second sets apply.
  ortval::stuecke::OfficeDialog d;
  d.draft_valid = d.draft_differs = true;
  d.status = "Entwurf gültig.";
  bool close = false, apply = false;
  const auto review = [&] { ortval::stuecke::office_review_button(d, apply); };
  f.run(review, ImVec2(-1, -1), false);
  f.click(f.last, review);  // first click: into the confirmation
  EXPECT_TRUE(d.apply_confirmation);
  EXPECT_FALSE(apply);
  // "Korrigieren" now stands first in the controls and returns to the first state.
  const auto controls = [&] { ortval::stuecke::office_confirm_controls(d, 900, close, apply); };
  const ImVec2 first(ImGui::GetStyle().WindowPadding.x + 20,
                     ImGui::GetStyle().WindowPadding.y + ImGui::GetFrameHeight() + 15);
  f.run(controls, ImVec2(-1, -1), false);
  f.click(first, controls);
  EXPECT_FALSE(d.apply_confirmation);
  EXPECT_FALSE(close);
  // The correction has taken back the confirmation, so both clicks are needed again. The button is
  // measured anew before each one, as its middle may differ between the two states.
  for (int i = 0; i < 2; ++i) {
    f.run(review, ImVec2(-1, -1), false);
    f.click(f.last, review);
  }
  EXPECT_TRUE(apply);
  d.italian = true;
  d.message = "Vorlage fehlt.";
  EXPECT_FALSE(ortval::stuecke::office_review_enabled(d));
}

}  // namespace

// The common forms of the panel pieces in headless frames: which clicks count, the labels that follow the
// dialog state, the language switch and the plain counts.
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"

namespace {
using namespace ortval::stuecke;

// Runs frames of one piece; `at` is the middle of the piece's last item as the previous frame drew it.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400), "Stücke", ImVec2(600, 400), 0};
  ImVec2 at{-100, -100};
  void run(const std::function<void()>& piece, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] {
      piece();
      at = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                  (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    });
  }
  // Hover, press and release on the item.
  void click(const std::function<void()>& piece) {
    run(piece, ImVec2(-100, -100), false);
    const ImVec2 target = at;
    run(piece, target, false);
    run(piece, target, true);
    run(piece, target, false);
  }
};

TEST(PanelForms, ApplyButtonCountsOnlyWhileEnabled) {
  Frames f;
  struct Case {
    const char* name;
    bool enabled_before_release;
    bool enabled_at_release;
    bool reported;
  };
  const Case cases[] = {
      {"enabled", true, true, true},
      {"disabled", false, false, false},
      {"disabled_while_pointer_over", true, false, false},
  };
  for (const Case& c : cases) {
    bool request = false;
    bool enabled = c.enabled_before_release;
    const auto piece = [&] {
      raise(request, ortval::stuecke::highlighted_apply_button("Übernehmen", enabled));
    };
    f.run(piece, ImVec2(-100, -100), false);
    const ImVec2 target = f.at;
    f.run(piece, target, false);
    f.run(piece, target, true);
    enabled = c.enabled_at_release;
    f.run(piece, target, false);
    EXPECT_EQ(request, c.reported) << c.name;
  }
}

TEST(PanelForms, CloseLabelFollowsTheDraftAndReportsOneRequest) {
  EXPECT_EQ(ortval::stuecke::close_label(false), "Schließen");
  EXPECT_EQ(ortval::stuecke::close_label(true), "Verwerfen");
  Frames f;
  bool changed = false, close = false;
  const auto piece = [&] { raise(close, ortval::stuecke::close_or_discard_button(changed)); };
  f.click(piece);
  EXPECT_TRUE(close);
  close = false;
  changed = true;  // the draft starts differing: same button, same request
  f.click(piece);
  EXPECT_TRUE(close);
}

TEST(PanelForms, LanguageSwitch) {
  Frames f;
  bool italian = false, changed = false;
  f.run([&] { ortval::stuecke::language_switch(italian); }, ImVec2(-100, -100), false);
  const ImVec2 it(ImGui::GetStyle().WindowPadding.x + 4,
                  ImGui::GetStyle().WindowPadding.y + ImGui::GetFrameHeight() + 6);
  const auto click_it = [&] {
    changed = false;
    for (bool down : {false, true, false})
      f.run([&] { changed = ortval::stuecke::language_switch(italian) || changed; }, it, down);
  };
  click_it();
  EXPECT_TRUE(italian);
  EXPECT_TRUE(changed);
  click_it();  // "IT" again keeps Italian and changes nothing
  EXPECT_TRUE(italian);
  EXPECT_FALSE(changed);
  // "DE" is the last item drawn.
  f.click([&] { ortval::stuecke::language_switch(italian); });
  EXPECT_FALSE(italian);
}

TEST(PanelForms, CountsCardsAndHeadings) {
  EXPECT_EQ(ortval::stuecke::count_text(0, " Ebenen"), "0 Ebenen");
  EXPECT_EQ(ortval::stuecke::count_text(12500), "12500");
  Frames f;
  bool drawn = false;
  f.run(
      [&] {
        ortval::stuecke::heading("Vermessung", 21);
        ortval::stuecke::titled_card({"Schnittlage", 13.5f, false}, [&] {
          ortval::stuecke::secondary_label(ortval::stuecke::count_text(3, " Änderungen"));
          drawn = true;
        });
        ortval::stuecke::add_hint_text("Die Koordinaten bleiben lokal.");
      },
      ImVec2(-100, -100),
      false);
  EXPECT_TRUE(drawn);
}

TEST(PanelForms, CollapsibleTextOpensOnClickAndShowsOnlyItsView) {
  Frames f;
  // A view into a longer buffer: the characters after it must not be shown.
  const std::string buffer =
      "Nur dieser Teil der Anweisung.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
  const std::string_view shown(buffer.data(), 30);
  float bottom = 0, right = 0, buffer_width = 0;
  const auto piece = [&] {
    ortval::stuecke::collapsible_text("Vollständige Anweisung", shown);
    bottom = ImGui::GetItemRectMax().y;
    right = ImGui::GetItemRectMax().x;
    buffer_width = ImGui::CalcTextSize(buffer.c_str()).x;
  };
  f.run(piece, ImVec2(-100, -100), false);
  const float collapsed_bottom = bottom;
  f.click(piece);
  f.run(piece, ImVec2(-100, -100), false);
  EXPECT_GT(bottom, collapsed_bottom);  // the body follows the header once opened
  EXPECT_LT(right - ImGui::GetStyle().WindowPadding.x, buffer_width);
}

TEST(PanelForms, DiscardQuestionSetsOnlyWhatItsButtonSays) {
  Frames f;
  bool question = true, discard = false;
  f.click([&] { ortval::stuecke::confirm_discard(question, discard); });  // the last item: "Ja, verwerfen"
  EXPECT_TRUE(question);
  EXPECT_TRUE(discard);
}

// Only the unselected tabs' letters take the tab text colour: four vertices per glyph.
TEST(PanelForms, UnselectedTabsTakeTheTabTextColour) {
  struct Case {
    const char* name;
    std::function<void()> piece;
    int unselected_letters;
  };
  bool review = true;
  ortval::stuecke::ScanModelView view;
  view.view = 1;
  const Case cases[] = {
      {"window details on review, \"Auftrag\" unselected",
       [&] { ortval::stuecke::window_details_tabs(review); },
       7},
      {"scan model on \"Wandansicht\", \"Grundriss\" and \"Lage\"",
       [&] { ortval::stuecke::scan_model_view_tabs(view, false); },
       9 + 4},
  };
  for (const Case& c : cases) {
    plattform::testing::HeadlessWindow w({900, 300}, "Reiter", {}, 0);
    w.frame(c.piece);
    int ink = 0;
    for (const ImDrawVert& v : w.holding("Reiter")->DrawList->VtxBuffer)
      ink += v.col == IM_COL32(kTabText.r, kTabText.g, ortval::stuecke::kTabText.b, 255);
    EXPECT_EQ(ink, 4 * c.unselected_letters) << c.name;
  }
}

}  // namespace

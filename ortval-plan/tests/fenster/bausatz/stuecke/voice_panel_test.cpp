// The voice panel: headings and note in both languages, the thumbnail's width rule and items, and in a
// headless frame the thumbnail drawn at that width.
#include "ortval-plan/src/fenster/bausatz/stuecke/voice_panel.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace {
using namespace ortval;
using namespace ortval::stuecke;

// Checks the texts, the width rule and the choice of items as plain calls, then draws the panel
// once. The frame test looks up the thumbnail's child window and compares its size with the width
// the rule gives for the same content width.
TEST(VoicePanel, TextsWidthsAndItems) {
  EXPECT_EQ(stuecke::voice_panel_heading(false, false), "Aktuelle Auswahl");
  EXPECT_EQ(stuecke::voice_panel_heading(false, true), "Selezione attuale");
  EXPECT_EQ(stuecke::voice_panel_heading(true, false), "Vorschau");
  EXPECT_EQ(stuecke::voice_panel_heading(true, true), "Anteprima");
  EXPECT_EQ(stuecke::voice_panel_note(false),
            "„Dieses Fenster“ bezieht sich auf die Auswahl im aktiven Geschoss.");
  EXPECT_EQ(stuecke::voice_panel_note(true), "“Questa finestra” indica la selezione al piano attivo.");
  for (auto [available, width] : {std::pair{300.0f, 163.0f}, {450.0f, 211.0f}, {900.0f, 280.0f}})
    EXPECT_FLOAT_EQ(stuecke::voice_thumbnail_width(available), width) << available;

  // The three lists differ in size, so the size alone tells which one was chosen.
  gebaeude::Items storey(2), proposal(3), empty;
  stuecke::VoicePanel p{true, &storey, {}, &proposal, {}, false, 90};
  EXPECT_EQ(stuecke::voice_thumbnail_items(p).size(), 3u);
  p.proposal_items = &empty;
  EXPECT_EQ(stuecke::voice_thumbnail_items(p).size(), 2u) << "a proposal without items shows the storey";
  // The proposal has items again, yet with the preview off the storey is shown: the flag is
  // decisive before the list is looked at.
  p.preview = false;
  p.proposal_items = &proposal;
  EXPECT_EQ(stuecke::voice_thumbnail_items(p).size(), 2u);
}

TEST(VoicePanel, ThumbnailAtItsWidth) {
  // 466 less 8 points of window padding on both sides leaves 450, the case for which the width
  // rule above gives 211.
  plattform::testing::HeadlessWindow w({800, 500}, "Sprache", {466, 400});  // 450 points of content
  gebaeude::Items storey(1);
  storey[0].b = {4, 0};
  ImVec2 thumb{};
  w.frame([&] {
    stuecke::voice_selection_panel({false, &storey, {}, nullptr, {}, false, 90});
    // Looked up after the panel is drawn and inside the same frame. If no such window is found,
    // thumb stays at zero and the size checks fail.
    if (const ImGuiWindow* t = w.holding("##sprachvorschau")) thumb = t->Size;
  });
  EXPECT_FLOAT_EQ(thumb.x, 211);
  EXPECT_FLOAT_EQ(thumb.y, 90);
}

}  // namespace

// The output panel as the user meets it: the draft made by a frame, its adoption as one undo step, the
// decision buttons and the captioned field in headless frames, and the summary captions.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <regex>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

// Drives the output panel through headless ImGui frames and through direct calls on the editor
// state. A frame runs a body and keeps the bounds of the last item it submitted; clicks and drags
// aim at those bounds, so one frame has to be drawn before the first of them. In the fixture
// tests, showing the panel can create or clear the order's draft, and adoption writes that draft
// into the model with a release entry. The remaining tests need no project and check captions,
// sizes and input alone.
struct PanelFrames {
  plattform::testing::HeadlessWindow headless{ImVec2(1000, 900), "Ausgabe", ImVec2(333, 880), 0};
  ImVec2 min, max;
  // The bounds are read inside the frame, straight after the body, because ImGui knows the last
  // item only while the window is being built. A body with several items leaves the bounds of its
  // last one.
  void frame(const std::function<void()>& body) {
    headless.frame([&] {
      body();
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
  // Three frames: pointer in place with the button up, then pressed, then released. An ImGui
  // button by default reports its click on release, so a result may appear only in the third
  // frame.
  void click(float x, float y, const std::function<void()>& body) {
    ImGui::GetIO().MousePos = ImVec2(x, y);
    frame(body);
    ImGui::GetIO().MouseDown[0] = true;
    frame(body);
    ImGui::GetIO().MouseDown[0] = false;
    frame(body);
  }
};

TEST(OutputPanelTexts, BadgeSummaryScaleAndIdentity) {
  EXPECT_EQ(stuecke::output_state_chip_text(false, false), "Entwurf");
  EXPECT_EQ(stuecke::output_state_chip_text(false, true), "Vorschau");
  EXPECT_EQ(stuecke::output_state_chip_text(true, false), "KI-Vorschlag");
  EXPECT_EQ(package_summary_caption(1), "1 PDF-Blatt   ·   IFC4-Modell");
  EXPECT_EQ(package_summary_caption(4), "4 PDF-Blatter   ·   IFC4-Modell");
  // The stored scale goes to an option and back. 75 is the one value here that changes on the way:
  // it comes back as 50, the scale of the offer it is mapped to.
  for (const auto& [scale, option] : {std::pair{20u, 0u}, {50u, 1u}, {75u, 1u}, {100u, 2u}, {200u, 3u}})
    EXPECT_EQ(scale_of_option(scale_option(scale)), scale == 75 ? 50 : scale);
  const std::string a = new_project_identity(), b = new_project_identity();
  EXPECT_TRUE(std::regex_match(a, std::regex("O-[0-9a-f]+-[0-9a-f]+"))) << a;
  // Two calls in direct succession already have to give different identities.
  EXPECT_NE(a, b);
}

struct OutputPanel : ::testing::Test {
  app::EditorState state;
  OutputOrder order;
  bool identifiers = false;
  PanelFrames f;
  // Adoption asks this gate before it writes. The default lets every draft through, so a test
  // meets only the draft's own checks until it puts a failing gate in its place.
  EvidenceGate evidence = [] { return grundlage::Result<void>{}; };
  void SetUp() override {
    auto fixture = fixtures::house_of(2, 0);
    // Default settings replace those of the fixture house, so the expected values follow from Meta
    // alone.
    fixture.model.meta = ausgabe::Meta{};
    app::install_project(state, fixture.working, fixture.model, "Test");
  }
  // The panel's return value is dropped; the tests look at what the frame did to the order.
  void frame() {
    f.frame([&] { (void)show_output_panel(state.document, order, 5, identifiers); });
  }
};

TEST_F(OutputPanel, AStoredScaleOutsideTheOffersBecomesADraftAndIsAdoptedAsOneStep) {
  frame();
  EXPECT_FALSE(order.draft);  // nothing changed: the summary
  ausgabe::Meta meta = state.document.model.meta;
  meta.scale = 75;
  // The scale is changed in the stored model, not in the draft, while the drawing items stay the
  // same. This is an undo step of its own and remains after the undo further down.
  ASSERT_TRUE(app::commit_model_change(
      state,
      state.document.items,
      [&] {
        auto m = state.document.model;
        m.meta = meta;
        return m;
      }(),
      false));
  frame();
  // Drawing alone made the draft: 75 is not on offer, so the panel proposes 50 and leaves the
  // model untouched until adoption.
  ASSERT_TRUE(order.draft);
  EXPECT_EQ(order.draft->scale, 50u);

  order.order_text = "Maßstab 1:50";
  ASSERT_TRUE(adopt_output_proposal(state, order, evidence));
  EXPECT_EQ(state.document.model.meta.scale, 50u);
  ASSERT_EQ(state.document.model.releases.size(), 1u);
  // The release entry holds the settings from before the adoption, here 75, and the order text as
  // the request.
  EXPECT_EQ(state.document.model.releases[0].prior.scale, 75u);
  EXPECT_EQ(state.document.model.releases[0].request, "Maßstab 1:50");
  EXPECT_FALSE(order.draft);
  EXPECT_EQ(order.order_text, "Maßstab 1:50");  // kept for the next order
  // The stored scale is now 50, which is on offer, so another frame must not propose anything
  // again.
  frame();
  EXPECT_FALSE(order.draft);
  // One undo takes back the scale and the release entry together. If they were two steps, one of
  // the next two checks would fail.
  journal::undo_redo_command(state, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(state.document.model.meta.scale, 75u);
  EXPECT_TRUE(state.document.model.releases.empty());
}

TEST_F(OutputPanel, InvalidOrUnchangedDraftsAreRefused) {
  order.draft = state.document.model.meta;
  // Month 13 has the right form but is no date. The frame must neither correct nor drop such a
  // draft.
  order.draft->date = "2026-13-01";
  frame();
  ASSERT_TRUE(order.draft);  // still under review
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text,
            "Ein gültiges Datum als JJJJ-MM-TT eingeben.");
  order.draft = state.document.model.meta;
  // A draft equal to the stored settings passes the date check and the gate, and is then refused
  // for lack of a change.
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text, "Keine Änderung.");
  // Originals that fail their check hold a draft back after its own checks and before "Keine Änderung.".
  const char* missing = "Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.";
  evidence = [&] { return grundlage::Result<void>(grundlage::fail(missing)); };
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text, missing);
  order.draft->revision = "B";
  // The draft now holds a real change, yet the gate's error still wins.
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text, missing);
  EXPECT_TRUE(state.document.model.releases.empty());
  EXPECT_EQ(state.document.model.meta.revision, ausgabe::Meta{}.revision);
  // With a bad date and a failing gate at once, the date is reported: the draft's own checks run
  // first.
  order.draft->date = "2026-13-01";
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text,
            "Ein gültiges Datum als JJJJ-MM-TT eingeben.");
  evidence = [] { return grundlage::Result<void>{}; };
  order.draft.reset();
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text, "Kein neuer Stand.");
  // A suggestion prepared on another drawing is stale.
  order.draft = state.document.model.meta;
  order.draft->revision = "B";
  // The snapshot has the current model but an empty item list, so the items alone make it differ
  // from the document.
  order.base_snapshot = std::pair{state.document.model, gebaeude::Items{}};
  EXPECT_EQ(adopt_output_proposal(state, order, evidence).error().text,
            "Der Modellstand hat sich geändert. Bitte erneut beauftragen.");
  // Back to the project's values: the draft goes away by itself.
  order = OutputOrder{};
  order.draft = state.document.model.meta;
  frame();
  EXPECT_FALSE(order.draft);
}

// The caption stands 4 points above its field, which is 27 points high, also under the panel's spacing.
TEST(OutputPanelField, CaptionFourPointsAboveAField27PointsHigh) {
  PanelFrames f;
  std::string text = "Haus am Hof";
  float gap = 0, height = 0;
  f.frame([&] {
    // A vertical spacing of 6 tells the two cases apart: a gap left to the item spacing would
    // measure 6, not 4.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(9, 6));
    ImGui::BeginGroup();
    rahmen::text("Projekt", 12, rahmen::kSlate);
    ImGui::EndGroup();
    // The same caption is drawn once on its own to learn its height, which depends on the font.
    const float caption_height = ImGui::GetItemRectSize().y;
    const float top = ImGui::GetCursorScreenPos().y;
    labelled_text_field("Projekt", text, 200, 54);
    // The last item is the field itself. With a caption 14 high starting at y = 100, the field has
    // to start at 118.
    gap = ImGui::GetItemRectMin().y - (top + caption_height);
    height = ImGui::GetItemRectSize().y;
    ImGui::PopStyleVar();
  });
  EXPECT_FLOAT_EQ(gap, 4);
  EXPECT_FLOAT_EQ(height, 27);
}

// The segments are 30 points high and share the row; the chosen one lies on the pale teal fill.
TEST(OutputPanelField, SegmentsThirtyPointsHighTheChosenOnPaleTeal) {
  PanelFrames f;
  std::size_t selected = 1;
  float width = 0, row = 0, height = 0;
  int pale_teal = 0;
  f.frame([&] {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Vertices before this index belong to earlier drawing and are left out of the colour count.
    const int first = list->VtxBuffer.Size;
    // Width and left edge are taken before the row is drawn, since drawing moves the cursor.
    row = ImGui::GetContentRegionAvail().x;
    const float left = ImGui::GetCursorScreenPos().x;
    segmented_choice_row("Blattformat   ·   Querformat", {"A3", "A2", "A1"}, selected);
    width = ImGui::GetItemRectMax().x - left;
    height = ImGui::GetItemRectSize().y;
    const ImU32 fill = look::col32(look::pale_teal);
    for (int i = first; i < list->VtxBuffer.Size; ++i) pale_teal += list->VtxBuffer[i].col == fill;
  });
  EXPECT_FLOAT_EQ(height, 30);
  EXPECT_NEAR(width, row, 0.01);
  // Only the presence of the fill is checked; the number of vertices depends on how the shape is
  // drawn.
  EXPECT_GT(pale_teal, 0);
}

TEST(OutputDecisionRow, DiscardAlwaysAdoptOnlyWhenEnabled) {
  for (const bool enabled : {false, true}) {
    PanelFrames f;
    int result = 0;
    const auto body = [&] {
      const int r = draft_decision_row(300, enabled);
      // Keeps the last non-zero answer, so a frame without a click cannot wipe it. 1 stands for
      // discard, 2 for adopt.
      if (r) result = r;
    };
    f.frame(body);
    // The adopt button is the last item of the row, so the recorded bounds are its own.
    const ImVec2 adopt((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
    f.click(adopt.x, adopt.y, body);
    EXPECT_EQ(result, enabled ? 2 : 0);
    result = 0;
    // 40 points left of the adopt button lies on the discard button, which has to answer in both
    // passes.
    f.click(f.min.x - 40, adopt.y, body);
    EXPECT_EQ(result, 1);
  }
}

// A drag moves the target by millimetres in every display unit and never past 5000 mm.
TEST(OutputTargetField, DragsMillimetresInEveryUnitAndStopsAt5000) {
  for (const std::uint64_t unit : {0u, 1u, 2u, 7u}) {
    // From 900 there is room for the whole drag; from 4995 the limit is only 5 mm away.
    for (const std::uint32_t start : {900u, 4995u}) {
      PanelFrames f;
      std::uint32_t mm = start;
      const auto body = [&] { stuecke::plan_length_field("Brüstung", unit, mm); };
      f.frame(body);
      const ImVec2 at((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
      ImGui::GetIO().MousePos = at;
      f.frame(body);
      ImGui::GetIO().MouseDown[0] = true;
      // Eight frames of 5 points each make 40 points of travel. From 900 the value has to end
      // between 901 and 940, whatever unit is displayed.
      for (int step = 1; step <= 8; ++step) {
        ImGui::GetIO().MousePos = ImVec2(at.x + 5.0f * step, at.y);
        f.frame(body);
      }
      ImGui::GetIO().MouseDown[0] = false;
      f.frame(body);
      if (start == 4995) {
        EXPECT_EQ(mm, 5000u) << unit;
      } else {
        EXPECT_GT(mm, start) << unit;
        EXPECT_LE(mm, start + 40) << unit << ": one millimetre per step";
      }
    }
  }
}

}  // namespace
}  // namespace ortval::ausgabe::ui

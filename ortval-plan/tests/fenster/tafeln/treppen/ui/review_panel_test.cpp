// The stair review panel: adoptability over content, check message and hold as a table on the example
// stair, the labels and the scroll height, and in headless frames each button raising only its own flag.
#include "ortval-plan/src/fenster/tafeln/treppen/ui/review_panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::treppen;

// Uses EXPECT_TRUE because GoogleTest's ASSERT macros need a function that returns void; the
// callers that need the design check it or rely on it themselves.
app::EditorState example() {
  app::EditorState s;
  EXPECT_TRUE(load_example_stair(s, app::WindowCalls{}));
  return s;
}

TEST(StairReviewPanel, AdoptableAndLabels) {
  const app::EditorState s = example();
  ASSERT_TRUE(s.project_view.stair_design);
  struct Case {
    const char* what;
    std::function<void(treppe::StairDesign&, gebaeude::House&)> edit;
    // The hold comes from outside the design: it blocks the adoption but does not change whether
    // the proposal has content.
    bool held;
    bool content, adoptable;
  };
  // Content and adoptability are listed apart because they differ: a held, a new or an outdated
  // stair has something to adopt and still may not be adopted.
  const Case cases[] = {
      {"identical to the stored stair", [](treppe::StairDesign&, gebaeude::House&) {}, false, false, false},
      {"wider", [](treppe::StairDesign& d, gebaeude::House&) { d.current.width += 0.1; }, false, true, true},
      {"wider but held",
       [](treppe::StairDesign& d, gebaeude::House&) { d.current.width += 0.1; },
       true,
       true,
       false},
      {"removal", [](treppe::StairDesign& d, gebaeude::House&) { d.remove = true; }, false, true, true},
      {"new stair",
       [](treppe::StairDesign& d, gebaeude::House&) { d.reference.stair.reset(); },
       false,
       true,
       false},
      {"model changed since",
       [](treppe::StairDesign& d, gebaeude::House& h) {
         d.current.width += 0.1;
         h.levels[0].clear += 0.01;
       },
       false,
       true,
       false},
  };
  for (const Case& c : cases) {
    // Design and house are copied for each row, so an edit such as the cleared reference does not
    // reach the next one.
    treppe::StairDesign d = *s.project_view.stair_design;
    gebaeude::House house = *s.document.model.house;
    c.edit(d, house);
    const auto check = treppen::check_stair_change(d, house, s.document.items);
    EXPECT_EQ(stair_proposal_has_content(d), c.content) << c.what;
    EXPECT_EQ(stair_proposal_adoptable(d, check, c.held), c.adoptable) << c.what;
    // A grey button always has its reason.
    EXPECT_EQ(stair_adopt_blocked_reason(d, check, c.held).has_value(), !c.adoptable) << c.what;
  }
  treppe::StairDesign d = *s.project_view.stair_design;
  gebaeude::House changed = *s.document.model.house;
  // One hundredth on the clear height of the lowest storey is enough for the design to count as
  // outdated.
  changed.levels[0].clear += 0.01;
  EXPECT_EQ(treppen::check_stair_change(d, changed, s.document.items),
            "Modell inzwischen geändert. Entwurf verwerfen und am aktuellen Stand beginnen.");
  EXPECT_EQ(netz::apply_remove_label(d.remove), "Übernehmen");
  d.remove = true;
  EXPECT_EQ(netz::apply_remove_label(d.remove), "Entfernen");

  // Red lines under the panel: the check, the adoption's refusal, then the order panel's message; a refused
  // start that repeats the check's message shows it once.
  d = *s.project_view.stair_design;
  d.message = "Keine Änderung.";
  const std::string order = "Bitte Steigungszahl und freies Maß angeben.";
  EXPECT_EQ(stair_panel_messages(d, "Prüfung", order),
            (std::vector<std::string>{"Prüfung", "Keine Änderung.", order}));
  // The repeated text keeps its first place, before the design's own message, and is left out at
  // the end.
  EXPECT_EQ(stair_panel_messages(d, order, order), (std::vector<std::string>{order, "Keine Änderung."}));
  d.message.clear();
  EXPECT_TRUE(stair_panel_messages(d, std::nullopt, "").empty());

  EXPECT_EQ(stair_review_scroll_height(100), 140.0f);
  // Here 64 is taken off (600 gives 536), but 100 gives 140 and not 36, so the subtraction does
  // not hold for small heights.
  EXPECT_EQ(stair_review_scroll_height(600), 536.0f);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 800), "Treppe prüfen", ImVec2(340, 760)};
  ImGuiID window{};
  void operator()(const std::function<void()>& draw, ImGuiID activate = 0) {
    headless.frame([&] {
      // Dear ImGui queues this activation and carries it out in the next frame, when the item is
      // drawn again.
      if (activate) ImGui::ActivateItem(activate);
      // Read inside the frame, where a current window exists; it seeds the button ids that the
      // next click computes.
      window = ImGui::GetCurrentWindow()->ID;
      draw();
    });
  }
};

TEST(StairReviewPanel, ButtonsRaiseTheirOwnFlag) {
  app::EditorState s = example();
  treppe::StairDesign& d = *s.project_view.stair_design;
  d.message = "Die Decke schneidet die Stufen. Öffnung verlängern.";
  Frames f;
  StairReviewRequests r;
  bool held = false;
  const auto panel = [&] {
    treppen::show_stair_review_panel(*s.document.model.house, s.document.items, d, held, r);
  };
  const auto click = [&](const char* label) {
    // Hashing the label with the window's id as seed gives the id of a button drawn directly in
    // that window. This frame only queues the press; the second one raises the flag.
    f(panel, ImHashStr(label, 0, f.window));
    f(panel);
  };
  // "Übernehmen" and "Entfernen" are one button under either label.
  const char* adopt = "###apply_remove";
  // Must come before the first click, which needs the window id this frame stores.
  f(panel);
  click(adopt);
  EXPECT_FALSE(r.adopt_requested) << "an unchanged stair cannot be adopted";

  d.current.width += 0.1;
  const stufen::Stair designed = d.current;
  click(adopt);
  EXPECT_TRUE(r.adopt_requested);
  EXPECT_FALSE(r.discard_requested);
  // The panel only raises a request; the design is left untouched for the caller to act on.
  EXPECT_EQ(d.current, designed);
  click("Verwerfen");
  EXPECT_TRUE(r.discard_requested);
  // The test never resets the flags, so the panel must clear the earlier request when it draws
  // again.
  EXPECT_FALSE(r.adopt_requested);

  held = true;
  click(adopt);
  EXPECT_FALSE(r.adopt_requested) << "held";
  held = false;
  d.remove = true;
  click(adopt);
  EXPECT_TRUE(r.adopt_requested);
}

}  // namespace

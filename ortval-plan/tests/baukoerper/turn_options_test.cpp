// The landing-stair options: riser rules, landing turns and the closed texts of the two body boxes as
// tables, and in headless frames the form and turn choices, the landing rotation, and the removal box
// offered only for a stored stair.
#include "ortval-plan/src/baukoerper_treppenfenster/options.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/gui/headless.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// The second slab starts as a copy of the first, so both share the kind slab and differ just in
// id, label and height `z`. Their ids are what `host` and `base` are looked up by.
std::vector<Body> bodies() {
  Body a;
  a.id = "b1";
  a.label = "EG-Platte";
  a.kind = BodyKind::slab;
  Body b = a;
  b.id = "b2";
  b.label = "OG-Platte";
  b.z = 3;
  return {a, b};
}

TEST(TurnOptions, RisersTurnsAndTexts) {
  Turn t;
  // An old `first` of 5 is set so that the next check shows it is replaced: 17 risers give 17 / 2
  // = 8, rounded down.
  t.count = 18;
  t.first = 5;
  set_turn_risers(t, 17);
  EXPECT_EQ(t.first, 8u) << "half of the new count, whatever it held";
  // Counts are pulled into 6 to 60: 2 becomes 6 here, and 99 becomes 60 below.
  set_turn_risers(t, 2);
  EXPECT_EQ(t.count, 6u);
  // Each flight keeps at least three risers. With 6 in total only 3 + 3 is left; with 60 the first
  // flight may take up to 60 - 3 = 57.
  EXPECT_EQ(landing_riser_range(6), std::make_pair(std::size_t{3}, std::size_t{3}));
  EXPECT_EQ(landing_riser_range(60), std::make_pair(std::size_t{3}, std::size_t{57}));
  set_turn_risers(t, 99);
  EXPECT_EQ(t.count, 60u);

  // Four quarter turns must end where they began. Starting at 3 makes the count pass its
  // wrap-around.
  t.direction = 3;
  for (int k = 0; k < 4; ++k) rotate_landing_entry(t);
  EXPECT_EQ(t.direction, 3u);

  const auto list = bodies();
  struct Case {
    std::string host;
    std::optional<std::string> base;
    std::string target, start;
  };
  // A host that is not in the list leaves nothing after the separator, while a base that is absent
  // or not listed reads as a free level.
  const Case cases[] = {{"b2", "b1", "Bis   ·   OG-Platte", "Von   ·   EG-Platte"},
                        {"b2", std::nullopt, "Bis   ·   OG-Platte", "Von   ·   Freie Kote"},
                        {"weg", "weg", "Bis   ·   ", "Von   ·   Freie Kote"},
                        {"b2", "", "Bis   ·   OG-Platte", "Von   ·   Freie Kote"}};
  for (const Case& c : cases) {
    t.host = c.host;
    t.base = c.base;
    EXPECT_EQ(turn_target_text(t, list), c.target);
    EXPECT_EQ(turn_start_text(t, list), c.start);
  }
}

// One call is one complete ImGui frame at a fixed window place and size. The gui lives as long as
// this object, so widget state carries over from call to call.
struct Frames {
  plattform::gui::HeadlessGui gui{600, 900};
  ImGuiWindow* window{};
  void operator()(const std::function<void()>& draw, const char* activate = nullptr) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(360, 860));
    ImGui::Begin("Mehrlauf", nullptr, ImGuiWindowFlags_NoSavedSettings);
    window = ImGui::GetCurrentWindow();
    // The id is hashed from the label within the current window, so this must follow `Begin`.
    // ImGui queues the activation for the next frame, which is why the test draws once more before
    // it checks a result.
    if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
    draw();
    ImGui::End();
    gui.end_frame();
  }
};

TEST(TurnOptions, RowsPerStateInFrames) {
  const auto list = bodies();
  const gebaeude::Model model;
  Turn t;
  t.host = "b2";
  t.count = 18;
  t.first = 9;
  t.form = TurnForm::U;
  t.gap = 0.2;
  bool remove = false;
  bool existing = true;
  Frames f;
  // Everything is captured by reference: a later change of `existing` or `remove` reaches the next
  // frame, and choices made in the frame land in `t`.
  const auto draw = [&] { show_multiflight_stair_options(t, existing, remove, list, model); };
  f(draw);
  f(draw, "L-Treppe");
  f(draw);
  EXPECT_EQ(t.form, TurnForm::L);
  EXPECT_EQ(t.gap, 0.2) << "hiding the gap keeps its value";
  f(draw, "90° drehen");
  f(draw);
  EXPECT_EQ(t.direction, 1u);
  f(draw, "Treppe mit Öffnung entfernen");
  f(draw);
  EXPECT_TRUE(remove);
  existing = false;
  // Cleared by hand, since the true left by the step before would hide whether the row is still
  // offered.
  remove = false;
  f(draw, "Treppe mit Öffnung entfernen");
  f(draw);
  EXPECT_FALSE(remove) << "no removal while a new stair is drawn";
  f(draw, "Links");
  f(draw);
  EXPECT_FALSE(t.right);
}

}  // namespace

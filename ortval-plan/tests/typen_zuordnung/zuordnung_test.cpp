// The type edit's controls in headless frames: each bulk button's choice, the apply button's label and
// enabled state, and the apply action's refusal and success.
#include "ortval-plan/src/typen_zuordnung/zuordnung.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;

// Draws `draw` alone in a window; `click` activates the item with that label, `press` clicks the mouse
// on the window's last item; both return whether `draw` reported the click.
struct Frames {
  plattform::gui::HeadlessGui gui{900, 400};
  ImGuiID window{};
  // Draws one frame and keeps what the next one needs: the window's ID, and the rectangle and ID
  // of the last item `draw` submitted. Because these are read before `End`, they belong to the
  // control under test and not to the window. A nonzero `activate` only queues the activation,
  // which the toolkit carries out in the following frame.
  bool frame(const std::function<bool()>& draw, ImGuiID activate = 0) {
    gui.begin_frame();
    if (activate) ImGui::ActivateItem(activate);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 300));
    ImGui::Begin("Typ", nullptr, ImGuiWindowFlags_NoSavedSettings);
    window = ImGui::GetCurrentWindow()->ID;
    const bool result = draw();
    last_min = ImGui::GetItemRectMin();
    last_max = ImGui::GetItemRectMax();
    last_id = ImGui::GetItemID();
    ImGui::End();
    gui.end_frame();
    return result;
  }
  // Takes three frames: the first gives `window` its ID, the second queues the activation, and the
  // third draws the control while it is active and returns the click. The label is hashed with the
  // window's ID as seed, so a control drawn under a pushed ID scope is not found.
  bool click(const std::function<bool()>& draw, const char* label) {
    frame(draw);
    frame(draw, ImHashStr(label, 0, window));
    return frame(draw);
  }
  // The first frame only measures the item, then the pointer moves to its middle, the button goes
  // down and comes up again. A toolkit button normally reports its click on release, but the
  // results of all three frames are joined, so the frame that reports it does not matter. The
  // button ends up released, which lets the same `Frames` press again.
  bool press(const std::function<bool()>& draw) {
    frame(draw);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((last_min.x + last_max.x) / 2, (last_min.y + last_max.y) / 2);
    bool clicked = frame(draw);
    io.MouseDown[0] = true;
    clicked |= frame(draw);
    io.MouseDown[0] = false;
    clicked |= frame(draw);
    return clicked;
  }
  ImVec2 last_min, last_max;
  ImGuiID last_id{};
};

// Keeps the order of the candidates, so the comparison with an expected list also checks the
// order.
std::vector<std::uint32_t> chosen_ids(const std::vector<TypeCandidate>& candidates) {
  std::vector<std::uint32_t> ids;
  for (const auto& c : candidates)
    if (c.chosen) ids.push_back(c.id);
  return ids;
}

TEST(TypeAssignmentButtons, EachButtonChoosesItsCandidates) {
  auto f = fixtures::house_of(2, 1);
  f.model.types.definitions[3] = {Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  // Links item 1 to type 3, the type being edited; the reset case expects just this item.
  f.model.types.links[1] = {3, 0};
  TypeEdit start = begin_type_edit(f.working, f.model, Kind::wall, true, 3, false, 0);
  start.candidates.back().mm[0] = 300;  // one candidate off the type's measures
  std::vector<std::uint32_t> all, active;
  for (const auto& c : start.candidates) {
    all.push_back(c.id);
    if (c.storey == f.model.house->active) active.push_back(c.id);
  }
  // The active storey must hold some candidates but not all of them, or the cases for the active
  // storey and for all could not be told apart.
  ASSERT_FALSE(active.empty());
  ASSERT_LT(active.size(), all.size());
  struct Case {
    const char* button;
    bool none_chosen_before;
    std::vector<std::uint32_t> chosen;
  };
  const Case cases[] = {
      {"+ Aktives Geschoss", true, active},
      {"Alle", true, all},
      {"Zurücksetzen", false, {1}},  // only the item linked to the edited type
      {"+ Gleiche Maße", true, std::vector<std::uint32_t>(all.begin(), all.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TypeEdit e = start;
    // Each case starts from the opposite of its result: nothing chosen for the buttons that add,
    // everything chosen for the reset. A button without effect therefore fails.
    if (c.none_chosen_before)
      for (auto& cand : e.candidates) cand.chosen = false;
    else
      choose_all(e.candidates);
    Frames frames;
    // The drawing reports no click, as the effect is read from the candidates' `chosen` flags.
    frames.click(
        [&] {
          typen::show_type_assignment_buttons(e.candidates, e.definition, f.model, e.type_id);
          return false;
        },
        c.button);
    EXPECT_EQ(chosen_ids(e.candidates), c.chosen);
  }
}

TEST(TypeApplyButton, LabelEnabledAndAction) {
  struct Case {
    bool enabled, dissolve;
    const char* label;
    bool clicked;
  };
  for (const Case& c : {Case{true, false, "Typ übernehmen", true}, Case{true, true, "Typ auflösen", true},
                        Case{false, false, "Typ übernehmen", false}}) {
    Frames frames;
    EXPECT_EQ(frames.press([&] { return typen::type_apply_button(c.enabled, c.dissolve); }), c.clicked)
        << c.label << (c.enabled ? "" : " (disabled)");
    // An item's ID is the hash of its label seeded with the window's ID, so equal IDs show that
    // the button carries the expected label.
    EXPECT_EQ(ImHashStr(c.label, 0, frames.window), frames.last_id) << c.label;
  }

  auto f = fixtures::house_of(2, 0);
  TypeEdit e = begin_type_edit(f.working, f.model, Kind::wall, false, 0, true, 1);
  e.definition.mm = {300, 2400, 0};
  choose_all(e.candidates);
  std::optional<TypeProposal> pending;
  // A copy that differs from the items the edit began with in one coordinate, by 0.1, which is
  // enough for the refusal.
  Items changed = f.working;
  changed[0].a.x += 0.1;
  Frames frames;
  auto action = [&](const Items& working) {
    return [&] { return typen::type_apply_action(e, pending, working, f.model, true, false); };
  };
  e.message = "alt";
  // The action returns true for the click even when it refuses; the refusal shows only in the
  // message and in the empty `pending`.
  EXPECT_TRUE(frames.press(action(changed)));
  EXPECT_EQ(e.message, "Der Plan hat sich geändert. Typen erneut öffnen.");
  EXPECT_FALSE(pending) << "a refusal leaves the pending result";
  // The same edit succeeds with the unchanged items, so a refusal does not use it up; success also
  // clears the message.
  EXPECT_TRUE(frames.press(action(f.working)));
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->counts.processed, 8u);
  EXPECT_EQ(e.message, "");
}

}  // namespace

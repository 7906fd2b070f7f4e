// The type edit's controls in headless frames: each bulk button's choice, and the apply button's label and
// enabled state.
#include "ortval-plan/src/fenster/tafeln/typen/zuordnung/zuordnung.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/click_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;

// Keeps the list order, so the comparisons below check the order of the candidates as well as
// their ids.
std::vector<std::uint32_t> chosen_ids(const std::vector<TypeCandidate>& candidates) {
  std::vector<std::uint32_t> ids;
  for (const auto& c : candidates)
    if (c.chosen) ids.push_back(c.id);
  return ids;
}

// Draws the buttons over a copy of one candidate list and compares the ids chosen after each
// click.
TEST(TypeAssignmentButtons, EachButtonChoosesItsCandidates) {
  auto f = fixtures::house_of(2, 1);
  // Type 3 with item 1 linked to it is the edited type, which is why the reset case expects
  // exactly {1}.
  f.model.types.definitions[3] = {Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  f.model.types.links[1] = {3, 0};
  // Every wall of every storey, storey by storey.
  std::vector<TypeCandidate> start;
  for (std::size_t n = 0; n < f.model.house->levels.size(); ++n)
    for (const Item& it : *storey_items_of(*f.model.house, f.working, n))
      start.push_back({n, item_size_mm(it), it.id, false, false, it});
  // The type is 240 mm in this measure. At 300 mm the last candidate falls out of the
  // same-measures choice, whose expected list therefore ends one before the end.
  start.back().mm[0] = 300;  // one candidate off the type's measures
  const typen::Definition& definition = f.model.types.definitions.at(3);
  std::vector<std::uint32_t> all, active;
  for (const auto& c : start) {
    all.push_back(c.id);
    if (c.storey == f.model.house->active) active.push_back(c.id);
  }
  ASSERT_FALSE(active.empty());
  // The active storey must be a real part of the whole; otherwise its button and "Alle" would
  // expect the same result.
  ASSERT_LT(active.size(), all.size());
  struct Case {
    const char* button;
    bool none_chosen_before;
    std::vector<std::uint32_t> chosen;
  };
  // The adding buttons start with nothing chosen, while the reset starts with everything chosen
  // and so has to remove candidates.
  const Case cases[] = {
      {"+ Aktives Geschoss", true, active},
      {"Alle", true, all},
      {"Zurücksetzen", false, {1}},  // only the item linked to the edited type
      {"+ Gleiche Maße", true, std::vector<std::uint32_t>(all.begin(), all.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each case works on its own copy, because a click changes the chosen flags in place.
    std::vector<TypeCandidate> candidates = start;
    if (c.none_chosen_before)
      for (auto& cand : candidates) cand.chosen = false;
    else
      choose_all(candidates);
    // The drawing lambda holds the candidates by reference, so the click's effect can be read from
    // the local list. The final 3 is the edited type's number.
    fixtures::ClickFrames frames(
        [&] { typen::show_type_assignment_buttons(candidates, definition, f.model, 3); });
    frames.click(c.button);
    EXPECT_EQ(chosen_ids(candidates), c.chosen);
  }
}

TEST(TypeApplyButton, LabelAndEnabled) {
  struct Case {
    bool enabled, dissolve;
    const char* label;
    bool clicked;
  };
  // The third case has the first one's label but is disabled: the text stays and the press has no
  // effect.
  for (const Case& c : {Case{true, false, "Typ übernehmen", true},
                        Case{true, true, "Typ auflösen", true},
                        Case{false, false, "Typ übernehmen", false}}) {
    bool clicked = false;
    // The result is gathered with |= because the button reports a click in one frame only and
    // later frames would overwrite it with false.
    fixtures::ClickFrames frames([&] { clicked |= typen::type_apply_button(c.enabled, c.dissolve); });
    frames.press_last();
    EXPECT_EQ(clicked, c.clicked) << c.label << (c.enabled ? "" : " (disabled)");
    // The label is checked through the id, which ImGui derives from it.
    EXPECT_EQ(frames.last_item(), frames.id(c.label));
  }
}

}  // namespace

// The landing-stair options: riser rules, landing turns and the closed texts of the two body boxes as
// tables, and in headless frames the form and turn choices, the landing rotation, and the removal box
// offered only for a stored stair.
#include "ortval-plan/src/fenster/bausatz/treppenwahl/options.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// The second slab is a copy of the first with its own id, label and height, so both are of kind
// slab.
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
  t.count = 18;
  t.first = 5;
  // The landing riser follows the count by integer division: 17 / 2 = 8, replacing the 5 set
  // before.
  treppenwahl::set_turn_risers(t, 17);
  EXPECT_EQ(t.first, 8u) << "half of the new count, whatever it held";
  // Counts are clamped to 6 to 60. The landing keeps three risers on either side, from 3 to count
  // − 3, so at 6 risers just one position is left.
  treppenwahl::set_turn_risers(t, 2);
  EXPECT_EQ(t.count, 6u);
  EXPECT_EQ(treppenwahl::landing_riser_range(6), std::make_pair(std::size_t{3}, std::size_t{3}));
  EXPECT_EQ(treppenwahl::landing_riser_range(60), std::make_pair(std::size_t{3}, std::size_t{57}));
  treppenwahl::set_turn_risers(t, 99);
  EXPECT_EQ(t.count, 60u);

  // Four quarter turns have to end where they began, so the direction wraps after 3 instead of
  // growing.
  t.direction = 3;
  for (int k = 0; k < 4; ++k) treppenwahl::rotate_landing_entry(t);
  EXPECT_EQ(t.direction, 3u);

  const auto list = bodies();
  struct Case {
    std::string host;
    std::optional<std::string> base;
    std::string target, start;
  };
  // An unknown host leaves the name after the dot empty. A base that is missing, empty or unknown
  // reads as a free height instead.
  const Case cases[] = {{"b2", "b1", "Bis   ·   OG-Platte", "Von   ·   EG-Platte"},
                        {"b2", std::nullopt, "Bis   ·   OG-Platte", "Von   ·   Freie Kote"},
                        {"weg", "weg", "Bis   ·   ", "Von   ·   Freie Kote"},
                        {"b2", "", "Bis   ·   OG-Platte", "Von   ·   Freie Kote"}};
  for (const Case& c : cases) {
    t.host = c.host;
    t.base = c.base;
    EXPECT_EQ(treppenwahl::turn_target_text(t, list), c.target);
    EXPECT_EQ(treppenwahl::turn_start_text(t, list), c.start);
  }
}

TEST(TurnOptions, StoreyPairAndFreeBodyTexts) {
  auto f = fixtures::house_of(3, 0);
  // A reference into f, so renaming a storey here is seen by each later text and list.
  gebaeude::House& house = *f.model.house;
  EXPECT_EQ(treppenwahl::storey_pair_text(house, 0), "EG  →  1. OG");
  house.datum.names[1] = "Galerie";
  EXPECT_EQ(treppenwahl::storey_pair_text(house, 1), "Galerie  →  2. OG");
  EXPECT_EQ(treppenwahl::storey_pair_text(house, 2), "2. OG  →  3. OG")
      << "the last storey: the default name above";
  // Three storeys give two pairs, since a pair needs a storey above; the value is the lower
  // storey's index. A single storey gives none.
  const auto pairs = wahl::storey_pair_choice_list(house);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].text, "Galerie  →  2. OG");
  EXPECT_EQ(pairs[1].value, 1u);
  EXPECT_TRUE(wahl::storey_pair_choice_list(*fixtures::house_of(1, 0).model.house).empty());
}

// Keeps one window alive across frames, because ImGui carries activation and item state from one
// frame to the next. ActivateItem only queues a request that takes effect in the following frame,
// so a call with a label needs another plain call after it before the result can be checked.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 900), "Mehrlauf", ImVec2(360, 860)};
  ImGuiWindow* window{};
  void operator()(const std::function<void()>& draw, const char* activate = nullptr) {
    headless.frame([&] {
      window = ImGui::GetCurrentWindow();
      // GetID hashes the label with the current window's id stack, so it has to run inside the
      // frame and finds only items drawn at the window's top level.
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      draw();
    });
  }
};

TEST(TurnOptions, RowsPerStateInFrames) {
  const auto list = bodies();
  const projekt::Book model;
  Turn t;
  t.host = "b2";
  t.count = 18;
  t.first = 9;
  t.form = TurnForm::U;
  t.gap = 0.2;
  bool remove = false;
  bool existing = true;
  Frames f;
  // Captures by reference: changing existing, remove or t between frames alters what the next
  // frame draws.
  const auto draw = [&] { treppenwahl::show_multiflight_stair_options(t, existing, remove, list, model); };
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
  // Reset first, or the true left from the stored stair would hide what the next frames do.
  remove = false;
  f(draw, "Treppe mit Öffnung entfernen");
  f(draw);
  EXPECT_FALSE(remove) << "no removal while a new stair is drawn";
  f(draw, "Links");
  f(draw);
  EXPECT_FALSE(t.right);
  // The number rows hold their values within range: a pivot from a far click and a tread depth beyond
  // the table come back clamped.
  t.pivot = {250000, 3};
  // 0.9 is cut to the upper bound 0.6 and 250000 to 100000, while the pivot's y of 3 is within
  // range and stays. One frame is enough, as drawing the rows applies the bounds without any
  // activation.
  t.going = 0.9;
  f(draw);
  EXPECT_EQ(t.pivot.x, 100000);
  EXPECT_EQ(t.pivot.y, 3);
  EXPECT_EQ(t.going, 0.6);
}

// The form and the turn stand in one row, parted by the toolkit's separator line, not by a glyph.
TEST(TurnOptions, FormRowPartsThePairsByASeparator) {
  Turn t;
  Frames f;
  int separator_vertices = 0;
  f([&] {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Vertices before this mark belong to the window itself; counting starts after them, so only
    // the row's own separator can match.
    const int first = list->VtxBuffer.Size;
    treppenwahl::show_turn_form_row(t);
    const ImU32 separator = ImGui::GetColorU32(ImGuiCol_Separator);
    for (int i = first; i < list->VtxBuffer.Size; ++i)
      separator_vertices += list->VtxBuffer[i].col == separator;
  });
  EXPECT_GT(separator_vertices, 0);
}

// The id of an entry pushed with `key` in the open combo list.
ImGuiID combo_entry(int key, const char* text) {
  // ImGui names the popup of an outermost combo "##Combo_00" and hashes that name with seed 0 for
  // the window id. A combo opened inside another popup would carry a different number.
  const ImGuiID popup = ImHashStr("##Combo_00", 0, 0);
  // Repeats what PushID(key) followed by the entry's label does: the key's bytes are hashed onto
  // the popup id, then the text onto that. The key must therefore be an int, and the text must
  // match the entry exactly.
  return ImHashStr(text, 0, ImHashData(&key, sizeof key, popup));
}

TEST(TurnOptions, ChoicesInFrames) {
  auto house = fixtures::house_of(3, 0);
  std::size_t lower = 0;
  bool enabled = true;
  plattform::testing::HeadlessWindow gui({600, 600}, "Treppe", {400, 500});
  ImGuiID activate = 0;
  const auto frame = [&](const std::function<void()>& draw) {
    gui.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      // Cleared after use, so that a request is made once and does not press the item again in
      // later frames.
      activate = 0;
      draw();
    });
  };
  // Opens a box and chooses an entry. The first frame makes sure the window exists before its id
  // is read; after that each activation takes two frames, one to queue it and one in which it
  // acts.
  const auto pick = [&](const std::function<void()>& draw, const char* box, int key, const char* text) {
    frame(draw);
    activate = ImHashStr(box, 0, ImGui::FindWindowByName("Treppe")->ID);
    frame(draw);  // the press opens the list
    frame(draw);
    activate = combo_entry(key, text);
    frame(draw);
    frame(draw);
  };
  const auto pair = [&] { treppenwahl::show_stair_storey_pair(enabled, *house.model.house, lower); };
  pick(pair, "##Treppenpaar", 1, "1. OG  →  2. OG");
  EXPECT_EQ(lower, 1u);
  enabled = false;
  // Entry 0 would set lower to 0, so the unchanged 1 shows that the list was not usable.
  pick(pair, "##Treppenpaar", 0, "EG  →  1. OG");
  EXPECT_EQ(lower, 1u) << "a disabled row takes no choice";

  const auto list = bodies();
  // 9 is no index of the two bodies, so the first choice is certain to be a change.
  std::size_t chosen = 9;
  int reported = 0;
  const auto chooser = [&] {
    if (auto p = treppenwahl::show_free_body_choice(list, chosen, house.model)) {
      chosen = *p;
      ++reported;
    }
  };
  // The entry's text is part of its id, so it is taken from the pick list instead of being written
  // out here.
  const auto entries = gebaeude::free_body_pick_list(list, house.model);
  pick(chooser, "##freier_baukoerper_auswahl", 1, entries[1].text.c_str());
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(reported, 1);
  // Choosing the body already chosen reports nothing, so the dialog keeps its sketch and view.
  pick(chooser, "##freier_baukoerper_auswahl", 1, entries[1].text.c_str());
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(reported, 1);
}

}  // namespace

// The small dialog pieces: storey labels across models, the bindings header line, and in headless frames the
// storey pick list and the two-per-row layout.
#include "ortval-plan/src/fenster/bausatz/felder/pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::felder;

TEST(DialogPieces, StoreyLabelsAcrossModelsAndTheBindingsLine) {
  const projekt::Book loose;
  auto two = fixtures::house_of(2, 1).model;
  projekt::Book empty;
  // A house without storeys, unlike loose, which has no house at all: loose still answers "EG" for
  // storey 0, this one gives no label.
  empty.house.emplace();
  const std::vector<const projekt::Book*> models{&loose, &two, &empty};
  // One result per model, in the order of the list, with nullopt where a model lacks that storey.
  EXPECT_EQ(storey_label_in(models, 0), (std::vector<std::optional<std::string>>{"EG", "EG", std::nullopt}));
  EXPECT_EQ(storey_label_in(models, 1),
            (std::vector<std::optional<std::string>>{std::nullopt, "1. OG", std::nullopt}));
  // Empty constraints are enough, as the header line just counts them.
  two.constraints.resize(3);
  EXPECT_EQ(bindings_header_line(two), "1. OG   ·   3 Bindungen im Projekt");
  EXPECT_EQ(bindings_header_line(loose), "EG   ·   0 Bindungen im Projekt");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400), "Teile", ImVec2(500, 300)};
  void operator()(const std::function<void()>& draw, ImGuiID activate = 0) {
    // ImGui carries out an ActivateItem request in the following frame, so activating takes two
    // passes: one to ask, one in which the item reports the press.
    for (int pass = 0; pass < (activate ? 2 : 1); ++pass) {
      headless.frame([&] {
        if (activate && pass == 0) ImGui::ActivateItem(activate);
        draw();
      });
    }
  }
};

TEST(DialogPieces, StoreyPickerAndPairsInFrames) {
  const auto model = fixtures::house_of(3, 0).model;
  std::size_t choice = 0;
  bool picked = false;
  Frames f;
  ImGuiID second{};
  f([&] {
    // Collected with |= because draw may run twice, and a later false must not hide an earlier
    // true.
    picked |= show_storey_picker(model, 0, choice);
    // Rebuilds the entry's ID from its index and label inside the same window. It has to match the
    // ID stack the picker uses, or the activation below reaches nothing.
    ImGui::PushID(1);
    second = ImGui::GetID("1. OG");
    ImGui::PopID();
  });
  EXPECT_FALSE(picked);
  f([&] { picked |= show_storey_picker(model, 0, choice); }, second);
  EXPECT_TRUE(picked);
  EXPECT_EQ(choice, 1u);

  // Three items: the first two share a row, the third starts the next one.
  std::vector<ImVec2> at(3);
  std::vector<std::function<void()>> items;
  for (std::size_t i = 0; i < 3; ++i)
    items.push_back([&at, i] {
      // Read before the button is drawn, since drawing moves the cursor on. The index is captured
      // by value because the loop is over when these functions run.
      at[i] = ImGui::GetCursorScreenPos();
      ImGui::Button("Feld");
    });
  f([&] { show_in_pairs(items); });
  EXPECT_EQ(at[0].y, at[1].y);
  EXPECT_GT(at[1].x, at[0].x);
  EXPECT_GT(at[2].y, at[0].y);
  // The third item starts at the left edge again, directly under the first.
  EXPECT_EQ(at[2].x, at[0].x);

  std::array<double, 8> lens{};
  double north = 12.5;
  f([&] {
    show_lens_fields(lens);
    show_north_rotation(north);
  });
  EXPECT_EQ(north, 12.5) << "drawing alone changes nothing";
}

}  // namespace

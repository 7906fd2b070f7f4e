// The opening offset row: which typed numbers name an opening, the closed text and the preview as tables,
// the pick list's filter and its cut at 150, and in headless frames that an edit or a pick makes the row
// current and drops the last check, and "×" asks for the row's removal.
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/row.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;

// Positions are in metres along the wall, while the row's texts and typed offsets are in
// millimetres, so 1.25 appears as 1250.
OpeningPlace place(std::size_t storey, double position, gebaeude::Kind kind, std::uint32_t host) {
  OpeningPlace p;
  p.storey = storey;
  p.position = position;
  p.wall_length = 10;
  p.item.kind = kind;
  p.item.host = host;
  return p;
}

OpeningTable table() {
  OpeningTable t;
  // Odd numbers land on storey 1 and even ones on storey 0. Number 12 is then replaced by a door
  // on storey 1 and wall 7, so it stands apart from the windows in the expected texts.
  for (std::uint32_t n : {1u, 2u, 10u, 12u, 21u, 112u}) t[n] = place(n % 2, 1.25, gebaeude::Kind::window, 4);
  t[12] = place(1, 2.5, gebaeude::Kind::door, 7);
  return t;
}

TEST(OpeningOffsetRow, NamesTextsAndPreview) {
  const OpeningTable t = table();
  const projekt::Book model;  // no house: "EG", "1. OG"
  struct Case {
    std::string number, offset;
    bool marked;
    std::string closed, preview;
  };
  // The closed text depends on the number alone, but the preview also needs a marked row and a
  // readable offset. "+12" still names opening 12, and its target is a dash because the row is
  // unmarked. The comma is a decimal sign: 2500 − 250,5 = 2249,5. A number that names no opening
  // reduces the whole preview to a dash.
  const Case cases[] = {
      {"#12", "150", true, "1. OG · Tür · W7", "2500 → 2650"},
      {" 12 ", "-250,5", true, "1. OG · Tür · W7", "2500 → 2249,5"},
      {"+12", "150", false, "1. OG · Tür · W7", "2500 → –"},
      {"12", "viel", true, "1. OG · Tür · W7", "2500 → –"},
      {"2", "", true, "EG · Fenster · W4", "1250 → –"},
      {"12a", "150", true, "Öffnung wählen", "–"},
      {"0", "150", true, "Öffnung wählen", "–"},
      {"", "150", true, "Öffnung wählen", "–"},
      {"99", "150", true, "Öffnung wählen", "–"},
  };
  for (const Case& c : cases) {
    const MoveRow row{c.number, c.offset, c.marked};
    EXPECT_EQ(opening_closed_text(row, t, model), c.closed) << c.number;
    EXPECT_EQ(opening_offset_preview(row, t), c.preview) << c.number;
  }
  EXPECT_EQ(opening_pick_text(12, t.at(12), model), "#12   ·   1. OG   ·   Tür   ·   Wand #7");
}

TEST(OpeningOffsetRow, PickListFilterAndCut) {
  const OpeningTable t = table();
  // The filter matches digits anywhere in the opening number, so "1" finds 21 and 112 but not 2.
  EXPECT_EQ(opening_pick_numbers({"1", "", true}, t).numbers,
            (std::vector<std::uint32_t>{1, 10, 12, 21, 112}));
  EXPECT_EQ(opening_pick_numbers({" ##12 ", "", true}, t).numbers, (std::vector<std::uint32_t>{12, 112}));
  EXPECT_EQ(opening_pick_numbers({"", "", true}, t).numbers.size(), t.size());
  // Opening 12 stands on wall 7, yet "7" finds nothing: wall numbers are not searched.
  EXPECT_TRUE(opening_pick_numbers({"7", "", true}, t).numbers.empty());

  // 151 entries are one past the cut, so the list ends at 150 and reports more. With 151 erased,
  // exactly 150 remain and nothing is cut.
  OpeningTable many;
  for (std::uint32_t n = 1; n <= 151; ++n) many[n] = place(0, 1, gebaeude::Kind::door, 3);
  PickList cut = opening_pick_numbers({"", "", true}, many);
  EXPECT_EQ(cut.numbers.size(), 150u);
  EXPECT_EQ(cut.numbers.back(), 150u);
  EXPECT_TRUE(cut.more);
  many.erase(151);
  EXPECT_FALSE(opening_pick_numbers({"", "", true}, many).more);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 400), "Öffnungen versetzen", ImVec2(860, 360)};
  // The activation runs inside the window, before drawing, so that the id is computed on that
  // window's ID stack.
  void operator()(const std::function<void()>& draw, const std::function<ImGuiID()>& activate = {}) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate());
      draw();
    });
  }
  // ImGui queues an activation and applies it when the item is submitted in the next frame, so the
  // second draw is the one that sees the click.
  void click(const std::function<void()>& draw, const std::function<ImGuiID()>& id) {
    (*this)(draw, id);
    (*this)(draw);
  }
};

// The scope has to equal the integer the drawn code pushes, because the id is hashed from scope
// and label together: the row index for a row's controls, the opening number for a pick list
// entry.
ImGuiID id_in(int scope, const char* label) {
  ImGui::PushID(scope);
  const ImGuiID id = ImGui::GetID(label);
  ImGui::PopID();
  return id;
}

TEST(OpeningOffsetRow, TouchesAndRemovalInFrames) {
  const OpeningTable t = table();
  const projekt::Book model;
  std::vector<MoveRow> rows{{"#12", "150", true}, {"2", "10", true}};
  std::optional<std::size_t> current, remove;
  std::vector<std::string> check{"Zeile 1   ·   Öffnungsnummer angeben."};
  // The rows share current, check and remove through these pointers, so a touch on one row is
  // visible to the whole list.
  const auto context = [&](std::size_t k) {
    return OffsetRowContext{k, &t, &model, &current, &check, &remove};
  };
  const auto draw = [&] {
    for (std::size_t k = 0; k < rows.size(); ++k) show_opening_offset_row(rows[k], context(k));
  };
  Frames f;
  f(draw);
  EXPECT_FALSE(current);
  EXPECT_EQ(check.size(), 1u) << "drawing alone touches nothing";

  f.click(draw, [] { return id_in(1, "##dabei"); });
  EXPECT_FALSE(rows[1].marked);
  EXPECT_EQ(current, 1u);
  EXPECT_TRUE(check.empty());
  EXPECT_FALSE(remove);

  // The row only records its index in remove; erasing it inside the drawing loop would shift the
  // rows still to be drawn.
  f.click(draw, [] { return id_in(0, "×"); });
  EXPECT_EQ(remove, 0u);
  EXPECT_EQ(rows.size(), 2u) << "the window removes the row";

  current.reset();
  check = {"alt"};
  const auto list = [&] { show_opening_pick_list(rows[1], context(1)); };
  // The label is part of the id, so it must match the entry's text exactly. Opening 112 is even
  // and therefore on storey 0, "EG".
  f.click(list, [] { return id_in(112, "#112   ·   EG   ·   Fenster   ·   Wand #4"); });
  EXPECT_EQ(rows[1].number, "112");
  EXPECT_EQ(current, 1u);
  EXPECT_TRUE(check.empty());
}

}  // namespace

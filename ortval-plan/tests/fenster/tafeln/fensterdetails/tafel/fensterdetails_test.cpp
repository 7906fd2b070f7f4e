// The window details and parallel offset frames: sizes and titles as tables, the queue order, the group
// header's marking in a headless frame, which bodies the list and the queue view draw, and how the list
// shares the window's height with the rows below it.
#include "ortval-plan/src/fenster/tafeln/fensterdetails/tafel/fensterdetails.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::fensterdetails;

// Checks the size, title and ordering functions against fixed numbers, then runs the drawing
// functions through Frames, one headless ImGui frame per call. State, marks and window lists live
// in the test, because the drawing code changes them in place and the next frame reads them again.
// The bodies are callbacks that record their name, press a button or submit items of a known
// height. A button press needs two frames: ImGui queues the activation in one and the button
// reacts in the next.
TEST(WindowDetailsFrame, SizesTitlesAndQueueOrder) {
  // A 1000 wide screen leaves a margin of 110; 600 and 1600 would give 490 and 1490 by that margin
  // and get 740 and 1000 instead.
  EXPECT_EQ(window_details_width(600), 740.0f);
  EXPECT_EQ(window_details_width(1000), 890.0f);
  EXPECT_EQ(window_details_width(1600), 1000.0f);
  struct Height {
    float screen;
    bool queue, direct;
    float height;
  };
  // At a screen height of 800 without the queue, the direct input row costs the list 35: 395
  // becomes 360. The comparison below is exact, so a changed constant in the height calculation
  // shows up here.
  const Height heights[] = {{1000, true, true, 610},
                            {800, true, false, 526},
                            {800, false, true, 360},
                            {800, false, false, 395},
                            {300, false, false, 142}};
  for (const Height& h : heights)
    EXPECT_EQ(window_details_list_height(h.screen, h.queue, h.direct), h.height)
        << h.screen << h.queue << h.direct;

  // Width and height are limited separately: 1000 x 650 keeps margins of 110 and 190, while the
  // larger and the smaller screen get fixed sizes.
  EXPECT_EQ(parallel_offset_size(1280, 800), std::make_pair(1030.0f, 515.0f));
  EXPECT_EQ(parallel_offset_size(800, 400), std::make_pair(720.0f, 365.0f));
  EXPECT_EQ(parallel_offset_size(1000, 650), std::make_pair(890.0f, 460.0f));
  // The number is padded to two digits, 7 to "07", and a longer one such as 112 stays whole.
  EXPECT_EQ(parallel_offset_title(0, 7), "Parallelversatz    /    Wand 07");
  EXPECT_EQ(parallel_offset_title(6, 112), "Parallelversatz    /    Leuchte 112");

  std::vector<std::uint32_t> windows{1, 2, 3, 4, 5};
  // Window 3 has no record and 4 has -5, so both count as 0 and come first; 2 and 5 tie at 10 and
  // keep their order; 1 with 30 ends the list. The sort has to be stable for this.
  sort_by_queue_order(windows, {{1, 30}, {2, 10}, {4, -5}, {5, 10}});
  EXPECT_EQ(windows, (std::vector<std::uint32_t>{3, 4, 2, 5, 1}))
      << "no record and a negative value count as 0 and keep their order";
}

// The headless window lives as long as this object, so ImGui state such as a queued activation or
// a scroll range carries over from one call to the next.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 900), "Fensterdetails", ImVec2(1150, 860)};
  ImGuiID window{};
  void operator()(const std::function<void()>& draw, const std::function<ImGuiID()>& activate = {}) {
    headless.frame([&] {
      window = ImGui::GetCurrentWindow()->ID;
      if (activate) ImGui::ActivateItem(activate());
      draw();
    });
  }
};

TEST(WindowDetailsFrame, GroupHeaderAndViews) {
  Frames f;
  WindowDetailState state;
  state.marked = {1, 2, 3, 4, 5};
  state.message = "Fenster 03 ist in Arbeit.";
  // The group points at the marks and the message inside state, so a press in the header changes
  // state itself; state has to outlive the group.
  const WindowGroup group{{7, 8, 9}, 2, 1, &state.marked, &state.message};
  EXPECT_EQ(window_group_heading(group), "Gruppe 2   ·   1 von 3 zur Prüfung");

  std::vector<std::uint32_t> windows{7, 8, 9};
  std::vector<std::string> drawn;
  // The returned callback refers to drawn and copies just the pointer, which is fine for string
  // literals.
  const auto note = [&](const char* what) { return [&drawn, what] { drawn.push_back(what); }; };
  bool press_group = false;  // the button's id belongs to the list's own scroll area
  const auto list = [&] {
    if (press_group) {
      // The 2 is the group's number, which the header pushes as well; with another number the hash
      // would miss the button.
      ImGui::PushID(2);
      ImGui::ActivateItem(ImGui::GetID("Nur diese Gruppe markieren"));
      ImGui::PopID();
      // Cleared at once, so the second frame carries out the press without queueing another.
      press_group = false;
    }
    show_window_group_header(group);
  };
  WindowDetailBodies bodies{note("header"),
                            note("filter"),
                            note("comparison"),
                            list,
                            note("input"),
                            note("direct"),
                            note("options"),
                            note("footer")};
  const auto frame = [&](const std::function<ImGuiID()>& activate = {}) {
    drawn.clear();
    // Window 9 has no queue record here, which puts it first once the queue view sorts.
    f([&] { show_window_details_window(1300, 900, state, windows, {{7, 5}, {8, 1}}, bodies); }, activate);
  };
  frame();
  // The list body records nothing, so its absence here says nothing about whether it was drawn;
  // "direct" is missing because direct_input is off.
  EXPECT_EQ(drawn,
            (std::vector<std::string>{"header", "filter", "comparison", "input", "options", "footer"}));
  EXPECT_EQ(windows, (std::vector<std::uint32_t>{7, 8, 9})) << "the list keeps its order";
  press_group = true;
  frame();
  frame();
  EXPECT_EQ(state.marked, (std::set<std::uint32_t>{7, 8, 9}));
  EXPECT_EQ(state.message, "");

  // The queue view wins over direct_input: the input, direct and options rows all go. The order by
  // queue value is 9 (0), 8 (1), 7 (5), written back into windows.
  state.queue_view = true;
  state.direct_input = true;
  frame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"header", "filter", "comparison", "footer"}));
  EXPECT_EQ(windows, (std::vector<std::uint32_t>{9, 8, 7}));
  state.queue_view = false;
  frame();
  EXPECT_EQ(
      drawn,
      (std::vector<std::string>{"header", "filter", "comparison", "input", "direct", "options", "footer"}));
}

// Typing into a full order field drops the typed character, never the end of the order already there.
TEST(WindowDetailsFrame, AFullOrderFieldKeepsItsText) {
  Frames f;
  WindowDetailState state;
  // This is max_order_text characters but one byte more, since the last letter takes two bytes in
  // UTF-8. A cut after max_order_text bytes would split that letter.
  const std::string full = std::string(max_order_text - 1, 'a') + "\xC3\xA4";
  state.order_text = full;
  std::vector<std::uint32_t> windows{7};
  // With no body set, the window has to draw its own fields and skip the empty ones.
  const WindowDetailBodies bodies{};
  const auto draw = [&] { show_window_details_window(1300, 900, state, windows, {}, bodies); };
  f(draw);
  // Home puts the x in front of the text, where a limit that trims the tail would lose the last
  // letter.
  ASSERT_TRUE(f.headless.type_into(f.headless.id("##auftrag"), ImGuiKey_Home, "x", [&] { f(draw); }));
  EXPECT_EQ(state.order_text, full);
}

// The list keeps its maximum height while the window has room for it, else takes what the rows below it
// leave, so that the footer stays inside the window; only under its floor does the window scroll.
TEST(WindowDetailsFrame, ListTakesTheRoomTheRowsBelowItLeave) {
  // Names what decides the list's height: its own maximum, the space left over, or the floor.
  enum class Height { maximum, room, least };
  struct Case {
    const char* what;
    float below;  // height of the rows between the list and the footer
    Height list;
  };
  for (const Case& c : {Case{"room to spare", 40, Height::maximum},
                        Case{"rows taller than the maximum leaves", 420, Height::room},
                        Case{"no room left", 900, Height::least}}) {
    SCOPED_TRACE(c.what);
    Frames f;
    WindowDetailState state;
    std::vector<std::uint32_t> windows;
    WindowDetailBodies bodies;
    // Taller than the list's area in all three cases, so the list has to scroll.
    bodies.list = [] { ImGui::Dummy(ImVec2(10, 2000)); };
    bodies.input_row = [&] { ImGui::Dummy(ImVec2(10, c.below)); };
    bodies.footer = [] { ImGui::Button("Schließen"); };
    // ImGui works out scroll ranges from the content measured in the frame before, so the layout
    // needs a few frames to settle.
    for (int i = 0; i < 4; ++i) f([&] { show_window_details_window(1300, 900, state, windows, {}, bodies); });
    const ImGuiWindow* host = f.headless.named("Fensterdetails");
    const ImGuiWindow* list = f.headless.holding("fensterdetails-liste");
    ASSERT_TRUE(host && list);
    EXPECT_GT(list->ScrollMax.y, 0) << "the list scrolls in its own area";
    // The 900 and the two flags must match the screen height and the default state drawn above, or
    // the maximum belongs to another layout.
    const float maximum = window_details_list_height(900, false, false);
    const float least = 3 * ImGui::GetFrameHeightWithSpacing();
    const bool footer_inside = f.headless.item_max.y <= host->InnerRect.Max.y;
    switch (c.list) {
      case Height::maximum:
        EXPECT_EQ(list->Size.y, maximum);
        EXPECT_TRUE(footer_inside);
        break;
      case Height::room:
        EXPECT_LT(list->Size.y, maximum);
        EXPECT_GT(list->Size.y, least);
        EXPECT_TRUE(footer_inside) << "footer to " << f.headless.item_max.y << ", window to "
                                   << host->InnerRect.Max.y;
        EXPECT_EQ(host->ScrollMax.y, 0) << "the window does not scroll";
        break;
      case Height::least:
        // ImGui cuts a child window's size down to whole pixels, hence the floor.
        EXPECT_EQ(list->Size.y, std::floor(least));
        EXPECT_FALSE(footer_inside);
        break;
    }
  }
}

// Whether the frame's draw list holds a vertex of exactly this colour.
bool painted(ImU32 colour) {
  // This is the current window's list alone, so call it inside the frame, after the drawing and
  // from the same window; child windows keep their own lists.
  const ImDrawList* list = ImGui::GetWindowDrawList();
  for (const ImDrawVert& v : list->VtxBuffer)
    if (v.col == colour) return true;
  return false;
}

// The workshop list draws its entries in order: a header whose button marks only its group, and framed rows,
// the marked one in the marked fill; without windows no row is asked for.
TEST(WindowDetailsFrame, WorkshopListDrawsHeadersAndFramedRowsInOrder) {
  Frames f;
  using ortval::kontrolle::WorkshopGroupHeader;
  using ortval::kontrolle::WorkshopRow;
  const std::vector<ortval::kontrolle::WorkshopListEntry> entries{
      WorkshopGroupHeader{3, 1, {7, 9}},
      WorkshopRow{7, true, false, nullptr, "Zur Prüfung"},
      WorkshopRow{9, false, true, nullptr, "Läuft"}};
  // Window 7 is in the group and 12 is not, so the press must both add 9 and drop 12.
  std::set<std::uint32_t> marked{7, 12};
  std::string message = "Fenster 12 ist in Arbeit.";
  std::vector<std::uint32_t> rows;
  bool marked_fill = false, plain_fill = false, press = false;
  const auto frame = [&](bool no_windows) {
    rows.clear();
    f([&] {
      // The id is taken in the host window, before the list draws, with the group number 3 on the
      // id stack.
      if (press) {
        ImGui::PushID(3);
        ImGui::ActivateItem(ImGui::GetID("Nur diese Gruppe markieren"));
        ImGui::PopID();
        press = false;
      }
      show_workshop_window_list(
          entries, no_windows, marked, message, [&](const WorkshopRow& r) { rows.push_back(r.window); });
      // Read before the frame ends, while the list's window is still the current one.
      marked_fill = painted(IM_COL32(222, 246, 248, 255));
      plain_fill = painted(IM_COL32(248, 250, 252, 255));
    });
  };
  frame(false);
  EXPECT_EQ(rows, (std::vector<std::uint32_t>{7, 9}));
  EXPECT_TRUE(marked_fill);
  EXPECT_TRUE(plain_fill);
  press = true;
  frame(false);
  frame(false);
  EXPECT_EQ(marked, (std::set<std::uint32_t>{7, 9}));
  EXPECT_EQ(message, "");
  // The entries still hold both rows and both windows are marked, so the flag alone has to keep
  // them from being drawn.
  frame(true);
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(marked_fill);
}

TEST(ParallelOffsetFrame, PreviewGetsItsSize) {
  Frames f;
  // Starts as 0 x 0, so a preview that is not called fails the comparison too.
  std::pair<float, float> size;
  bool footer = false;
  f([&] {
    show_parallel_offset_window(1280,
                                800,
                                0,
                                7,
                                {[&](float w, float h) {
                                   size = {w, h};
                                 },
                                 [&] { footer = true; }});
  });
  EXPECT_EQ(size, std::make_pair(1030.0f, 515.0f));
  EXPECT_TRUE(footer);
}

}  // namespace

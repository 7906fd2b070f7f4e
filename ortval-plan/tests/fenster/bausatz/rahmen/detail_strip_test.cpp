// The detail assistant strip: junction texts, the state precedence and the submitted text as tables; in
// frames each state's buttons raise only their own request.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/rahmen/detail_strip.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;
using Clock = std::chrono::steady_clock;

TEST(DetailStrip, TextsAndPrecedence) {
  // Two different numbers give a window named by the first one; two equal numbers give the wall
  // itself. Numbers are padded to two digits.
  EXPECT_EQ(junction_code({7, 3}), "F-07");
  EXPECT_EQ(junction_title({7, 3}), "Fenster 07");
  EXPECT_EQ(junction_code({3, 3}), "W-03");
  EXPECT_EQ(junction_title({3, 3}), "Wand 03");
  const Clock::time_point t0{};
  // Elapsed time is cut to whole seconds, not rounded: 12.9 s reads 12 s.
  EXPECT_EQ(running_order_label({{7, 3}, t0, ""}, t0 + std::chrono::milliseconds(12900)),
            "Fenster 07   ·   12 s");

  // Flags are added and never cleared here, so each check also shows that the newer state outranks
  // all those set before it.
  DetailStripState s;
  EXPECT_EQ(detail_strip_mode(s), DetailStripMode::new_order);
  s.result_for_junction = true;
  EXPECT_EQ(detail_strip_mode(s), DetailStripMode::proposal);
  s.dictation_running = true;
  EXPECT_EQ(detail_strip_mode(s), DetailStripMode::dictation);
  s.running = RunningDetailOrder{{3, 3}, t0, "Schichten prüfen"};
  EXPECT_EQ(detail_strip_mode(s), DetailStripMode::running);

  struct Submit {
    std::string typed;
    std::uint8_t part;
    std::string sent;
  };
  // Text that is empty or only blanks sends the example of the chosen part; typed text goes out as
  // it is.
  const Submit submits[] = {
      {"", 3, std::string(detail_part_example(3))},
      {"  \t ", 1, std::string(detail_part_example(1))},
      {"Fuge 20 mm", 0, "Fuge 20 mm"},
  };
  for (const Submit& c : submits) {
    DetailStripState d;
    d.order_text = c.typed;
    d.part = c.part;
    EXPECT_EQ(detail_order_to_submit(d), c.sent);
  }
  // A part number beyond the known ones falls back to the hint of part 4.
  EXPECT_EQ(detail_part_hint(9), detail_part_hint(4));
}

// One strip state and one request set serve all steps. The requests are emptied between steps, so
// that a flag seen afterwards belongs to the presses since then.
TEST(DetailStrip, RequestsInFrames) {
  FrameDriver d;
  DetailStripState s;
  s.part = 2;
  s.order_text = "   ";
  DetailStripRequests r;
  const DetailJunction j{7, 3};
  const auto strip = [&] { show_detail_assistant_strip(s, j, r); };
  d.press(strip, "Parallel ausarbeiten");
  ASSERT_TRUE(r.submit);
  EXPECT_EQ(*r.submit, detail_part_example(2));
  EXPECT_EQ(s.order_text, "   ");  // the field stays as it was
  EXPECT_FALSE(r.start_dictation || r.leave_view || r.cancel_order);

  r = {};
  // This button has no visible label, so it is pressed by its id. Unlike submitting, it writes the
  // example into the field and sends nothing.
  d.press_id(strip, [] { return ImGui::GetID("##toolBeispiel"); });
  EXPECT_EQ(s.order_text, detail_part_example(2));
  EXPECT_FALSE(r.submit);

  r = {};
  s.dictation_running = true;
  d.press(strip, "Parallel ausarbeiten");
  EXPECT_FALSE(r.submit);  // nothing can be submitted while dictating

  // Dictation outranks a proposal, so it has to end before the proposal's buttons can be reached.
  s.dictation_running = false;
  s.result_for_junction = true;
  d.press(strip, "Original");
  // Switching to the original is kept in the strip's state and is not a request to the caller.
  EXPECT_TRUE(s.show_unchanged);
  d.press(strip, "Im Grundriss weiter");
  EXPECT_TRUE(r.leave_view);

  r = {};
  // The result flag is still set; the running order takes precedence and brings its own buttons.
  s.running = RunningDetailOrder{j, Clock::now(), "Läuft"};
  d.press(strip, "Abbrechen");
  EXPECT_TRUE(r.cancel_order);
  EXPECT_FALSE(r.leave_view);
  d.press(strip, "Weiterzeichnen");
  EXPECT_TRUE(r.leave_view);
}

}  // namespace

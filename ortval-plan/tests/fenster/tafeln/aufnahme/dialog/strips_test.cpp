// Strips of other dialogs in headless frames: drop-down entries, a progress row with and without its
// total, the replace question's buttons, and the message line of the terrain and room book bodies.
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::zeilen;

// Draws a piece in a headless window and remembers the centre of its last item, so a test can
// click that item without knowing the layout.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400), "Leiste", ImVec2(600, 400), 0};
  ImVec2 last_item{};
  void run(const std::function<void()>& piece, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] {
      piece();
      // Has to be read inside the frame and right after piece(), because ImGui's item rectangle
      // belongs to the item submitted last.
      last_item = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                         (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    });
  }
  // The first pass only finds the item. Its centre is copied because each further pass overwrites
  // last_item during the hover, press and release frames.
  void click_last(const std::function<void()>& piece) {
    run(piece, ImVec2(-100, -100), false);
    const ImVec2 at = last_item;
    for (bool down : {false, true, false}) run(piece, at, down);
  }
};

TEST(DialogStrips, ProgressRowAndReplaceButtons) {
  grundlage::CancelState job;
  // A job without a total has no fill at all, which is different from a fill of 0.
  EXPECT_FALSE(ortval::zeilen::progress_fill(job));
  job.start(200);
  job.advance(50);
  // 50 of 200 gives 0.25. The later advance of 300 goes past the total, and the fill is capped at
  // 1.
  EXPECT_FLOAT_EQ(*ortval::zeilen::progress_fill(job), 0.25f);
  job.advance(300);
  EXPECT_FLOAT_EQ(*ortval::zeilen::progress_fill(job), 1.0f);

  Frames f;
  grundlage::CancelState fresh;  // no total yet: spinner and "Stoppen" only
  f.click_last([&] { ortval::zeilen::original_check_progress(fresh); });
  EXPECT_TRUE(fresh.cancelled.load());

  bool question = true, discard = false;
  f.click_last([&] { ortval::zeilen::transition_replace_buttons(question, discard); });
  EXPECT_TRUE(discard);
  EXPECT_TRUE(question);  // only "Weiter prüfen" clears it
}

TEST(DialogStrips, BodyMessages) {
  // The cases pin the order of precedence: error, then note, then a standing hint chosen by obj.
  // Only the error text sets the error flag.
  struct Case {
    std::string error, note;
    bool obj;
    std::string text;
    bool is_error;
  };
  const Case cases[] = {
      {"OBJ unlesbar.", "Notiz", true, "OBJ unlesbar.", true},
      {"", "Notiz", true, "Notiz", false},
      {"",
       "",
       true,
       "Nur Referenz. Bei geändertem OBJ die Punktreihenfolge und die Lage vor Übernahme vergleichen.",
       false},
      {"",
       "",
       false,
       "Lokale Meter. X nach rechts, Y nach unten und Z nach oben. Höhen zwischen Messpunkten werden je "
       "Dreieck "
       "linear interpoliert.",
       false},
  };
  for (const Case& c : cases) {
    const auto m = ortval::zeilen::terrain_message(c.error, c.note, c.obj);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.error, c.is_error);
  }
  EXPECT_TRUE(ortval::zeilen::room_book_message("Fehler").error);
  EXPECT_TRUE(ortval::zeilen::room_book_message("").text.starts_with("Netto nach Abzug der Treppenöffnung."));

  Frames f;
  int drawn = 0;
  f.run(
      [&] {
        // The terrain body takes four drawing callbacks and the room book body three, hence the 7
        // below. The first has neither error nor note, the second carries an error, and its
        // callbacks must still run.
        ortval::zeilen::terrain_panel_body(
            {300, [&] { ++drawn; }, [&] { ++drawn; }, [&] { ++drawn; }, [&] { ++drawn; }, "", "", false});
        ortval::zeilen::room_book_panel_body(
            {300, [&] { ++drawn; }, [&] { ++drawn; }, [&] { ++drawn; }, "Fehler"});
      },
      ImVec2(-100, -100),
      false);
  EXPECT_EQ(drawn, 7);
}

}  // namespace

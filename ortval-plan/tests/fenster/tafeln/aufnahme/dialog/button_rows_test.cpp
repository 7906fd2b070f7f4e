// Button rows drawn inside other dialogs, in headless frames: which host flag each button sets and the rows
// that report only this frame's click.
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/button_rows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::aufnahme;

struct Host {
  bool question = true, replace = false, record = false, redefine = false, save_all = false;
  friend bool operator==(const Host&, const Host&) = default;
};

// Draws `row` for a few frames, activating the item `press` (a label at the window's root) once.
void run(plattform::testing::HeadlessWindow& w, const std::function<void()>& row, const char* press) {
  for (int i = 0; i < 3; ++i)
    w.frame([&] {
      if (i == 0 && press) ImGui::ActivateItem(ImGui::GetID(press));
      row();
    });
}

TEST(ButtonRows, EachButtonSetsItsHostFlag) {
  plattform::testing::HeadlessWindow gui({900, 400}, "Zeilen", {800, 300});
  struct Case {
    const char* name;
    std::function<void(Host&)> row;
    const char* press;
    std::function<void(Host&)> expect;  // what changes from the default host
  };
  const Case cases[] = {
      {"question cancel",
       [](Host& h) { stock_replace_question(h.question, h.replace); },
       "Abbrechen",
       [](Host& h) { h.question = false; }},
      {"question replace",
       [](Host& h) { stock_replace_question(h.question, h.replace); },
       "Bestand ersetzen",
       [](Host&) {}},  // reported in the clicking frame only
      {"record",
       [](Host& h) { stock_actions(false, h.record, h.redefine, h.save_all); },
       "Bestand festhalten",
       [](Host& h) { h.record = true; }},
      {"redefine",
       [](Host& h) { stock_actions(true, h.record, h.redefine, h.save_all); },
       "Bestand neu festlegen",
       [](Host& h) { h.redefine = true; }},
  };
  for (const Case& c : cases) {
    Host host, expected;
    c.expect(expected);
    run(
        gui, [&] { c.row(host); }, c.press);
    EXPECT_EQ(host, expected) << c.name;
  }

  // The requests that last one frame: seen in the frame of the click.
  Host host;
  bool replaced = false, saved = false;
  run(
      gui,
      [&] {
        stock_replace_question(host.question, host.replace);
        replaced = replaced || host.replace;
      },
      "Bestand ersetzen");
  run(
      gui,
      [&] {
        stock_actions(true, host.record, host.redefine, host.save_all);
        saved = saved || host.save_all;
      },
      "Alle Pläne und CSV sichern");
  EXPECT_TRUE(replaced);
  EXPECT_TRUE(saved);
  EXPECT_FALSE(host.replace) << "no click in the last frame";
}

}  // namespace

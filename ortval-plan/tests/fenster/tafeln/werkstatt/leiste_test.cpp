// The workshop bar: each selection button's set, the count and state texts, and in headless frames the
// storey button after a storey switch, clearing, and the queue button shown only with queued work.
#include "ortval-plan/src/fenster/tafeln/werkstatt/leiste.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::werkstatt;
using std::chrono::seconds;

WorkshopState workshop() {
  WorkshopState s;
  s.windows = {{11, 0, true, true, false},
               {12, 0, false, false, false},
               {21, 1, true, true, true},
               {22, 1, true, false, false}};
  return s;
}

TEST(WorkshopBar, SelectionsAndTexts) {
  WorkshopState s = workshop();
  const std::pair<Selection, std::set<std::uint32_t>> cases[] = {{Selection::all, {11, 12, 21, 22}},
                                                                 {Selection::active_storey, {11, 12}},
                                                                 {Selection::open_proposals, {11, 21, 22}},
                                                                 {Selection::checkable, {11}},
                                                                 {Selection::none, {}}};
  for (const auto& [which, marked] : cases) {
    s.marked = {99};
    select_windows(s, which);
    EXPECT_EQ(s.marked, marked) << int(which);
  }
  EXPECT_EQ(marked_count_text(s), "0 gewählt");
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(running_order_text(s, t0), "");
  s.running = RunningOrder{12, t0};
  EXPECT_EQ(running_order_text(s, t0 + std::chrono::milliseconds(5900)), "Lokale KI    F-12   ·   5 s");
  EXPECT_EQ(order_sent_text(seconds(42)), "Auftrag gesendet · 42 s");
}

TEST(WorkshopBar, Frames) {
  plattform::testing::HeadlessWindow gui({1200, 200}, "Fensterdetails", {1200, 100});
  WorkshopState s = workshop();
  bool queue_button = false;
  const auto frame = [&](const char* press = nullptr) {
    gui.frame([&] {
      if (press) ImGui::ActivateItem(ImGui::GetID(press));
      show_window_workshop_bar(s);
      queue_button = ImGui::GetItemID() == ImGui::GetID("Pausieren") ||
                     ImGui::GetItemID() == ImGui::GetID("Warteliste starten");
    });
  };
  frame();
  EXPECT_FALSE(queue_button) << "no queued work, no start or pause button";
  s.active_storey = 1;
  frame("Aktives Geschoss");
  frame();
  EXPECT_EQ(s.marked, (std::set<std::uint32_t>{21, 22}));
  frame("Auswahl leeren");
  frame();
  EXPECT_TRUE(s.marked.empty());
  s.queue_has_work = true;
  frame();
  EXPECT_TRUE(queue_button);
  frame("Pausieren");
  frame();
  EXPECT_TRUE(s.paused);
}

}  // namespace

// The detail order panel: the button's caption, the count line, the codes and the grouped entry list as
// tables, pruning when collaboration is switched off, and in headless frames the requests of the rows and
// of the panel's buttons, each alone.
#include "ortval-plan/src/fenster/tafeln/detail/auftrag/tafel/panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail::auftrag;
using namespace std::chrono_literals;

// Hand-built queues go into the order panel's functions. The text, entry list and pruning
// functions are compared directly, while the drawing functions run in headless frames and answer
// through the DetailPanelRequests they return. Calls that depend on the time get this one fixed
// instant instead of the running clock, so elapsed seconds come out exact, and an hour past the
// clock's zero leaves room to subtract. The frame tests share the Frames helper, which activates
// an item in one frame and reads the effect from the next.
const Clock::time_point now = Clock::time_point{} + 1h;

TEST(DetailOrderPanel, CaptionsAndCountLine) {
  struct Case {
    std::function<void(DetailOrderQueue&)> set;
    std::string caption, count;
    bool selected_closed;
  };
  const Case cases[] = {
      {[](DetailOrderQueue&) {}, "Detailaufträge", "", false},
      {[](DetailOrderQueue& q) { q.queue = {7}; }, "1 in Arbeit", "1 vorgemerkt   ·   1 Gruppe", false},
      {[](DetailOrderQueue& q) {
         q.queue = {7};
         q.paused = true;
       },
       "1 pausiert",
       "1 pausiert   ·   1 Gruppe",
       false},
      {[](DetailOrderQueue& q) {
         // A result waiting for review outranks the queue in the caption: three orders are queued,
         // yet the button counts the one result. The count line still counts the queue.
         q.queue = {7, 8, 9};
         q.results[3] = {};
       },
       "1 zur Prüfung",
       "3 vorgemerkt   ·   1 Gruppe",
       true},
      {[](DetailOrderQueue& q) {
         q.queue = {7, 8};
         // Order 7 has no order_info entry and still counts as a group of its own, so together
         // with group 2 the line says two groups.
         q.order_info[8].group = 2;
       },
       "2 in Arbeit",
       "2 vorgemerkt   ·   2 Gruppen",
       false},
      {[](DetailOrderQueue& q) {
         q.queue = {7};
         q.paused = true;
         // Started 12.5 s before now, so the caption shows 12 s: whole seconds, cut and not
         // rounded. A running order also outranks the pause in the caption, while the count line
         // goes on saying "pausiert".
         q.running = RunningDetailOrder{3, 3, 1, now - 12500ms, "Anschluss prüfen"};
       },
       "KI  ·  12 s",
       "1 pausiert   ·   1 Gruppe",
       true},
  };
  for (const Case& c : cases) {
    DetailOrderQueue q;
    c.set(q);
    EXPECT_EQ(detail_toggle_caption(q, now), c.caption);
    // An empty count means the case makes no claim about the count line, not that the line is
    // empty.
    if (!c.count.empty()) {
      EXPECT_EQ(queue_count_line(q), c.count);
    }
    // With the list closed the button is highlighted only in the cases with a result or a running
    // order; with the list open it is highlighted in all of them.
    EXPECT_EQ(detail_toggle_selected(q, false), c.selected_closed) << c.caption;
    EXPECT_TRUE(detail_toggle_selected(q, true));
  }
  EXPECT_EQ(running_order_heading({3, 3, 1, now - 2s, ""}, now), "Fenster 03   ·   2 s");
  // The number shown is the second value, 7, not the first. In the window case above, the second
  // and third values differ (3 and 1); here they are equal.
  EXPECT_EQ(running_order_heading({1, 7, 7, std::nullopt, ""}, now), "Wand 07   ·   0 s") << "no start time";
  EXPECT_EQ(running_order_heading({1, 7, 7, now + 5s, ""}, now), "Wand 07   ·   0 s");
}

TEST(DetailOrderPanel, EntriesAndPruning) {
  auto f = fixtures::house_of(2, 0);
  DetailOrderQueue q;
  q.results[102] = {3, 102, "", false, true};  // a window order on storey 1
  q.results[1] = {1, 1, "", false, true};
  // Only 104 has a prepared entry. 2 and 999 have neither that nor a result, so their labels fall
  // back to the bare id, "#2" and "#999".
  q.queue = {104, 2, 999};
  q.prepared[104] = {104, 104, "", false, false};
  q.order_info[104] = {false, 2};
  q.order_info[1] = {false, 1};
  const auto entries = detail_order_entries(q, f.model, f.working, [](std::uint32_t) { return "Wartet"; });
  std::vector<std::string> labels;
  for (const auto& e : entries) labels.push_back(e.label);
  // Before grouping the order is 1, 102, 104, 2, 999. Entries without a group come first and keep
  // that order (102, 2, 999), then group 1 (order 1), then group 2 (order 104).
  EXPECT_EQ(labels,
            (std::vector<std::string>{"1. OG · F-03", "EG · #2", "EG · #999", "EG · W-01", "1. OG · W-104"}))
      << "results by id, then the queue, stably by group";
  EXPECT_EQ(entries.back().group, 2u);

  q.order_info[2] = {true, 0};
  // Order 2 is prepared just like 104, but the flag in its order_info is set, and it leaves the
  // queue; 999 leaves it for want of a prepared entry.
  q.prepared[2] = {2, 2, "", false, false};
  q.prepared[55] = {55, 55, "", false, false};  // no longer queued
  q.paused = true;
  prune_queue_after_collaboration(q);
  EXPECT_EQ(q.queue, (std::deque<std::uint32_t>{104}));
  EXPECT_EQ(q.prepared.size(), 1u);
  EXPECT_TRUE(q.paused);
  q.prepared.clear();
  prune_queue_after_collaboration(q);
  EXPECT_TRUE(q.queue.empty());
  EXPECT_FALSE(q.paused) << "an emptied queue is not paused";
}

// Keeps one window alive over several frames. The activate callback runs inside that window,
// because ImGui hashes ids from the current window and id stack, and ImGui::ActivateItem takes
// effect only in the following frame.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(700, 900), "Detailaufträge", ImVec2(340, 860)};
  DetailPanelRequests last;
  ImVec2 size{};  // of the last item drawn
  void operator()(const std::function<DetailPanelRequests()>& draw,
                  const std::function<ImGuiID()>& activate = {}) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate());
      last = draw();
      size = ImGui::GetItemRectSize();
    });
  }
  // The first frame asks for the activation and the second carries it out. Since each frame
  // overwrites last, the result holds the requests of the frame in which the button reacted.
  DetailPanelRequests click(const std::function<DetailPanelRequests()>& draw, const char* label) {
    (*this)(draw, [label] { return ImGui::GetID(label); });
    (*this)(draw);
    return last;
  }
};

TEST(DetailOrderPanel, RequestsInFrames) {
  auto f = fixtures::house_of(1, 0);
  DetailOrderQueue q;
  q.queue = {1};
  // The prepared entry is what keeps order 1 queued when collaboration is switched off further
  // down.
  q.prepared[1] = {1, 1, "", false, false};
  q.collaborate = true;
  q.running = RunningDetailOrder{2, 2, 2, now, "Läuft"};
  Frames frames;
  int controls_drawn = 0;  // the host's queue buttons, drawn while the queue is not empty
  const auto panel = [&] {
    return show_detail_order_panel(q, f.model, f.working, {}, now, [&] { ++controls_drawn; });
  };
  frames(panel);
  EXPECT_EQ(controls_drawn, 1);
  DetailPanelRequests r = frames.click(panel, "Auftrag abbrechen");
  EXPECT_TRUE(r.cancel_running);
  EXPECT_FALSE(r.close_panel || r.plan_series || r.focus || r.discard);
  r = frames.click(panel, "Zurück zu den Eigenschaften");
  EXPECT_TRUE(r.close_panel);
  EXPECT_FALSE(r.cancel_running);
  r = frames.click(panel, "Beim Zeichnen mitarbeiten");
  // The checkbox changes the queue object itself instead of returning a request, so q is checked
  // here and not r.
  EXPECT_FALSE(q.collaborate);
  EXPECT_EQ(q.queue, (std::deque<std::uint32_t>{1})) << "a prepared order stays queued";
  // Emptying the queue is meant for one frame only; the toggle button at the end draws from the
  // restored state with its running order.
  const DetailOrderQueue kept = q;
  q.queue.clear();
  controls_drawn = 0;
  frames(panel);
  EXPECT_EQ(controls_drawn, 0) << "no queue, no queue buttons";
  q = kept;

  // The row's buttons, drawn alone so that their ids are the window's.
  const DetailOrderListEntry entry{"EG · W-01", 0, 1, "Wartet"};
  const auto row = [&] {
    DetailPanelRequests rr;
    detail_order_row(entry, rr);
    return rr;
  };
  const auto in_row = [](const char* label) {
    return [label] {
      // The row's items live under the order id, 1 here. Without the same push GetID would give a
      // different hash and the activation would reach no button.
      ImGui::PushID(1);
      const ImGuiID id = ImGui::GetID(label);
      ImGui::PopID();
      return id;
    };
  };
  frames(row, in_row("##toolclose"));
  frames(row);
  EXPECT_EQ(frames.last.discard, 1u);
  EXPECT_FALSE(frames.last.focus);
  frames(row, in_row("EG · W-01   ·   Wartet"));
  frames(row);
  EXPECT_EQ(frames.last.focus, 1u);
  EXPECT_FALSE(frames.last.discard);

  bool open = false;
  const auto toggle = [&] {
    detail_order_toggle_button(q, open, now);
    return DetailPanelRequests{};
  };
  const auto button = [&] {
    ImGui::PushID("ki-detailauftraege");
    // The caption is part of the button's id, so it is worked out from the same queue and time.
    // The order started at now, which keeps the seconds at 0 and the id equal from frame to frame.
    const ImGuiID id = ImGui::GetID(("##toolai" + detail_toggle_caption(q, now)).c_str());
    ImGui::PopID();
    return id;
  };
  frames(toggle);
  EXPECT_EQ(frames.size.x, 130);
  EXPECT_EQ(frames.size.y, 34);
  for (bool shown : {true, false}) {
    frames(toggle, button);
    frames(toggle);
    EXPECT_EQ(open, shown) << "a click shows the list, the next hides it";
  }
}

TEST(DetailOrderPanel, SidePanelBodyShowsThePanelOrTheHostsBodyInItsScrollArea) {
  auto f = fixtures::house_of(1, 0);
  DetailOrderQueue q;
  Frames frames;
  struct Case {
    bool shown;
    std::string scroll_id;
    const char* window;  // the innermost window the body draws in; none while the panel shows
  };
  // Named strings, because the cases below keep c_str() pointers into them.
  const std::string storey_0 = storey_scroll_id(0), storey_1 = storey_scroll_id(1),
                    none = storey_scroll_id({});
  EXPECT_NE(storey_0, storey_1);
  EXPECT_NE(storey_0, none);
  const Case cases[] = {
      {true, std::string(section_properties_scroll_id), nullptr},
      {false, std::string(section_properties_scroll_id), "Schnitteigenschaften"},
      {false, storey_0, storey_0.c_str()},
      {false, storey_1, storey_1.c_str()},
      {false, none, none.c_str()},
      {false, "", "Detailaufträge"},  // the palette's element list: no scroll area of its own
  };
  for (const Case& c : cases) {
    std::string drawn_in;
    bool returned = false;
    const auto body = [&] {
      // Runs only when the host's body is drawn, so drawn_in stays empty while the panel takes its
      // place.
      const auto note_window = [&] { drawn_in = ImGui::GetCurrentWindow()->Name; };
      const auto r =
          detail_orders_or_body(c.shown, q, f.model, f.working, {}, now, c.scroll_id, note_window, {});
      returned = r.has_value();
      return r.value_or(DetailPanelRequests{});
    };
    frames(body);
    EXPECT_EQ(returned, c.shown) << c.scroll_id;
    if (!c.window) {
      EXPECT_TRUE(drawn_in.empty()) << "the panel replaces the body";
      EXPECT_TRUE(frames.click(body, "Zurück zu den Eigenschaften").close_panel);
    } else if (c.scroll_id.empty()) {
      EXPECT_EQ(drawn_in, c.window);
    } else {
      // ImGui builds a child window's name from its parent's name, the given id and a hash, so the
      // scroll id is only a part of it. Without a scroll area the name must match exactly.
      EXPECT_NE(drawn_in.find(c.window), std::string::npos) << drawn_in;
    }
  }
}

}  // namespace

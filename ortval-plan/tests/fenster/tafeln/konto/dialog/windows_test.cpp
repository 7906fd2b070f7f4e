// The two modal account windows: sizes, the footer's precedence, the transmission's kind, account line and
// byte count as tables, and in headless frames that the send button raises only the send flag and
// "Zurück zum Bearbeiten" closes like the header.
#include "ortval-plan/src/fenster/tafeln/konto/dialog/windows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::konto;

// Widths and heights are checked below, between and above their limits: a width of 200 still
// yields 280, more than was passed in.
TEST(AccountWindows, SizesAndFooter) {
  EXPECT_EQ(account_settings_width(200), 280.0f);
  EXPECT_EQ(account_settings_width(500), 424.0f);
  EXPECT_EQ(account_settings_width(1400), 564.0f);
  EXPECT_EQ(account_settings_scroll_height(300), 176.0f);
  EXPECT_EQ(account_settings_scroll_height(800), 555.0f);
  EXPECT_EQ(transmission_review_width(1400), 630.0f);
  EXPECT_EQ(transmission_review_scroll_height(300), 120.0f);
  EXPECT_EQ(transmission_review_scroll_height(900), 570.0f);

  struct Case {
    bool task, order, notice;
    SettingsFooter footer;
    bool enabled;
  };
  // Each row clears the highest flag still set, so the table proves the order task, running order,
  // notice. A task or an order disables the settings; a notice alone leaves them enabled.
  const Case cases[] = {{true, true, true, SettingsFooter::cancel_row, false},
                        {false, true, true, SettingsFooter::planning_order, false},
                        {false, false, true, SettingsFooter::status, true},
                        {false, false, false, SettingsFooter::nothing, true}};
  for (const Case& c : cases) {
    AccountState s;
    // An empty task is enough, since only its presence counts here.
    if (c.task) s.task.emplace();
    s.order_running = c.order;
    if (c.notice) s.notice = Notice{"Angemeldet.", false};
    EXPECT_EQ(account_settings_footer(s), c.footer) << c.task << c.order << c.notice;
    EXPECT_EQ(account_settings_enabled(s), c.enabled) << c.task << c.order << c.notice;
  }
}

TEST(AccountWindows, TransmissionTexts) {
  struct Case {
    bool count_only;
    std::uint32_t objects;
    bool cut_out;
    std::string kind;
  };
  // A count-only text wins even over a cut-out with objects. The cut-out flag counts only with at
  // least one object: with 0 objects the kind falls back to the CAD context.
  const Case cases[] = {{true, 3, true, "Nur Anzahl und Auftrag"},
                        {false, 3, true, "Ausgewählter Ausschnitt"},
                        {false, 0, true, "CAD-Kontext und Auftrag"},
                        {false, 3, false, "CAD-Kontext und Auftrag"}};
  for (const Case& c : cases) {
    Transmission t;
    if (c.count_only) t.count_only = "3 Objekte";
    t.object_count = c.objects;
    t.cut_out = c.cut_out;
    EXPECT_EQ(transmission_kind(t), c.kind);
  }
  Transmission t;
  // The size is printed as plain digits, without a thousands separator.
  t.payload.assign(12345, 'x');
  t.account_text = "Plus";
  EXPECT_EQ(transmission_summary(t), "CAD-Kontext und Auftrag   ·   12345 Byte Nutzdaten");
  AccountState s;
  s.accounts = {{{"app", "urn:uuid:1"}, "a@b.de", true, true}};
  EXPECT_EQ(transmission_account_line(s, t), "ChatGPT   ·   a@b.de   ·   Plus");
  // Index 4 lies past the single account, so the address stays empty while both separators remain.
  s.selected_account = 4;
  EXPECT_EQ(transmission_account_line(s, t), "ChatGPT   ·      ·   Plus");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 800), "Übermittlung", ImVec2(700, 780)};
  // ImGui acts on an ActivateItem request in the frame after it, so each press needs a second call
  // without `activate`. The ID is computed inside the frame callback because GetID hashes the
  // label with the current window's ID stack.
  void operator()(const std::function<void()>& draw, const char* activate = nullptr) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      draw();
    });
  }
};

TEST(AccountWindows, ReviewButtonsInFrames) {
  AccountState s;
  Transmission t;
  t.payload = "{\"auftrag\":\"Fenster 03 breiter\"}";
  bool send = false, closed = false;
  Frames f;
  // The window call stands left of `||` so that it is drawn in every frame; `|| closed` then keeps
  // a close reported in an earlier frame.
  const auto review = [&] { closed = show_transmission_review_window(900, 800, s, t, send) || closed; };
  f(review);
  EXPECT_FALSE(send);
  EXPECT_FALSE(closed);
  f(review, "Einmal an ChatGPT senden");
  f(review);
  EXPECT_TRUE(send);
  EXPECT_FALSE(closed);
  // The flags outlast a frame, so each is reset before the next button is tried.
  send = false;
  f(review, "Zurück zum Bearbeiten");
  f(review);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(send);
  closed = false;
  f(review, "Schließen");
  f(review);
  EXPECT_TRUE(closed);

  bool settings_closed = false;
  // With neither task nor order, this notice selects the status footer.
  s.notice = Notice{"Modelle geladen.", false};
  const auto settings = [&] {
    settings_closed = show_account_settings_window(900, 800, s) || settings_closed;
  };
  f(settings);
  EXPECT_FALSE(settings_closed);
  f(settings, "Schließen");
  f(settings);
  EXPECT_TRUE(settings_closed);
}

}  // namespace

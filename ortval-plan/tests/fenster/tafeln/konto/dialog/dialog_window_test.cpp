// The account settings window as the user meets it: the panel's rows for each account state, what its
// buttons change even while nothing can start, the engine choice behind the passed test, and a real reading
// of an empty account store through the window in headless frames.
#include "ortval-plan/src/fenster/tafeln/konto/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"

namespace {

using namespace ortval::konto;
namespace fs = std::filesystem;

const AccountKey key_a{"app", "urn:uuid:1"}, key_b{"app2", "urn:uuid:2"};

AccountState tested_state() {
  AccountState s;
  s.accounts = {{key_a, "a@b.de", true, true}, {key_b, "ChatGPT-Konto 2", true, false}};
  s.accounts_loaded = true;
  s.models = {{"gpt-a", "A"}, {"gpt-b", "B"}};
  s.passed_test = PassedTest{key_a, "gpt-a"};
  return s;
}

// The rows as short texts: buttons in brackets with their action, other rows by kind and text; the button
// row and the model row with the buttons they draw.
void add_shown(const AccountState& s, const std::vector<PanelRow>& rows, std::vector<std::string>& out) {
  for (const PanelRow& r : rows) {
    switch (r.kind) {
      case RowKind::account_buttons:
        add_shown(s, account_button_rows(s.accounts[s.selected_account]), out);
        break;
      case RowKind::model_row:
        add_shown(s, model_row_rows(s), out);
        break;
      case RowKind::button:
      case RowKind::accent_button:
        out.push_back(std::string(r.same_line ? "+" : "") + (r.kind == RowKind::accent_button ? "[[" : "[") +
                      r.text + "]");
        break;
      case RowKind::engine_choice:
        out.push_back("Wahl");
        break;
      case RowKind::model_choice:
        out.push_back("Modelle");
        break;
      case RowKind::test_request:
        out.push_back("Testdaten");
        break;
      case RowKind::usage_notice:
        out.push_back("Nutzung");
        break;
      case RowKind::text:
        out.push_back(r.text.substr(0, 12));
        break;
      default:
        out.push_back(r.text);
    }
  }
}

std::vector<std::string> shown(const AccountState& s) {
  std::vector<std::string> out;
  add_shown(s, account_panel_rows(s), out);
  return out;
}

TEST(AccountPanelRows, EachAccountStateShowsItsRows) {
  using Rows = std::vector<std::string>;
  const Rows top{"Planungsassistent", "Wahl", "Lokale KI un", "ChatGPT-Konto"};
  auto with_top = [&](Rows rest) {
    Rows r = top;
    r.insert(r.end(), rest.begin(), rest.end());
    return r;
  };
  struct Case {
    const char* what;
    std::function<void(AccountState&)> change;
    Rows rows;
  };
  const Rows account_buttons{"[Erneut autorisieren]", "+[Anderes Konto]", "+[Abmelden]", "+[Neu laden]"};
  auto signed_in = [&](Rows rest) {
    Rows r{"Plannutzung erlaubt"};
    r.insert(r.end(), account_buttons.begin(), account_buttons.end());
    r.insert(r.end(), rest.begin(), rest.end());
    return with_top(r);
  };
  const Case cases[] = {
      {"store read, no account",
       [](AccountState& s) { s = {}, s.accounts_loaded = true; },
       with_top({"Melde dich i", "[[Mit ChatGPT anmelden]", "Nutzung"})},
      {"store not read",
       [](AccountState& s) { s = {}; },
       with_top({"Melde dich i", "[Kontospeicher erneut prüfen]", "Nutzung"})},
      {"store not read, task runs",
       [](AccountState& s) { s = {}, s.task = AccountTask{}; },
       with_top({"Melde dich i", "Nutzung"})},
      {"signed out",
       [](AccountState& s) { s.accounts[0].signed_in = s.accounts[0].plan_use = false; },
       with_top({"Abgemeldet", "[Anmelden]", "+[Anderes Konto]", "+[Neu laden]", "Nutzung"})},
      {"no plan use",
       [](AccountState& s) { s.selected_account = 1; },
       with_top({"Plannutzung fehlt",
                 "[Erneut autorisieren]",
                 "+[Anderes Konto]",
                 "+[Abmelden]",
                 "+[Neu laden]",
                 "Nutzung"})},
      {"no models",
       [](AccountState& s) { s.models.clear(), s.passed_test.reset(); },
       signed_in({"Modell aus deinem Konto", "Modelle", "+[Modelle abrufen]", "Nutzung"})},
      {"untested model",
       [](AccountState& s) { s.selected_model = 1; },
       signed_in({"Modell aus deinem Konto",
                  "Modelle",
                  "+[Liste aktualisieren]",
                  "gpt-b   ·   Test ohne Projektdaten",
                  "Ein syntheti",
                  "Testdaten",
                  "[[Testauftrag an ChatGPT senden]",
                  "Nutzung"})},
      {"tested",
       [](AccountState&) {},
       signed_in({"Modell aus deinem Konto",
                  "Modelle",
                  "+[Liste aktualisieren]",
                  "gpt-a   ·   Test ohne Projektdaten",
                  "Ein syntheti",
                  "Testdaten",
                  "[[ChatGPT für die Planungs-KI wählen]",
                  "Nutzung"})},
      {"model index past the list",
       [](AccountState& s) { s.selected_model = 5; },
       signed_in({"Modell aus deinem Konto", "Modelle", "+[Liste aktualisieren]", "Nutzung"})},
  };
  for (const Case& c : cases) {
    AccountState s = tested_state();
    c.change(s);
    EXPECT_EQ(shown(s), c.rows) << c.what;
  }

  AccountState chosen = tested_state();
  chosen.chatgpt_chosen = true;
  chosen.notice = Notice{"Geprüft.", false};
  const Rows rows = shown(chosen);
  EXPECT_EQ(rows[2], "Vor jeder Ü");
  EXPECT_EQ(Rows(rows.end() - 3, rows.end()),
            (Rows{"ChatGPT ist für die Planungs-KI aktiv.", "Geprüft.", "Nutzung"}));
}

TEST(AccountPanelActions, StateChangesHoldEvenWhenNothingCanStart) {
  // An account order runs: every start makes its change and starts no task.
  auto busy = [] {
    AccountState s = tested_state();
    s.chatgpt_chosen = true;
    s.order_running = true;
    return s;
  };
  for (const PanelAction a : {PanelAction::sign_in_new,
                              PanelAction::sign_in_account,
                              PanelAction::sign_out,
                              PanelAction::reload,
                              PanelAction::fetch_models}) {
    AccountState s = busy();
    run_panel_action(s, a);
    EXPECT_FALSE(s.task.has_value());
    EXPECT_TRUE(s.models.empty()) << static_cast<int>(a);
    EXPECT_FALSE(s.chatgpt_chosen || s.passed_test);
    EXPECT_EQ(s.accounts.size(), 2u);
  }
  AccountState test = busy();
  run_panel_action(test, PanelAction::test_order);
  EXPECT_FALSE(test.task || test.chatgpt_chosen || test.passed_test);
  EXPECT_EQ(test.models.size(), 2u) << "a test order keeps the list";

  // Choosing ChatGPT needs the passed test of exactly this pair.
  AccountState s = tested_state();
  run_panel_action(s, PanelAction::choose_chatgpt);
  EXPECT_TRUE(s.chatgpt_chosen);
  s.notice = Notice{"Geprüft.", false};
  choose_account_model(s, 0);
  EXPECT_TRUE(s.chatgpt_chosen && s.notice) << "the same model is no change";
  choose_account_model(s, 1);
  EXPECT_FALSE(s.chatgpt_chosen || s.passed_test || s.notice);
  run_panel_action(s, PanelAction::choose_chatgpt);
  EXPECT_FALSE(s.chatgpt_chosen);
  choose_account_model(s, 7);
  EXPECT_EQ(s.selected_model, 1u);

  AccountState other = tested_state();
  other.chatgpt_chosen = true;
  choose_account(other, 1);
  EXPECT_EQ(other.selected_account, 1u);
  EXPECT_FALSE(other.chatgpt_chosen || other.passed_test || !other.models.empty());
  EXPECT_EQ(account_state_label(other.accounts[1]), "Plannutzung fehlt");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 800)};
  void operator()(const std::function<void()>& body) {
    headless.bare([&] { body(); });
  }
  // Activates the item `label` of the window `window` and draws two more frames.
  void click(const char* window, const char* label, const std::function<void()>& body) {
    ImGuiWindow* win = ImGui::FindWindowByName(window);
    ASSERT_NE(win, nullptr);
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); });
    (*this)(body);
    (*this)(body);
  }
};

TEST(AccountPanelWindow, EngineChoiceFollowsThePassedTest) {
  Frames f;
  AccountState s = tested_state();
  s.passed_test.reset();
  const auto body = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 700));
    ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
    show_account_panel(s);
    ImGui::End();
  };
  f(body);
  f.click("Panel", "ChatGPT", body);
  EXPECT_FALSE(s.chatgpt_chosen) << "disabled without a passed test";

  s.passed_test = PassedTest{key_a, "gpt-a"};
  f(body);
  f.click("Panel", "ChatGPT", body);
  EXPECT_TRUE(s.chatgpt_chosen);
  f.click("Panel", "Auf diesem Gerät", body);
  EXPECT_FALSE(s.chatgpt_chosen);
  f.click("Panel", "ChatGPT für die Planungs-KI wählen", body);
  EXPECT_TRUE(s.chatgpt_chosen);
  // Opening the test data draws the built-in order's two texts.
  f.click("Panel", "Testdaten und Anweisung ansehen", body);
  ASSERT_TRUE(build_test_request());
}

// The panel itself draws the button row and the model row: their clicks make the same state changes there.
TEST(AccountPanelWindow, PanelDrawsTheButtonAndModelRows) {
  for (const char* label : {"Abmelden", "Liste aktualisieren"}) {
    Frames f;
    AccountState s = tested_state();
    s.order_running = true;
    const auto body = [&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(800, 700));
      ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
      show_account_panel(s);
      ImGui::End();
    };
    f(body);
    f.click("Panel", label, body);
    EXPECT_TRUE(s.models.empty() && !s.passed_test) << label << ": the panel was reset";
  }
}

// The button row and the model row drawn on their own: each button gives its action back, and with an
// account order running the click makes its state change and starts nothing.
TEST(AccountPanelWindow, ButtonAndModelRowsRunTheirActions) {
  Frames f;
  struct Case {
    bool models_row;
    const char* label;
    PanelAction action;
    bool signed_in;
  };
  const Case cases[] = {
      {false, "Erneut autorisieren", PanelAction::sign_in_account, true},
      {false, "Anmelden", PanelAction::sign_in_account, false},
      {false, "Anderes Konto", PanelAction::sign_in_new, true},
      {false, "Abmelden", PanelAction::sign_out, true},
      {false, "Neu laden", PanelAction::reload, false},
      {true, "Liste aktualisieren", PanelAction::fetch_models, true},
  };
  for (const Case& c : cases) {
    AccountState s = tested_state();
    s.accounts[0].signed_in = c.signed_in;
    s.order_running = true;
    std::vector<PanelAction> seen;
    const auto body = [&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(800, 700));
      ImGui::Begin("Reihe", nullptr, ImGuiWindowFlags_NoSavedSettings);
      seen.push_back(c.models_row ? show_model_row(s) : show_account_buttons(s));
      ImGui::End();
    };
    f(body);
    f.click("Reihe", c.label, body);
    EXPECT_NE(std::ranges::find(seen, c.action), seen.end()) << c.label;
    EXPECT_FALSE(s.task.has_value()) << c.label;
    EXPECT_TRUE(s.models.empty() && !s.passed_test) << c.label << ": the panel was reset";
  }
  // Signed out there is nothing to sign out of; without models the row offers to fetch them.
  AccountState s = tested_state();
  s.accounts[0].signed_in = false;
  s.models.clear();
  const auto texts = [](const std::vector<PanelRow>& rows) {
    std::vector<std::string> out;
    for (const PanelRow& r : rows) out.push_back(r.text);
    return out;
  };
  EXPECT_EQ(texts(account_button_rows(s.accounts[0])),
            (std::vector<std::string>{"Anmelden", "Anderes Konto", "Neu laden"}));
  EXPECT_EQ(texts(model_row_rows(s)), (std::vector<std::string>{"", "Modelle abrufen"}));
}

// As a modal window: a click beside "KI und Konto" closes it, one inside it and the list of its model
// choice keep it open.
TEST(AccountWindow, AClickBesideItClosesIt) {
  AccountState s = tested_state();
  s.window_open = true;
  Frames f;
  const auto body = [&] { show_account_window(s); };
  f.headless.pointer_away();
  for (int i = 0; i < 3; ++i) f(body);
  const ImGuiWindow* win = ImGui::FindWindowByName("###einstellungen-konto");
  ASSERT_NE(win, nullptr);
  const auto click = [&](ImVec2 at) {
    for (bool down : {false, true, false}) {
      f.headless.pointer(at, down);
      f(body);
    }
    f.headless.pointer_away();
    f(body);
  };
  click(ImVec2(win->Pos.x + 3, win->Pos.y + 3));
  EXPECT_TRUE(s.window_open) << "a click inside";
  click(ImVec2(win->Pos.x / 2, win->Pos.y / 2));
  EXPECT_FALSE(s.window_open) << "a click beside";
}

// A fresh, empty store below a temp data folder, without a session bus.
class EmptyStore : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ortval::test_files::make_temp_folder("ortval-konto-fenster");
    for (const char* name : {"XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS"}) {
      const char* v = std::getenv(name);
      saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void TearDown() override {
    for (auto& [name, value] : saved)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    fs::remove_all(root);
  }
  fs::path root;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(EmptyStore, OpeningTheWindowReadsTheStoreOnce) {
  AccountState s;
  open_account_window(s);
  ASSERT_TRUE(s.window_open);
  ASSERT_TRUE(s.task.has_value());
  EXPECT_EQ(s.task->progress, "Lokale Konten werden gelesen …");
  Frames f;
  const auto body = [&] {
    grundlage::job_runner().take_finished();
    take_account_task_result(s, {});
    show_account_window(s);
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (s.task && std::chrono::steady_clock::now() < until) {
    f(body);
    std::this_thread::yield();
  }
  ASSERT_FALSE(s.task.has_value());
  EXPECT_TRUE(s.accounts_loaded);
  EXPECT_TRUE(s.accounts.empty());
  EXPECT_FALSE(s.notice) << s.notice->text;
  EXPECT_EQ(shown(s)[5], "[[Mit ChatGPT anmelden]");

  // Opening again once read starts nothing; the header's close button clears the open mark.
  open_account_window(s);
  EXPECT_FALSE(s.task.has_value());
  f(body);
  ImGuiWindow* win = ImGui::FindWindowByName("Kontoeinstellungen###einstellungen-konto");
  ASSERT_NE(win, nullptr);
  f.headless.bare([&] { ImGui::ActivateItem(ImHashStr("Schließen", 0, win->ID)); });
  f(body);
  f(body);
  EXPECT_FALSE(s.window_open);
}

TEST_F(EmptyStore, CancelledLoadingLeavesTheStoreUnread) {
  AccountState s;
  start_account_loading(s);
  ASSERT_TRUE(s.task && s.task->loading);
  const grundlage::CancelFlag flag = s.task->cancel;
  cancel_account_loading(s);
  EXPECT_FALSE(s.task.has_value());
  EXPECT_TRUE(flag && flag->cancelled.load());
  take_account_task_result(s, {});
  EXPECT_FALSE(s.accounts_loaded);
  EXPECT_FALSE(s.notice);

  // Only the reading is cancelled: a sign-out goes on.
  start_sign_out_task(s, AccountKey{});
  ASSERT_TRUE(s.task && !s.task->loading);
  cancel_account_loading(s);
  EXPECT_TRUE(s.task.has_value());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (s.task && std::chrono::steady_clock::now() < until) {
    grundlage::job_runner().take_finished();
    take_account_task_result(s, {});
    std::this_thread::yield();
  }
  EXPECT_FALSE(s.task.has_value());
}

}  // namespace

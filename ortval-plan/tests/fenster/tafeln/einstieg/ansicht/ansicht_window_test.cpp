// The start view in headless frames: the start list without a backup or last file, a card click that
// becomes the start dialog's selection, an element found by number chosen with Enter, "Kein Treffer", and
// Esc leaving the search.
#include "ortval-plan/src/fenster/tafeln/einstieg/ansicht/ansicht.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/einstieg/suche/suche.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::einstieg;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 760), "Startfenster", ImVec2(640, 740)};
  StartViewOutcome operator()(StartViewState& view, app::EditorState& s, const char* click_title = nullptr,
                              int key = -1) {
    // Each named key gets its own key code for the frame it is held.
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 0) {
      io.KeyMap[key] = 400 + key;
      io.KeysDown[400 + key] = true;
    }
    StartViewOutcome out = headless.frame([&] {
      // The start cards stand in the action list's own region, drawn in the frame before.
      if (click_title)
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
          if (std::string_view(w->Name).find("##startaktionen") != std::string_view::npos)
            ImGui::ActivateItem(ImHashStr("##karte", 0, ImHashStr(click_title, 0, w->ID)));
      return show_start_view(view, s);
    });
    if (key >= 0) io.KeysDown[400 + key] = false;
    return out;
  }
};

app::EditorState sample() {
  auto house = wohnhaus::build_sample_house();
  EXPECT_TRUE(house) << house.error().text;
  app::EditorState s;
  app::install_project(s, house->working, house->model, "Wohnhaus mit Anbau");
  return s;
}

TEST(StartView, ListSearchAndChoice) {
  Frames f;
  app::EditorState s = sample();
  StartViewState view;
  EXPECT_FALSE(f(view, s).choice);

  // "Letzte Datei" is shown but cannot be chosen without a last file.
  f(view, s, "Letzte Datei");
  EXPECT_FALSE(f(view, s).choice);
  EXPECT_FALSE(s.session.start_dialog.selection);

  f(view, s, "Leeres Blatt");
  StartViewOutcome chosen = f(view, s);
  ASSERT_TRUE(chosen.choice);
  EXPECT_EQ(chosen.choice->command.tag, Command::blank);
  ASSERT_TRUE(s.session.start_dialog.selection);
  EXPECT_EQ(command_catalogue()[*s.session.start_dialog.selection].title, "Leeres Blatt");

  // An element by its number comes first and Enter chooses it with its place.
  s.session.start_dialog.search = "#21";
  f(view, s);
  StartViewOutcome element = f(view, s, nullptr, ImGuiKey_Enter);
  ASSERT_TRUE(element.choice);
  EXPECT_EQ(element.choice->command.tag, Command::component);
  EXPECT_EQ(element.choice->command.id, 21);
  EXPECT_TRUE(element.choice->point);

  // Down then Enter takes the second result.
  s.session.start_dialog.search = "zeichnen";
  const auto rows = search_start_view(s.document.model, s.document.items, "zeichnen", false, false).commands;
  ASSERT_GE(rows.size(), 2u);
  f(view, s);
  f(view, s, nullptr, ImGuiKey_DownArrow);
  StartViewOutcome next = f(view, s, nullptr, ImGuiKey_Enter);
  ASSERT_TRUE(next.choice);
  EXPECT_EQ(next.choice->command, command_catalogue()[rows[1]].command);
  EXPECT_EQ(s.session.start_dialog.selection, rows[1]);

  s.session.start_dialog.search = "zzzz";
  EXPECT_FALSE(f(view, s, nullptr, ImGuiKey_Enter).choice);
  f(view, s, nullptr, ImGuiKey_Escape);
  EXPECT_TRUE(s.session.start_dialog.search.empty()) << "Esc leaves the search";
}

// The action row only asks: "Datei öffnen …" becomes the file command's choice, "Befehl suchen" puts the
// cursor into the start window's own search field; either request is carried out once.
TEST(StartView, ActionRowOpensTheFileCommandOrTheSearch) {
  Frames f;
  app::EditorState s = sample();
  StartViewState view;
  const auto press = [&](const char* id) {
    f.headless.frame([&] {
      ImGui::ActivateItem(ImGui::GetID(id));
      return show_start_view(view, s);
    });
    return f(view, s);
  };
  f(view, s);
  const StartViewOutcome opened = press("##toolopenDatei öffnen …");
  ASSERT_TRUE(opened.choice);
  EXPECT_EQ(opened.choice->command.tag, Command::open_file);
  EXPECT_EQ(s.session.start_dialog.pending_action, StartWindowAction::none);
  EXPECT_FALSE(f(view, s).choice) << "the request is carried out once";

  press("##toolBefehl suchen    Strg+K");
  EXPECT_EQ(s.session.start_dialog.pending_action, StartWindowAction::none);
  f(view, s);  // the frame that asks for the focus; the next one gives it
  ImGuiID search = 0;
  f.headless.frame([&] {
    search = ImGui::GetID("##startsuche");
    return show_start_view(view, s);
  });
  EXPECT_EQ(ImGui::GetActiveID(), search) << "the search field has the cursor";
}

// The search field in its card, reached through "Befehl suchen": typed text searches, and Enter takes the
// first hit.
TEST(StartView, SearchCardFieldFindsAndChooses) {
  Frames f;
  app::EditorState s = sample();
  StartViewState view;
  f(view, s);
  f.headless.frame([&] {
    ImGui::ActivateItem(ImGui::GetID("##toolBefehl suchen    Strg+K"));
    return show_start_view(view, s);
  });
  f(view, s);
  f(view, s);
  f(view, s);
  ImGui::GetIO().AddInputCharactersUTF8("zeichnen");
  f(view, s);
  f(view, s);
  ASSERT_EQ(s.session.start_dialog.search, "zeichnen");
  const auto rows = search_start_view(s.document.model, s.document.items, "zeichnen", false, false).commands;
  ASSERT_FALSE(rows.empty());
  const StartViewOutcome chosen = f(view, s, nullptr, ImGuiKey_Enter);
  ASSERT_TRUE(chosen.choice);
  EXPECT_EQ(chosen.choice->command, command_catalogue()[rows[0]].command);
}

}  // namespace

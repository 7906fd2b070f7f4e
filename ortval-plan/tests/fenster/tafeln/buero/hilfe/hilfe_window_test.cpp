// The keyboard help as the user meets it: the key texts of the Italian window, both tables drawn side by
// side or stacked in headless frames, and the ways out of the window.
#include "ortval-plan/src/fenster/tafeln/buero/hilfe/hilfe.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {

using namespace ortval::buero;

// Key texts and table order are checked by direct calls; layout and closing are checked by drawing
// the help in a headless ImGui window and then looking up its windows and tables by ID. Frames
// holds that headless window and runs a body once per call. The layout tests draw twice before
// they read any table, because ImGui works out column widths from what an earlier frame submitted.
// In the last test the open flag, the language and the last request carry over from step to step,
// so the order of its steps matters.
TEST(KeyHelp, ItalianKeyTextsAndBothTablesInOrder) {
  struct Case {
    std::string_view keys;
    const char* german;
    const char* italian;
  };
  for (const Case& c : {Case{"Shift + Klick", "Shift + Klick", "Shift + clic"},
                        Case{"Pos1", "Pos1", "Home"},
                        Case{"Entf", "Entf", "Canc"},
                        Case{"Ctrl + Shift + S", "Ctrl + Shift + S", "Ctrl + Shift + S"}}) {
    EXPECT_EQ(key_text(c.keys, false), c.german);
    EXPECT_EQ(key_text(c.keys, true), c.italian);
  }
  EXPECT_EQ(project_keys()[8].italian, "Aggiungi o togli dalla selezione");
  EXPECT_EQ(drawing_keys().front().keys, "V  /  H");
  EXPECT_EQ(drawing_keys().back().keys, "F8");
  EXPECT_EQ(project_keys().front().keys, "Ctrl + K");
  EXPECT_EQ(project_keys().back().german, "Abbrechen / Vorschlag verwerfen");
}

// The display is larger than any window the layout tests place on it, the widest being 1100 and
// the tallest 880 points, so the screen edge never limits a measured width.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 900)};
  void operator()(const std::function<void()>& body) {
    headless.bare([&] { body(); });
  }
};

TEST(KeyHelp, WideAndNarrowWindowsDrawBothGrids) {
  for (const bool italian : {false, true}) {
    for (const float width : {980.0f, 600.0f}) {
      // Declared inside the loop so that each combination of language and width draws with its own
      // Frames.
      Frames f;
      const auto body = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 880));
        ImGui::Begin("Hilfe", nullptr, ImGuiWindowFlags_NoSavedSettings);
        show_shortcut_help(italian, ImGui::GetContentRegionAvail().x);
        ImGui::End();
      };
      f(body);
      f(body);
      ImGuiWindow* win = ImGui::FindWindowByName("Hilfe");
      ASSERT_NE(win, nullptr);
      // The ID is hashed with the window's ID as seed, as ImGui does for a table begun directly in
      // the window. The outer table is found only if the side-by-side layout created it.
      const bool side_by_side = ImGui::TableFindByID(ImHashStr("tastaturhilfe", 0, win->ID)) != nullptr;
      // The help receives the content width, which is a little less than the window width compared
      // here; 980 and 600 are far enough from 720 for that not to matter.
      EXPECT_EQ(side_by_side, width >= 720) << width;
      // Each grid keeps its own state under its salt, whichever layout holds it.
      int grids = 0;
      for (int i = 0; i < ImGui::GetCurrentContext()->Tables.GetMapSize(); ++i)
        if (ImGuiTable* t = ImGui::GetCurrentContext()->Tables.TryGetMapData(i);
            t && t->ColumnsCount == 2 && t->InstanceCurrent == 0)
          ++grids;
      // The outer table that places the grids side by side has two columns itself, so it is
      // counted along with them: one plus two makes three, while stacked grids give two.
      EXPECT_EQ(grids, side_by_side ? 3 : 2) << width;
    }
  }
}

TEST(KeyHelp, ShortcutKeysAndASectionWithinItsWidth) {
  struct Case {
    std::string_view keys;
    const char* german;
    const char* italian;
  };
  // Words are replaced one by one inside a combination, so both parts of "Klick · Pos1" change
  // while the separator stays.
  for (const Case& c :
       {Case{"Ctrl + Z", "Ctrl + Z", "Ctrl + Z"}, Case{"Klick · Pos1", "Klick · Pos1", "clic · Home"}}) {
    EXPECT_EQ(key_text(c.keys, false), c.german);
    EXPECT_EQ(key_text(c.keys, true), c.italian);
  }
  const Shortcut rows[] = {{"Ctrl + Z", "Rückgängig", "Annulla"},
                           {"Entf", "Löschen", "Elimina"},
                           {"Ctrl + Shift + S",
                            "Speichern unter einem neuen Namen, der Plan bleibt offen",
                            "Salva con un nuovo nome, il progetto resta aperto"}};
  // Narrow: the descriptions are held to 156 points; wide: to the longest description.
  for (const float width : {300.0f, 1100.0f}) {
    Frames f;
    const auto body = [&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(width, 400));
      ImGui::Begin("Abschnitt", nullptr, ImGuiWindowFlags_NoSavedSettings);
      shortcut_help_section(false, "Tasten", "Im Grundriss zeichnen", rows);
      ImGui::End();
    };
    f(body);
    f(body);
    ImGuiWindow* win = ImGui::FindWindowByName("Abschnitt");
    ASSERT_NE(win, nullptr);
    ImGuiTable* grid = ImGui::TableFindByID(ImHashStr("Tasten", 0, win->ID));
    ASSERT_NE(grid, nullptr);
    // The key column keeps its width even in the 300 point window, where the descriptions have to
    // give way.
    EXPECT_GE(grid->Columns[0].WidthGiven, 119.0f) << width;
    // The half point above 156 allows for rounding. The long third row is what pushes the wide
    // case past that limit.
    if (width < 400)
      EXPECT_LE(grid->Columns[1].WidthGiven, 156.5f);
    else
      EXPECT_GT(grid->Columns[1].WidthGiven, 156.5f);
  }
}

TEST(KeyHelp, CloseSearchAndEscape) {
  Frames f;
  bool open = true, italian = false;
  KeyHelpRequests last;
  const auto body = [&] { last = show_help_overlay(open, italian); };
  auto click = [&](const char* label) {
    f(body);
    ImGuiWindow* win = ImGui::FindWindowByName("###tastaturhilfe-fenster");
    ASSERT_NE(win, nullptr);
    // The window stays submitted in the frame that asks for the activation.
    f.headless.bare([&] {
      ImGui::ActivateItem(ImHashStr(label, 0, win->ID));
      body();
    });
    // ActivateItem only takes effect in the next frame. The loop stops as soon as the window
    // closes, so last still holds the request of the closing frame.
    for (int i = 0; i < 2 && open; ++i) f(body);
  };
  click("Befehl suchen …");
  EXPECT_FALSE(open);
  EXPECT_TRUE(last.search);

  open = true, italian = true;
  click("Chiudi · Esc");
  EXPECT_FALSE(open);
  EXPECT_TRUE(last.close && !last.search);

  // The title's switch changes the window's language, from the next frame on, until the window closes.
  open = true, italian = false;
  f(body);
  f(body);
  ImGuiWindow* win = ImGui::FindWindowByName("###tastaturhilfe-fenster");
  ASSERT_NE(win, nullptr);
  f.headless.bare([&] {
    ImGui::ActivateItem(ImHashStr("IT", 0, win->ID));
    body();
  });
  f(body);
  f(body);
  // The Italian label exists only if the switch worked, so finding and pressing this button is
  // itself the proof.
  click("Chiudi · Esc");
  EXPECT_FALSE(open) << "the footer is Italian now";
  open = true;
  // The variable italian stayed false throughout, so the German label shows that the choice made
  // in the title was forgotten on closing.
  click("Schließen · Esc");
  EXPECT_FALSE(open) << "reopened in the editor's language";

  open = true;
  f(body);
  ImGui::SetWindowFocus("###tastaturhilfe-fenster");
  f(body);
  ImGuiIO& io = ImGui::GetIO();
  // ImGui looks up Escape through KeyMap, so the key is bound to a free slot of KeysDown and
  // pressed there for a single frame.
  io.KeyMap[ImGuiKey_Escape] = 300;
  io.KeysDown[300] = true;
  f(body);
  io.KeysDown[300] = false;
  EXPECT_FALSE(open);
  EXPECT_TRUE(last.close);

  // A click inside keeps the window, one beside it closes it.
  open = true;
  f(body);
  f(body);
  win = ImGui::FindWindowByName("###tastaturhilfe-fenster");
  ASSERT_NE(win, nullptr);
  const ImVec2 inside(win->Pos.x + win->Size.x / 2, win->Pos.y + 4);
  for (const ImVec2 at : {inside, ImVec2(2, 2)}) {
    // Up, down, up makes one full click, with the pointer already in place before the press. The
    // inside point comes first because the outside one closes the window.
    for (bool down : {false, true, false}) {
      f.headless.pointer(at, down);
      f(body);
    }
    EXPECT_EQ(open, at.x != 2) << at.x;
  }
}

}  // namespace

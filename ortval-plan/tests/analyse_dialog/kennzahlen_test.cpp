// The shortcut grid in both languages and a key figure strip with an empty column, drawn headless.
#include "ortval-plan/src/analyse_dialog/kennzahlen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"

namespace {
using namespace ortval::analyse;

// Translates the key names of three shortcuts, then draws the same shortcuts and a strip in one
// frame. The flag true selects Italian: `Ctrl + Z` becomes `Strg + Z` only in German, `Entf`
// becomes `Canc` only in Italian.
TEST(KeyFigures, ShortcutsInBothLanguagesAndAStrip) {
  const Shortcut undo{"Ctrl + Z", "Rückgängig", "Annulla"};
  const Shortcut erase{"Entf", "Löschen", "Elimina"};
  const Shortcut pick{"Klick · Pos1", "Wählen", "Scegli"};
  EXPECT_EQ(shortcut_keys(undo, false), "Strg + Z");
  EXPECT_EQ(shortcut_keys(undo, true), "Ctrl + Z");
  EXPECT_EQ(shortcut_keys(erase, true), "Canc");
  EXPECT_EQ(shortcut_keys(erase, false), "Entf");
  EXPECT_EQ(shortcut_keys(pick, true), "clic · Home");

  plattform::gui::HeadlessGui gui{600, 400};
  const Shortcut rows[] = {undo, erase, pick};
  gui.begin_frame();
  ImGui::Begin("Hilfe");
  // EndTable may be called only after BeginTable returned true, hence the assertion.
  ASSERT_TRUE(ImGui::BeginTable("Tasten", 2));
  shortcut_rows(rows, true);
  ImGui::EndTable();
  // The nullopt stands for the empty column.
  key_figure_strip({KeyFigure{"Sonnenhöhe", "42,0°"}, KeyFigure{"Azimut ab Nord", "180,0°"}, std::nullopt});
  ImGui::End();
  gui.end_frame();
}

}  // namespace

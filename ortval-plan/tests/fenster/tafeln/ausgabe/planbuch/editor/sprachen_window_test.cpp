// The plan book's language settings: what each row shows and offers, choices written into the plan book,
// and the section drawn headless in the side column.
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/sprachen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe {
namespace {

TEST(LanguageSettings, RowsShowTheSetLanguageOrTheProjectsAndChoicesLandInThePlanBook) {
  planbuch::Sheets book;
  ausgabe::Meta project;
  project.lang = 1;  // Italian
  book.ui = 2;
  LanguageSettings s = language_settings_of(book, project);
  EXPECT_EQ(s.labels.lang, 2u);
  EXPECT_EQ(language_row_label(1, s.labels.lang), "Terms");
  EXPECT_EQ(language_row_label(4, 0), "Zweitsprache");
  for (std::size_t row = 0; row < language_rows; ++row)
    EXPECT_EQ(language_row_code(s, row), row == 0 ? "EN" : row == 4 ? "–" : "IT") << row;
  EXPECT_EQ(language_row_choices(0, 3), (std::vector<std::string>{"DE", "IT", "EN", "FR"}));
  EXPECT_EQ(language_row_choices(2, 3), (std::vector<std::string>{"Projet", "DE", "IT", "EN", "FR"}));
  EXPECT_EQ(language_row_choices(4, 0), (std::vector<std::string>{"–", "DE", "IT", "EN", "FR"}));

  choose_language(s, 1, 4);  // terms French
  choose_language(s, 3, 3);  // numbers English
  choose_language(s, 4, 1);  // bilingual German
  choose_language(s, 0, 0);  // operating language German
  EXPECT_EQ(book.terms, 3u);
  EXPECT_EQ(book.numbers, 2u);
  EXPECT_EQ(book.secondary, 0u);
  EXPECT_EQ(book.ui, 0u);
  EXPECT_FALSE(book.dates);
  EXPECT_EQ(language_row_code(s, 1), "FR");
  // The unset choice clears a row; choices past the list change nothing.
  choose_language(s, 1, 0);
  choose_language(s, 3, 5);
  choose_language(s, 0, 4);
  EXPECT_FALSE(book.terms);
  EXPECT_EQ(book.numbers, 2u);
  EXPECT_EQ(book.ui, 0u);
}

TEST(LanguageSettings, SectionDrawsInTheSideColumnAndChangesNothingByItself) {
  auto house = fixtures::house_of(1);
  PlanBookWorkspace ws;
  ws.sheets.pages = {planbuch::Sheet{"A-01", "Übersicht", "A", 0, {}}};
  ws.sheets.terms = 2;
  const planbuch::Sheets before = ws.sheets;
  house.model.meta.lang = 5;  // past French: the French hint
  plattform::testing::HeadlessWindow gui({800, 900}, "Planbuch", {300, 880}, 0);
  std::string shown;
  for (int frame = 0; frame < 2; ++frame) {
    gui.frame([&] {
      ImGui::LogToBuffer();
      // Open the section, as a click on its header does.
      ImGui::SetNextItemOpen(true);
      show_plan_book_editor(ws, house.model.meta, house.model, house.working);
      shown = GImGui->LogBuffer.c_str();
      ImGui::LogFinish();
    });
  }
  EXPECT_EQ(ws.sheets, before);
  // Below the settings, the hint in the plan's language.
  const auto hint = shown.find("Titres bilingues. Textes libres conservés. Mesurer la barre à 100 %.");
  ASSERT_NE(hint, std::string::npos) << shown;
  EXPECT_LT(shown.find("Zweitsprache"), hint);
}

}  // namespace
}  // namespace ortval::ausgabe
/*
 * Checks how sheet texts, dates and view labels are worded for a language number: 0 gives German,
 * 1 Italian, 2 English and 3 French. Sheet texts take two such numbers, one for the terms and one
 * for the decimal sign, so either can change without the other.
 */
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::plansprache {
namespace {

using planbuch::Source;

TEST(SheetLanguage, TermsNumbersAndDates) {
  struct Case {
    const char* text;
    std::size_t terms, numbers;
    const char* result;
  } cases[] = {{"Außenputz 15 mm", 3, 3, "Enduit ext. 15 mm"},
               {"Außenputz 15 mm", 0, 0, "Außenputz 15 mm"},
               {"2,50", 0, 2, "2.50"},
               {"3.5", 0, 0, "3,5"},
               {",5", 0, 2, ",5"},
               {"5,", 0, 2, "5,"},
               {"1. OG", 2, 2, "1 FL"},
               {"UK Bodenplatte", 2, 2, "Slab base"},
               {"Maße und Höhen in m", 1, 1, "Quote in m"},
               {"EG · EG", 3, 3, "RDC · RDC"}};
  // The decimal sign is exchanged only between two digits: "2,50" becomes "2.50", while ",5" and
  // "5," stay as they are.
  for (const Case& c : cases) EXPECT_EQ(localize_sheet_text(c.text, c.terms, c.numbers), c.result) << c.text;

  EXPECT_EQ(localize_date("2024-05-31", 0), "31.05.2024");
  EXPECT_EQ(localize_date("2024-05-31", 1), "31/05/2024");
  EXPECT_EQ(localize_date("2024-05-31", 3), "31/05/2024");
  EXPECT_EQ(localize_date("2024-05-31", 2), "2024-05-31");
  // A text that is not exactly year, month and day comes back unchanged.
  EXPECT_EQ(localize_date("2024-05", 0), "2024-05");
  EXPECT_EQ(localize_date("2024-05-31-1", 0), "2024-05-31-1");
}

TEST(SheetLanguage, ViewLabels) {
  fixtures::HouseFixture f = fixtures::house_of(2);
  // A storey name given by the user is shown as it stands, also on an English sheet.
  f.model.house->datum.names[1] = "Dach";
  ausgabe::Meta de, en;
  en.lang = 2;
  EXPECT_EQ(localized_view_label(Source::plan_of(0), de, f.model), "Grundriss  ·  Erdgeschoss");
  EXPECT_EQ(localized_view_label(Source::section_of(1), en, f.model), "Section A–A  ·  Dach");
  EXPECT_EQ(localized_view_label(Source::elevation_of(3), en, f.model), "Elevation  ·  East");
  // An elevation without a known direction gets a dash instead of failing.
  EXPECT_EQ(localized_view_label(Source::elevation_of(7), de, f.model), "Ansicht  ·  –");
  // The second argument counts from zero, so 0 prints as D01; the first is the element number.
  EXPECT_EQ(localized_view_label(Source::detail_of(3, 0), de, f.model), "D01  Sohlbank  ·  F-03");
  EXPECT_EQ(localized_view_label(Source::detail_of(12, 4), en, f.model), "D05  Slab edge  ·  W-12");
  EXPECT_EQ(localized_view_label(Source::plan_of(0), en, projekt::Book{}), "Floor plan  ·  Ground floor");
}

}  // namespace
}  // namespace ortval::plansprache

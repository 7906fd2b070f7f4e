// The cost list's two files byte by byte, read back by Python's csv module, and the view's totals.
#include "ortval-plan/src/modell/raeume/kosten/liste/cost_list.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {
using namespace ortval;
using namespace ortval::raeume::kosten;

// Byte order mark, 16 column names and a CRLF line end; the tests expect these bytes at the start
// of each export.
const std::string bom_header =
    "\xEF\xBB\xBF"
    "Gruppe;Geschoss;Nr;Position;Einheit;Geometrie;Abrechnung;Übermessung_bis_m2;Einzelpreis;Währung;Summe;"
    "Quelle;Datum;Objektschlüssel;Öffnungen;Basis\r\n";

TEST(CostList, FilesAndQuoting) {
  const projekt::Book model;
  // Without quantities both files are still produced, the table with its header line alone.
  auto empty = export_cost_list({}, {}, model);
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->size(), 2u);
  EXPECT_EQ((*empty)[0].name, "Kosten.csv");
  EXPECT_EQ((*empty)[0].bytes, bom_header);
  EXPECT_EQ((*empty)[1].name, "Mengenansatz.txt");
  EXPECT_TRUE((*empty)[1].bytes.starts_with("Die Wandschichten zeigen"));
  EXPECT_TRUE((*empty)[1].bytes.ends_with("Ohne Preis bleibt der Betrag offen."));

  Costs costs;
  // The last value is the opening size in m² up to which an opening is measured over. The source
  // text starts with = and contains quotes to exercise the escaping.
  costs.rates["layer/1"] = {12.5, "EUR", "2024-05-02", "=Angebot \"A\"", 2.5};
  const std::vector<Quantity> qs{
      {.key = "layer/1",
       .label = "Ziegel \"NF\"",
       .openings = {{3, 2.25}, {4, 3}},
       .basis = "200 mm",
       .unit = "m³",
       .quantity = 1.8,
       .thickness = 0.2,
       .group = QuantityGroup::WallLayers,
       .nr = 1},
      {.key = "open/9",
       .label = "Fenster",
       .unit = "Stk.",
       .quantity = 1,
       .group = QuantityGroup::Openings,
       .nr = 9},
  };
  auto files = export_cost_list(qs, costs, model);
  ASSERT_TRUE(files);
  // Opening 3 (2.25 m²) lies within the 2.5 limit, so its volume is added back: 1.8 + 2.25 × 0.2 =
  // 2.25 m³. Opening 4 (3 m²) exceeds it and adds nothing. 2.25 × 12.50 = 28.125 is rounded to
  // cents, then printed with five decimals. A leading = gets an apostrophe so that a spreadsheet
  // reads text, not a formula. The unpriced window shows offen and an empty sum.
  EXPECT_EQ(
      (*files)[0].bytes,
      bom_header +
          "Wandschichten;\"EG\";1;\"Ziegel \"\"NF\"\"\";m³;1,80000;2,25000;2,50000;12,50000;\"EUR\";28,13000;"
          "\"'=Angebot \"\"A\"\"\";\"2024-05-02\";\"layer/1\";\"3 = 2,25000 m² | 4 = 3,00000 m²\";\"200 "
          "mm\"\r\n"
          "Öffnungen;\"EG\";9;\"Fenster\";Stk.;1,00000;1,00000;0,00000;offen;\"EUR\";;\"\";\"\";\"open/"
          "9\";\"\";\"\"\r\n");

  // An independent CSV reader sees 16 cells per line and the texts as written.
  const ortval::test_files::TempFolder path_temp("Kosten");
  const std::string path = (path_temp / "Kosten.csv").string();
  // The temporary stream closes at the end of the statement, so the file is complete before Python
  // opens it; binary mode keeps the CRLF untouched.
  std::ofstream(path, std::ios::binary) << (*files)[0].bytes;
  const ortval::test_files::TempFolder script_temp("kosten");
  const std::string script = (script_temp / "kosten.py").string();
  std::ofstream(script)
      << "import csv,sys\n"
         "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
         "ok=len(rows)==3 and all(len(r)==16 for r in rows) and rows[1][3]=='Ziegel \"NF\"'"
         " and rows[1][11]==\"'=Angebot \\\"A\\\"\" and rows[2][10]==''\n"
         "sys.exit(0 if ok else 1)\n";
  EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + path).c_str()), 0);

  // Only the currency changes from the accepted input, and one bad rate refuses the whole export.
  costs.rates["layer/1"].currency = "EURO";
  auto refused = export_cost_list(qs, costs, model);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Quellenangabe prüfen.");
}

TEST(CostList, TotalsPerCurrency) {
  Costs costs;
  costs.rates["a"] = {10, "EUR", "2024-05-02", "Angebot", 0};
  costs.rates["b"] = {3, "CHF", "2024-05-02", "Offerte", 0};
  const std::vector<Quantity> qs{{.key = "a", .quantity = 2},
                                 {.key = "b", .quantity = 1},
                                 {.key = "c", .quantity = 1},
                                 {.key = "a", .quantity = 1, .group = QuantityGroup::Openings}};
  // Key a counts only its wall layer entry, 2 × 10 = 20; its Openings entry is filtered out. Key c
  // has no rate and is counted as open instead of adding zero to a sum.
  const CostTotals t = cost_totals(qs, costs, QuantityGroup::WallLayers);
  EXPECT_EQ(t.open, 1u);
  EXPECT_EQ(format_cost_sums(t), "3,00 CHF   ·   20,00 EUR");
  // Byte order of the currency texts (upper case before lower case), exactly two decimals with a decimal
  // comma.
  EXPECT_EQ(format_currency_totals({{"eur", 0.005}, {"EUR", 1234.5}, {"CHF", 1e6}}),
            (std::vector<std::string>{"1000000,00 CHF", "1234,50 EUR", "0,01 eur"}));
  // A group without quantities gives no currency entry at all, not one of 0,00.
  EXPECT_EQ(cost_totals(qs, costs, QuantityGroup::Demolition).sums.size(), 0u);
}

}  // namespace

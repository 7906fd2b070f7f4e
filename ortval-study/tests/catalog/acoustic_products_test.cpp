// Acoustic product data sheets: reading the CSV, the rules of a product file and the import into a
// variant's acoustic inputs.
#include "ortval-study/src/catalog/acoustic_products.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ortval-study/src/model/building.hpp"

namespace studie::catalog {
namespace {

// The octave bands in the order a product file must list them; a cell's band index counts into
// this array.
constexpr int bands[] = {63, 125, 250, 500, 1000, 2000, 4000};

// A product file: the header and one line per band, each cell given by its column and band index.
std::string sheet(const std::vector<std::string>& columns,
                  const std::function<std::string(const std::string&, std::size_t)>& cell,
                  std::size_t lines = 7) {
  // Cells are joined without quoting, so a value containing a comma would shift the columns after
  // it.
  std::string text;
  for (std::size_t c = 0; c < columns.size(); ++c) text += (c ? "," : "") + columns[c];
  text += "\n";
  for (std::size_t b = 0; b < lines; ++b) {
    for (std::size_t c = 0; c < columns.size(); ++c) text += (c ? "," : "") + cell(columns[c], b);
    text += "\n";
  }
  return text;
}

// Default cells that reveal their band: index 2 gives 250 Hz, alpha 0.3 and level 32. The modulo
// lets an eighth line repeat 63 Hz instead of reading past the array, and the source stays the
// same on all lines, as the import demands.
std::string plain(const std::string& column, std::size_t b) {
  if (column == "hz") return std::to_string(bands[b % 7]);
  if (column == "source") return "Prüfbericht 12";
  if (column.ends_with("alpha")) return "0." + std::to_string(b + 1);
  if (column == "extra") return "x";
  return std::to_string(30 + int(b));
}

const std::vector<std::string> base_columns = {
    "hz", "wall_alpha", "ceiling_alpha", "floor_alpha", "glass_r_db", "source"};

TEST(AcousticProducts, ColumnsByNameInAnyOrderAndUnusedColumns) {
  auto rows = read_product_rows(sheet(base_columns, plain));
  ASSERT_TRUE(rows) << rows.error().text;
  ASSERT_EQ(rows->size(), 7u);
  EXPECT_EQ((*rows)[2].hz, 250);
  EXPECT_DOUBLE_EQ((*rows)[2].wall_alpha, 0.3);
  EXPECT_EQ((*rows)[2].levels[0], 32);
  // A level column that the file does not have leaves its value unset rather than zero.
  EXPECT_FALSE((*rows)[2].levels[1]);

  // Shuffled, padded with spaces, an extra column, the first band in hexadecimal: the same rows.
  auto shuffled = read_product_rows(
      sheet({" source ", "extra", "glass_r_db", "floor_alpha", "ceiling_alpha", "wall_alpha", "hz"},
            [](const std::string& c, std::size_t b) {
              // The callback receives the padded header name, which has to be mapped back before
              // `plain` can recognise it.
              const std::string name = c == " source " ? "source" : c;
              // 0x3F is 63, so the first band is still the expected one.
              if (name == "hz" && b == 0) return std::string(" 0x3F ");
              return " " + plain(name, b) + " ";
            }));
  ASSERT_TRUE(shuffled) << shuffled.error().text;
  for (std::size_t b = 0; b < 7; ++b) {
    EXPECT_EQ((*shuffled)[b].hz, (*rows)[b].hz);
    EXPECT_EQ((*shuffled)[b].levels, (*rows)[b].levels);
    EXPECT_EQ((*shuffled)[b].source, (*rows)[b].source);
  }

  // Without the glass column and with it empty everywhere the import gives the same record.
  records::Acoustics without = model::default_acoustics(), empty = without;
  ASSERT_TRUE(import_acoustic_products_csv(
      without, sheet({"hz", "wall_alpha", "ceiling_alpha", "floor_alpha", "source"}, plain)));
  ASSERT_TRUE(
      import_acoustic_products_csv(empty, sheet(base_columns, [](const std::string& c, std::size_t b) {
                                     return c == "glass_r_db" ? std::string() : plain(c, b);
                                   })));
  // The two imports read different texts, so the digest is made equal before the records are
  // compared as a whole.
  without.data_hash = empty.data_hash;
  EXPECT_EQ(without, empty);
  // A column that is empty in all bands counts as not given; a gap in a single band is an error,
  // as the rules test shows for 2000 Hz.
  EXPECT_FALSE(empty.present[0]);
  EXPECT_FALSE(empty.flank);
}

TEST(AcousticProducts, RulesOfAProductFileInTheirOrder) {
  // Changes one cell of an otherwise valid file with both level columns, so the expected message
  // can come from that cell alone.
  auto with = [](std::string column, std::size_t band, std::string value) {
    return sheet(
        {"hz", "wall_alpha", "ceiling_alpha", "floor_alpha", "glass_r_db", "flank_r_db", "source"},
        [=](const std::string& c, std::size_t b) { return c == column && b == band ? value : plain(c, b); });
  };
  // Messages name the band by frequency: index 2 is reported as 250 Hz. The oversized text is
  // nothing but spaces and still gets the size message, so size is checked before content. "nan"
  // is read as a number and then refused by the range rule, with the α message.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {std::string(max_product_csv_bytes + 1, ' '), "CSV > 256 KiB"},
      {with("source", 0, "Bericht \xff"), "CSV: Text ist kein gültiges UTF-8"},
      {sheet(base_columns, plain, 8), "63, 125, 250, 500, 1000, 2000, 4000 Hz"},
      {sheet(base_columns, plain, 6), "63, 125, 250, 500, 1000, 2000, 4000 Hz"},
      {with("hz", 1, "63"), "63, 125, 250, 500, 1000, 2000, 4000 Hz"},
      {with("source", 0, ""), "Datenquelle fehlt oder wechselt / Fonte assente o diversa"},
      {with("source", 4, "Andere"), "Datenquelle fehlt oder wechselt / Fonte assente o diversa"},
      {with("floor_alpha", 2, "1.01"), "α · 250 Hz"},
      {with("wall_alpha", 3, "nan"), "α · 500 Hz"},
      {with("glass_r_db", 5, ""), "R glass · 2000 Hz"},
      {with("glass_r_db", 0, "250.5"), "R glass · 63 Hz"},
      {with("flank_r_db", 6, "-121"), "flank · 4000 Hz"},
  };
  // Each case starts from a fresh default record and compares it afterwards: a refused import must
  // leave the record untouched, without half of the bands replaced.
  for (const auto& c : cases) {
    records::Acoustics a = model::default_acoustics();
    const records::Acoustics before = a;
    auto ok = import_acoustic_products_csv(a, c.text);
    ASSERT_FALSE(ok) << c.message;
    EXPECT_EQ(ok.error().text, c.message);
    EXPECT_EQ(a, before);
  }
  // Reader errors name the field; limits themselves pass.
  records::Acoustics a = model::default_acoustics();
  // Text that is not a number fails in the reader, whose message carries the column name instead
  // of a band; a missing required column is named in the same way.
  EXPECT_NE(import_acoustic_products_csv(a, with("wall_alpha", 1, "viel")).error().text.find("wall_alpha"),
            std::string::npos);
  EXPECT_NE(
      import_acoustic_products_csv(a, "hz,wall_alpha,source\n63,0.1,x\n").error().text.find("ceiling_alpha"),
      std::string::npos);
  // The bounds belong to the range: 1.0 and -120 pass, while 1.01 and -121 are refused above.
  EXPECT_TRUE(import_acoustic_products_csv(a, with("floor_alpha", 0, "1.0")));
  EXPECT_TRUE(import_acoustic_products_csv(a, with("glass_r_db", 0, "-120")));
}

TEST(AcousticProducts, ImportReplacesBandsSourceAndDigestAndKeepsTheRest) {
  records::Acoustics a = model::default_acoustics();
  // Non-default values show what an import resets: the flooring, path and changed entries describe
  // the earlier data and go back to zero or false, whereas `target_s` is kept.
  a.flooring_db = 3;
  a.path_delta = {1, 2, 3, 4};
  a.changed = true;
  a.target_s = 0.7;
  const std::string text =
      sheet({"hz", "wall_alpha", "ceiling_alpha", "floor_alpha", "flank_r_db", "source"}, plain);
  ASSERT_TRUE(import_acoustic_products_csv(a, text));
  // Band index 6 is 4000 Hz, where `plain` gives 0.7 for the wall column; the flank level at index
  // 1 is 30 + 1.
  EXPECT_DOUBLE_EQ(a.absorption[6], 0.7);
  EXPECT_DOUBLE_EQ(a.ceiling[0], 0.1);
  ASSERT_TRUE(a.flank);
  EXPECT_DOUBLE_EQ((*a.flank)[1], 31);
  EXPECT_EQ(a.glazing, records::Bands{});
  // Without a glass column the glazing stays at its default and only the flank's flag, index 5, is
  // set.
  EXPECT_EQ(a.present, (std::array<bool, 7>{false, false, false, false, false, true, false}));
  EXPECT_EQ(a.provenance, "Prüfbericht 12");
  EXPECT_EQ(a.data_hash.size(), 64u);
  EXPECT_EQ(a.flooring_db, 0);
  EXPECT_EQ(a.path_delta, (std::array<double, 4>{}));
  EXPECT_FALSE(a.changed);
  EXPECT_DOUBLE_EQ(a.target_s, 0.7);
  const std::string first = a.data_hash;
  ASSERT_TRUE(import_acoustic_products_csv(a, text));
  // Importing the same text again gives the same digest, so it does not depend on the record's
  // previous state.
  EXPECT_EQ(a.data_hash, first);

  // Exactly the size limit is read.
  std::string padded = text;
  // Trailing newlines fill the text to the limit exactly; they add no rows, and one more byte
  // would be refused.
  padded.resize(max_product_csv_bytes, '\n');
  EXPECT_TRUE(import_acoustic_products_csv(a, padded));
}

}  // namespace
}  // namespace studie::catalog

/*
 * Turns the text of a product CSV file into the acoustic inputs of a variant in three stages: read
 * the rows, check them as a set, then copy them over. Reading judges one cell at a time and
 * reports text that is no number, while the check judges ranges and how the rows agree with each
 * other. The import relies on that order, since it indexes seven rows and takes the first row's
 * source and filled columns as valid for the whole file. Errors travel back as results, and the
 * target is assigned only after the last of them can occur.
 */
#include "ortval-study/src/catalog/acoustic_products.hpp"

#include <algorithm>
#include <charconv>

#include "Grundlage/csv/reader.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::catalog {

using grundlage::fail;

namespace {

// The order is shared by index with level_labels, ProductRow::levels and the present flags, and
// the import assigns levels[0] to levels[6] by position. Moving a name here alone would send its
// values to another quantity.
constexpr const char* level_columns[7] = {"glass_r_db",
                                          "wall_r_db",
                                          "impact_ln_db",
                                          "plant_lw_db",
                                          "outdoor_db",
                                          "flank_r_db",
                                          "structure_loss_db"};
constexpr const char* level_labels[7] = {"R glass", "R wall", "Ln", "Lw", "L outdoor", "flank", "structure"};
constexpr std::int32_t bands[7] = {63, 125, 250, 500, 1000, 2000, 4000};

std::string field_error(std::string_view key, std::string_view reason) {
  return "field `" + std::string(key) + "`: " + std::string(reason);
}

// Takes decimal with an optional plus sign, or hexadecimal after 0x: "63", "+63" and "0x3F" all
// give 63. The whole cell must be consumed, so "63 " and "63.0" give nothing, as does a bare "0x".
std::optional<std::int32_t> parse_hz(std::string_view s) {
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) s.remove_prefix(2), base = 16;
  if (s.starts_with('+') && base == 10) s.remove_prefix(1);
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Both ends count as inside. NaN fails both comparisons and is therefore refused.
bool in(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

std::string with_band(std::string_view label, std::int32_t hz) {
  return std::string(label) + " · " + std::to_string(hz) + " Hz";
}

}  // namespace

grundlage::Result<ProductRow> read_product_row(const std::vector<std::string>& record,
                                               const std::vector<std::string>& header) {
  ProductRow row;
  constexpr const char* required[] = {"hz", "wall_alpha", "ceiling_alpha", "floor_alpha", "source"};
  double ProductRow::*alphas[] = {
      &ProductRow::wall_alpha, &ProductRow::ceiling_alpha, &ProductRow::floor_alpha};
  bool seen_required[5]{}, seen_level[7]{};
  // Stops at the shorter of header and record, so a record cut short leaves its later required
  // columns unseen and ends in the missing field error below.
  for (std::size_t c = 0; c < header.size() && c < record.size(); ++c) {
    const std::string& name = header[c];
    const std::string& cell = record[c];
    for (std::size_t k = 0; k < 5; ++k) {
      if (name != required[k]) continue;
      if (seen_required[k]) return fail("duplicate field `" + name + "`");
      seen_required[k] = true;
      if (k == 0) {
        auto hz = parse_hz(cell);
        if (!hz)
          return fail(field_error(name, cell.empty() ? "empty value" : "invalid digit found in string"));
        row.hz = *hz;
      } else if (k == 4) {
        row.source = cell;
      } else {
        auto v = weather::parse_csv_number(cell);
        if (!v) return fail(field_error(name, cell.empty() ? "empty value" : "invalid float literal"));
        // k is 1 to 3 here, as hz and source are handled above, so k - 1 picks the matching
        // member: ceiling_alpha has k = 2 and uses alphas[1].
        row.*alphas[k - 1] = *v;
      }
    }
    for (std::size_t k = 0; k < 7; ++k) {
      if (name != level_columns[k]) continue;
      if (seen_level[k]) return fail("duplicate field `" + name + "`");
      seen_level[k] = true;
      // An empty level cell stays without a value, which is different from 0; the check of the
      // rows later decides whether the gap is allowed.
      if (cell.empty()) continue;
      auto v = weather::parse_csv_number(cell);
      if (!v) return fail(field_error(name, "invalid float literal"));
      row.levels[k] = *v;
    }
  }
  for (std::size_t k = 0; k < 5; ++k)
    if (!seen_required[k]) return fail("missing field `" + std::string(required[k]) + "`");
  return row;
}

grundlage::Result<std::vector<ProductRow>> read_product_rows(std::string_view bytes) {
  if (bytes.size() > max_product_csv_bytes) return fail("CSV > 256 KiB");
  // The source text goes into the project file, which only holds UTF-8.
  if (!grundlage::text::valid_utf8(bytes)) return fail("CSV: Text ist kein gültiges UTF-8");
  grundlage::csv::Reader csv(bytes);
  std::vector<std::string> header, record;
  std::vector<ProductRow> rows;
  // Without a header line the text is refused here. A header with no data rows passes and gives an
  // empty list, which check_product_rows turns down.
  if (!csv.next(header)) return fail(csv.error().empty() ? "missing field `hz`" : csv.error());
  while (csv.next(record)) {
    auto row = read_product_row(record, header);
    if (!row) return fail(grundlage::csv::position_text(csv) + ": " + row.error().text);
    rows.push_back(std::move(*row));
  }
  // The loop also ends when the reader fails, so without this test a broken file would pass as a
  // shorter one.
  if (!csv.error().empty()) return fail(csv.error());
  return rows;
}

grundlage::Result<void> check_product_rows(const std::vector<ProductRow>& rows) {
  // The size is tested first, which keeps rows[i] here and rows[0] below within bounds. A swapped
  // or repeated band fails at its position.
  bool bands_ok = rows.size() == 7;
  for (std::size_t i = 0; bands_ok && i < 7; ++i) bands_ok = rows[i].hz == bands[i];
  if (!bands_ok) return fail("63, 125, 250, 500, 1000, 2000, 4000 Hz");
  if (rows[0].source.empty()) return fail("Datenquelle fehlt oder wechselt / Fonte assente o diversa");
  for (const ProductRow& r : rows)
    if (r.source != rows[0].source) return fail("Datenquelle fehlt oder wechselt / Fonte assente o diversa");
  for (const ProductRow& r : rows)
    if (!in(r.wall_alpha, 0, 1) || !in(r.ceiling_alpha, 0, 1) || !in(r.floor_alpha, 0, 1))
      return fail(with_band("α", r.hz));
  for (std::size_t k = 0; k < 7; ++k) {
    // One filled cell makes the column used, and then every band needs a value. With glass_r_db
    // given only at 63 Hz, the error reads "R glass · 125 Hz".
    const bool used =
        std::any_of(rows.begin(), rows.end(), [&](const ProductRow& r) { return r.levels[k].has_value(); });
    if (!used) continue;
    for (const ProductRow& r : rows)
      if (!r.levels[k] || !in(*r.levels[k], -120, 250)) return fail(with_band(level_labels[k], r.hz));
  }
  return {};
}

grundlage::Result<void> import_acoustic_products_csv(records::Acoustics& a, std::string_view bytes) {
  auto rows = read_product_rows(bytes);
  if (!rows) return std::unexpected(rows.error());
  if (auto ok = check_product_rows(*rows); !ok) return ok;
  // Starting from a copy keeps the fields that the file does not supply.
  records::Acoustics next = a;
  records::Bands levels[7]{};
  for (std::size_t b = 0; b < 7; ++b) {
    const ProductRow& r = (*rows)[b];
    next.absorption[b] = r.wall_alpha;
    next.ceiling[b] = r.ceiling_alpha;
    next.floor[b] = r.floor_alpha;
    for (std::size_t k = 0; k < 7; ++k) levels[k][b] = r.levels[k].value_or(0);
  }
  // The first row can speak for the column because the check left each column either full or
  // empty. An unused column holds zeros, and its false flag tells them from measured zeros.
  for (std::size_t k = 0; k < 7; ++k) next.present[k] = (*rows)[0].levels[k].has_value();
  next.glazing = levels[0];
  next.partition = levels[1];
  next.impact = levels[2];
  next.power = levels[3];
  next.outside = levels[4];
  next.flank = next.present[5] ? std::optional(levels[5]) : std::nullopt;
  next.structure = levels[6];
  next.provenance = (*rows)[0].source;
  // Taken over the raw bytes, so a changed line ending gives another digest even when the values
  // are equal.
  next.data_hash = grundlage::hashing::sha256_hex(bytes);
  next.changed = false;
  next.flooring_db = next.silencer_db = next.lining_db = next.glass_db = 0;
  next.path_delta = {};
  a = std::move(next);
  return {};
}

}  // namespace studie::catalog

#pragma once
// Acoustic product data sheets: a CSV file with one row per octave band (63 to 4000 Hz) holding the
// absorption of the room surfaces and the levels and reductions of the building products, and the import
// that checks a whole file before it replaces the acoustic inputs of a variant.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/settings.hpp"

namespace studie::catalog {

inline constexpr std::size_t max_product_csv_bytes = 256 * 1024;

struct ProductRow {
  std::int32_t hz{};
  double wall_alpha{};
  double ceiling_alpha{};
  double floor_alpha{};
  // glass_r_db, wall_r_db, impact_ln_db, plant_lw_db, outdoor_db, flank_r_db, structure_loss_db
  std::array<std::optional<double>, 7> levels{};
  std::string source;
};

// One data row by the header's column names (any order; other columns ignored); the error names the field.
grundlage::Result<ProductRow> read_product_row(const std::vector<std::string>& record,
                                               const std::vector<std::string>& header);

// The file's rows, in order; the size limit and the reader's errors.
grundlage::Result<std::vector<ProductRow>> read_product_rows(std::string_view bytes);

// The seven bands in order, one source, absorption in [0, 1], each used level column full and in
// [−120, 250] dB.
grundlage::Result<void> check_product_rows(const std::vector<ProductRow>& rows);

// Replaces the absorption, the band values, the source and the file's digest of `a`, and clears the
// single-number corrections; a file that fails any check changes nothing.
grundlage::Result<void> import_acoustic_products_csv(records::Acoustics& a, std::string_view bytes);

}  // namespace studie::catalog

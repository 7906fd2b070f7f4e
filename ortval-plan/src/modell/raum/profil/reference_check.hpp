#pragma once
// The reference image check: a generated office park drawn by the CPU renderers must keep the checksums of
// its detail frames stored in "referenz.json"; the run also times the scene preparation, the navigation
// view in motion and the detail preview, and keeps two pictures of each size.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::raum::profil {

// Sorts the durations and gives their median (mean of the two middle values), the value at rank
// ceil(0.95 × n) and the sorted list. Needs at least two values.
grundlage::json::Value summarize_times(std::vector<double>& ms);

// "<size>.json", "<size>-bewegung.png" and "<size>-detail.png" in the folder; the failure text, also
// "Detailvergleich <size> fehlgeschlagen" when the checksums differ from the reference.
grundlage::Result<void> run_reference_image_check(const std::filesystem::path& folder, std::string_view size,
                                                  const gebaeude::Items& items, const projekt::Book& model,
                                                  std::uint64_t total);

// The element of "referenz.json" for one size, from the frames the check compares: {"crc32": the eleven
// checksums of the check preview, "modell": the size}.
grundlage::json::Value record_reference_entry(std::string_view size, const gebaeude::Items& items,
                                              const projekt::Book& model);

}  // namespace ortval::raum::profil

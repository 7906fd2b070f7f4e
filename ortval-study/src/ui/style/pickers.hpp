#pragma once
// The entries of the drop-down pickers (variants, a list of texts, the library editor's structure) and the
// version field of a library wall. The caller opens the drop-down and keeps the picked index.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-study/src/records/case.hpp"

namespace studie::ui {

// One selectable entry per item, the picked one drawn selected; true when another entry than the picked one
// was clicked, which then becomes the picked index.
bool variant_picker_entries(std::size_t& picked, std::span<const records::Case> variants);
bool text_picker_entries(std::size_t& picked, std::span<const std::string> texts);
bool structure_picker_entries(std::size_t& picked, const std::array<std::string, 3>& labels);

// "Version" / "Versione" and a drag field for whole numbers 1 to 99,999; true when changed.
bool show_version_field(bool italian, std::uint64_t& version);

}  // namespace studie::ui

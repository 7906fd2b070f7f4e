#pragma once
// The detail series: every junction of a wall or window on stacked panels of one SVG document, 1120 wide
// and 840 high per panel, each panel with its heading, its drawing and the build-up line.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail_serie {

// "W-07" for a wall detail (id equal to wall), else "F-12".
std::string component_label(const detail::Basis& basis);

// Kinds 0 "Fensterbank", 1 "Laibung", 2 "Sturz", 3 "Sockel", 4 "Deckenrand", in the given order; no kind
// gives a sheet of height 0 with its background only.
std::string write_detail_series_svg(std::string_view title, const detail::Basis& basis,
                                    const detail::Spec& spec, std::string_view source,
                                    std::span<const std::uint8_t> kinds);

// The proposed file name: the project name, " - ", the component label, " - Anschlüsse.svg".
std::string detail_series_file_name(std::string_view project, const detail::Basis& basis);

}  // namespace ortval::detail_serie

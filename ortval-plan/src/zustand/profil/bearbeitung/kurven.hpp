#pragma once
// A profile drawing leaves the program as exact curves: the plan writers frame it as a plan without
// elements, and the export command writes that text into a new file of the user's choice.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profil::bearbeitung {

enum class CurveFormat : std::uint8_t { dxf, svg };

// The whole file text of a plan that holds nothing but this drawing.
std::string write_drawing_as_plan(const Drawing& drawing, CurveFormat format);

// The drawing checked first (an open outside without holes as a path, anything else as a region; a
// failure in the profile's words), then written as a whole file.
grundlage::Result<std::string> build_profile_export(const Drawing& drawing, CurveFormat format);

// The host's save dialog: title, filter label, proposed name → the chosen path, none when cancelled.
using CurveFileChoice = std::function<std::optional<std::filesystem::path>(
    std::string_view title, std::string_view filter, std::string_view proposed)>;

// "SVG / DXF …": none when cancelled; else "Profil in Metern gespeichert · <path>" or the failure. A name
// without extension becomes .svg; an existing file is never touched.
std::optional<grundlage::Result<std::string>> export_profile_curves(const Drawing& drawing,
                                                                    const CurveFileChoice& choose);

}  // namespace ortval::profil::bearbeitung

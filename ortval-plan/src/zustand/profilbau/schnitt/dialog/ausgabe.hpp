#pragma once
// "Ausgeben …": the current result of the open link into the chosen file, whose extension chooses the format.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/zustand.hpp"

namespace ortval::profilbau {

struct ExportFilter {
  std::string_view name;
  std::string_view extension;
};
inline constexpr ExportFilter kLinkExportFilters[] = {
    {"Alle Ergebnisse · 3D in Metern", "obj"},
    {"Aktueller Schnitt", "svg"},
    {"Mengen aller Ziele", "csv"},
    {"Geometrie und Rechenweg", "json"},
};

// The host's modal save dialog: title, filters, proposed file name; none when cancelled.
using LinkSaveDialog = std::function<std::optional<std::string>(
    std::string_view title, std::span<const ExportFilter> filters, std::string_view proposed)>;

// None when cancelled; else "Ausgegeben · <path>" or the failure. An existing file is never replaced; a
// failure leaves the folder as it was.
std::optional<grundlage::Result<std::string>> show_link_export_dialog(const profil::Link& link,
                                                                      const LinkResult& result,
                                                                      std::size_t target, double z,
                                                                      const LinkSaveDialog& dialog);

// The window's export: the current result at the cut view's target and height; the outcome lands in the
// status or the hint text.
void export_current_link(LinkEditorState& editor, const app::EditorState& state,
                         const LinkSaveDialog& dialog);

}  // namespace ortval::profilbau

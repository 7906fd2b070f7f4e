/*
 * Draws the control row of the scan comparison and exports its report. Buttons leave their wish in
 * ComparisonPage as an action, a flag or a text, and the export writes its outcome there too.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/vergleich_zeile.hpp"

#include <imgui.h>

#include <filesystem>

#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::laserscan::modell {

void show_marked_element_button(const std::optional<std::uint32_t>& marked, AsBuiltAction& action) {
  if (!marked) return;
  if (look::semi_choice_button(145, "Zeigen #" + std::to_string(*marked), false).clicked)
    action = {2, *marked};
}

void show_scan_comparison_controls(ComparisonPage& page, const ChooseFolder& choose) {
  if (look::semi_choice_button(121, "Zurück", false).clicked)
    page.action = {std::uint8_t(2 * page.opened_for_element + 1), page.element};
  ImGui::SameLine();
  if (look::button("Erneut prüfen")) {
    page.recheck = true;
    page.status_text.clear();
  }
  if (page.comparison) {
    ImGui::SameLine();
    if (look::button("Bericht …")) export_scan_comparison_report(page, choose);
  }
  if (page.marked) {
    ImGui::SameLine();
    show_marked_element_button(page.marked, page.action);
  }
}

// Each failing step puts its error into notice and ends the export. Notice is cleared and
// status_text set only after publishing succeeded, so a cancelled folder choice leaves both texts
// as they were.
void export_scan_comparison_report(ComparisonPage& page, const ChooseFolder& choose) {
  if (!page.comparison || !page.receipt) return;
  // An empty chooser counts as a cancelled choice, since calling an empty std::function would
  // throw.
  const std::optional<std::string> folder = choose ? choose("Lokaler Scanvergleich") : std::nullopt;
  if (!folder) return;
  auto files = write_scan_comparison_csv(*page.comparison, *page.receipt);
  if (!files) {
    page.notice = files.error().text;
    return;
  }
  std::vector<studio::paket::PackageFile> package;
  for (auto& [name, bytes] : *files) package.push_back({name, std::move(bytes)});
  auto published = studio::paket::publish_file_package(*folder, "Scanvergleich", package);
  if (!published) {
    page.notice = published.error().text;
    return;
  }
  page.notice.clear();
  page.status_text = "Gesichert in " + std::filesystem::path(*published).make_preferred().string();
}

}  // namespace ortval::laserscan::modell

#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"

namespace ortval::planbuch_editor {

std::string_view issue_button_caption(std::size_t lang) {
  static constexpr std::string_view captions[] = {
      "Ausgabestand …", "Nuova emissione …", "Issue package …", "Émission …"};
  return captions[std::min<std::size_t>(lang, 3)];
}

std::string_view pdf_button_caption(std::size_t lang) {
  static constexpr std::string_view captions[] = {
      "Planbuch als PDF", "Tavole PDF", "PDF drawing set", "Carnet PDF"};
  return captions[std::min<std::size_t>(lang, 3)];
}

void show_plan_book_output_buttons(const planbuch::Sheets& edited, std::string& message,
                                   std::optional<planbuch::IssuePackage>& held, const ausgabe::Meta& meta,
                                   const projekt::Book& model, const gebaeude::Items& working,
                                   const SaveFileDialog& save_dialog) {
  if (held) return;
  const bool issue = studio::semi_choice_button(167, issue_button_caption(meta.lang), false).clicked;
  ImGui::SameLine();
  const bool pdf = studio::semi_choice_button(136, pdf_button_caption(meta.lang), false).clicked;
  if (issue) {
    const planbuch::ProjectReopen reopen = [](std::string_view copy) -> grundlage::Result<void> {
      if (auto loaded = modellkern::abbild::load_project_model(copy); !loaded)
        return std::unexpected(loaded.error());
      return {};
    };
    auto package = planbuch::export_revision_package(working, model, edited, reopen);
    if (package)
      held = std::move(*package);
    else
      message = package.error().text;
  }
  if (pdf) save_plan_book_pdf(edited, message, model, working, save_dialog);
}

void save_plan_book_pdf(const planbuch::Sheets& edited, std::string& message, const projekt::Book& model,
                        const gebaeude::Items& working, const SaveFileDialog& save_dialog) {
  auto bytes = planbuch::write_plan_book_pdf(working, model, edited);
  if (!bytes) {
    message = bytes.error().text;
    return;
  }
  const auto path = save_dialog
                        ? save_dialog("PDF", "pdf", ausgabe::plan_base_name(model.meta) + "-Planbuch.pdf")
                        : std::nullopt;
  if (!path) return;
  auto written = dateien::write_file_atomically(*path, *bytes);
  message = written ? "Planbuch als PDF gespeichert · " + *path : written.error().text;
}

}  // namespace ortval::planbuch_editor

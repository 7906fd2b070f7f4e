#pragma once
// The plan-book editor's output panel: preparing an issue and saving the plan book as one PDF file.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"

namespace ortval::ausgabeknoepfe {

// The host's modal save dialog: one filter (its name and extension) and a proposed file name; none when
// cancelled.
using SaveFileDialog = std::function<std::optional<std::string>(
    std::string_view filter, std::string_view extension, std::string_view name)>;

// Captions in the plan language (above 3 French): issue button 167 wide, PDF button 136 wide.
std::string_view issue_button_caption(std::size_t lang);
std::string_view pdf_button_caption(std::size_t lang);

// Draws nothing while `held` holds a package. The issue button prepares a package into `held`, the PDF
// button writes the plan book through the save dialog; every outcome lands in `message`.
void show_plan_book_output_buttons(const planbuch::Sheets& edited, std::string& message,
                                   std::optional<planbuch::IssuePackage>& held, const ausgabe::Meta& meta,
                                   const projekt::Book& model, const gebaeude::Items& working,
                                   const SaveFileDialog& save_dialog);
// The PDF button's work: the plan book into the file the save dialog names (nothing while it names none);
// the outcome, with the written path, lands in `message`.
void save_plan_book_pdf(const planbuch::Sheets& edited, std::string& message, const projekt::Book& model,
                        const gebaeude::Items& working, const SaveFileDialog& save_dialog);

}  // namespace ortval::ausgabeknoepfe
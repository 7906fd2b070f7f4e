/*
 * Draws the confirmation for saving an output package, decides when its command may run, and
 * writes the package. A click on the bar's button raises `dialog_open`; the dialog body only
 * changes flags, and finish_output_package_dialog turns them into a folder question and a call to
 * the gate. save_output_package generates the files first and then publishes them as one folder.
 * No state is kept here: the flags, a pending settings proposal and the project data come from the
 * caller on each call.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/paket.hpp"

#include <imgui.h>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::ausgabe::ui {
namespace {

constexpr look::Rgb slate = look::muted;

void note(float size, const std::string& text, look::Rgb colour) {
  look::RichText t{text, "", size, colour};
  look::show_rich_text(t);
}

}  // namespace

std::string package_identity_line(const ausgabe::Meta& m) {
  return m.project + "    ·    " + m.code + "    ·    Index " + m.revision;
}

// The scale is stored as the denominator: 100 is shown as 1:100.
std::string package_settings_line(const ausgabe::Meta& m) {
  return std::string(ausgabe::language_code(m.lang)) + "   ·   " +
         std::string(ausgabe::format_code(m.format)) + "   ·   1:" + std::to_string(m.scale) + "   ·   " +
         m.date + "   ·   " + m.author;
}

std::string package_deviation_line(std::size_t deviations) {
  return std::to_string(deviations) +
         " Hinweise zu den Projektzielen. Nur übernommene Änderungen werden ausgegeben. Die Pläne sind als "
         "Entwurf "
         "gekennzeichnet.";
}

// A flag is only written on a click and never put back here, so the caller has to clear
// `choose_location_requested` once it has been acted on.
void output_package_dialog_buttons(bool& open, bool& choose_location_requested) {
  if (look::semi_choice_button(145, "Abbrechen", false).clicked) open = false;
  ImGui::SameLine();
  if (look::semi_choice_button(266, "Speicherort wählen …", true).clicked) choose_location_requested = true;
}

void show_output_package_dialog(bool& open, const ausgabe::Meta& meta, std::size_t deviations,
                                bool& choose_location_requested) {
  ImGui::BeginGroup();
  // An item without height holds the group at least 427 wide, whatever the lengths of the texts
  // below.
  ImGui::Dummy(ImVec2(427, 0));
  look::show_rich_text(look::semibold_ink_text("Ausgabepaket speichern", 20));
  ImGui::Dummy(ImVec2(0, 6));
  look::RichText identity = look::semibold_ink_text(package_identity_line(meta), 15);
  identity.colour = look::teal;
  look::show_rich_text(identity);
  note(12, package_settings_line(meta), slate);
  stuecke::spaced_separator(6);
  // The 7 is fixed text, while save_output_package returns the counted number. A change to the set
  // of files has to be followed here and in the three lines below.
  look::show_rich_text(look::semibold_ink_text("7 Dateien in einem neuen Ordner", 14));
  ImGui::TextUnformatted("PDF mit allen Geschossen und IFC4-Modell");
  ImGui::TextUnformatted("Raum-, Mengen- und Öffnungsliste als CSV");
  ImGui::TextUnformatted("Deutsches Prüfprotokoll und Manifest als JSON");
  ImGui::Dummy(ImVec2(0, 6));
  note(12, package_deviation_line(deviations), slate);
  ImGui::Dummy(ImVec2(0, 8));
  output_package_dialog_buttons(open, choose_location_requested);
  ImGui::EndGroup();
}

// The mere presence of a settings proposal blocks the command, even if its values equal those of
// the project.
bool output_package_command_enabled(bool proposal_open, const std::optional<ausgabe::Meta>& meta_proposal,
                                    const ausgabe::Meta& project) {
  return !proposal_open && !meta_proposal && buero::validate_project_meta(project).has_value();
}

std::string package_reminder(const ausgabe::Meta& shown) {
  return shown.code + "   /   " + shown.revision + "   ·   " +
         std::string(ausgabe::language_code(shown.lang));
}

void show_output_package_button(float width, bool proposal_open,
                                const std::optional<ausgabe::Meta>& meta_proposal,
                                const ausgabe::Meta& project, bool& dialog_open) {
  constexpr float button = 163;
  const float left = ImGui::GetCursorPosX();
  // Room for the reminder exists only above twice the button's width: at 326 the button stands
  // alone, at 327 the reminder is drawn as well.
  if (width - button > button) {
    // A pending proposal is shown in place of the project's data, although the package itself is
    // written from the project's data.
    const std::string reminder = package_reminder(meta_proposal ? *meta_proposal : project);
    // The text is measured at the current font size but drawn at 12, so the width is scaled: 200
    // measured at 16 becomes 150. Without this the reminder would not end 8 before the button.
    const float text_width = ImGui::CalcTextSize(reminder.c_str()).x * 12 / ImGui::GetFont()->FontSize;
    ImGui::SetCursorPosX(left + width - button - 8 - text_width);
    note(12, reminder, slate);
    ImGui::SameLine();
  }
  // Counted from the remembered left edge, so the button keeps its place with or without the
  // reminder.
  ImGui::SetCursorPosX(left + width - button);
  const bool enabled = output_package_command_enabled(proposal_open, meta_proposal, project);
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::semi_choice_button(button, "Paket speichern …", true).clicked;
  ImGui::EndDisabled();
  // ImGui reports no hover on a disabled item unless this flag is given, and the tooltip is needed
  // just then.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Zuerst die Änderungen übernehmen oder verwerfen.");
  if (enabled && clicked) dialog_open = true;
}

// Generating comes fully before publishing, so a file that cannot be generated ends the call
// before `parent` is used. Errors of both steps are passed on unchanged.
grundlage::Result<SavedPackage> save_output_package(const std::string& parent, const gebaeude::Items& working,
                                                    const projekt::Book& model) {
  auto files = ausgabe_export::write_output_package(working, model);
  if (!files) return std::unexpected(files.error());
  std::vector<studio::paket::PackageFile> package;
  package.reserve(files->size());
  // Names and contents are moved rather than copied, since `files` is not read again.
  for (ausgabe_export::OutputFile& f : *files) package.push_back({std::move(f.name), std::move(f.bytes)});
  auto folder = studio::paket::publish_file_package(parent, ausgabe::plan_base_name(model.meta), package);
  if (!folder) return std::unexpected(folder.error());
  return SavedPackage{std::move(*folder), package.size()};
}

std::optional<PackageNotice> finish_output_package_dialog(
    bool& open, bool modal_closing, bool choose_location_requested, bool draft_open, bool order_running,
    const ChooseFolder& choose_folder, const ausgabe::Meta& adopted, const RunGatedPackage& run_gated) {
  // Closing comes before the chooser, so a cancelled choice or a refusal leaves the dialog closed
  // too, and the user starts again from the bar.
  if (modal_closing || choose_location_requested) open = false;
  if (!choose_location_requested || !choose_folder) return std::nullopt;
  const auto folder = choose_folder("Zielordner für das neue Ausgabepaket");
  if (!folder) return std::nullopt;
  // The draft may have been opened after the dialog was shown; only adopted data is written.
  if (draft_open || order_running)
    return PackageNotice{"Bitte zuerst den Entwurf übernehmen oder verwerfen.", true};
  // The button makes the same check when it is drawn; it is repeated on the adopted data because
  // time has passed since then.
  if (auto valid = buero::validate_project_meta(adopted); !valid)
    return PackageNotice{valid.error().text, true};
  if (run_gated) run_gated(*folder);
  return std::nullopt;
}

}  // namespace ortval::ausgabe::ui

#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/reference_commands.hpp"

#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::ausgabe_ui {
namespace {

std::string system_error_text() {
  return std::strerror(errno);
}

}  // namespace

grundlage::Result<void> open_reference_model(IfcReference& reference, const OpenFileDialog& open_dialog) {
  const auto path = open_dialog ? open_dialog("IFC-STEP", "ifc") : std::nullopt;
  if (!path) return {};
  // Only a regular file: a named pipe would block the window on the read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec))
    return grundlage::fail(ec ? std::string(std::strerror(ec.value()))
                              : std::string("Keine reguläre Datei."));
  std::ifstream in(*path, std::ios::binary);
  if (!in) return grundlage::fail(system_error_text());
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return grundlage::fail(system_error_text());
  if (static_cast<std::uint64_t>(size) > max_reference_bytes)
    return grundlage::fail("Referenzen sind bis 64 MiB möglich.");
  in.seekg(0, std::ios::beg);
  // At most one byte past the limit, so a file that grew since its size was read is still refused.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return grundlage::fail(system_error_text());
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_reference_bytes) return grundlage::fail("Referenzen sind bis 64 MiB möglich.");
  auto inventory = ifc::check_ifc_file(text);
  if (!inventory) return std::unexpected(inventory.error());
  show_reference_in_3d(
      reference,
      grundlage::text::replace_malformed_utf8(std::filesystem::path(*path).filename().string()),
      std::move(*inventory),
      std::move(text));
  return {};
}

void remove_reference_model(IfcReference& reference) {
  reference.reference_name.reset();
  reference.inventory = {};
  ifc::remove_reference_model(reference.view);
  reference.reference_3d_mode = false;
}

void ifc_commands(app::EditorState& state, const OutputOrder& order, IfcReference& reference,
                  const SaveFileDialog& save_dialog, const OpenFileDialog& open_dialog) {
  output_file_command(state, order, 121, "IFC4 speichern", 5, save_dialog);
  ImGui::SameLine();
  if (studio::semi_choice_button(144, "Referenz öffnen …", true).clicked)
    if (auto ok = open_reference_model(reference, open_dialog); !ok)
      app::show_status_notice(state, ok.error().text, 1);
  if (reference.reference_name) {
    ImGui::SameLine();
    if (studio::semi_choice_button(88, "Entfernen", false).clicked) remove_reference_model(reference);
  }
}

}  // namespace ortval::ausgabe_ui

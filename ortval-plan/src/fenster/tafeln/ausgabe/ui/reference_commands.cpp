#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/reference_commands.hpp"

#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::ausgabe_ui {
grundlage::Result<void> open_reference_model(IfcReference& reference, const OpenFileDialog& open_dialog) {
  const auto path = open_dialog ? open_dialog("IFC-STEP", "ifc") : std::nullopt;
  if (!path) return {};
  // Only a regular file, judged on the open descriptor: a named pipe would block the window on the read.
  using Reason = plattform::ReadFailure::Reason;
  auto read = plattform::read_regular_file(*path, max_reference_bytes, plattform::LastLink::followed);
  if (!read) {
    switch (read.error().reason) {
      case Reason::too_large:
      case Reason::grew:
        return grundlage::fail("Referenzen sind bis 64 MiB möglich.");
      case Reason::not_regular:
        return grundlage::fail("Keine reguläre Datei.");
      case Reason::system:
        break;
    }
    return grundlage::fail(read.error().text);
  }
  std::string text = std::move(*read);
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

/*
 * Opens a local IFC file as the reference, removes it again, and carries an IFC export from the
 * button to a file on disk. An export moves through IfcReference: `export_job` while it runs,
 * `exported` while its text waits for a path, and neither once it is written. ifc_commands only
 * starts the job, so the host has to keep calling poll_ifc_save for anything to be saved. Refusals
 * from these steps go to the status line.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/reference_commands.hpp"

#include <imgui.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe::ui {
grundlage::Result<void> open_reference_model(IfcReference& reference, const OpenFileDialog& open_dialog) {
  const auto path = open_dialog ? open_dialog("IFC-STEP", "ifc") : std::nullopt;
  if (!path) return {};
  // Only a regular file, judged on the open descriptor: a named pipe would block the window on the read.
  using Reason = plattform::ReadFailure::Reason;
  auto read = plattform::read_regular_file(*path, max_reference_bytes, plattform::LastLink::followed);
  if (!read) {
    switch (read.error().reason) {
      // Both reasons concern the size limit and share one message. Its 64 MiB has to agree with
      // max_reference_bytes: 64 × 1024 × 1024 = 67108864.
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
  // `reference` is first touched here, after the last step that can fail. The file name may hold
  // bytes that are not UTF-8, so those are replaced before it is used as text.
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
  // The qualified name calls the function of the enclosing namespace that takes the view, not this
  // one again.
  ausgabe::remove_reference_model(reference.view);
  reference.reference_3d_mode = false;
}

void start_ifc_save(app::EditorState& state, const OutputOrder& order, IfcReference& reference) {
  if (!check_output_file_command(state, order)) return;
  // Text still waiting from an earlier export is dropped, so it cannot be saved in place of the
  // new one. It is gone even if the start below fails.
  reference.exported.reset();
  auto started =
      ifc::start_ifc_export_job(grundlage::job_runner(), state.document.items, state.document.model);
  if (!started) return app::show_status_notice(state, started.error().text, 1);
  reference.export_job = std::move(*started);
}

void poll_ifc_save(app::EditorState& state, IfcReference& reference, const SaveFileDialog& save_dialog) {
  if (!reference.export_job) return;
  std::optional<ifc::IfcExportOutcome> outcome;
  if (reference.export_job.poll(outcome) == grundlage::JobPoll::running) {
    // An idle window may draw no further frame by itself; the request makes sure that the job is
    // polled again after about 100 ms.
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(100));
    return;
  }
  // The job is released before its outcome is judged, so no return below leaves the export button
  // blocked by a finished job.
  reference.export_job.reset();
  constexpr std::uint8_t error = 1;
  // The outcome has two layers: an empty optional means that the job ended without a result, an
  // error inside it that the export itself failed.
  if (!outcome) return app::show_status_notice(state, "Der IFC-Export endete ohne Ergebnis.", error);
  if (!*outcome) return app::show_status_notice(state, outcome->error().text, error);
  if (auto ok = ausgabe_export::check_exported_inventory((*outcome)->inventory); !ok)
    return app::show_status_notice(state, ok.error().text, error);
  // The text is put aside before the path is asked for. If the dialog gives none, it stays there
  // until write_exported_ifc takes it or the next export replaces it.
  reference.exported = std::move((*outcome)->text);
  const std::string name = ausgabe::plan_base_name(state.document.model.meta) + "-Modell.ifc";
  if (const auto path = save_dialog ? save_dialog("IFC", "ifc", name) : std::nullopt)
    write_exported_ifc(state, reference, *path);
}

void write_exported_ifc(app::EditorState& state, IfcReference& reference, const std::string& path) {
  if (!reference.exported) return;
  const std::string text = std::move(*reference.exported);
  // Moving out of an optional leaves it engaged, so the reset is what empties it and makes a
  // second call do nothing. A failed write uses up the text as well; another try needs a new
  // export.
  reference.exported.reset();
  if (auto written = dateien::write_file_atomically(path, text); !written)
    return app::show_status_notice(state, written.error().text, 1);
  app::show_status_notice(state, "Gespeichert   " + path, 0);
}

void ifc_commands(app::EditorState& state, const OutputOrder& order, IfcReference& reference,
                  const SaveFileDialog&, const OpenFileDialog& open_dialog) {
  const bool ready = output_file_ready(order, state.document.model.meta) && !reference.export_job;
  const bool clicked = look::output_command_button(ready, 121, "IFC4 speichern");
  // While an export runs the button is disabled too, but the hint about the plan state would not
  // fit that case.
  if (!reference.export_job && !ready && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Zuerst den Planstand prüfen und übernehmen.");
  if (clicked) start_ifc_save(state, order, reference);
  ImGui::SameLine();
  if (look::semi_choice_button(144, "Referenz öffnen …", true).clicked)
    if (auto ok = open_reference_model(reference, open_dialog); !ok)
      app::show_status_notice(state, ok.error().text, 1);
  if (reference.reference_name) {
    ImGui::SameLine();
    if (look::semi_choice_button(88, "Entfernen", false).clicked) remove_reference_model(reference);
  }
}

}  // namespace ortval::ausgabe::ui

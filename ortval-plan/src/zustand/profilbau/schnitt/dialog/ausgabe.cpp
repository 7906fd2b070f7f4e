/*
 * Writes the current result of the open link to a file chosen in the host's save dialog.
 * export_current_link rebuilds the link from the typed inputs, evaluates it and turns the cut
 * fraction into a height; show_link_export_dialog then asks for the path, makes the text for its
 * extension and writes it. A failure ends in the status, a success in the hint, and a cancelled
 * dialog changes neither.
 */
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/ausgabe.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/ausgabe.hpp"

namespace ortval::profilbau {

std::optional<grundlage::Result<std::string>> show_link_export_dialog(const profil::Link& link,
                                                                      const LinkResult& result,
                                                                      std::size_t target, double z,
                                                                      const LinkSaveDialog& dialog) {
  if (!dialog) return std::nullopt;
  const auto chosen = dialog("Ergebnis der Verschneidung ausgeben", kLinkExportFilters, "Verschneidung.obj");
  if (!chosen || chosen->empty()) return std::nullopt;
  std::filesystem::path path(*chosen);
  // A name such as "Decke" becomes "Decke.obj". From here the path has an extension, so cutting
  // off its leading dot with substr(1) stays in range.
  if (!path.has_extension()) path += ".obj";
  // Lower case by full Unicode mapping; bytes that are no text give an empty extension, which the format
  // choice refuses.
  const std::string raw = path.extension().string().substr(1);
  const std::string extension =
      grundlage::text::valid_utf8(raw) ? grundlage::text::full_lower(raw) : std::string();
  auto text = export_link_result(link, result, target, z, extension);
  if (!text) return grundlage::Result<std::string>(std::unexpected(text.error()));
  // An existing file is never replaced, whatever the chooser asked.
  if (auto written = write_export_file(path.string(), *text); !written)
    return grundlage::Result<std::string>(std::unexpected(written.error()));
  return grundlage::Result<std::string>("Ausgegeben · " + path.string());
}

void export_current_link(LinkEditorState& e, const app::EditorState& s, const LinkSaveDialog& dialog) {
  if (!link_dialog_still_valid(e, s) || e.order_stage || e.show_previous || e.proposal) {
    e.status = "Zur aktuellen Ergebnisform wechseln.";
    return;
  }
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) {
    e.status = link.error().text;
    return;
  }
  auto result = evaluate_body_link(*link, e.model);
  if (!result) {
    e.status = result.error().text;
    return;
  }
  const std::size_t target = e.preview.selected_target;
  // Without points the loop below would leave lo and hi infinite, and the height would be no
  // usable number.
  if (target >= result->targets.size() || result->targets[target].solid.points.empty()) {
    e.status = "Eine gültige Schnitthöhe wählen.";
    return;
  }
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto& p : result->targets[target].solid.points) {
    lo = std::min(lo, p.z);
    hi = std::max(hi, p.z);
  }
  // The fraction runs from the target's lowest to its highest point: lo 2.0, hi 3.0 and fraction
  // 0.25 give a cut at 2.25.
  const auto outcome =
      show_link_export_dialog(*link, *result, target, lo + e.preview.cut_fraction * (hi - lo), dialog);
  if (!outcome) return;
  if (!*outcome) {
    e.status = outcome->error().text;
    return;
  }
  // link_status_line puts the status before the hint, so an old error kept here would hide the
  // success.
  e.status.clear();
  e.show_previous = false;
  e.hint = **outcome;
}

}  // namespace ortval::profilbau

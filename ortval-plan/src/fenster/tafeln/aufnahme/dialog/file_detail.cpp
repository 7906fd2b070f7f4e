/*
 * Shows one selected capture and guards access to its stored original. show_capture_file_detail
 * prints the facts first and stops at the first obstacle: no project, an unconfirmed original or
 * an unsaved plan. Past these come the viewer picture, the action buttons and the digest.
 * report_confirms_original is the shared gate, asked when drawing and again by
 * export_selected_original before a copy starts. Preview and copy run as background jobs in the
 * one job slot of the dialog state, so a request made while a job is held there is dropped, not
 * queued.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/body.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

namespace pieces = stuecke;

void start_original_export(CaptureDialogState& dialog, const DialogHost& jobs, const std::string& plan,
                           const Capture& capture, const std::string& digest, const std::string& target) {
  if (dialog.job) return;
  // The closure holds its own copies of plan, capture, digest and target, because the references
  // passed in need not outlive the job.
  start_capture_job(dialog,
                    jobs,
                    "Originaldatei prüfen und kopieren",
                    [plan, capture, digest, target](const grundlage::CancelFlag& cancel) {
                      return run_original_export_job(plan, capture, digest, target, cancel);
                    });
}

void original_action_buttons(CaptureDialogState& dialog, const std::string& plan, const Capture& capture,
                             const std::string& digest, const OriginalActions& actions) {
  // Only image captures get the preview button; for other files the save button stands alone at
  // the start of the line.
  if (is_image_capture(capture)) {
    // The button call comes before the job test, so the button is drawn even while a job runs;
    // only its click is then ignored.
    if (pieces::plain_choice_button("Bild anzeigen") && !dialog.job)
      start_capture_job(
          dialog,
          actions.jobs,
          "Bildinhalt prüfen",
          [plan, capture, digest, decode = actions.decode](const grundlage::CancelFlag& cancel) {
            return run_capture_preview_job(plan, capture, digest, decode, cancel);
          });
    ImGui::SameLine();
  }
  // The hook may be unset, and it may return no path; both start nothing here. A target that
  // arrives later comes in through export_selected_original.
  if (pieces::plain_choice_button("Original sichern …") && actions.choose_target)
    if (auto target = actions.choose_target(proposed_original_name(capture)))
      start_original_export(dialog, actions.jobs, plan, capture, digest, *target);
}

}  // namespace

// `folded` must already be lower-cased by the same folding, since only the row's text is folded
// here. `index` is not checked: it must lie within captures if `files` is set, else within
// controls.
bool row_matches_filter(std::string_view folded, bool files, const Manifest& manifest, std::size_t index) {
  if (folded.empty()) return true;
  std::string text, area;
  if (files) {
    const Capture& c = manifest.captures[index];
    text = c.name + " " + capture_side_label(c.side);
    area = c.area;
  } else {
    const Measure& m = manifest.controls[index];
    text = m.a + " " + m.b + " " + m.evidence + " " + capture_role_label(m.role);
    area = m.area;
  }
  // Text and place path are searched separately, so a filter cannot match across the seam between
  // them, and the path is only built if the text did not match.
  return grundlage::text::full_lower(text).find(folded) != std::string::npos ||
         grundlage::text::full_lower(place_path(manifest, area)).find(folded) != std::string::npos;
}

std::string capture_side_label(CaptureSide side) {
  // The order must follow the enumerators of CaptureSide, as the value is used as the index. A
  // value outside the table, even a negative one that the cast turns huge, reads "Richtung offen".
  static constexpr const char* labels[] = {"Nord", "Ost", "Süd", "West", "Oben", "Unten", "Richtung offen"};
  const auto i = static_cast<std::size_t>(side);
  return i < std::size(labels) ? labels[i] : labels[6];
}

std::string capture_role_label(MeasureRole role) {
  switch (role) {
    case MeasureRole::scale:
      return "Skalierung";
    case MeasureRole::control:
      return "Gebäudekontrolle";
    case MeasureRole::detail:
      return "Anschlussdetail";
    case MeasureRole::fabrication:
      return "Fertigungsmaß";
  }
  // Reached only by a value outside the four roles; the switch has no default, so a compiler can
  // warn when a new role lacks its label.
  return "";
}

std::string capture_source_label(CaptureSource source) {
  static constexpr const char* labels[] = {
      "Datei", "Systemkamera", "Kamera", "Unterbrochen · Wiedergabe prüfen"};
  const auto i = static_cast<std::size_t>(source);
  // An unknown source falls back to "Datei", the first entry.
  return i < std::size(labels) ? labels[i] : labels[0];
}

std::string capture_status_text(const Capture& c) {
  // Interruption outranks contour: a recovered capture with a sharpness of 20 still reports the
  // interruption. For others 44.9 gives the contour warning, while 45 or no value gives the
  // source.
  if (c.source == CaptureSource::recovered) return "Unterbrochen · Wiedergabe prüfen";
  if (c.sharpness && *c.sharpness < 45) return "Wenig Kontur · Bild prüfen";
  return capture_source_label(c.source);
}

bool is_image_capture(const Capture& c) {
  // The comparison is exact, so "JPG" in capitals does not count as an image.
  return c.ext == "jpeg" || c.ext == "heic" || c.ext == "jpg" || c.ext == "png";
}

std::string proposed_original_name(const Capture& c) {
  // An id "3f9a0c71-52be" with the extension "jpg" gives "Beleg-3f9a0c71-5.jpg". The cut counts
  // code points, so a multi-byte character is not split.
  return "Beleg-" + std::string(grundlage::text::prefix_code_points(c.id, 10)) + "." + c.ext;
}

// A digest of 64 digits becomes four groups with three gaps, 70 characters in all. A length that
// is no multiple of 16 leaves a shorter last group; an empty digest stays empty.
std::string grouped_digest(const std::string& digest) {
  std::string out;
  for (std::size_t i = 0; i < digest.size(); i += 16) {
    if (i) out += "  ";
    out += digest.substr(i, 16);
  }
  return out;
}

float viewer_height_limit(float column_width) {
  // A column of 300 gives 105; 200 would give 5 and is raised to 95; 500 would give 305 and is cut
  // to 255.
  return std::clamp(column_width - 195, 95.f, 255.f);
}

bool report_confirms_original(const CaptureDialogState& dialog, const app::EditorState& editor,
                              const std::string& digest) {
  const EvidenceCheckReport* report = stored_report_if_current(dialog, editor);
  if (!report || digest.empty()) return false;
  const auto result = report->report.results.find(digest);
  // An entry holding a text is a finding against the original; an entry without one means intact.
  // A digest missing from the results was not checked and counts as unconfirmed.
  if (result == report->report.results.end() || result->second) return false;
  const auto stamp = report->report.verified.find(digest);
  if (stamp == report->report.verified.end()) return false;
  // The stamp is read anew on each call, so a file changed after the check loses its confirmation
  // without being hashed again.
  const auto now = original_stamp(report->plan_path, digest);
  return now && *now == stamp->second;
}

void export_selected_original(CaptureDialogState& dialog, const app::EditorState& editor,
                              const std::string& target, const DialogHost& jobs) {
  // Plan, tab, project, row and digest are all looked up afresh, because the state may have
  // changed by the time a target arrives. Whatever no longer fits ends the call without a copy.
  const auto plan = app::saved_project_file(editor.document);
  const auto& media = editor.document.model.media;
  if (!plan || dialog.tab != CaptureTab::files || dialog.selected_project >= media.size() ||
      !media[dialog.selected_project])
    return;
  const Study& project = *media[dialog.selected_project];
  if (dialog.selected_row >= project.data.captures.size()) return;
  const Capture& c = project.data.captures[dialog.selected_row];
  const auto hash = project.hashes.find(c.id);
  if (hash == project.hashes.end() || !report_confirms_original(dialog, editor, hash->second)) return;
  start_original_export(dialog, jobs, *plan, c, hash->second, target);
}

void show_capture_file_detail(CaptureDialogState& dialog, const app::EditorState& editor,
                              const Manifest& manifest, const Study* project, float list_width,
                              const OriginalActions& actions) {
  if (dialog.selected_row >= manifest.captures.size()) return;
  const Capture& c = manifest.captures[dialog.selected_row];
  pieces::heading(c.name, 16);
  pieces::coloured_text(
      place_path(manifest, c.area) + "    ·    " + capture_side_label(c.side), 12, pieces::kSecondary);
  std::string ext = c.ext;
  // The parameter is unsigned char because toupper is undefined for negative values, which a plain
  // char can hold.
  std::transform(
      ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
  pieces::coloured_text(ext + "    ·    " + format_byte_size(c.bytes) + "    ·    " + capture_status_text(c),
                        12,
                        pieces::kSecondary);
  // A width of zero drops the whole line, the count of sensor values included.
  if (c.width != 0)
    pieces::coloured_text(std::to_string(c.width) + " × " + std::to_string(c.height) + " px    ·    " +
                              std::to_string(c.motion.size()) + " Sensorwerte",
                          12,
                          pieces::kSecondary);
  if (c.sharpness)
    pieces::coloured_text(
        "Konturwert   " + grundlage::text::decimal_comma(*c.sharpness, 1), 12, pieces::kSecondary);
  if (!project) {
    pieces::add_hint_text("Die Datei wird nach der Übernahme verfügbar.");
    return;
  }
  const auto hash = project->hashes.find(c.id);
  // A capture without a recorded hash gets an empty digest, which report_confirms_original
  // rejects, so it ends in the locked branch below.
  const std::string digest = hash == project->hashes.end() ? std::string() : hash->second;
  if (!report_confirms_original(dialog, editor, digest)) {
    pieces::coloured_text("Beleg gesperrt", 14, pieces::kWarning);
    std::string why = "Der Beleg fehlt, ist geändert oder wurde noch nicht geprüft.";
    // A finding recorded by the current check replaces the general sentence, which stays for an
    // original that is unchecked or has changed since.
    if (const EvidenceCheckReport* report = stored_report_if_current(dialog, editor))
      if (const auto it = report->report.results.find(digest);
          it != report->report.results.end() && it->second)
        why = *it->second;
    pieces::add_hint_text(why);
    return;
  }
  const auto plan = app::saved_project_file(editor.document);
  if (!plan) return;
  pieces::spaced_separator(6);
  // The viewer may still hold another capture's picture, hence the digest comparison. The size
  // test protects the divisions below.
  if (dialog.viewer && dialog.viewer->digest == digest && dialog.viewer->picture.width > 0 &&
      dialog.viewer->picture.height > 0) {
    const float w = float(dialog.viewer->picture.width), h = float(dialog.viewer->picture.height);
    float scale = viewer_height_limit(list_width) / h;
    // The smallest factor wins, and 1 keeps small pictures from being enlarged. For 1600 × 1200 in
    // a list column of 400 the height limit is 205, so the scale is about 0.171 and the picture
    // about 273 × 205, if the region is wide enough.
    scale = std::min({scale, ImGui::GetContentRegionAvail().x / w, 1.f});
    if (actions.draw_picture)
      actions.draw_picture(*dialog.viewer, w * scale, h * scale);
    else
      ImGui::Dummy(ImVec2(w * scale, h * scale));
  }
  original_action_buttons(dialog, *plan, c, digest, actions);
  teile::show_checksum_copy(digest);
  pieces::coloured_text(grouped_digest(digest), 11, pieces::kSecondary);
}

}  // namespace ortval::aufnahme

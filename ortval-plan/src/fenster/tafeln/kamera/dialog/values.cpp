// The values pane of the calibration window and the input pane of its "Werte eingeben" and
// "Projektprofile" tabs, with the parameter table both share.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/number_field.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"

namespace ortval::kamera {
namespace {

namespace pieces = stuecke;
using grundlage::text::decimal_comma;

// Read with the same index as lens_values in parameter_rows, so the labels have to stand in the
// order fx, fy, cx, cy, k1, k2, p1, p2.
const auto& kParameterNames = felder::lens_labels;
constexpr std::size_t kMaxLabel = 80;

// Pointers into the caller's lens, valid only as long as that lens lives. The order must equal
// that of lens_values, since lens_value_grid writes back by position; swapping two entries in one
// of them would store a value under the wrong name.
std::array<double*, 8> lens_fields(Lens& l) {
  return {&l.fx, &l.fy, &l.cx, &l.cy, &l.k1, &l.k2, &l.p1, &l.p2};
}
// The image size is left out on purpose of the comparison in resize_manual_lens: it looks at these
// eight numbers alone.
std::array<double, 8> lens_values(const Lens& l) {
  return {l.fx, l.fy, l.cx, l.cy, l.k1, l.k2, l.p1, l.p2};
}

std::string size_text(const Lens& l) {
  return std::to_string(l.size[0]) + " × " + std::to_string(l.size[1]);
}

// The slate line under a profile of the "Projektprofile" list.
std::string profile_line(const Profile& p) {
  return origin_label(p.origin) + " · " + size_text(p.lens) + " px";
}

// The limit counts code points and not bytes, so an umlaut or "×" is never cut in half. A label of
// exactly 80 stays as it is.
void keep_label_length(std::string& label) {
  if (grundlage::text::code_points(label) > kMaxLabel)
    label = std::string(grundlage::text::prefix_code_points(label, kMaxLabel));
}

// The eight lens values by name: focal lengths and principal point with 3 decimals, distortion with 6.
void lens_value_grid(Lens& lens) {
  // The fields edit a copy; the lens is written only when show_lens_fields returns true, and then
  // all eight values go back together.
  auto values = lens_values(lens);
  if (!felder::show_lens_fields(values)) return;
  const auto fields = lens_fields(lens);
  for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
}

}  // namespace

// Both focal lengths start at the longer side and the principal point at the image centre, without
// distortion. For 4000 × 3000 that is fx = fy = 4000, cx = 2000, cy = 1500. Dividing by 2.0 keeps
// the half pixel of an odd side: a width of 4001 gives cx = 2000.5.
Lens default_lens(std::uint32_t width, std::uint32_t height) {
  const double f = std::max(width, height);
  return Lens{{width, height}, f, f, width / 2.0, height / 2.0, 0, 0, 0, 0};
}

void resize_manual_lens(Lens& lens, std::uint32_t width, std::uint32_t height) {
  // Has to be tested while lens.size still holds the old size. Exact comparison of doubles works
  // because the default is computed again by the same formula. A lens of 4000 × 3000 with fx =
  // 4000 and the other defaults becomes fx = 2000 at 2000 × 1500; with fx typed as 4100 all eight
  // values stay and only the size changes.
  const bool untouched = lens_values(lens) == lens_values(default_lens(lens.size[0], lens.size[1]));
  if (untouched)
    lens = default_lens(width, height);
  else
    lens.size = {width, height};
}

// 71 characters and the 8 of the suffix make 79, which stays within kMaxLabel, so
// keep_label_length does not cut the suffix off again.
std::string manual_copy_label(const std::string& label) {
  return std::string(grundlage::text::prefix_code_points(label, 71)) + " · Kopie";
}

std::string origin_label(ProfileOrigin origin) {
  switch (origin) {
    case ProfileOrigin::manual:
      return "Von Hand";
    case ProfileOrigin::measured:
      return "Aus Messfeld";
    case ProfileOrigin::example:
      return "Beispiel";
  }
  // Reached only by a value outside the three enumerators; the text is then empty.
  return {};
}

std::vector<ParameterRow> parameter_rows(const Lens& proposed, const std::optional<Lens>& before) {
  std::vector<ParameterRow> rows;
  const auto now = lens_values(proposed);
  for (std::size_t i = 0; i < 8; ++i) {
    // Indices 0 to 3 are focal lengths and principal point, 4 to 7 the distortion, whose values
    // are small and need more places. The rounding is for display only: two lenses can read alike
    // here and still compare as different.
    const int places = i < 4 ? 2 : 5;
    rows.push_back({kParameterNames[i],
                    before ? decimal_comma(lens_values(*before)[i], places) : "–",
                    decimal_comma(now[i], places)});
  }
  return rows;
}

ValuesSummary summarize_candidate(const CalibrationDialog& dialog, const Profile& candidate) {
  ValuesSummary out;
  const Catalog& catalog = dialog.catalog;
  const std::size_t active = catalog.active;
  // The active index may point past the end, as it must with an empty catalog, so each use of it
  // below depends on this check.
  const bool has_active = active < catalog.items.size();
  if (has_active)
    out.active = "Aktiv · " + catalog.items[active].label + " · " + size_text(catalog.items[active].lens);
  const auto found = find_profile_by_label(catalog, candidate.label);
  // A stored profile that equals the candidate in full is not a replacement, so viewing a profile
  // that is already in the catalog raises no warning.
  if (found && !(catalog.items[*found] == candidate)) {
    out.replaces = "Ersetzt „" + catalog.items[*found].label + "“ samt Messnachweis.";
    // Set when the profile to be replaced is not the active one: the table then compares with a
    // lens other than that of the "Aktiv" line.
    out.compare_note = !has_active || *found != active;
  }
  // The profile of the same label takes precedence over the active one as the basis. With neither,
  // the basis stays empty and the table shows dashes.
  if (found)
    out.basis = catalog.items[*found].lens;
  else if (has_active)
    out.basis = catalog.items[active].lens;
  // A manual profile leaves before check_calibration, so its evidence consists of these two notes
  // and it never counts as practice.
  if (candidate.origin == ProfileOrigin::manual) {
    out.evidence = {"Manuelle Eingabe",
                    "Keine unabhängige Bildkontrolle. Angaben des Objektivs mit der verwendeten Kamera und "
                    "Auflösung vergleichen."};
    return out;
  }
  // The figures are computed again from the samples at each call. If the check fails, the summary
  // keeps its labels and basis but has no evidence, and practice stays false.
  auto check = check_calibration(candidate.lens, candidate.samples);
  if (!check) return out;
  const std::size_t n = candidate.samples.size();
  // The size test keeps the unsigned subtraction below from wrapping. With 12 photos, 9 samples
  // and 2 skipped files the line reads "9 Bilder verwendet · 5 ausgelassen", from 12 - 9 + 2.
  if (dialog.tab == CalibrationTab::field && dialog.photos.size() >= n)
    out.evidence.push_back(std::to_string(n) + " Bilder verwendet · " +
                           std::to_string(dialog.photos.size() - n + dialog.skipped.size()) + " ausgelassen");
  else
    out.evidence.push_back(std::to_string(n) + " geprüfte Bilder");
  out.evidence.push_back(std::to_string(check->fit_points) + " Anpassung · RMS " +
                         decimal_comma(check->rms_px, 3) + " px");
  out.evidence.push_back(std::to_string(check->control_points) + " Kontrollen · p95 " +
                         decimal_comma(check->p95_px, 3) + " px · max. " + decimal_comma(check->max_px, 3) +
                         " px");
  out.practice = candidate.origin == ProfileOrigin::example;
  return out;
}

std::pair<std::string, bool> photo_count_line(const CalibrationDialog& dialog) {
  const std::size_t n = count_in_use(dialog);
  return {std::to_string(n) + " von " + std::to_string(dialog.photos.size()) + " Fotos ausgewählt", n < 5};
}

void show_project_profile_row(const Profile& profile) {
  ImGui::TextUnformatted((size_text(profile.lens) + " px").c_str());
  ImGui::SameLine();
  pieces::coloured_text(origin_label(profile.origin), 13, pieces::kSecondary);
}

void show_parameter_table(const Lens& proposed, const std::optional<Lens>& before) {
  // EndTable may only follow a BeginTable that returned true, hence the early return.
  if (!ImGui::BeginTable("##parameter", 3, ImGuiTableFlags_SizingStretchProp)) return;
  // No explicit row starts are needed: TableNextColumn moves on to a new row after the third cell,
  // so each pass must fill exactly three.
  for (const char* head : {"Parameter", "Bisher", "Auswahl"}) {
    ImGui::TableNextColumn();
    pieces::coloured_text(head, 12, pieces::kSecondary);
  }
  for (const ParameterRow& row : parameter_rows(proposed, before)) {
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(row.name);
    ImGui::TableNextColumn();
    pieces::coloured_text(row.before, 12, pieces::kSecondary);
    ImGui::TableNextColumn();
    pieces::coloured_text(row.proposed, 13, pieces::kAccent);
  }
  ImGui::EndTable();
}

void show_calibration_values(CalibrationDialog& dialog) {
  if (dialog.tab == CalibrationTab::field) {
    pieces::heading("Kamera und Aufnahmemodus", 14);
    ImGui::SetNextItemWidth(-1);
    if (plattform::gui::text_field("##kamera", dialog.camera_label, "z. B. Hauptkamera · 1×")) {
      keep_label_length(dialog.camera_label);
      dialog.changed = true;
    }
    pieces::coloured_text("Punktabstand", 12, pieces::kSecondary);
    ImGui::SameLine();
    // The spacing of the example set is fixed, so the field is locked while that set is loaded.
    ImGui::BeginDisabled(dialog.example);
    double spacing = dialog.spacing_mm;
    const std::string shown = decimal_comma(spacing, 2) + " mm";
    // The second condition ignores edits that leave the value as it was, which would otherwise
    // throw away a computed profile for nothing.
    if (plattform::gui::decimal_drag_field(
            "##abstand", spacing, 1, 500, 0.1, shown, 120, ImGui::GetFrameHeight(), false, 2) &&
        spacing != dialog.spacing_mm) {
      // The computation takes the spacing as input, so a result for the old one no longer holds.
      // The profile is dropped, the first page comes back and the message about the earlier state
      // goes.
      dialog.spacing_mm = spacing;
      dialog.computed.reset();
      dialog.changed = true;
      dialog.step = 0;
      dialog.message.clear();
    }
    ImGui::EndDisabled();
    ImGui::Dummy(ImVec2(0, 6));
  } else if (dialog.tab == CalibrationTab::project && dialog.chosen_profile < dialog.catalog.items.size()) {
    pieces::heading(dialog.catalog.items[dialog.chosen_profile].label, 14);
  }

  const auto current = candidate_profile(dialog);  // the spacing may just have dropped the computed profile
  if (!current) {
    pieces::heading("Aufnahme prüfen", 14);
    if (!dialog.photos.empty()) {
      const auto [line, short_of_five] = photo_count_line(dialog);
      // Counts are semibold like the headings, here in the colour that tells whether five are reached.
      pieces::heading(line, 13, short_of_five ? pieces::kWarning : pieces::kAccent);
      pieces::add_hint_text(
          "Je Foto fließen 37 der 48 Punkte in die Berechnung ein. 11 Punkte bleiben als Kontrolle zurück.");
      if (short_of_five)
        pieces::add_hint_text("Mindestens fünf geeignete Fotos mit derselben Auflösung auswählen.");
    } else {
      for (const char* note :
           {"1   Messfeld in Originalgröße auf A4 drucken. Den Abstand auf dem Papier prüfen.",
            "2   Fünf bis 24 Aufnahmen derselben Optik laden und die Markierungen vergleichen.",
            "3   Profil berechnen und Kontrollwerte vor der Übernahme prüfen.",
            "JPEG, PNG oder HEIC mit lokalem FFmpeg."})
        pieces::add_hint_text(note);
    }
  } else {
    const ValuesSummary summary = summarize_candidate(dialog, *current);
    show_project_profile_row(*current);
    if (summary.active) pieces::coloured_text(*summary.active, 12, pieces::kSecondary);
    if (summary.replaces) pieces::coloured_text(*summary.replaces, 12, pieces::kWarning);
    if (summary.compare_note)
      pieces::coloured_text("Vergleich mit dem zu ersetzenden Profil.", 12, pieces::kSecondary);
    // The check's counts are semibold ink; a manual profile's two lines are plain notes.
    const bool counts = current->origin != ProfileOrigin::manual;
    for (const std::string& line : summary.evidence) {
      if (counts)
        pieces::heading(line, 12, pieces::kInk);
      else
        pieces::coloured_text(line, 12, pieces::kInk);
    }
    if (summary.practice) pieces::coloured_text("Übung · für Bestandsfotos gesperrt", 12, pieces::kAccent);
    ImGui::Dummy(ImVec2(0, 4));
    show_parameter_table(current->lens, summary.basis);
    // Only stored profiles show their spacing and image digests here; in the "Messfeld" tab the
    // spacing is the input field above.
    if (dialog.tab == CalibrationTab::project) {
      if (current->spacing_mm)
        pieces::coloured_text(
            "Punktabstand " + decimal_comma(*current->spacing_mm, 2) + " mm", 12, pieces::kInk);
      if (!current->samples.empty() && look::collapsing_header("Bildnachweise")) {
        std::vector<zeilen::DigestEntry> sources;
        sources.reserve(current->samples.size());
        for (const auto& sample : current->samples)
          sources.push_back({sample.photo.name, sample.photo.digest});
        zeilen::digest_list(sources);
      }
    }
  }
  ImGui::Dummy(ImVec2(0, 5));
  pieces::add_hint_text("Für den Maßstab des Gebäudes ist ein separates Kontrollmaß nötig.");
}

void show_lens_size_editor(Lens& lens) {
  pieces::heading("Orientierte Bildgröße", 15);
  // The size row edits a copy so that the lens still has its old size when resize_manual_lens
  // decides whether its values are the default.
  Lens edited = lens;
  if (eingabezeilen::show_image_size_row(edited)) resize_manual_lens(lens, edited.size[0], edited.size[1]);
}

void show_lens_editor(Lens& lens) {
  show_lens_size_editor(lens);

  ImGui::Dummy(ImVec2(0, 6));
  lens_value_grid(lens);
  if (pieces::plain_choice_button("Verzeichnung auf null setzen")) {
    lens.k1 = lens.k2 = lens.p1 = lens.p2 = 0;
  }
}

std::string stored_profile_line(const Profile& profile, bool active) {
  return profile.label + (active ? " · Aktiv" : "");
}

void show_calibration_inputs(CalibrationDialog& dialog) {
  if (dialog.tab == CalibrationTab::project) {
    pieces::heading("Im Projekt gespeichert", 15);
    const Catalog& catalog = dialog.catalog;
    for (std::size_t i = 0; i < catalog.items.size(); ++i) {
      const Profile& p = catalog.items[i];
      // The index keeps the ImGui ids of the rows apart even if two lines read the same.
      ImGui::PushID(static_cast<int>(i));
      const std::string line = stored_profile_line(p, i == catalog.active);
      // Selecting a row does not mark the dialog as changed, so looking through the profiles
      // brings up no question on closing.
      if (look::selectable(line.c_str(), i == dialog.chosen_profile)) dialog.chosen_profile = i;
      pieces::coloured_text(profile_line(p), 12, pieces::kSecondary);
      ImGui::PopID();
    }
    // Guards the index and offers no copy of an example profile.
    if (dialog.chosen_profile < catalog.items.size() &&
        catalog.items[dialog.chosen_profile].origin != ProfileOrigin::example) {
      pieces::spaced_separator(6);
      if (pieces::plain_choice_button("Als manuelle Kopie öffnen")) {
        // Only lens and label are taken over, replacing whatever the manual tab held; samples and
        // spacing stay behind. The manual pane itself appears from the next frame on, because this
        // branch returns below.
        const Profile& chosen = catalog.items[dialog.chosen_profile];
        dialog.manual_lens = chosen.lens;
        dialog.manual_label = manual_copy_label(chosen.label);
        dialog.tab = CalibrationTab::manual;
        dialog.changed = true;
      }
    }
    return;
  }
  // The "Messfeld" tab has no inputs here; its left pane is the image view.
  if (dialog.tab != CalibrationTab::manual) return;
  // Taken before any widget runs, so one comparison at the end catches label, size, the eight
  // values and the reset button alike.
  const std::string label_before = dialog.manual_label;
  const Lens lens_before = dialog.manual_lens;
  pieces::coloured_text("Bezeichnung", 12, pieces::kSecondary);
  ImGui::SetNextItemWidth(-1);
  if (plattform::gui::text_field("##bezeichnung", dialog.manual_label))
    keep_label_length(dialog.manual_label);

  show_lens_editor(dialog.manual_lens);
  if (dialog.manual_label != label_before || !(dialog.manual_lens == lens_before)) dialog.changed = true;
}

}  // namespace ortval::kamera

/*
 * Ties a control distance of a capture project to a building part by adding an observation to the
 * plan's field book. The detail view builds the observation as a dry run on a copy of the list and
 * offers the assignment button only if that succeeds; a click merely notes row and number as
 * pending. The real addition builds the observation again from the current model and commits it as
 * one model change. Both ways demand that an image named by the measure is confirmed by the
 * dialog's check report.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/field_book.hpp"

#include <imgui.h>

#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

namespace pieces = stuecke;
using grundlage::text::decimal_comma;

}  // namespace

std::string item_kind_label(gebaeude::Kind kind) {
  return std::string(gebaeude::kind_word(kind));
}

// " #124 " gives 124 and "#+7" gives 7. "+#7" and "# 7" give nothing, because the signs are taken
// in this order and blanks are trimmed only at the outer ends. An input of just "#" or "+" counts
// as empty.
std::optional<std::uint32_t> parse_item_number(std::string_view input) {
  input = grundlage::text::trim_white_space(input);
  while (input.starts_with('#')) input.remove_prefix(1);
  if (input.starts_with('+')) input.remove_prefix(1);
  if (input.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : input) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + std::uint64_t(c - '0');
    // Tested after each digit, so `v` is at most 4,294,967,295 before the next step and ten times
    // that plus 9 fits easily into 64 bits. Input of any length therefore cannot wrap around.
    if (v > 4'294'967'295u) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

std::size_t storey_of_item(const app::EditorState& editor, std::uint32_t number) {
  if (!editor.document.model.house) return 0;
  if (const auto held = aufnahme::find_held_item(editor.document, number)) return held->storey;
  return static_cast<std::size_t>(editor.document.model.house->active);
}

std::optional<std::string> find_linked_observation(
    const std::vector<aufmass::SurveyObservation>& observations, const Manifest& manifest,
    const Measure& measure) {
  for (const aufmass::SurveyObservation& o : observations)
    if (o.mobile && o.mobile->project == manifest.id && o.mobile->measure == measure.id) return o.id;
  return std::nullopt;
}

// The list is taken by value and the editor is only read, so a refusal at any step leaves the
// caller's data as it was. That lets the same function serve as the detail view's dry run and as
// the real addition.
grundlage::Result<std::vector<aufmass::SurveyObservation>> observation_from_capture_measure(
    std::vector<aufmass::SurveyObservation> observations, const app::EditorState& editor,
    const Manifest& manifest, const Measure& measure, std::uint32_t number) {
  if (measure.role == MeasureRole::scale)
    return grundlage::fail(
        "Eine Skalierungsstrecke gehört zur Rekonstruktion. Das metrische Bauteil bleibt unverändert.");
  if (find_linked_observation(observations, manifest, measure))
    return grundlage::fail(
        "Die Strecke ist schon im Feldbuch. Vor einer Neuzuordnung die vorhandene Zuordnung lösen.");
  const auto held = aufnahme::find_held_item(editor.document, number);
  using K = gebaeude::Kind;
  // The part must have two distinct end points to compare a distance with. Coordinates are in
  // metres, as the factor 1000 in the detail view shows, so the limit of 0.00001 is 0.01 mm.
  // Writing the test as a negated "greater than" also refuses a length that is not a number.
  if (!held ||
      !(held->item.kind == K::wall || held->item.kind == K::line || held->item.kind == K::door ||
        held->item.kind == K::window || held->item.kind == K::dim) ||
      !(std::hypot(held->item.a.x - held->item.b.x, held->item.a.y - held->item.b.y) > 0.00001))
    return grundlage::fail("Eine Wand, Öffnung, Linie oder Maßlinie wählen.");
  aufmass::SurveyObservation o;
  o.id = aufnahme::new_observation_id();
  o.role = observation_role(measure.role);
  o.source = aufmass::Source::mobile;
  o.evidence = aufmass::mobile_evidence_label(manifest, measure);
  o.location = aufmass::mobile_location_label(manifest, measure);
  o.frame = "Projekt";
  o.segment = aufmass::Segment(aufnahme::element_segment(held->item, editor.document));
  o.measured_mm = measure.mm;
  o.sigma_mm = measure.sigma;
  // Project and measure id are what `find_linked_observation` searches for to refuse a second
  // assignment. The revision is recorded but not compared there.
  o.mobile = aufmass::Link{manifest.id, manifest.revision, measure.id};
  aufmass::Survey survey{std::move(observations)};
  if (auto ok = aufmass::push_observation(survey, std::move(o)); !ok) return std::unexpected(ok.error());
  // Checks the links of the whole list against the model's capture projects, so a broken link in
  // an older observation can refuse the new one as well.
  if (auto ok = aufmass::check_mobile_links(survey, editor.document.model.media); !ok)
    return std::unexpected(ok.error());
  return std::move(survey.observations);
}

grundlage::Result<void> add_measure_to_field_book(const CaptureDialogState& dialog, app::EditorState& editor,
                                                  std::size_t measure_index, std::uint32_t number) {
  // Project and measure index are tested against the present model, which may have changed since
  // the row was chosen.
  if (dialog.selected_project >= editor.document.model.media.size() ||
      !editor.document.model.media[dialog.selected_project])
    return grundlage::fail("Aufnahmestand fehlt.");
  const Study& project = *editor.document.model.media[dialog.selected_project];
  if (measure_index >= project.data.controls.size()) return grundlage::fail("Maß fehlt.");
  const Measure& measure = project.data.controls[measure_index];
  // A measure without an image passes without this check. With one, its hash must be known to the
  // project and confirmed by a report that is still current.
  if (measure.image) {
    const auto hash = project.hashes.find(*measure.image);
    if (hash == project.hashes.end() || !report_confirms_original(dialog, editor, hash->second))
      return grundlage::fail("Der Originalbeleg fehlt oder ist ungeprüft.");
  }
  // All changes go into a copy of the model, so the document stays untouched until the commit.
  projekt::Book copy = editor.document.model;
  auto extended =
      observation_from_capture_measure(copy.survey.observations, editor, project.data, measure, number);
  if (!extended) return std::unexpected(extended.error());
  copy.survey.observations = std::move(*extended);
  return app::commit_model_change(editor, editor.document.items, std::move(copy), false);
}

// A ladder of early returns: drawing stops at the first condition that rules out an assignment,
// with the reason shown in most cases. Reaching the button therefore means that all conditions
// held in this frame.
void show_measure_detail(CaptureDialogState& dialog, const app::EditorState& editor, const Manifest& manifest,
                         const Study* project, std::optional<PendingAssignment>& pending) {
  if (dialog.selected_row >= manifest.controls.size()) return;
  const Measure& m = manifest.controls[dialog.selected_row];
  pieces::heading(m.a + " – " + m.b, 16);
  pieces::coloured_text(
      place_path(manifest, m.area) + "    ·    " + capture_role_label(m.role), 12, pieces::kSecondary);
  pieces::coloured_text(
      decimal_comma(m.mm, 2) + " mm    ±    " + decimal_comma(m.sigma, 2) + " mm", 18, pieces::kInk);
  pieces::coloured_text(m.evidence, 12, pieces::kSecondary);
  if (m.image)
    for (const Capture& c : manifest.captures)
      if (c.id == *m.image) {
        pieces::coloured_text("Beleg   " + c.name, 12, pieces::kSecondary);
        break;
      }
  // Without a project there are no hashes and nothing to assign from, so the detail ends with the
  // plain description of the measure.
  if (!project) return;
  if (m.image) {
    const auto hash = project->hashes.find(*m.image);
    if (hash == project->hashes.end() || !report_confirms_original(dialog, editor, hash->second)) {
      pieces::coloured_text("Beleg vor der Zuordnung prüfen.", 14, pieces::kWarning);
      return;
    }
  }
  // Tested before the dry run, which would refuse too, so that the existing observation's id can
  // be shown instead of an error.
  if (const auto linked = find_linked_observation(editor.document.model.survey.observations, manifest, m)) {
    pieces::coloured_text("Bereits im Feldbuch", 14, pieces::kAccent);
    pieces::coloured_text(*linked, 11, pieces::kSecondary);
    return;
  }
  if (m.role == MeasureRole::scale) {
    pieces::add_hint_text("Nur für die Rekonstruktion. Das CAD-Modell ist bereits metrisch.");
    return;
  }
  pieces::spaced_separator(6);
  pieces::coloured_text("Bauteil-ID", 12, pieces::kSecondary);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(86);
  // Eleven characters hold the largest number with its sign, "#4294967295". The cut counts code
  // points, so it cannot split a UTF-8 character.
  if (plattform::gui::text_field("##bauteil", dialog.item_input, "#124") &&
      grundlage::text::code_points(dialog.item_input) > 11)
    dialog.item_input = std::string(grundlage::text::prefix_code_points(dialog.item_input, 11));
  const auto number = parse_item_number(dialog.item_input);
  if (!number) {
    pieces::add_hint_text("Wand, Öffnung, Linie oder Maßlinie im Plan auswählen oder ihre Nummer eingeben.");
    return;
  }
  const auto held = aufnahme::find_held_item(editor.document, *number);
  if (!held) {
    pieces::add_hint_text("Bauteil im aktuellen Projekt nicht vorhanden.");
    return;
  }
  pieces::coloured_text(item_kind_label(held->item.kind) + " #" + std::to_string(*number) + "    ·    " +
                            gebaeude::storey_label(editor.document.model, storey_of_item(editor, *number)),
                        15,
                        pieces::kInk);
  // Metres to millimetres. A wall 4.012 m long measured as 4000 mm shows 4012 for the plan and a
  // difference of 12; the difference is positive when the plan is longer.
  const double plan_mm = std::hypot(held->item.a.x - held->item.b.x, held->item.a.y - held->item.b.y) * 1000;
  pieces::coloured_text("Plan " + decimal_comma(plan_mm, 2) + " mm    ·    Differenz " +
                            decimal_comma(plan_mm - m.mm, 2, grundlage::text::Zeros::keep, true) + " mm",
                        12,
                        pieces::kSecondary);
  // The extended list is thrown away; only success or the error text matters. The id created for
  // it is lost too, and the real addition makes a new one.
  auto dry = observation_from_capture_measure(
      editor.document.model.survey.observations, editor, manifest, m, *number);
  if (!dry) {
    pieces::coloured_text(dry.error().text, 13, pieces::kWarning);
    return;
  }
  pieces::add_hint_text("Eine neue Messung im Feldbuch. Die Geometrie bleibt unverändert.");
  if (m.role == MeasureRole::fabrication)
    pieces::coloured_text("Fertigungsmaß separat vor Ort prüfen.", 13, pieces::kWarning);
  // The editor is const here, so the click is handed to the caller through `pending`. The row is
  // an index into the manifest's controls, as `add_measure_to_field_book` expects for its measure.
  if (pieces::highlighted_apply_button("Dem Bauteil zuordnen", true))
    pending = PendingAssignment{dialog.selected_row, *number};
}

}  // namespace ortval::aufnahme

/*
 * Arranges the contents of the calibration and the sources dialog, with the decisions about sizes
 * and texts kept in functions that draw nothing. In show_calibration_body the header runs first
 * and may change the state, which then selects the photo picker, two columns or a single page. The
 * pages share page_area, which wraps their content in a scroll area with its own identity. For the
 * sources dialog one width threshold decides both the header's form and the pane width, and
 * sources_status picks one message that sources_status_line colours and draws above the buttons.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/layouts.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::rahmen {

// Without manual entry a width of 1000 gives columns of 375 and 605. With it, 700 gives 343 and
// 337, and at 1000 the left column is capped at 445, leaving 535. In the one-column case `left`
// and `right` stay 0.
CalibrationLayout calibration_layout(bool manual_entry, float width, float height) {
  CalibrationLayout l;
  l.wide = width >= 970;
  l.height = height + (manual_entry ? 34 : 0);
  // Manual entry gets two columns from a width of 640, the image-based form only from 970.
  l.two_columns = l.wide || (manual_entry && width >= 640);
  if (l.two_columns) {
    l.left = l.wide && !manual_entry ? 375 : std::clamp(0.49f * width, 312.0f, 445.0f);
    l.right = width - l.left - 20;
  }
  return l;
}

float calibration_picker_height(float available_height) {
  return std::max(available_height - 110, 95.0f);
}

// The order of the steps matters, since callbacks may change `s` and later steps read it afresh.
// That way a click takes effect in the frame it happens in.
void show_calibration_body(CalibrationState& s, bool project_saved, float width, float height,
                           const CalibrationParts& parts) {
  ImGui::BeginGroup();
  // The wide form is decided by the same 970 as in calibration_layout, so the two numbers have to
  // change together.
  if (parts.header) parts.header(width >= 970);
  ImGui::EndGroup();
  stuecke::spaced_separator(6);
  if (s.picking_project_photos) {
    if (!project_saved) {
      // The flag is cleared and the frame ends after the header and the separator; the ordinary
      // layout returns with the next call.
      s.picking_project_photos = false;
      return;
    }
    text("Fotos aus dem Projekt wählen", 16, kInk, true);
    text(
        "Nur Bilder desselben Messfelds, Geräts und Zooms. Der Inhalt wird über die gespeicherte Prüfsumme "
        "geprüft.",
        12,
        kSlate);
    scroll_area({scroll_id("Aufnahmen für Messfeld"), calibration_picker_height(height), 0, 85},
                parts.photo_list);
    stuecke::spaced_separator(6);
    if (parts.photo_actions) parts.photo_actions();
    // The picker takes the place of the layout below, so neither columns nor pages are drawn while
    // it is open.
    return;
  }
  if (!s.manual_entry) {
    if (parts.field_import_row) parts.field_import_row();
    ImGui::Dummy(ImVec2(0, 3));
  }
  const CalibrationLayout l = calibration_layout(s.manual_entry, width, height);
  if (l.two_columns) {
    if (parts.columns) parts.columns(l.left, l.right, l.height);
    return;
  }
  if (parts.pages) parts.pages();
  // The 36 points allow for the page row drawn just above. `s.page` is read after that row, so a
  // page chosen there is shown at once.
  const float page_height = std::max(1.0f, l.height - 36);
  // Page 1 is the values page in both modes. Any other page number shows the image set or, with
  // manual entry, the profiles.
  if (s.page == 1)
    calibration_values_page(s.page, page_height, parts.values);
  else if (!s.manual_entry)
    calibration_image_page(page_height, parts.image);
  else
    calibration_profiles_page(page_height, parts.profiles);
}

namespace {
void page_area(std::uint32_t id, float max_height, const PageBody& content) {
  scroll_area({id, max_height, 0, 0}, [&] {
    if (content) content(max_height);
  });
}
}  // namespace

void calibration_image_page(float max_height, const PageBody& image) {
  page_area(scroll_id("Kameraprofil Bild"), max_height, image);
}

// The page number is part of the identity, so different numbers keep separate scroll positions.
void calibration_values_page(std::uint32_t page, float max_height, const PageBody& values) {
  page_area(scroll_id("Kameraprofil Werte", page), max_height, values);
}

void calibration_profiles_page(float max_height, const PageBody& profiles) {
  page_area(scroll_id("Kameraprofil Profile"), max_height, profiles);
}

bool sources_compact(float width) {
  return width < 805;
}

// The compact form uses the whole width. Above it the minimum still applies for a while: 805 gives
// 434 rather than 418.6, and 1000 gives 520.
float sources_pane_width(float width) {
  return sources_compact(width) ? width : std::max(0.52f * width, 434.0f);
}

void sources_dialog_layout(float width, const std::function<void(bool compact)>& header,
                           const std::function<void(bool compact, float pane_width)>& panes) {
  const bool compact = sources_compact(width);
  ImGui::BeginGroup();
  if (header) header(compact);
  ImGui::EndGroup();
  ImGui::Separator();
  ImGui::BeginGroup();
  if (panes) panes(compact, sources_pane_width(width));
  ImGui::EndGroup();
}

// The first matching case wins, so the question about discarding hides a waiting message, and a
// message hides the hints. The returned text may point into `s.message`, so the line must not be
// used after `s` is gone or its message has changed.
SourcesStatusLine sources_status(const SourcesStatus& s) {
  if (s.confirm_discard) return {"Änderung und Beleg verwerfen?", StatusTone::red};
  if (!s.message.empty()) return {s.message, s.message_is_error ? StatusTone::red : StatusTone::teal};
  if (s.change_prepared)
    return {"Übernahme als ein Schritt. Die fachliche Freigabe bleibt separat.", StatusTone::slate};
  if (s.check_before_adopt && s.has_evidence)
    return {"Beleg und tatsächliche Änderungen vor der Übernahme prüfen.", StatusTone::slate};
  return {"Angaben gelten je Eigenschaft. Fertigungsmaße im Feldbuch gesondert prüfen.", StatusTone::slate};
}

void sources_status_line(const SourcesStatus& s, const Body& buttons) {
  ImGui::Separator();
  const SourcesStatusLine line = sources_status(s);
  const Ink colour = line.tone == StatusTone::red ? kRed : line.tone == StatusTone::teal ? kTeal : kSlate;
  // The text gets the width left in the row, at least 1, so a very narrow dialog does not pass on
  // zero or a negative width.
  one_line_text(line.text, 12.5f, colour, std::max(1.0f, ImGui::GetContentRegionAvail().x));
  ImGui::BeginGroup();
  if (buttons) buttons();
  ImGui::EndGroup();
}

}  // namespace ortval::rahmen

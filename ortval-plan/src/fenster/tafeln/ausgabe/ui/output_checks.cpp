/*
 * Draws the output workspace's sheet, list and check views and the window that corrects a single
 * finding. The view number picks the branch: the sheet is composed as a trial first and then
 * either painted or answered with a scale proposal, lists are built anew from the model on each
 * frame and then filtered, and findings become cards. Buttons mostly just leave something in
 * OutputChecksState or the order, such as a request flag, a zoom or a draft. The one change to the
 * document made here goes through commit_model_change once a correction is adopted.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_checks.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/target_row.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/canvas.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe::ui {
namespace {

void caption(std::string_view text) {
  rahmen::text(text, 12, rahmen::kSlate);
}
void heading(std::string text, float size, look::Rgb colour = look::text_navy) {
  look::RichText t = look::semibold_ink_text(std::move(text), size);
  t.colour = colour;
  look::show_rich_text(t);
}

}  // namespace

// Lays out three equal tiles across the available width: 616 points with a spacing of 8 give (616
// − 16) / 3 = 200 each. With fewer lines the tiles keep that width, and lines after the third are
// not drawn.
void summary_tiles(const std::vector<mengen::SummaryLine>& tiles) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float w = (ImGui::GetContentRegionAvail().x - 2 * spacing) / 3;
  for (std::size_t i = 0; i < tiles.size() && i < 3; ++i) {
    if (i) ImGui::SameLine();
    ImGui::BeginGroup();
    // The children all carry the same name, so the index is what keeps their ImGui IDs apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::BeginChild("kachel", ImVec2(w, 49), false);
    // The caption is shortened to the tile; its whole text shows on hover.
    rahmen::one_line_text(tiles[i].label, 12, rahmen::kSlate, w);
    ImGui::PushTextWrapPos(w);
    heading(tiles[i].value, 19, i == 0 ? look::teal : look::text_navy);
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::EndGroup();
  }
}

void filtered_table(int view, const mengen::ScheduleTable& table, const std::string& filter) {
  const auto rows = passing_rows(table, filter);
  // Measured from the passing rows only, so the columns can change width while the user types a
  // filter. It has to happen outside the child, where the full width is still known.
  const auto widths = column_widths(table, rows, ImGui::GetContentRegionAvail().x);
  if (rows.empty()) {
    ImGui::Dummy(ImVec2(0, 16));
    caption("Keine passenden Einträge.");
    return;
  }
  // The view number in the ID gives each list its own scroll position.
  ImGui::PushID(view);
  if (ImGui::BeginChild("tabelle", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    // Without item spacing the rows touch and form one continuous table.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    float table_width = 0;
    for (const float w : widths) table_width += w;
    // The header is passed number 0 and the data rows count from 1 in the order shown, not by
    // their index in the table, so the numbering has no gaps under a filter.
    zeilen::draw_table_row(table_width, widths, widths.size(), table.columns, 0);
    std::size_t number = 0;
    for (const std::size_t r : rows)
      zeilen::draw_table_row(table_width, widths, widths.size(), table.rows[r], ++number);
    ImGui::PopStyleVar();
  }
  ImGui::EndChild();
  ImGui::PopID();
}

// Button 0 shrinks, 2 enlarges, and 1 multiplies by 0, which the clamp lifts to 1, the fitted
// size. From 1.25 a step up gives 1.5625; from 1 a step down stays at 1, because the sheet never
// gets smaller than its area.
float zoom_after(float zoom, int button) {
  const float f = button == 0 ? 0.8f : button == 2 ? 1.25f : 0.0f;
  return std::clamp(zoom * f, 1.0f, 4.0f);
}

std::optional<std::string> sheet_fit_message(const gebaeude::Items& working, const projekt::Book& model,
                                             const ausgabe::Meta& meta) {
  // Composes the active storey's whole sheet just to learn whether it succeeds, and drops the
  // result. A caller pays for a full composition each time.
  auto sheet = planblatt::compose_floor_plan_sheet(working, model, meta, projekt::active_storey(model));
  if (sheet) return std::nullopt;
  return sheet.error().text;
}

std::optional<std::uint32_t> fitting_scale(const gebaeude::Items& working, const projekt::Book& model,
                                           const ausgabe::Meta& meta) {
  // Runs from the largest drawing to the smallest, so the first success is the most legible scale.
  // If 1:20 and 1:50 fail and 1:100 fits, 1:200 is not tried. In the worst case four sheets are
  // composed, and nullopt means that none of them fitted.
  for (const std::uint32_t scale : {20u, 50u, 100u, 200u}) {
    ausgabe::Meta copy = meta;
    copy.scale = scale;
    if (!sheet_fit_message(working, model, copy)) return scale;
  }
  return std::nullopt;
}

// Returns indices into table.rows in their original order. A row passes when one of its cells
// contains the filter text, regardless of case; surrounding blanks in the filter do not count.
std::vector<std::size_t> passing_rows(const mengen::ScheduleTable& table, const std::string& filter) {
  const std::string needle = grundlage::text::trimmed_lower(filter);
  std::vector<std::size_t> out;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& cells = table.rows[r];
    const bool pass =
        needle.empty() ? true : std::any_of(cells.begin(), cells.end(), [&](const std::string& c) {
          return grundlage::text::full_lower(c).find(needle) != std::string::npos;
        });
    // A row without cells is left out even when the filter is empty.
    if (pass && !cells.empty()) out.push_back(r);
  }
  return out;
}

// Estimates each column from its longest text at 7.5 points per character plus 17. Ten characters
// in the heading count as 11 and give 99.5; short columns are raised to 72 and long ones stop at
// 214.
std::vector<float> column_widths(const mengen::ScheduleTable& table, const std::vector<std::size_t>& rows,
                                 float available) {
  std::vector<float> widths;
  float sum = 0;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    // Counts code points rather than bytes, so an umlaut weighs as much as any other letter.
    std::size_t c = grundlage::text::code_points(table.columns[i]) + 1;
    // Rows may have fewer cells than there are columns, hence the check before each access.
    for (const std::size_t r : rows)
      if (i < table.rows[r].size()) c = std::max(c, grundlage::text::code_points(table.rows[r][i]));
    widths.push_back(std::clamp(static_cast<float>(c) * 7.5f + 17, 72.0f, 214.0f));
    sum += widths.back();
  }
  if (!widths.empty()) {
    // Spare width is shared equally, and this may lift a column above 214. Four columns of 100 in
    // 515 points get (515 − 15 − 400) / 4 = 25 more each. When space is short nothing shrinks, and
    // the table scrolls sideways instead.
    const float e = (available - 15 - sum) / static_cast<float>(widths.size());
    if (e > 0)
      for (float& w : widths) w += e;
  }
  return widths;
}

std::string target_line(const ausgabe::Meta& meta) {
  // 0 means the check is off and reads "aus"; 900 reads "≥ 900 mm".
  const auto value = [](std::uint32_t mm) {
    return mm ? "≥ " + std::to_string(mm) + " mm" : std::string("aus");
  };
  return "Türrohöffnung   " + value(meta.door_mm) + "         Brüstung   " + value(meta.sill_mm);
}

std::string no_deviation_text(const ausgabe::Meta& meta) {
  // Separates "nothing found" from "nothing checked", so an empty list with both targets at 0 is
  // not mistaken for a good result.
  return meta.door_mm == 0 && meta.sill_mm == 0 ? "Beide Prüfungen sind ausgeschaltet."
                                                : "Keine Unterschreitungen gefunden.";
}

namespace {

// With a house the storey picker, else "Grundriss"; the zoom buttons, the zoom, "Planbuch …" and the sheet
// PDF commands.
void sheet_view_header(app::EditorState& state, OutputOrder& order, OutputChecksState& checks,
                       const SaveFileDialog& save_dialog, const StoreyPicker& storey_picker) {
  // Needs both a house and a callback; an empty storey_picker would throw when called.
  if (state.document.model.house && storey_picker)
    storey_picker(state);
  else
    heading("Grundriss", 14);
  ImGui::SameLine(0, 6);
  static constexpr const char* icons[] = {"minus", "fit", "plus"};
  static constexpr const char* tips[] = {"Verkleinern", "Einpassen", "Vergrößern"};
  // The position in the icon list is also the button number that zoom_after expects, so the order
  // of the icons must not change on its own.
  for (int b = 0; b < 3; ++b) {
    ImGui::PushID(b);
    const auto r = look::tool_button(30, 30, icons[b], "", false, false);
    if (r.hovered) ImGui::SetTooltip("%s", tips[b]);
    if (r.clicked) checks.sheet_zoom = zoom_after(checks.sheet_zoom, b);
    ImGui::PopID();
    ImGui::SameLine();
  }
  caption(std::to_string(static_cast<int>(std::lround(checks.sheet_zoom * 100))) + " %");
  ImGui::SameLine();
  // Only raises a request; nothing is opened from here.
  if (look::semi_choice_button(110, "Planbuch …", false).clicked) checks.plan_book_requested = true;
  ImGui::SameLine();
  sheet_pdf_commands(state, order, save_dialog);
}

// The available size times the zoom, 4 points in on every side; a sheet that cannot be composed paints
// nothing (the fit check reports it).
void sheet_preview_canvas(const app::Document& state, const OutputChecksState& checks,
                          const ausgabe::Meta& shown) {
  const ImVec2 size = ImGui::GetContentRegionAvail();
  if (ImGui::BeginChild("blatt", size, false, ImGuiWindowFlags_HorizontalScrollbar)) {
    // Read before the Dummy, which moves the cursor on. Being a screen position it already
    // includes the scroll offset, so the sheet moves along when the child is scrolled.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 canvas(size.x * checks.sheet_zoom, size.y * checks.sheet_zoom);
    // The sheet is painted at absolute positions, which ImGui does not count as content. The Dummy
    // reserves its area, and without it a zoomed sheet could not be scrolled.
    ImGui::Dummy(canvas);
    (void)ausgabe::compose_active_sheet_for_preview(
        state.items, state.model, shown, at.x + 4, at.y + 4, at.x + canvas.x - 4, at.y + canvas.y - 4);
  }
  ImGui::EndChild();
}

void centred_next(float width) {
  // A text wider than the area stays at the left edge instead of starting outside it.
  const float free = ImGui::GetContentRegionAvail().x - width;
  if (free > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free / 2);
}

// "Blatt prüfen", the message and, at the first scale that fits, the button that proposes it as a draft.
void sheet_fit_suggestion(const app::Document& state, OutputOrder& order, const ausgabe::Meta& shown,
                          const std::string& message) {
  ImGui::Dummy(ImVec2(0, 36));
  // CalcTextSize measures at the current font size, so the width is scaled to the heading's 19
  // points.
  centred_next(ImGui::CalcTextSize("Blatt prüfen").x * 19 / ImGui::GetFontSize());
  heading("Blatt prüfen", 19);
  centred_next(rahmen::text_width(message, 12));
  rahmen::text(message, 12, rahmen::kRed);
  // Searched again on each frame while the message is up. If no scale fits, the message stands
  // without a button.
  if (const auto scale = fitting_scale(state.items, state.model, shown)) {
    const std::string label = "Mit 1:" + std::to_string(*scale) + " einpassen";
    centred_next(190);
    if (look::semi_choice_button(190, label, true).clicked) {
      // Starts from the shown data so that its other values carry over. Once the draft is set,
      // output_file_ready returns false, and the file buttons stay disabled while it exists.
      ausgabe::Meta draft = shown;
      draft.scale = *scale;
      order.draft = draft;
    }
  }
}

void list_view_header(app::EditorState& state, OutputOrder& order, OutputChecksState& checks, int view,
                      const mengen::ScheduleTable& table, const SaveFileDialog& save_dialog) {
  heading(table.title, 19);
  ImGui::SameLine();
  // The count is that of the whole table, not of the rows left by the filter.
  caption(std::to_string(table.rows.size()) + " Zeilen");
  if (view == 1) {
    ImGui::SameLine();
    if (look::semi_choice_button(108, "Raumbuch", false).clicked) checks.room_book_requested = true;
  }
  ImGui::SameLine();
  list_export_row(state, order, view, checks.row_filter, save_dialog);
}

void check_list_header(app::EditorState& state, OutputOrder& order, std::size_t deviations,
                       const SaveFileDialog& save_dialog) {
  heading("Prüfliste", 20);
  ImGui::SameLine();
  caption(std::to_string(deviations) + " Hinweise");
  ImGui::SameLine();
  check_list_commands(state, order, save_dialog);
}

// One framed card per deviation: white, 1-point border, corner radius 6, 13 points inside.
void finding_cards(app::EditorState& state, const app::WindowCalls& calls, OutputOrder& order,
                   OutputChecksState& checks, const ausgabe::Meta& shown,
                   const std::vector<ausgabe::Deviation>& deviations) {
  // Asked once for all cards, so they agree on the state within a frame.
  const bool output_proposal_open = plan_output_proposal_open(order);
  if (ImGui::BeginChild("befunde")) {
    // The card's header row and two lines of its note inside the margins.
    const float height = ImGui::GetFrameHeightWithSpacing() + 2 * ImGui::GetTextLineHeightWithSpacing() + 26;
    for (std::size_t i = 0; i < deviations.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      ImGui::PushStyleColor(ImGuiCol_ChildBg, look::col32(look::white));
      ImGui::PushStyleColor(ImGuiCol_Border, look::col32(look::border_grey));
      ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6);
      ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(13, 13));
      if (ImGui::BeginChild("karte", ImVec2(0, height), true, ImGuiWindowFlags_AlwaysUseWindowPadding))
        ausgabe::show_target_row(state, calls, deviations[i], shown, checks.correction, output_proposal_open);
      ImGui::EndChild();
      // The counts must match the three style variables and two colours pushed above, or the
      // styles would leak into whatever is drawn next.
      ImGui::PopStyleVar(3);
      ImGui::PopStyleColor(2);
      ImGui::PopID();
      ImGui::Dummy(ImVec2(0, 3));
    }
  }
  ImGui::EndChild();
}

}  // namespace

void show_output_checks_panel(app::EditorState& state, const app::WindowCalls& calls, OutputOrder& order,
                              OutputChecksState& checks, int view, const ausgabe::Meta& shown,
                              const std::vector<ausgabe::Deviation>& deviations,
                              const SaveFileDialog& save_dialog, const StoreyPicker& storey_picker) {
  const projekt::Book& model = state.document.model;
  if (view == 0) {
    sheet_view_header(state, order, checks, save_dialog, storey_picker);
    ImGui::Dummy(ImVec2(0, 10));
    // A sheet that passes is composed a second time for painting. A sheet that fails is never
    // handed to the canvas, which would stay blank without explanation.
    if (const auto message = sheet_fit_message(state.document.items, model, shown))
      sheet_fit_suggestion(state.document, order, shown, *message);
    else
      sheet_preview_canvas(state.document, checks, shown);
    return;
  }
  if (view == 4) {
    check_list_header(state, order, deviations.size(), save_dialog);
    ImGui::Dummy(ImVec2(0, 5));
    heading(target_line(shown), 14, look::teal);
    caption("Es gelten die Projektziele rechts. Die Prüfung deckt keine Bauvorschriften ab.");
    ImGui::Dummy(ImVec2(0, 9));
    if (deviations.empty()) {
      heading(no_deviation_text(shown), 14);
      return;
    }
    finding_cards(state, calls, order, checks, shown, deviations);
    return;
  }
  // Numbers outside the views handled here draw nothing.
  if (view == 1 || view == 2 || view == 3 || view == 6) {
    mengen::ScheduleTable table;
    std::vector<mengen::SummaryLine> summary;
    if (view == 6) {
      // The layer schedule brings its totals along, whereas the other lists get their summary from
      // a separate call.
      mengen::LayerSchedule layers = mengen::build_layer_schedule(model, state.document.items, shown);
      table = std::move(layers.table);
      summary = std::move(layers.totals);
    } else {
      auto tables = mengen::build_area_schedule(model, state.document.items, shown);
      // Views count from 1 and the tables from 0. If the builder returns fewer tables, this one
      // stays empty and filtered_table shows its message for no entries.
      if (static_cast<std::size_t>(view - 1) < tables.size()) table = std::move(tables[view - 1]);
      summary = mengen::schedule_summary(state.document.items, model, shown, view);
    }
    list_view_header(state, order, checks, view, table, save_dialog);
    ImGui::Dummy(ImVec2(0, 12));
    summary_tiles(summary);
    caption(table.note);
    ImGui::Dummy(ImVec2(0, 9));
    filtered_table(view, table, checks.row_filter);
  }
}

// Runs only while checks.correction holds a value, and clearing that value is what closes the
// window. The dialog returns its wish as a frame, which is acted on after the window has ended, so
// the correction is never destroyed while the dialog is still using it.
void show_target_correction(app::EditorState& state, OutputChecksState& checks) {
  if (!checks.correction) return;
  bool open = true;
  ausgabe::CorrectionFrame frame;
  // Tall enough for the opening preview above the buttons.
  ImGui::SetNextWindowSize(ImVec2(560, 640), ImGuiCond_FirstUseEver);
  if (rahmen::begin_window("Öffnung anpassen##korrektur", &open, ImGuiWindowFlags_NoCollapse))
    frame = ausgabe::correction_dialog(*checks.correction, state.document.items, state.document.model);
  ImGui::End();
  // The window's close button counts as discarding.
  if (!open || frame.action == ausgabe::CorrectionAction::discard) {
    checks.correction.reset();
    return;
  }
  // Without a proposal, adopting does nothing and the window stays open.
  if (frame.action != ausgabe::CorrectionAction::adopt || !frame.proposal) return;
  // Copied now because the reset after a successful commit destroys the hint, while the message
  // still needs its text.
  const std::string label = checks.correction->hint.text;
  if (auto ok = app::commit_model_change(
          state, std::move(frame.proposal->items), std::move(frame.proposal->model), true);
      !ok) {
    // After a refused commit the correction is kept, so the user can change the values and try
    // again.
    app::show_status_notice(state, ok.error().text, 1);
    return;
  }
  checks.correction.reset();
  app::show_status_notice(state, label + " geändert. Strg+Z nimmt die Änderung zurück.", 0);
}

}  // namespace ortval::ausgabe::ui

/*
 * Draws the opening series window frame by frame and turns its result into a plan change. Each
 * frame computes one SeriesChange from the SeriesState; count line, table and summary all read
 * that value, and the footer finally moves it into the button row, which can place it in the
 * pending slot. Row clicks and mode choices write only to the state, so they show once the next
 * frame has computed again. commit_pending_series empties the slot and applies the change. The
 * texts come from functions that do no drawing.
 */
#include "ortval-plan/src/fenster/tafeln/serie/fenster/fenster.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/serie/zielform/form.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::serie {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using look::Rgb;

constexpr Rgb red = look::warning_red, pale_red = look::pale_red, grey = look::quiet_grey;
// Pitch of a table row: the button is 56 high and the item spacing of 2 pushed in series_row_list
// makes up the rest. The clipper places rows by this number, so all three must change together.
constexpr float row_height = 58;

ImU32 col(Rgb c, int alpha = 255) {
  return IM_COL32(c.r, c.g, c.b, alpha);
}

// Falls back to ImGui's current font while the semi-bold one is not loaded, so callers can use the
// result without a null check.
ImFont* semi() {
  return plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}
ImFont* body() {
  return plattform::gui::fonts().body ? plattform::gui::fonts().body : ImGui::GetFont();
}

// Takes screen coordinates and leaves the layout cursor alone. The end pointer is passed along, so
// the view needs no terminating zero.
void draw_text(ImDrawList* dl, ImFont* font, float size, ImVec2 at, Rgb c, std::string_view text) {
  dl->AddText(font, size, at, col(c), text.data(), text.data() + text.size());
}
// The huge width limit and the wrap width of 0 give the length of the text on one line, as
// right-aligned columns need it.
float text_width(ImFont* font, float size, std::string_view text) {
  return font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size()).x;
}

// Pads to two digits only: 7 becomes "W-07", 123 stays "W-123".
std::string wall_label(std::uint32_t id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "W-%02u", id);
  return buf;
}

// Counts conflicts over all rows, whether selected or not.
std::size_t conflict_count(const SeriesChange& change) {
  return static_cast<std::size_t>(std::count_if(
      change.rows.begin(), change.rows.end(), [](const SeriesRow& r) { return r.conflict.has_value(); }));
}

}  // namespace

// An open drawing proposal is refused before the selection is looked at, so its message wins when
// both are wrong.
grundlage::Result<SeriesState> series_command(const app::EditorState& editor, std::uint32_t selected_id) {
  if (editor.project_view.open_proposal) return grundlage::fail("Zuerst den Zeichenvorschlag abschließen.");
  auto state = new_opening_series(editor.document.items, editor.document.model, selected_id);
  if (!state) return grundlage::fail("Eine Tür oder ein Fenster auswählen.");
  return std::move(*state);
}

std::optional<grundlage::Result<std::string>> commit_pending_series(app::EditorState& editor,
                                                                    PendingSeries& slot) {
  if (!slot) return std::nullopt;
  // The slot is emptied before anything can fail, so each change handed over is tried once and a
  // refused one does not come back on the next call.
  SeriesChange change = std::move(*slot);
  slot.reset();
  if (!change.model)
    return grundlage::Result<std::string>(grundlage::fail("Plan inzwischen geändert. Serie neu öffnen."));
  if (auto ok = app::commit_model_change(editor, std::move(change.items), std::move(*change.model), true);
      !ok)
    return grundlage::Result<std::string>(grundlage::fail(ok.error().text));
  // Only the items and the model were moved out above; the count of changed openings is a separate
  // member and still readable here.
  return grundlage::Result<std::string>(series_commit_report(change.changed));
}

std::string_view series_title(const SeriesState& state) {
  return state.reference.kind == Kind::door ? "Türserie" : "Fensterserie";
}

std::string series_subtitle(const SeriesState& state) {
  return "   " + series_opening_label(state.reference) + "   /   " + format_opening_size(state.reference) +
         " mm";
}

std::string series_count_line(const SeriesChange& change) {
  return std::to_string(change.selected) + " von " + std::to_string(change.rows.size()) +
         " gewählt    ·    Breite × Höhe / Unterkante in mm";
}

// Yields an empty text at zero, so the message in the summary then stands without a prefix.
std::string series_conflict_prefix(const SeriesChange& change) {
  const std::size_t n = conflict_count(change);
  if (n == 0) return {};
  if (n == 1) return "1 Konflikt   ·   ";
  return std::to_string(n) + " Konflikte   ·   ";
}

// The order of the cases is a ranking: a message hides the figures even when openings changed. The
// first two cases give two lines, the last two only one, and series_summary indexes the result by
// the same conditions.
std::vector<std::string> series_summary_lines(const SeriesChange& change) {
  if (change.message)
    return {series_conflict_prefix(change) + *change.message, "Die gesamte Änderung bleibt gesperrt."};
  // The wall loses what the openings gain, hence the negated area: a delta of 0.5 reads as plus
  // 0.5 for the openings and minus 0.5 for the wall. The volume keeps the sign it was computed
  // with.
  if (change.changed > 0)
    return {std::to_string(change.changed) + " geändert    ·    Öffnungsfläche " +
                format_signed_decimal(change.area_delta_m2, 3) + " m²",
            "Wand netto   " + format_signed_decimal(-change.area_delta_m2, 3) + " m²    /    " +
                format_signed_decimal(change.volume_delta_m3, 4) + " m³"};
  if (!change.model) return {"Maße ändern oder Vorlage speichern."};
  return {"Vorlage im Projekt speichern"};
}

// A conflict replaces the click hint in the tooltip, though the row can still be toggled.
std::string series_row_hover(const SeriesRow& row) {
  return series_opening_label(row.existing) + "   ·   " + format_opening_size(row.existing) + " → " +
         format_opening_size(row.target) + " mm\n" +
         row.conflict.value_or("Klicken zum Auswählen oder Abwählen");
}

// The first click stores the opposite of the computed selection, later clicks flip the stored
// value. The entry is never erased here: a selected row goes to false, then back to true, and
// still counts as chosen by hand, which keeps every mode unmarked in series_mode_choice.
void toggle_series_row(SeriesState& state, const SeriesRow& row) {
  const std::uint32_t id = row.existing.id;
  if (auto it = state.overrides.find(id); it != state.overrides.end())
    it->second = !it->second;
  else
    state.overrides.emplace(id, !row.selected);
  state.focus_id = id;
}

void series_header(const SeriesState& state, bool& close, const projekt::Book& model, bool& all_storeys) {
  ImGui::BeginGroup();
  stuecke::heading(series_title(state), 21);
  stuecke::coloured_text(series_subtitle(state), 13, grey);
  ImGui::EndGroup();
  // Space reserved at the right edge for the buttons, wider when the house has more than one
  // level.
  const float actions = model.house && model.house->levels.size() > 1 ? 330 : 110;
  // After EndGroup the cursor stands at the start of the next line, so the max keeps the buttons
  // from sliding left of it in a narrow window.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - actions));
  ImGui::BeginGroup();
  zeilen::series_dialog_footer(close, model, all_storeys);
  ImGui::EndGroup();
}

void series_target_panel(SeriesState& state, const projekt::Book& model, const Items& active, float width,
                         float column_height) {
  // The framed child pads its content above and below; adding both paddings leaves exactly
  // `column_height` for the form.
  ImGui::BeginChild("serienziel", ImVec2(width, column_height + 2 * ImGui::GetStyle().WindowPadding.y), true);
  show_series_target_form(state, model, active, model.profiles, column_height);
  ImGui::EndChild();
}

void series_mode_choice(SeriesState& state) {
  static constexpr std::pair<SeriesMode, const char*> modes[] = {{SeriesMode::same_size, "Gleiche Maße"},
                                                                 {SeriesMode::same_width, "Gleiche Breite"},
                                                                 {SeriesMode::all, "Alle"},
                                                                 {SeriesMode::none, "Keine"}};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) ImGui::SameLine(0, 18);
    // A mode is marked only while no row was chosen by hand, since the selection otherwise no
    // longer equals what the mode alone gives.
    const bool shown = state.mode == modes[i].first && state.overrides.empty();
    const char* label = modes[i].second;
    if (look::selectable(label, shown, 0, ImGui::CalcTextSize(label))) {
      state.mode = modes[i].first;
      // Runs even when the current mode is clicked again, which makes that click the way back from
      // choices made by hand.
      state.overrides.clear();
    }
  }
}

bool paint_series_rows(const std::vector<SeriesRow>& rows, std::size_t first, std::size_t last,
                       SeriesState& state, const projekt::Book& model, const SeriesColumns& c) {
  bool clicked = false;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float width = ImGui::GetContentRegionAvail().x;
  for (std::size_t i = first; i < last && i < rows.size(); ++i) {
    const SeriesRow& row = rows[i];
    // The rows share one button label, so the index is what keeps their ImGui ids apart.
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The button comes first and takes up the row's space; everything after it is painted over it
    // through the draw list. ImGui does not accept a zero-sized button, hence the minimum width of
    // 1.
    if (ImGui::InvisibleButton("##zeile", ImVec2(std::max(1.0f, width), row_height - 2))) {
      toggle_series_row(state, row);
      clicked = true;
      // The rows of this frame were computed before the click; the next frame shows the new choice.
      plattform::fenster::request_repaint_after(std::chrono::seconds(0));
    }
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", series_row_hover(row).c_str());
    ImGui::PopID();
    // Conflict outranks selection for ink and background alike, so a row with a conflict is red
    // even when it is not selected.
    const Rgb ink = row.conflict ? red : row.selected ? look::teal : look::text_navy;
    if (row.conflict || row.selected)
      dl->AddRectFilled(
          at, ImVec2(at.x + width, at.y + row_height - 2), col(row.conflict ? pale_red : look::pale_teal), 4);
    const ImVec2 box{at.x + c.left, at.y + 8};
    dl->AddRect(box, ImVec2(box.x + 14, box.y + 14), col(ink), 2, 0, 1.5f);
    if (row.selected) {
      dl->AddRectFilled(box, ImVec2(box.x + 14, box.y + 14), col(ink), 2);
      // The temporary array lives until the call ends, which is enough because AddPolyline turns
      // the points into vertices at once.
      dl->AddPolyline(
          std::array{
              ImVec2(box.x + 3, box.y + 7), ImVec2(box.x + 6, box.y + 10), ImVec2(box.x + 11, box.y + 4)}
              .data(),
          3,
          col(look::white),
          0,
          2);
    }
    draw_text(dl, semi(), 12.5f, ImVec2(box.x + 22, at.y + 6), ink, series_opening_label(row.existing));
    draw_text(dl,
              body(),
              10.5f,
              ImVec2(box.x + 22, at.y + 23),
              grey,
              gebaeude::storey_label(model, row.storey) + " · " + wall_label(row.existing.host));
    draw_text(
        dl, body(), 12.5f, ImVec2(at.x + c.existing, at.y + 10), ink, format_opening_size(row.existing));
    if (row.selected) {
      draw_text(dl, body(), 12.5f, ImVec2(at.x + c.target, at.y + 10), ink, format_opening_size(row.target));
      // The product is printed unconverted under a heading in m², so it counts in metres: 1.2 ×
      // 1.4 against 1.0 × 1.4 gives 0.28.
      const std::string delta = format_signed_decimal(
          opening_width(row.target) * row.target.height - opening_width(row.existing) * row.existing.height,
          3);
      draw_text(dl,
                body(),
                12.5f,
                ImVec2(at.x + c.right - text_width(body(), 12.5f, delta), at.y + 10),
                ink,
                delta);
    } else {
      draw_text(dl, body(), 12.5f, ImVec2(at.x + c.target, at.y + 10), grey, "–");
    }
    if (row.conflict) draw_text(dl, body(), 11, ImVec2(box.x + 22, at.y + 39), red, *row.conflict);
  }
  return clicked;
}

bool series_row_list(const std::vector<SeriesRow>& rows, SeriesState& state, const projekt::Book& model,
                     const SeriesColumns& columns, float height) {
  bool clicked = false;
  // A height of zero or less has its own meaning for BeginChild, so a crowded window still gets a
  // table one row high.
  ImGui::BeginChild("serienzeilen", ImVec2(0, std::max(row_height, height)));
  // Must be in force before the clipper starts, as this gap completes the row pitch it is given.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 2));
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(rows.size()), row_height);
  // The clipper may hand out several ranges; `|=` paints each of them and keeps a click found in
  // an earlier one.
  while (clipper.Step())
    clicked |= paint_series_rows(rows,
                                 static_cast<std::size_t>(clipper.DisplayStart),
                                 static_cast<std::size_t>(clipper.DisplayEnd),
                                 state,
                                 model,
                                 columns);
  ImGui::PopStyleVar();
  ImGui::EndChild();
  return clicked;
}

// Tests the same conditions in the same order as series_summary_lines; a second line may be read
// only in the first two cases.
void series_summary(const SeriesChange& change) {
  const std::vector<std::string> lines = series_summary_lines(change);
  if (change.message) {
    stuecke::coloured_text(lines[0], 13, red);
    stuecke::coloured_text(lines[1], 12, red);
  } else if (change.changed > 0) {
    stuecke::coloured_text(lines[0], 14, look::teal);
    stuecke::coloured_text(lines[1], 12, grey);
  } else {
    stuecke::coloured_text(lines[0], change.model ? 14 : 13, change.model ? look::teal : grey);
  }
}

void series_footer(SeriesChange& change, bool save_template, bool stale, PendingSeries& slot, bool& close) {
  // Leaves 310 points beside the summary for the buttons, but keeps at least 200 for the text.
  ImGui::BeginChild("seriensumme", ImVec2(std::max(ImGui::GetContentRegionAvail().x - 310, 200.0f), 42));
  series_summary(change);
  ImGui::EndChild();
  ImGui::SameLine();
  // The footer is the change's last use in the frame: the row takes it over and hands it on on a click.
  const std::uint64_t openings = change.changed;
  // Has to be read before the move below. `stale` is true in the frame of a row click, when the
  // change still belongs to the selection before it and must not be committed.
  const bool valid = change.model.has_value() && !stale;
  stuecke::series_apply_cancel_row(
      std::optional<SeriesChange>(std::move(change)), slot, openings, save_template, valid, close);
}

bool show_series_window(float width, SeriesState& state, bool& close, const app::EditorState& editor,
                        const Items& active, bool drawing_proposal_open, PendingSeries& slot) {
  // Computed before any control is drawn, so input of this frame reaches the figures only with the
  // next one.
  SeriesChange change = compute_series_change(state, editor.document.model, active, drawing_proposal_open);
  // The state is read-only for the header; the storey scope goes in as a separate reference so
  // that the footer row inside can change it.
  series_header(state, close, editor.document.model, state.all_storeys);
  ImGui::Dummy(ImVec2(0, 6));
  // The form's column grows with the window, from its smallest preview to its largest.
  const float column = std::clamp(ImGui::GetContentRegionAvail().y - 330, 362.0f, 458.0f);
  series_target_panel(
      state, editor.document.model, active, std::min(width, ImGui::GetContentRegionAvail().x), column);
  ImGui::Dummy(ImVec2(0, 6));
  series_mode_choice(state);
  stuecke::coloured_text(series_count_line(change), 12, grey);

  const float full = ImGui::GetContentRegionAvail().x;
  // Offsets from the left edge, shared by headings and rows so that they line up. At a width of
  // 800 they are 6, 200, 440 and 797; the last is the edge the area column ends at.
  const SeriesColumns columns{6, full * 0.25f, full * 0.55f, full - 3};
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.left, at.y), grey, "Bauteil");
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.existing, at.y), grey, "Bestand");
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.target, at.y), grey, "Ziel");
  draw_text(dl,
            semi(),
            11.5f,
            ImVec2(at.x + columns.right - text_width(semi(), 11.5f, "Δ m²"), at.y),
            grey,
            "Δ m²");
  // Text painted through the draw list does not move the cursor, so the heading's height is
  // reserved here.
  ImGui::Dummy(ImVec2(full, 16));

  // Height kept free below the table for the 42-point summary and the spacing around it.
  const float footer = 58;
  // The table has to come before the footer, which needs to know whether a row was clicked in this
  // frame.
  const bool stale = series_row_list(
      change.rows, state, editor.document.model, columns, ImGui::GetContentRegionAvail().y - footer);
  series_footer(change, state.save_template, stale, slot, close);
  return stale;
}

// A screen of 1280 × 800 gives 1090 × 668, one of 1024 × 600 gives 860 × 484. The minimum wins
// over the screen: at 700 points wide the window is still 680, not 610.
SeriesWindowSize series_window_size(float screen_w, float screen_h) {
  const float cap = screen_w > 1100 ? 1090.0f : 860.0f;
  return {std::max(680.0f, std::min(screen_w - 90, cap)), std::clamp(screen_h - 116, 380.0f, 668.0f)};
}

}  // namespace ortval::serie

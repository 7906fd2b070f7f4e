/*
 * Turns a reconstruction and the state of its measure control into text lines and table cells, and
 * draws them with ImGui. Building and drawing are separate steps: scale_overview_lines fills a
 * list in display order in which a line may merely stand for a table, and show_overview_line later
 * draws one such line, taking table contents from the reconstruction and state passed in then.
 * Table contents come from row builders that return plain cells with their tones, and draw_rows
 * puts these into a table the caller has already begun. No state is kept here between calls.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/massstab.hpp"

#include <imgui.h>

#include <algorithm>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"

namespace ortval::bildserie {
namespace {

std::string comma(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// Grey leaves the switch and takes the final return, so a value outside the enumerators is muted
// as well. With no default label, compilers can still warn when a tone is added and not handled.
look::Rgb tone_colour(Tone t) {
  switch (t) {
    case Tone::ink:
      return look::text_navy;
    case Tone::teal:
      return look::teal;
    case Tone::red:
      return look::warning_red;
    case Tone::grey:
      break;
  }
  return look::muted;
}

// Needs an open ImGui table with as many columns as the rows have cells, since TableNextColumn
// moves on to a new table row after the last column. Row 0 is taken for the header and set one
// pixel smaller.
void draw_rows(const std::vector<TableRow>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ImGui::TableNextRow();
    for (const TableCell& cell : rows[r]) {
      ImGui::TableNextColumn();
      draw_panel_text(cell.text, cell.tone, cell.semibold, r == 0 ? 12.f : 13.f);
      // Asks about the item drawn last, so it has to follow the cell's text directly. The "%s"
      // matters because hover texts hold percent signs, as in "95 %", which would otherwise be
      // read as format codes.
      if (!cell.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", cell.hover.c_str());
    }
  }
}

}  // namespace

void draw_panel_text(const std::string& text, Tone tone, bool semibold, float size) {
  look::show_rich_text({text, semibold ? "Semi" : "", size, tone_colour(tone)});
}

// The scale times 1000 is printed as millimetres, so it is the length in metres of one model unit:
// 0.42137 gives "Basis 421,37 mm". Without a scale only the number of control distances is named.
std::string format_scale_status(const ScaleState& s) {
  if (!s.scale) return "Ohne Maßstab · " + std::to_string(s.controls) + " Kontrollstrecken";
  std::string text = "Basis " + grundlage::text::decimal_comma(*s.scale * 1000, 2) + " mm · " +
                     std::to_string(s.references) + " zur Skalierung · " + std::to_string(s.within) +
                     " von " + std::to_string(s.controls) + " Kontrollen im Ziel";
  return text;
}

// Grey means there is no scale to judge. With one, teal needs at least one control, all of them
// within the target and no row with a warning: 3 of 3 controls in target still turns red when a
// row carries a warning.
Tone scale_status_tone(const ScaleState& s) {
  if (!s.scale) return Tone::grey;
  const bool flagged =
      std::any_of(s.rows.begin(), s.rows.end(), [](const ScaleCheckRow& r) { return r.warning; });
  return s.controls == 0 || s.within < s.controls || flagged ? Tone::red : Tone::teal;
}

// Walks the stages in order and compares each with the one before it, so the order of the input
// decides the red marks. The first stage has no predecessor and is never marked as worse. Each row
// has four cells, matching the table that show_control_comparison begins.
std::vector<TableRow> control_stage_rows(const std::vector<ControlStage>& stages) {
  std::vector<TableRow> rows{{{"Stand"}, {"RMS px"}, {"Im Ziel"}, {"P95 mm"}}};
  // Points into `stages`, which is not changed during the loop.
  const ControlStage* previous = nullptr;
  for (const ControlStage& s : stages) {
    TableRow row{{s.label, Tone::ink, true}, {comma(s.rms, 3)}};
    if (s.state == ControlStage::State::open) {
      row.push_back({"offen", Tone::red, false, s.reason});
      row.push_back({"–"});
      rows.push_back(std::move(row));
      previous = nullptr;  // the next stage is compared with nothing
      continue;
    }
    // Without controls a fraction would read "0/0", so a dash stands in. Such a stage still
    // becomes the predecessor of the next one, unlike an open stage.
    if (s.state == ControlStage::State::none || s.controls == 0)
      row.push_back({"–"});
    else
      row.push_back({std::to_string(s.in_target) + "/" + std::to_string(s.controls),
                     s.in_target < s.controls ? Tone::red : Tone::teal,
                     true});
    // Worse means fewer controls in target or a P95 that grew by more than 0.01 mm plus the slack.
    // Going from 5 to 4 in target marks the P95 cell red even if P95 itself fell. If either P95 is
    // absent, only the count decides.
    const bool worse = previous && (s.in_target < previous->in_target ||
                                    (s.p95 && previous->p95 && *s.p95 - *previous->p95 > 0.01 + kSlack));
    row.push_back(
        {s.p95 ? comma(*s.p95, 1) : "–",
         worse ? Tone::red : Tone::ink,
         true,
         "Absolute Streckenfehler der Kontrollmaße. P95 bezeichnet den Wert, den mindestens 95 % der "
         "Fehler nicht überschreiten."});
    rows.push_back(std::move(row));
    previous = &s;
  }
  return rows;
}

// Pairs the two lists by position, not by image number, so both must be in the same camera order;
// surplus rows of the longer list are dropped. Number and point count come from `before`, the P95
// from `now`.
std::vector<TableRow> image_residual_rows(const std::vector<ImageResidualRow>& before,
                                          const std::vector<ImageResidualRow>& now) {
  std::vector<TableRow> rows{{{"Bild"}, {"Punkte"}, {"Vorher"}, {"Nachher"}, {"P95 jetzt"}}};
  for (std::size_t i = 0; i < std::min(before.size(), now.size()); ++i) {
    const auto& [number, points, rms_before, p95_unused] = before[i];
    const double rms_now = std::get<2>(now[i]), p95_now = std::get<3>(now[i]);
    rows.push_back(
        {{std::to_string(number), Tone::ink, true},
         {std::to_string(points)},
         {comma(rms_before, 3)},
         {comma(rms_now, 3), rms_now - rms_before > 0.0001 + kSlack ? Tone::red : Tone::teal, true},
         {comma(p95_now, 3)}});
  }
  return rows;
}

// Keeps the order in which summarize_camera_errors yields the cameras, which is the order
// image_residual_rows pairs with the rows from before the adjustment.
std::vector<ImageResidualRow> current_image_rows(const duzurazoruz::raumlage::Solution& model) {
  std::vector<ImageResidualRow> rows;
  for (const auto& c : duzurazoruz::raumlage::summarize_camera_errors(model))
    rows.emplace_back(c.number, c.count, c.rms, c.p95);
  return rows;
}

// Reads a.rms as the course of the error, start value first, so the steps are one fewer than its
// entries: three values make "2 Schritte". The value after the arrow is measured on the model
// itself, not taken from the end of that list. With an empty list both sides show the current
// error and the steps are 0, which also keeps size() - 1 from wrapping around.
void show_adjustment_summary(std::vector<CheckLine>& out, const Adjustment& a,
                             const duzurazoruz::raumlage::Solution& model) {
  const double rms = duzurazoruz::raumlage::sight_rms(model);
  CheckLine result{
      "RMS " + comma(a.rms.empty() ? rms : a.rms.front(), 3) + " → " + comma(rms, 3) + " px", Tone::teal, 15};
  result.semibold = true;
  out.push_back(std::move(result));
  out.push_back({std::to_string(a.rms.empty() ? 0 : a.rms.size() - 1) + " Schritte · " +
                     std::to_string(model.points.size()) + " Punkte",
                 Tone::grey,
                 13});
}

std::vector<CheckLine> scale_overview_lines(const Selection& series, const MeasureState& state) {
  if (!series.depth) return {};
  return scale_overview_lines(*series.depth, state);
}

// Appends in display order: refinement, control comparison, adjustment or starting position, then
// the distances. Parts without data are left out, but the heading of the distances appears even
// when there is no scale state.
std::vector<CheckLine> scale_overview_lines(const Reconstruction& r, const MeasureState& state) {
  std::vector<CheckLine> out;
  // Adds a line without text that only marks where show_overview_line draws the table.
  const auto table = [&](CheckLine::Table t) {
    CheckLine l;
    l.table = t;
    out.push_back(l);
  };
  if (r.tracking)
    out.push_back({std::to_string(r.tracking->changes.size()) + " Bildorte an " +
                       std::to_string(r.tracking->original.size()) + " Punkten verfeinert",
                   Tone::ink,
                   13});
  if (state.history && !state.history->empty()) table(CheckLine::Table::comparison);
  const double rms = duzurazoruz::raumlage::sight_rms(r.model);
  if (!r.adjustment) {
    CheckLine heading{r.tracking ? "Verfeinerte Spuren" : "Ausgangslage", Tone::ink, 16};
    heading.semibold = true;
    out.push_back(std::move(heading));
    out.push_back({std::to_string(r.model.poses.size()) + " Kameras · " +
                       std::to_string(r.model.points.size()) + " Punkte · RMS " + comma(rms, 3) + " px",
                   Tone::grey,
                   12});
    out.emplace_back(
        "Der Ausgleich verändert die Kameralage und die Punkte gemeinsam. Referenzlängen und "
        "Kontrollmaße bleiben außerhalb der Rechnung.",
        Tone::grey,
        12);
  } else {
    const Adjustment& a = *r.adjustment;
    show_adjustment_summary(out, a, r.model);
    // A limit stored with the adjustment wins. Without one, version 1 falls back to 0.01 and other
    // versions to 0.005, printed as ±1 % and ±0.5 %.
    const double limit = a.drift_limit ? *a.drift_limit : a.version == 1 ? 0.01 : 0.005;
    out.push_back(
        {std::string(a.stabilized ? "Tiefe stabilisiert" : "Freier Ausgleich") + " · Tiefenverschiebung " +
             comma(a.unconstrained_shift * 100, 2) + " % · Grenze ±" + comma(limit * 100, 2) +
             " %. Kontrollmaße separat prüfen.",
         a.stabilized ? Tone::red : Tone::grey,
         13,
         0,
         CheckLine::Table::none,
         std::nullopt,
         "Die Grenze hängt vom Bildfehler und den Schnittwinkeln der Sichtstrahlen vor dem Ausgleich ab. "
         "Die Verschiebung bezieht sich auf den freien Lauf."});
    table(CheckLine::Table::residuals);
    out.emplace_back(
        "Alle Werte in Pixeln. Rot markiert einen gestiegenen Bildfehler. Die Kameraoptik bleibt "
        "unverändert.",
        Tone::grey,
        12);
  }
  CheckLine heading{"Maßbelege", Tone::ink, 15, 8};
  heading.semibold = true;
  out.push_back(std::move(heading));
  if (state.scale) {
    out.push_back({format_scale_status(*state.scale),
                   scale_status_tone(*state.scale),
                   13,
                   0,
                   CheckLine::Table::scale_status});
    // Explains the red status above it, and also appears when the status is grey for want of a
    // scale.
    if (state.scale->controls == 0) out.push_back({"Unabhängige Kontrolle fehlt.", Tone::red, 13});
    // Row i of the scale state belongs to reading i, so both lists must keep the same order. The
    // loop ends with the shorter one, which keeps it in range if the state has fewer rows than
    // there are readings.
    for (std::size_t i = 0; i < r.measures.size() && i < state.scale->rows.size(); ++i) {
      const Reading& m = r.measures[i];
      const ScaleCheckRow& row = state.scale->rows[i];
      // Only this first line of a reading carries its position i; the evidence, sight and value
      // lines after it do not.
      out.push_back({std::string(reading_role_text(m.purpose)) + " · " + std::to_string(m.ends[0]) + "–" +
                         std::to_string(m.ends[1]),
                     Tone::ink,
                     13,
                     6,
                     CheckLine::Table::none,
                     i});
      out.push_back({m.evidence, Tone::grey, 12});
      if (row.sight) out.push_back({*row.sight + " · Nachmessen", Tone::red, 13});
      out.push_back({comma(m.mm, 1) + " ± " + comma(m.sigma, 1) + " mm" +
                         (row.error ? " · " +
                                          grundlage::text::decimal_comma(
                                              *row.error, 1, grundlage::text::Zeros::keep, true) +
                                          " mm"
                                    : std::string()) +
                         " · " + row.status,
                     row.warning ? Tone::red : Tone::teal,
                     13});
    }
  }
  return out;
}

// Semibold lines go through draw_panel_text, the others are wrapped at the window's width. Both
// ways end with the hover check on the text just drawn.
void show_check_line(const CheckLine& l) {
  if (l.space_before > 0) ImGui::Dummy(ImVec2(0, l.space_before));
  if (l.semibold) {
    draw_panel_text(l.text, l.tone, true, l.size);
    if (!l.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", l.hover.c_str());
    return;
  }
  const look::Rgb c = tone_colour(l.tone);
  // The font scale is relative to the loaded font: 13 px with a 16 px font gives 0.8125. It holds
  // for the whole window, so it is set back to 1 after the text, or later widgets would shrink
  // too.
  ImGui::SetWindowFontScale(l.size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f));
  ImGui::TextWrapped("%s", l.text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.f);
  if (!l.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", l.hover.c_str());
}

// For the three table kinds the line's own text is ignored and the contents are built anew from
// `r` and `state`. If the scale or the adjustment is gone by then, nothing is drawn in its place.
void show_overview_line(const Reconstruction& r, const MeasureState& state, const CheckLine& l) {
  if (l.table == CheckLine::Table::comparison) {
    show_control_comparison(state);
  } else if (l.table == CheckLine::Table::residuals) {
    // Returns before the style push, so push and pop stay balanced.
    if (!r.adjustment) return;
    // Has to come before BeginTable, which fixes the horizontal cell padding for the whole table.
    // The pop runs whether or not the table was begun, whereas EndTable may be called only after
    // BeginTable returned true.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6, 2.5f));  // 12 × 5 between cells
    if (ImGui::BeginTable("bildfehler", 5)) {
      show_image_residual_table(r.adjustment->before, current_image_rows(r.model));
      ImGui::EndTable();
    }
    ImGui::PopStyleVar();
  } else if (l.table == CheckLine::Table::scale_status) {
    if (state.scale) scale_status_label(*state.scale);
  } else {
    show_check_line(l);
  }
}

void scale_status_label(const ScaleState& scale) {
  draw_panel_text(format_scale_status(scale), scale_status_tone(scale), false, 13.f);
}

void show_control_stage_table(const std::vector<ControlStage>& stages) {
  draw_rows(control_stage_rows(stages));
}

void show_image_residual_table(const std::vector<ImageResidualRow>& before,
                               const std::vector<ImageResidualRow>& now) {
  draw_rows(image_residual_rows(before, now));
}

// Begins its own table, so it must be called outside any row of another one that is still being
// filled. The warning is drawn after EndTable and thus spans the panel instead of landing in a
// cell; it appears even when BeginTable reports the table as not visible.
void show_control_comparison(const MeasureState& state) {
  if (!state.history || state.history->empty()) return;
  ImGui::Dummy(ImVec2(0, 3));
  if (ImGui::BeginTable("kontrollvergleich", 4)) {
    show_control_stage_table(*state.history);
    ImGui::EndTable();
  }
  if (control_state_worsened(*state.history))
    draw_panel_text("Die Maßkontrolle hat sich verschlechtert. Letzten Schritt prüfen oder lösen.",
                    Tone::red,
                    false,
                    13.f);
  ImGui::Dummy(ImVec2(0, 3));
}

}  // namespace ortval::bildserie

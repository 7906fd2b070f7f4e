/*
 * Turns the picked raster cell and the whole depth map into lines of text, then draws them with
 * rows that open other images for comparison. Building and drawing are separate: depth_inspection
 * only reads the state and returns plain data, and show_depth_inspection draws that data and
 * writes clicks back into the view state. Images are addressed by path position throughout and
 * become frame numbers only in labels. The inspection is rebuilt on each call, so it follows the
 * current pick without a cache.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/zelle.hpp"

#include <imgui.h>

#include <algorithm>
#include <bit>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::bildserie {
namespace dichte = duzurazoruz::dichte;
using Tone = InspectionLine::Tone;

namespace {

std::string comma(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// Returns 0 when there is no solved path or the position lies outside it, so a label can always be
// formed.
std::uint32_t image_number(const LoadedSeries& s, std::uint64_t position) {
  if (!s.selection.depth || position >= s.selection.depth->model.poses.size()) return 0;
  return s.selection.depth->model.poses[position].frame.number;
}

look::Rgb rgb(Tone t) {
  switch (t) {
    case Tone::ink:
      return look::text_navy;
    case Tone::grey:
      return look::muted;
    case Tone::teal:
      return look::teal;
    case Tone::red:
      return look::warning_red;
  }
  return look::text_navy;
}

// Wrap position 0 breaks lines at the edge of the content region. The hover test refers to the
// item submitted last, so it has to follow the text directly. The hint goes through "%s" so that a
// percent sign in it isn't read as a format.
void draw(const InspectionLine& l) {
  ImGui::PushTextWrapPos(0);
  look::show_rich_text({l.text, l.semibold ? "Semi" : "", l.size, rgb(l.tone)});
  ImGui::PopTextWrapPos();
  if (!l.hint.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", l.hint.c_str());
}

// Zoom and pan start over because they were set for the image shown before. Pick and overlay stay
// untouched, so the same cell can be compared across images.
void open_counter(DepthViewState& s, std::uint64_t position) {
  s.counter = position;
  s.zoom = 1;
  s.pan = {0, 0};
}

// A row that opens an image as counter image: 13-point text like the inspection's other lines.
bool image_row(const std::string& label, bool selected) {
  // The scale is relative to the font's own size: a 16-point font gets 13 / 16 = 0.8125. It
  // applies to the whole window, so it must return to 1 before the next item is drawn.
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  const bool clicked = look::selectable(label.c_str(), selected);
  ImGui::SetWindowFontScale(1);
  return clicked;
}

}  // namespace

void point_state_legend_row(const std::array<std::uint8_t, 3>& colour, GapReason state, std::uint64_t count) {
  // Colour bytes are divided by 255 to reach ImGui's range of 0 to 1. Only the square takes this
  // colour; the pop comes before the text.
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour[0] / 255.f, colour[1] / 255.f, colour[2] / 255.f, 1));
  ImGui::TextUnformatted("■");
  ImGui::PopStyleColor();
  ImGui::SameLine();
  draw({std::string(cell_reason_text(state)) + " · " + std::to_string(count), Tone::grey, 12});
}

void show_support_image_buttons(DepthViewState& s, const std::vector<std::uint64_t>& supports,
                                const LoadedSeries& series) {
  for (const std::uint64_t k : supports) {
    // The offset of 1000 keeps these IDs apart from the partner rows, which push the bare path
    // position.
    ImGui::PushID(static_cast<int>(1000 + k));
    if (image_row("Bild " + std::to_string(image_number(series, k)), s.counter == k)) open_counter(s, k);
    ImGui::PopID();
  }
  if (s.counter) draw({"Türkis zeigt die Projektion, Gelb die bestätigte Nachbarstelle.", Tone::grey, 12});
}

DepthInspection depth_inspection(const DepthViewState& state, const DepthWork& work,
                                 const LoadedSeries& series, const ScaleCheck* scale) {
  DepthInspection out;
  if (!work.map) return out;
  const dichte::DepthMap& map = *work.map;
  const std::optional<double> metres = scale ? scale->scale : std::nullopt;
  // No pick, or one past the end of the current map, gives only the prompt. The summary then stays
  // empty, and the drawing code uses that as its sign to stop.
  if (!state.picked || *state.picked >= map.cells.size()) {
    out.cell.push_back({"Eine beliebige Stelle im Bild anklicken.", Tone::grey, 12});
    return out;
  }
  // At least one column is assumed so the division and remainder below can't divide by zero.
  const std::uint64_t cell = *state.picked, step = map.cell_size,
                      columns = std::max<std::uint64_t>(map.columns, 1);
  // Cells are numbered row by row from 0 but shown from 1, with the pixel at the cell's centre. At
  // spacing 4 and 480 columns, cell 965 is column 5, row 2 and reads "Messort 966 · 22 / 10 px".
  out.cell.push_back({"Messort " + std::to_string(cell + 1) + " · " +
                          std::to_string(step * (cell % columns) + step / 2) + " / " +
                          std::to_string(step * (cell / columns) + step / 2) + " px",
                      Tone::ink,
                      13,
                      true});
  // A cell holds either a reason for its gap or a measurement, so the else branch can fetch the
  // measurement directly.
  if (const auto* gap = std::get_if<GapReason>(&map.cells[cell])) {
    out.cell.push_back({std::string(cell_reason_text(*gap)), Tone::red, 16, true});
    out.cell.push_back({std::string(gap_advice(*gap)), Tone::grey, 12});
  } else {
    const auto& hit = std::get<dichte::MeasuredCell>(map.cells[cell]);
    out.cell.push_back(
        {"Tiefe   " + format_depth_length(hit.z, metres),
         Tone::teal,
         17,
         true,
         "Abstand in Blickrichtung der Kamera. Der Abstand zur Kamera entlang des Sichtstrahls kann "
         "größer sein."});
    // A length in metres gets a red note unless every control is within its target: with 2 of 3
    // inside it appears, and with no controls at all the wording changes.
    if (metres && (scale->controls == 0 || scale->within < scale->controls))
      out.cell.push_back(
          {scale->controls == 0 ? "Maßstab noch ohne Kontrollen." : "Kontrollmaß außerhalb des Ziels.",
           Tone::red,
           12});
    // The strongest statement wins: interior first, then a missing cross-check, then a found
    // proof, and last an open result. The size test covers a map whose interior list is empty or
    // shorter than the raster.
    if (cell < work.interior.size() && work.interior[cell])
      out.cell.push_back({"Im Flächeninneren", Tone::teal});
    else if (!work.check)
      out.cell.push_back({"Ohne Gegenprobe", Tone::grey});
    else if (best_cell_proof(*work.check, cell))
      out.cell.push_back({"Gegenprobe passt · Rand prüfen", Tone::ink});
    else
      out.cell.push_back({"Gegenprobe offen", Tone::red});
    const auto colour = cell_colour(work, series, cell);
    // Each set bit in the view mask stands for one supporting image, so the number of bits is the
    // number of views.
    out.cell.push_back({std::to_string(std::popcount(hit.views)) + " Stützansichten · " +
                            comma(hit.offset_px, 2) + " px Versatz",
                        Tone::grey,
                        12});
    out.cell.push_back(
        {"Korrelation " + comma(hit.ncc, 3) + " · Basis " + comma(hit.span_px, 1) + " px", Tone::grey, 12});
    out.cell.push_back({"RGB   " + std::to_string(colour[0]) + " / " + std::to_string(colour[1]) + " / " +
                            std::to_string(colour[2]),
                        Tone::grey,
                        12});
    std::vector<std::uint64_t> confirmed;
    if (work.check) {
      for (std::size_t j = 0; j < 2; ++j) {
        const std::uint64_t partner = work.check->views[j];
        // A cell beyond the list of checks counts as unconfirmed instead of being read out of
        // range.
        const auto& entry = cell < work.check->checks.size() ? work.check->checks[cell][j] : std::nullopt;
        const std::string name = "Bild " + std::to_string(image_number(series, partner));
        if (entry) {
          confirmed.push_back(partner);
          out.partners.push_back(
              {partner,
               name + "   " + comma(entry->difference, 2) + " %   ·   " + comma(entry->distance, 1) + " px",
               true,
               std::to_string(entry->support) +
                   " Nachbarpunkte · Differenz der Tiefen und Bildabstand der besten Stütze"});
        } else {
          out.partners.push_back({partner, name + " · keine Bestätigung", false, ""});
        }
      }
    }
    // Bit k of the mask means path position k. With bits 1, 2 and 4 set and position 2 confirmed,
    // the supports are 1 and 4, so no image gets two clickable rows. A partner without
    // confirmation can still appear here.
    for (std::uint64_t k = 0; k < 64; ++k)
      if ((hit.views >> k & 1) && std::find(confirmed.begin(), confirmed.end(), k) == confirmed.end())
        out.supports.push_back(k);
  }
  const std::uint64_t filled = dichte::count_valid_cells(map), total = map.cells.size();
  out.whole.push_back({"Gesamtes Bild", Tone::ink, 13, true});
  // The share is computed in floating point: 300 of 1200 cells gives "25,0 %".
  out.whole.push_back(
      {std::to_string(filled) + " von " + std::to_string(total) + " Stellen · " +
           comma(total ? static_cast<double>(filled) * 100 / static_cast<double>(total) : 0, 1) + " %",
       Tone::ink});
  if (work.check) {
    const std::uint64_t inner =
        static_cast<std::uint64_t>(std::count(work.interior.begin(), work.interior.end(), true));
    out.whole.push_back({std::to_string(count_checked_cells(*work.check)) + " in der Gegenprobe · " +
                             std::to_string(inner) + " innen",
                         Tone::ink});
  }
  // A metre value can only come from the scale check, so the pointer is valid in this branch.
  if (metres)
    out.whole.push_back({"Basis " + comma(*metres, 4) + " m · " + std::to_string(scale->within) + " von " +
                             std::to_string(scale->controls) + " Kontrollen im Ziel",
                         Tone::ink});
  else
    out.whole.push_back(
        {"Die Tiefe bezieht sich auf den Abstand der ersten beiden Kameras. Ein Passmaß für Meter "
         "ergänzen.",
         Tone::grey,
         12});
  // One counter per reason, indexed by its numeric value, which therefore has to stay below 9; a
  // further reason needs a larger array.
  std::array<std::uint64_t, 9> counts{};
  for (const auto& c : map.cells)
    if (const auto* gap = std::get_if<GapReason>(&c)) ++counts[static_cast<std::size_t>(*gap)];
  // Reasons that don't occur are left out, and the rest follow in ascending numeric order.
  for (std::size_t r = 0; r < counts.size(); ++r)
    if (counts[r]) out.gaps.emplace_back(static_cast<GapReason>(r), counts[r]);
  return out;
}

void show_depth_inspection(DepthViewState& s, const DepthWork& map, const LoadedSeries& series,
                           const ScaleCheck* scale) {
  const DepthInspection in = depth_inspection(s, map, series, scale);
  for (const InspectionLine& l : in.cell) draw(l);
  // Without a valid pick the prompt drawn above is all there is; the summary, the scale button and
  // the gap legend appear only with one.
  if (!s.picked || in.whole.empty()) return;
  // Comparison rows need a measured depth; a gap skips them but still shows the summary below.
  const bool hit =
      map.map && *s.picked < map.map->cells.size() && dichte::has_depth(map.map->cells[*s.picked]);
  if (hit) {
    ImGui::Dummy(ImVec2(0, 4));
    draw({"Mit Originalen vergleichen", Tone::ink, 13, true});
    for (const PartnerRow& row : in.partners) {
      ImGui::PushID(static_cast<int>(row.position));
      if (row.confirmed) {
        // Only confirmed partners can be clicked; the others are plain grey text.
        if (image_row(row.text, s.counter == row.position)) open_counter(s, row.position);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.hint.c_str());
      } else {
        draw({row.text, Tone::grey, 12});
      }
      ImGui::PopID();
    }
    show_support_image_buttons(s, in.supports, series);
  }
  ImGui::Dummy(ImVec2(0, 5));
  // The vertical spacing is narrowed to 6 for the separator alone, while the horizontal value is
  // carried over from the current style.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  for (const InspectionLine& l : in.whole) draw(l);
  // The click only sets a flag in the view state; nothing here opens the scale view or clears the
  // flag.
  if (look::button("Maßstab und Kontrolle")) s.scale_request = true;
  ImGui::Dummy(ImVec2(0, 4));
  draw({"Fehlende Stellen", Tone::ink, 13, true});
  for (const auto& [reason, count] : in.gaps) point_state_legend_row(gap_colour(reason), reason, count);
}

}  // namespace ortval::bildserie

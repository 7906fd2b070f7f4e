/*
 * Draws small ImGui control groups that write straight into the references their caller hands in.
 * The choice rows go through choice_label, which gets the value a label stands for and the field
 * to set. The text rows go through text_cell, which reserves a rectangle as a dummy item and then
 * paints the cut, centred text over it through the draw list; the header and status functions only
 * feed it widths, heights and colours.
 */
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"

#include <imgui.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/auswahl.hpp"

namespace ortval::teile {
namespace {

constexpr std::string_view join_example = "Verbinde beide Bauteile zur L-Ecke. Halte jeweils A.";

// The result indexes the unfiltered rows: for groups WallLayers, Openings, Openings a search for
// Openings gives 1. An empty span or an absent group gives no value.
std::optional<std::size_t> first_of_kind(std::span<const raeume::kosten::Quantity> rows,
                                         raeume::kosten::QuantityGroup kind) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].group == kind) return i;
  return std::nullopt;
}

}  // namespace

void show_cost_view_tabs(raeume::kosten::QuantityGroup& tab, std::optional<std::size_t>& row,
                         std::span<const raeume::kosten::Quantity> rows) {
  using raeume::kosten::QuantityGroup;
  rahmen::text("Mengen und Kosten", 20, rahmen::kInk, true);
  ImGui::Separator();
  bool changed = false;
  for (QuantityGroup kind : {QuantityGroup::WallLayers, QuantityGroup::Openings, QuantityGroup::Demolition}) {
    if (kind != QuantityGroup::WallLayers) ImGui::SameLine();
    const std::string label(raeume::kosten::quantity_group_label(kind));
    // The call stands left of || so that it runs for each kind; the other way round,
    // short-circuiting would leave out the tabs after a changed one for that frame.
    changed = choice_label(label.c_str(), kind, tab) || changed;
  }
  // Waits for the loop so that the search uses the tab as finally set; without a change the row
  // stays as the user left it.
  if (changed) row = first_of_kind(rows, tab);
}

void show_joining_model_box(std::string& order_text, std::string& failure_text,
                            std::optional<agent::Command>& proposal) {
  rahmen::text("Lokale KI", 12.5f, rahmen::kInk, true);
  ImGui::SameLine();
  if (look::small_button("Beispiel")) order_text = join_example;
  if (failure_text.empty()) return;
  ImGui::SameLine();
  if (look::small_button("Manuell fortfahren")) {
    failure_text.clear();
    proposal.reset();
  }
}

void show_interface_language_choices(std::uint64_t& language) {
  static constexpr const char* codes[] = {"DE", "IT", "EN", "FR"};
  // The index is also the stored value, so the order of the codes fixes what a held number means.
  for (std::uint64_t i = 0; i < 4; ++i) {
    if (i) ImGui::SameLine();
    choice_label(codes[i], i, language);
  }
}

void show_checksum_copy(const std::string& checksum) {
  rahmen::text("SHA-256", 11, rahmen::kSlate);
  ImGui::SameLine();
  if (look::small_button("Kopieren")) ImGui::SetClipboardText(checksum.c_str());
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Vollständige Prüfsumme kopieren");
}

void show_photo_set_tabs(std::size_t& page, std::optional<PhotoSetCount> photo_set) {
  choice_label<std::size_t>(photo_set ? "Bildsatz" : "Eingabe", 0, page);
  ImGui::SameLine();
  choice_label<std::size_t>("Profil und Kontrolle", 1, page);
  if (!photo_set) return;
  ImGui::SameLine();
  rahmen::text(std::to_string(photo_set->usable) + " von " + std::to_string(photo_set->total) + " Bildern",
               12,
               rahmen::kSlate);
}

void show_route_preference(int& preference) {
  choice_label("Kurzer Weg", 0, preference);
  ImGui::SameLine();
  choice_label("Wenige Bögen", 1, preference);
}

void text_cell(std::string_view text, const TextCell& cell, bool first_in_row, bool hover_whole) {
  if (!first_in_row) ImGui::SameLine(0, 0);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // A free width of 100 gives survey cells of (100 − 155) / 2 = −27.5, which count as 0 here.
  const ImVec2 size(std::max(cell.width, 0.0f), std::max(cell.height, 0.0f));
  ImGui::Dummy(size);
  ImFont* font =
      cell.semibold && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  auto measure = [&](std::string_view t) {
    return font->CalcTextSizeA(cell.size, FLT_MAX, 0, t.data(), t.data() + t.size()).x;
  };
  const std::string shown = rahmen::cut_to_width(text, size.x, measure);
  const ImVec2 extent = font->CalcTextSizeA(cell.size, FLT_MAX, 0, shown.c_str());
  // A text 43 wide in an 83 wide cell starts 20 in. The floor at 0 keeps the start of a text that
  // is still too wide visible and lets the clip take its right end.
  const ImVec2 place(at.x + std::max(0.0f, (size.x - extent.x) / 2), at.y + (size.y - extent.y) / 2);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
  draw->AddText(font, cell.size, place, IM_COL32(cell.ink.r, cell.ink.g, cell.ink.b, 255), shown.c_str());
  draw->PopClipRect();
  // Draw-list calls submit no item, so the hover test still means the Dummy above.
  if (hover_whole && ImGui::IsItemHovered())
    ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

void show_offset_list_header(float component_width, float axis_width) {
  const TextCell head{.height = 19, .size = 13, .ink = rahmen::kInk, .semibold = true};
  ImGui::Dummy(ImVec2(28, 19));
  auto cell = [&](std::string_view text, float width) {
    text_cell(text, {width, head.height, head.size, head.ink, true}, false);
  };
  cell("Nummer", 83);
  cell("Bauteil", component_width);
  cell("Versatz mm", 111);
  cell("Achse mm", axis_width);
}

void show_status_text_cell(float width, std::string_view text, rahmen::Ink colour) {
  text_cell(text, {std::max(width, 45.0f), 20, 13.5f, colour, false}, true, true);
}

std::array<float, 3> survey_change_cell_widths(float free_width) {
  // At 455 both value columns get 150, and the three cells together take 422, which is the free
  // width less 33.
  const float value = (free_width - 155) / 2;
  return {122, value, value};
}

void show_survey_change_header(float free_width) {
  const std::array<float, 3> widths = survey_change_cell_widths(free_width);
  const char* heads[] = {"Vermessung", "Bisher", "Nach Übernahme"};
  for (std::size_t i = 0; i < 3; ++i) text_cell(heads[i], {widths[i], 18, 13, rahmen::kSlate, true}, i == 0);
}

}  // namespace ortval::teile

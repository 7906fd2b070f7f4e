/*
 * Lays out the tab from top to bottom in one frame, where each section reads the working spec as
 * the sections above it left it. First come the measures that fit the junction kind, then the fit
 * to the model wall's thickness, the layer bar, the material lists and the wall layers, and last
 * the volumes. An edit further up therefore shows in the totals and volumes below it in the same
 * frame. The reference spec and the book are only read.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/buildup_tab.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/bibliothek/library_panel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/rows.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/detail/ui/quantities.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"

namespace ortval::detail {
namespace {

const ImU32 kSlate = look::col32(look::muted), kWarning = look::col32(look::warning_red),
            kTeal = look::col32(look::teal);

// Passes the end pointer, so the text needs no terminating zero. Table cells that place their text
// by the cursor turn wrapping off to keep it on one line.
void coloured(ImU32 colour, std::string_view text, bool wrap = true) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  if (wrap) ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// Field indices in the order of the fixed measure table.
enum : std::size_t {
  // The values count up from here, so outside is 0, frame 4, finish 11 and ground 16. A name put
  // in or moved changes the index of the names after it, and the rows would then edit another
  // measure.
  outside = 0,
  insulation,
  core,
  inside,
  frame,
  recess,
  gap,
  overlap,
  glass,
  projection,
  slope,
  finish,
  screed,
  impact,
  slab,
  perimeter,
  ground
};

void value_lines(const char* id, std::span<const std::size_t> fields, const detail::Spec& reference,
                 detail::Spec& working) {
  if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingStretchSame)) return;
  for (const auto& line : buildup_row_lines(fields)) {
    ImGui::TableNextRow();
    buildup_value_rows(line, reference, working);
  }
  ImGui::EndTable();
}

}  // namespace

void material_selectors(detail::Spec& working) {
  // A line with fewer than two columns is a caller's error; it stops the program in every build.
  if (ImGui::TableGetColumnCount() < 2) std::abort();
  // False means the column is not visible, and its list is then left out.
  if (ImGui::TableSetColumnIndex(0)) {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 6);
    const std::uint8_t current = detail_ui::core_material_code(working);
    const std::string closed(detail_ui::core_material_name(current));
    if (look::begin_combo("##Kern", closed.c_str())) {
      for (std::uint8_t code = 0; code < 5; ++code) {
        const std::string name(detail_ui::core_material_name(code));
        if (look::selectable(name.c_str(), code == current)) detail_ui::choose_core_material(working, code);
      }
      ImGui::EndCombo();
    }
  }
  if (ImGui::TableSetColumnIndex(1)) {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 6);
    const std::string closed(detail::insulation_material_name(working));
    if (look::begin_combo("##Daemmung", closed.c_str())) {
      for (const bool wood : {false, true}) {
        const std::string name(typen::aufbau::insulation_label(wood));
        // Compares with the live value: with wood set, a click on the first entry clears it, and
        // the second is already drawn unmarked in the same frame.
        if (look::selectable(name.c_str(), working.wood == wood)) working.wood = wood;
      }
      ImGui::EndCombo();
    }
  }
}

void show_buildup_tab(bool editable, const projekt::Book& model, std::uint8_t kind,
                      const gebaeude::Items& items, detail::Spec& working, const detail::Spec& reference,
                      const detail::Basis& target) {
  ImGui::PushID("aufbau");
  // Disabled state, font and id are undone at the end in reverse order and under the same
  // conditions as here, so an early return in between would leave ImGui's stacks unbalanced.
  if (!editable) ImGui::BeginDisabled();
  ImFont* small = plattform::gui::fonts().small;
  if (small) ImGui::PushFont(small);

  if (kind == std::uint8_t(detail_ui::JunctionKind::base) ||
      kind == std::uint8_t(detail_ui::JunctionKind::slab_edge)) {
    // Only the four floor layers count; perimeter and ground stay out. The cast makes the sum run
    // in double: slab 200, finish 15, impact 30 and screed 55 give 300.
    const double floor = double(working.slab) + working.finish + working.impact + working.screed;
    key_value_row("Boden mit Platte", detail_ui::shortest_mm(floor));
    if (model.house) coloured(kSlate, "Die vier Schichtmaße gelten für das gesamte Geschoss.");
    static constexpr std::array<std::size_t, 6> base_fields{finish, screed, impact, slab, perimeter, ground};
    // The base takes all six fields and the slab edge the first four, so perimeter and ground have
    // to stay last in the array.
    value_lines("boden",
                std::span(base_fields).first(kind == std::uint8_t(detail_ui::JunctionKind::base) ? 6 : 4),
                reference,
                working);
  } else {
    key_value_row("Fenstereinbau", "mm");
    static constexpr std::array<std::size_t, 7> sill_fields{
        projection, slope, recess, frame, gap, overlap, glass};
    static constexpr std::array<std::size_t, 5> other_fields{frame, recess, gap, overlap, glass};
    if (kind == std::uint8_t(detail_ui::JunctionKind::sill))
      value_lines("fenster", sill_fields, reference, working);
    else
      value_lines("fenster", other_fields, reference, working);
  }
  ImGui::Dummy({0, 4});
  stuecke::spaced_separator(6);

  // Worked out after the rows above, so it judges the values just entered. The button appears only
  // when the fit offers an insulation value; a click changes the total below at once, while the
  // warning still shows the earlier state.
  const detail_ui::BuildupFit fit = detail_ui::buildup_fit(working, reference, target.thickness);
  if (fit.warning) coloured(kWarning, *fit.warning);
  if (fit.insulation && look::button("Dämmung an Modellstärke anpassen"))
    working.insulation = *fit.insulation;
  key_value_row(detail_ui::wall_buildup_key(target.wall),
                detail_ui::shortest_mm(detail_ui::buildup_total_mm(working)));
  bibliothek::draw_layer_bar(working);

  if (ImGui::BeginTable("schichten", 2, ImGuiTableFlags_SizingStretchSame)) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    coloured(kSlate, "Außen", false);
    ImGui::TableSetColumnIndex(1);
    const float w = ImGui::CalcTextSize("Innen").x;
    // Moves the word to the right edge of its cell: 200 free and 30 wide shift the cursor by 170.
    // In a cell narrower than the word the shift is 0 instead of negative.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(ImGui::GetContentRegionAvail().x - w, 0.0f));
    coloured(kSlate, "Innen", false);
    ImGui::TableNextRow();
    material_selectors(working);
    ImGui::EndTable();
  }
  static constexpr std::array<std::size_t, 4> wall_fields{outside, insulation, core, inside};
  value_lines("wand", wall_fields, reference, working);
  if (working.system && (*working.system == detail::CoreSystem::steel_frame ||
                         *working.system == detail::CoreSystem::timber_composite))
    coloured(kSlate,
             "Das Volumen umfasst die gesamte Tragschicht. Einzelne Profile und Materialanteile sind offen.");
  stuecke::spaced_separator(6);

  key_value_row("Schichtmengen",
                detail_ui::quantities_provenance(working, reference, model.walls.contains(target.wall)));
  coloured(kSlate, detail_ui::net_area_text(target.area));
  const auto rows = detail_ui::layer_quantities(items, model, target, working);
  if (ImGui::BeginTable("mengen", 2, ImGuiTableFlags_SizingStretchProp)) {
    for (const detail_ui::LayerQuantity& row : rows) {
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      coloured(kSlate, row.name, false);
      ImGui::TableSetColumnIndex(1);
      const std::string volume = detail_ui::layer_volume_text(row.volume);
      ImFont* semi = plattform::gui::fonts().semi;
      if (semi) ImGui::PushFont(semi);
      // Scales the current font to 12 points, a 16 point font by 0.75. It has to come before the
      // text is measured, or the right alignment would use the wrong width, and it goes back to 1
      // for the next row.
      ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
      const float w = ImGui::CalcTextSize(volume.c_str()).x;
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(ImGui::GetContentRegionAvail().x - w, 0.0f));
      coloured(kTeal, volume, false);
      ImGui::SetWindowFontScale(1);
      if (semi) ImGui::PopFont();
    }
    ImGui::EndTable();
  }
  if (auto note = detail_ui::slab_edge_note(rows)) coloured(note->warning ? kWarning : kSlate, note->text);
  coloured(kSlate,
           "Mit L-/T-Stößen, Öffnungsabzug und Fensterlaibungen. Ohne Verschnitt. Außen liegt links in "
           "Zeichenrichtung.");

  if (small) ImGui::PopFont();
  if (!editable) ImGui::EndDisabled();
  ImGui::PopID();
}

}  // namespace ortval::detail

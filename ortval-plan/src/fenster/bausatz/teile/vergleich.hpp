#pragma once
// Control groups the reference-model windows draw inside their own layout: the source choice, the
// two-point placement buttons, the sections and view switches of the comparison and the unit of a value
// read by hand. Each works on fields of its host and keeps nothing between frames.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/auswahl.hpp"

namespace ortval::teile {

// "Quelle A" (0) and "Quelle B" (1); an actual change drops the host's extra element key, whatever form
// the host keeps it in (a key text, a pending mark on an element).
template <class Key>
void show_source_switch(std::size_t& source, std::optional<Key>& extra_key) {
  bool changed = choice_label<std::size_t>("Quelle A", 0, source);
  ImGui::SameLine();
  changed = choice_label<std::size_t>("Quelle B", 1, source) || changed;
  if (changed) extra_key.reset();
}
// The same two labels, setting the source only.
void show_source_tabs(std::size_t& source);
// "P1 + P2 ausrichten" places the reference from P1 and P2; its refusal becomes the placement text, a
// success empties it. "Zurücksetzen" restores P1 (0, 0), P2 (10, 0) and the control point (0, 10) on both
// sides, every other field zero.
void show_placement_buttons(referenzen::Alignment& placement, std::string& placement_text);
// "Verorten", "Vergleich", "Prüfumfang", "Wand", "BCF", "IDS" (0 to 5).
void show_comparison_sections(std::size_t& section);
// "Plan" / "3D" on the projection, "Überlagern" (0), "A" (1), "B" (2) on the display; "Einpassen" sets
// the zoom to 1 and the offset to zero.
void show_view_switches(bool& plan_projection, std::uint8_t& display, double& zoom, float& offset_x,
                        float& offset_y);
// "Abgelesen in" with "mm" (0) and "m" (1).
void show_reading_unit(std::uint64_t& unit);

}  // namespace ortval::teile
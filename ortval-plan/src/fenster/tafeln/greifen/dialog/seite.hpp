#pragma once
// The opening dialog's side panel: the rows it shows for each sub-state of the edit (measures, order,
// proposal, check result), with the comparison table and the distance list they share.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::greifen {

struct PanelRow {
  std::string label, value;
  bool accent{};
  friend bool operator==(const PanelRow&, const PanelRow&) = default;
};

const char* sill_caption(bool door);          // "Schwelle" / "Brüstung"
const char* position_caption(Anchor anchor);  // "Anfang ab A" …
// "old → new" in accent when the two differ by more than 1e-8 m, else "old · bleibt" in ink.
PanelRow measure_change_row(const std::string& label, double before, double after);
// The measure grid: width, position of the anchor from end A, sill, head; a label is in the accent colour
// while its measure is active or changed by more than 1e-8 m. A click on a label or value starts its entry.
void opening_dimension_rows(OpeningEdit& edit, bool door);
// One value button, 150 × 28 px, "{} mm" in the row's colour; true when it started the entry.
bool opening_dimension_value_button(OpeningEdit& edit, MeasureKind kind, double value, bool marked);
// "Anfang", "Mitte", "Ende": another anchor makes the position the active measure with its value in the
// entry text; the current one changes nothing.
void opening_anchor_choice(OpeningEdit& edit);
// The body of "Abstände und Hausbezug" and "Abstände prüfen": the distance list for `size`.
void derived_measures_section(const OpeningEdit& edit, const Size& size);
// Five rows from a to b, each a measure change row.
std::vector<PanelRow> opening_compare_rows(const Size& a, const Size& b, Anchor anchor, bool door);
// Distances to the wall ends and above, the house elevations, and with a joint the five frame rows.
std::vector<PanelRow> opening_distance_rows(const WallContext& wall, const Size& s);
// "+0,12 m²" when the area changed by more than 1e-9 m², else none.
std::optional<std::string> area_change_text(const Size& start, const Size& now);
// Per layer after the change: "{material} · {mm} mm" and "{before} → {after} m³", "–" without a match.
std::vector<std::pair<std::string, std::string>> layer_volume_lines(const OpeningChange& change);

// Below the valid measures: the opening's component type label, if any, then "3D · Grafikkarte" or
// "3D · Prozessor" while the grip view holds a scene.
std::vector<std::string> opening_measure_notes(const OpeningEdit& edit, const app::Document& editor);

// The panel of the current sub-state, `width` wide.
void show_opening_side_panel(OpeningEdit& edit, app::EditorState& editor, const app::WindowCalls& calls,
                             float width, float height, const konto::AccountState* account = nullptr);

// The body of the section "Kennung des Bauteils": the component's identifier as a muted note (13.3 points,
// grey-blue, wrapping).
void show_identifier_note(const std::string& identifier);

}  // namespace ortval::greifen

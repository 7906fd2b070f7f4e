#pragma once
// Removing the top storey: the summary card of what goes ("Das wird entfernt"), the dialog body with its
// button row, and the before/after diagram of the storey stack. Reads the models, changes nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::ebenen::stempel {

using gebaeude::Items;

struct SummaryRow {
  std::string label, value;
  friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

struct RemovalSummary {
  std::vector<SummaryRow> rows;
  std::vector<std::string> object_lines;  // "Wände    #3   #7   #12", empty for an empty storey
};

// `items` is storey n's list (the working list when n is active); `preview` the model without it.
RemovalSummary storey_removal_summary(const Items& items, const projekt::Book& current,
                                      const gebaeude::House& house, const projekt::Book& preview,
                                      std::size_t n);

// Draws the card into the current window.
void show_storey_removal_summary(const Items& items, const projekt::Book& current,
                                 const gebaeude::House& house, const projekt::Book& preview, std::size_t n);
void summary_row(const std::string& label, const std::string& value);

// Dialog width (available − 90 within 340 … 554) and the summary's maximum height (available − 390 within
// 92 … 328).
float removal_dialog_width(float available_width);
float removal_summary_height(float available_height);

// "Oberstes Geschoss   ·   Fertigfußboden +6,000 m   ·   Aktiv ist das EG"
std::string removal_info_line(const gebaeude::House& house, std::size_t n);

// One rectangle of the diagram in points: kept storeys teal, removed ones red.
inline constexpr float removal_diagram_height = 87;  // points, over the full available width

struct DiagramStorey {
  float x0, y0, x1, y1;
  bool kept;
};
struct DiagramColumn {
  std::vector<DiagramStorey> storeys;
  float roof_y{};
  std::string roof_level;
  // Where the roof caption and the roof level text start (their top left corners), right of the column.
  float text_x{}, label_y{}, level_y{};
};
struct Diagram {
  DiagramColumn before, after;
};
// Both columns at the scale 60 / roof top level of the house before (1 point per metre when that level is
// not positive), in a strip from left to right with its bottom at `bottom`.
Diagram storey_removal_diagram(const gebaeude::House& before, const gebaeude::House& after, float left,
                               float right, float bottom);
void paint_storey_removal_diagram(const gebaeude::House& before, const gebaeude::House& after);

enum class RemovalButton : std::uint8_t { none, cancel, remove };
// The plan holds the house after the removal once it is ready; a message disables removing.
RemovalButton show_storey_removal_dialog(const projekt::Book& current, const Items& working, std::size_t n,
                                         const std::optional<projekt::Book>& plan,
                                         const std::optional<std::string>& message, float& width);

}  // namespace ortval::ebenen::stempel

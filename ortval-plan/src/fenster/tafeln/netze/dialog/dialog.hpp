#pragma once
// The property column of the services design workspace: settings for new points, the selected point or
// segment with its edits, and the findings list. It edits the editor's network in place; the design panel
// keeps the undo list around each frame. The decisions are plain functions so they run without a window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/netze/koordination/route.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"

namespace ortval::netze {

// The roles the role choice offers for a medium, in the choice's order.
std::vector<PointRole> choose_network_role(Medium medium);

// A different medium starts over at its central unit: role source, no selection.
void choose_network_medium(NetworkEditor& editor, Medium medium);

// A strand number change (clamped to 1..999) clears the selection.
void set_current_strand(NetworkEditor& editor, int strand);

// "Abweichung +12.50 W" when both load and target are known.
std::optional<std::string> point_deviation_text(const Node& node);

// "Strang    350.0 W" or "Strang    350.0 W + 2 offen" (without the leading line break).
std::string point_sum_text(const FlowSum& sum, Medium medium);

struct SegmentFigures {
  double length_3d{};
  double rise{};                   // from a to b, metres
  std::optional<double> gradient;  // percent, positive falling in flow direction; none when vertical
};
// Both ends must exist.
SegmentFigures segment_figures(const Network& network, const Link& link, const projekt::Book& model);
// "4.005 m in 3D    ·    Δz -0.200 m"
std::string segment_length_text(const SegmentFigures& f);
// "Gefälle +5.00 %"
std::string segment_gradient_text(double gradient);

// Removes every segment at the point; the point stays selected.
void loosen_point_links(Network& network, std::uint32_t point);
// Removes the point's segments, the point and the selection.
void remove_point_and_links(NetworkEditor& editor, std::uint32_t point);
void reverse_segment(Network& network, std::uint32_t segment);
void remove_segment(NetworkEditor& editor, std::uint32_t segment);

// Selects a finding's element and shows it in plan; a point also sets the drawing fields.
void select_network_element(NetworkEditor& editor, std::uint32_t id);
void select_network_finding(NetworkEditor& editor, std::uint32_t id);

// The route-check tool's start state.
RouteSearchState fresh_route_check_state();
// Discards the previous route check, starts a fresh one and switches to the route-check view.
void start_route_check(NetworkEditor& editor, RouteSearchState& route_check);

// One row of the findings list: "12  ·  Text Text".
std::string finding_row_text(std::uint32_t id, const std::vector<std::string>& texts);

// The inspector's rows, one frame each; the dialog decides when each is shown.
// New points' medium and strand: another medium starts over at "Zentrale", and either change clears the
// selection.
void show_system_strand_row(NetworkEditor& editor);
// New points' role among those the medium offers, and their height (-100..100 m) while drawing.
void show_role_height_row(Medium new_medium, PointRole& new_role, double& new_height);
void show_point_position_row(double& x, double& y);
// A segment's cross-section, 1..10000 mm each way.
void show_segment_size_row(std::array<double, 2>& size);
// The strand number (1..999) of a point no segment touches, with its medium as the field's prefix.
void show_point_system_row(const Medium& s, std::uint16_t& group);
// Supply, extract or transfer air for a loose outlet.
void show_outlet_assignment_row(Medium& s);

// The dialog's widgets for one frame, inside the caller's area of 316 px.
void show_network_dialog(NetworkEditor& editor, RouteSearchState& route_check, const projekt::Book& model,
                         const NetworkCheck& check);
void show_network_findings_list(NetworkEditor& editor, const NetworkCheck& check);
void show_optional_value_row(const char* label, std::optional<double>& amount, const std::string& unit);

}  // namespace ortval::netze

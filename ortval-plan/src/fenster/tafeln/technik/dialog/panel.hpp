#pragma once
// The services workspace's side panel for lights or air outlets: the selected point with its group and
// value, the current group's route in sequence with reordering and bends, all groups of the kind with their
// sums, and the open points assigned in one step. It edits the working services nodes at once; the editor
// decides when they are adopted.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"

namespace ortval::technik {

struct ServicesWorkState {
  std::vector<gebaeude::Item> adopted_items;
  std::vector<Node> adopted_nodes;
  std::vector<gebaeude::Item> items;  // the active storey's working list
  std::vector<Node> nodes;
};

// The working pair differs from the adopted pair.
bool services_work_changed(const ServicesWorkState& work);

struct ServicesViewState {
  std::optional<std::uint32_t> selected_item;
  bool air{};  // kind in focus: air outlets, else lights
  bool placing{};
  bool dragging_via{};
  bool only_current_kind{};
  std::uint8_t current_group{1};
  std::array<float, 2> pan{};
  float zoom{1.0f};  // 0.25 to 12
};

// The selected light or air outlet of the working list, if it still exists.
const gebaeude::Item* selected_service_item(const ServicesViewState& view, const ServicesWorkState& work);
// The first node of the item in the kind, if any.
const Node* service_node(const std::vector<Node>& nodes, std::uint32_t id, bool air);

// Selects the point: its kind comes into focus, its group becomes the current one; placing and via drags end.
void select_service_point(ServicesViewState& view, const ServicesWorkState& work, std::uint32_t id);

// "L-05    ·    X 3,25 m    Y 4,10 m", or "Im Grundriss einen Punkt setzen."
std::string services_point_line(const ServicesViewState& view, const ServicesWorkState& work);

struct GroupChoice {
  std::uint8_t group{};
  std::string text;  // "E-01" or "+  E-02 anlegen"
  friend bool operator==(const GroupChoice&, const GroupChoice&) = default;
};
std::vector<GroupChoice> service_group_choices(const ServicesWorkState& work, bool air);

// The current group's adopted and working value and length, while the work differs from the plan.
std::optional<std::string> services_comparison_line(const ServicesViewState& view,
                                                    const ServicesWorkState& work);

// Swaps the selected point with its neighbour in the current group (before or behind); both lose their
// intermediate points. False when there is no such neighbour.
bool move_service_point(ServicesViewState& view, ServicesWorkState& work, bool forward);

// The items of the kind on this storey that are in no group, in list order.
std::vector<std::uint32_t> open_service_points(const ServicesWorkState& work, bool air);
// "Alle offenen zu E-02": every open point joins the current group at its end, in list order.
void assign_open_service_points(const ServicesViewState& view, ServicesWorkState& work);

// "E-01     ·     3 Pkt.     ·     54 W     ·     7,50 m"
std::string service_group_line(bool air, std::uint8_t number, const ServiceGroup& group);
// "Abschnitt 2 → 3" for member k = 2.
std::string section_caption(std::size_t k);

// The colour of lights (amber) or air outlets (teal), packed as the toolkit packs it.
std::uint32_t service_kind_colour(bool air);

// The editor's choice button of the given width, greyed out and inert when not enabled.
bool compact_button(float width, const std::string& text, bool enabled, bool selected);

void show_services_panel(ServicesViewState& view, ServicesWorkState& work);

// The panel's parts, each drawn in one frame by the panel.
// The group drop-down of the selected point (or of the current group) and the value field of its node.
void show_group_and_value_rows(ServicesViewState& view, ServicesWorkState& work);
// The value column under the group row: "Leistung" or "Volumenstrom" over the selected point's value
// field, or "Gruppe wählen" while the point has no group.
void show_services_group_table(ServicesViewState& view, ServicesWorkState& work);
// The group drop-down's popup: existing groups, the next free one, and "Zuordnung lösen".
void show_group_choices(ServicesViewState& view, ServicesWorkState& work);
// "Trassenverlauf" and the current group's label in the kind colour.
void show_route_heading(bool air, std::uint8_t group);
// One row per member of the group; a click selects the member.
void show_route_points(ServicesViewState& view, const ServicesWorkState& work, const ServiceGroup& group);
// "Nach vorn" and "Nach hinten" for member k of count; the asked move (true: forward), if any.
std::optional<bool> show_order_buttons(std::size_t k, std::size_t count);
// "X → Y", "Y → X" or "Direkt" for the section ending at a member.
void show_bend_choice(Bend& bend);
// One selectable label per point; a click selects the point.
void show_point_labels(ServicesViewState& view, const ServicesWorkState& work,
                       const std::vector<std::uint32_t>& points);

}  // namespace ortval::technik

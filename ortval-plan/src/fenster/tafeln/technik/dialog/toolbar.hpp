#pragma once
// The services workspace's top strip: electrical or ventilation network, the storey, the placing tool,
// the view fit, the multi-storey network, undo and redo, and on the right the adoption of the open work.
// It draws over the workspace's view state and reports the rest as requests the workspace carries out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::technik {

inline constexpr float network_tool_bar_height = 54;

// What the workspace knows each frame.
struct NetworkToolBarFlags {
  std::size_t active_storey{};
  bool preview_open{};  // work not yet adopted is open for review
  bool wide{};          // the workspace is wider than 1150 points
  bool can_undo{}, can_redo{};
};

// What the row asks the workspace to do after drawing.
struct NetworkToolBarRequests {
  enum class History { none, undo, redo };
  History history{History::none};
  std::optional<std::size_t> storey;  // chosen in "technik_stock"
  bool open_networks{};               // "3D-Netz"
  bool adopt{}, discard{};
};

// The fixture a switch to the kind selects: the second item of that kind in list order, else the only
// one, else none; its node's group (1 without a node) becomes the current group; placing ends.
void select_fixture_of_kind(ServicesViewState& view, const std::vector<gebaeude::Item>& items,
                            const std::vector<Node>& nodes, bool air);

// "L-04" for an air system, "E-12" for a circuit.
std::string network_system_badge_text(bool air, std::uint8_t number);
void network_system_badge(bool air, std::uint8_t number, look::Rgb colour);

void show_network_tool_bar(ServicesViewState& view, const ServicesWorkState& work, const projekt::Book& model,
                           const NetworkToolBarFlags& flags, NetworkToolBarRequests& requests);

}  // namespace ortval::technik

#pragma once
// Networks from fixed recipes (the sample house, the editor's exercise, a synthetic branching network),
// the import of drawn lights and air outlets as bound points, and the network editor's undo list.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::netze {

// What the network editor keeps beside the network it edits in place.
struct NetworkEditor {
  Network network;
  std::optional<std::uint32_t> selection;
  Medium current_medium{Medium::power};
  std::uint16_t current_strand{1};
  std::uint64_t current_storey{};
  double current_height{};
  int view{};  // 0 plan, 1 3D, 2 schema, 3 route check
  bool drawing{};
  bool connect_from_selected{};  // a new or clicked point is joined from the selected point
  PointRole current_role{PointRole::junction};
  std::string status;
  std::deque<Network> undo;  // earlier states, oldest first
};

inline constexpr std::size_t network_undo_depth = 32;

// Every drawn light and air outlet of every storey not yet bound becomes a bound point; returns how many.
std::size_t import_drawn_terminals(Network& network, const gebaeude::Items& working,
                                   const projekt::Book& model);

grundlage::Result<Network> build_example_network(const gebaeude::Items& working, const projekt::Book& model);
void load_dialog_example_network(NetworkEditor& editor, const projekt::Book& model);
Network build_synthetic_branch_network(const projekt::Book& model);

// Keeps `before` when the frame changed the network and it differs from the last kept state.
void record_network_undo_step(NetworkEditor& editor, Network before);

}  // namespace ortval::netze

#pragma once
// The assistant order probe: without a window, two plain German drawing orders go through the assistant's
// change-proposal request to the local model, first a window set into a one-wall plan, then a move of that
// wall that its window must follow, each result compared with fixed targets.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::probe {

inline constexpr std::string_view window_order =
    "Setze in die gewählte Wand mittig ein 2 Meter breites Fenster. Brüstung 0,90 m, Höhe 1,50 m. Sonst "
    "nichts "
    "ändern.";
inline constexpr std::string_view move_order =
    "Verschiebe die gewählte Wand um 40 Zentimeter nach rechts. Ihre Öffnungen folgen automatisch. Nur move "
    "für "
    "die Wand.";

// The probe plan: wall 1 from (0, 2) to (8, 2), 0.24 m thick and 3 m high.
grundlage::Result<std::vector<gebaeude::Item>> probe_plan();

// One order about wall 1 (selected) to the service's model.
grundlage::Result<std::vector<agent::Op>> request_probe_proposal(const lokal::LocalModelService& service,
                                                                 const std::vector<gebaeude::Item>& items,
                                                                 std::string_view order_text);

// The targets: the wall unchanged with one window from x 3 to 5, sill 0.9, height 1.5 (each within 1 mm);
// then the wall starting at x 0.4 and its window at x 3.4.
std::optional<std::string> check_probe_window(const std::vector<gebaeude::Item>& after,
                                              const gebaeude::Item& wall);
std::optional<std::string> check_probe_move(const std::vector<gebaeude::Item>& after);

// Both orders with progress on `out`; nothing when both passed, else the first failure.
std::optional<std::string> run_assistant_order_probe(std::ostream& out);
std::optional<std::string> run_assistant_order_probe();

}  // namespace ortval::probe

#pragma once
// Detail orders from the section: for every free junction of the section (or of the selected component)
// one order for the local assistant, queued in the editor's detail orders with its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::querschnitt {

enum class OrderScope : std::uint8_t { section = 0, selection = 1 };  // "Im Schnitt", "Auswahl"

inline constexpr std::size_t max_order_text = 1400;  // characters of the user's text that go into an order

// "Fenster 03" for a window junction, "Wand 12" for a wall base.
std::string detail_order_label(const detail::Basis& basis);

// The text of one order along the section line: the user's text (its first 1400 characters) or the
// junction's default text.
std::string detail_order_text(const gebaeude::Axis& line, const detail::Basis& basis,
                              const std::string& user_text);

// The free junctions for the scope: with "Auswahl" only the selected component, none without a selection.
std::vector<detail::Basis> free_detail_bases(const app::EditorState& state, OrderScope scope,
                                             const std::vector<std::uint32_t>& components);

// Those not already waiting, running or waiting for review.
std::vector<detail::Basis> open_detail_bases(const app::EditorState& state, OrderScope scope,
                                             const std::vector<std::uint32_t>& components);

// Queues one order per open junction and reports it in the status line; nothing while a proposal is open
// or a floor-plan order runs. The number queued.
std::size_t start_detail_orders(app::EditorState& state, OrderScope scope,
                                const std::vector<std::uint32_t>& components);

}  // namespace ortval::querschnitt

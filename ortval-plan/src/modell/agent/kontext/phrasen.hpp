#pragma once
// The deterministic reader of the commonest order on one selected door or window: move it by a measure in
// one direction, in German or Italian. What it reads is what the model's answer must repeat.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::agent {

struct OpeningMoveOrder {
  std::string direction;  // the matched phrase, "nach rechts" … "in basso"
  std::string number;     // digits with at most one point; a comma became a point
  std::string unit;       // "mm", "cm" or "m"
  std::uint32_t opening_id{};
  friend bool operator==(const OpeningMoveOrder&, const OpeningMoveOrder&) = default;
};

struct NotRecognised {
  friend bool operator==(const NotRecognised&, const NotRecognised&) = default;
};
// Not recognised, refused (the selection is of the other kind), or the order.
using OpeningOrderReading = std::variant<NotRecognised, grundlage::Message, OpeningMoveOrder>;

inline constexpr std::string_view opening_mismatch_text =
    "Die ausgewählte Öffnung passt nicht zum Auftrag. / Controlla la selezione.";

OpeningOrderReading read_opening_order(const gebaeude::Item& selected, std::string_view trimmed_order);

}  // namespace ortval::agent

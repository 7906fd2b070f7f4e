#pragma once
// The group move and copy order: the local model turns one typed order for a fixed selection into one
// relative offset in metres and the choice between copying and moving; nothing else is its to decide.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::gruppenauftrag {

inline constexpr std::string_view group_offset_system =
    "Du liest einen einzelnen Verschiebe- oder Kopierauftrag für eine feste Auswahl im Grundriss. Gib den "
    "relativen Versatz in Metern als JSON an. action copy für Kopieren oder Duplizieren, move für "
    "Verschieben. X "
    "positiv nach rechts, negativ nach links. Y positiv nach unten, negativ nach oben. Eine unveränderte "
    "Achse ist "
    "0. Konvertiere cm und mm in Meter. Beispiel: 35 cm nach oben ergibt x_m 0 und y_m -0.35. Wenn Richtung "
    "oder "
    "Maß fehlt, eine andere Bearbeitung oder mehrere Schritte verlangt werden, wähle unclear und beide Werte "
    "0. "
    "Keine Annahmen.";

struct GroupOffset {
  std::vector<std::uint32_t> selection;  // handed through unchanged
  double x_m{}, y_m{};
  bool copy = false;
  friend bool operator==(const GroupOffset&, const GroupOffset&) = default;
};

// The strict request for `count` selected objects.
grundlage::json::Value group_offset_request(std::string_view model, std::size_t count,
                                            std::string_view order_text);

// The answer content read strictly and checked.
grundlage::Result<GroupOffset> check_group_offset_reply(std::vector<std::uint32_t> selection,
                                                        std::string_view content);

grundlage::Result<GroupOffset> request_group_offset(std::vector<std::uint32_t> selection, std::uint16_t port,
                                                    std::string_view model, std::string_view order_text);

}  // namespace ortval::gruppenauftrag

#pragma once
// The scroll areas of the workspace cards and side panels: each with its own persistent identity, the
// height its card hands over and, where the content needs it, a minimum content width. The cards' content
// (another window's panel) comes in as a callback.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gliederung/structure.hpp"

namespace ortval::rahmen {

using Body = std::function<void()>;

// The project structure card's two columns.
void structure_tree_column(float column_height, const Body& tree);

// What the detail column shows for the selected area: its heading, the area's kind (none when nothing or
// a vanished key is selected) and the kind that may be created below it.
struct StructureDetailHead {
  std::string heading;
  std::optional<gliederung::NodeKind> kind, creatable;
  friend bool operator==(const StructureDetailHead&, const StructureDetailHead&) = default;
};
StructureDetailHead structure_detail_head(const std::optional<std::string>& selected,
                                          const gliederung::Structure& structure);
void structure_detail_column(float column_height, const std::optional<std::string>& selected,
                             const gliederung::Structure& structure,
                             const std::function<void(const StructureDetailHead&)>& details);

// The site card's right column, one scroll position per page (0 terrain points, 1 free reference).
void terrain_page_scroll(std::uint8_t page, float height, const Body& page_body);

// The field book card: one scroll position per selected measurement and dialog mode; 30 points taller
// than the card's height.
float field_book_scroll_height(float card_height);
void field_book_scroll(const std::optional<std::string>& selected, std::uint8_t mode, float card_height,
                       const Body& measurement_dialog);

void multi_flight_options_scroll(float height, const Body& options);
void building_body_scroll(float height, const Body& body_dialog);
// The storey arrangement's list in a column 280 points wide, at most `height` high.
void storey_stack_scroll(float height, const Body& storey_stack);
// The analysis card: the zone and sun inputs while `zones` is set, else the analysis dialog; one scroll
// position per page and zones flag.
void analysis_scroll(std::uint8_t page, bool zones, float card_width, float height, const Body& zone_inputs,
                     const Body& analysis_dialog);
void coordination_view_scroll(float height, const Body& coordination_view);

// The profile sketch dialog's right column: the values or order panel at the column's size.
void profile_order_column(bool result_pending, bool order_tab, float width, float height, const Body& panel);

}  // namespace ortval::rahmen
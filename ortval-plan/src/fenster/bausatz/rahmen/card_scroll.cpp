/*
 * Wraps each card's content callback in a scroll area whose id comes from a name and, where the
 * content can change, a variant number, so that selections, pages and modes keep separate scroll
 * positions. The two structure columns first draw a fixed heading and give the list the height
 * that is left. The detail column works out its head once and uses it for both the heading and the
 * callback.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"

#include <imgui.h>

#include <algorithm>
#include <functional>

#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"

namespace ortval::rahmen {

namespace {
std::uint64_t text_variant(const std::optional<std::string>& key) {
  // The set lowest bit keeps a key whose hash is 0 apart from no key: hash 0 gives 1, hash 6 gives
  // 7.
  return key ? std::hash<std::string>{}(*key) | 1u : 0u;  // odd for a key, 0 for none
}

// A column's heading stays in place above its scrolling list; the list takes the rest of the column.
float column_heading(const std::string& heading, float column_height) {
  const float top = ImGui::GetCursorPosY();
  text(heading, 15, kInk, true);
  ImGui::Dummy(ImVec2(0, 4));
  // The cursor's travel includes the item spacing: if heading and gap move it by 30 in a column of
  // 400, the list gets 370. A column too short for its heading still yields 1.
  return std::max(column_height - (ImGui::GetCursorPosY() - top), 1.0f);
}
}  // namespace

void structure_tree_column(float column_height, const Body& tree) {
  const float list_height = column_heading("Gliederung", column_height);
  scroll_area({scroll_id("Gliederungsbaum"), list_height, 0, 0}, [&] {
    if (tree) tree();
  });
}

StructureDetailHead structure_detail_head(const std::optional<std::string>& selected,
                                          const gliederung::Structure& structure) {
  using gliederung::NodeKind;
  if (!selected) return {"Projekt", std::nullopt, NodeKind::parcel};
  const auto found = structure.nodes.find(*selected);
  // The key is no longer in the structure. The heading is the same as without a selection, but
  // nothing may be created, whereas no selection offers a parcel.
  if (found == structure.nodes.end()) return {"Projekt", std::nullopt, std::nullopt};
  const NodeKind kind = found->second.kind;
  std::optional<NodeKind> below;
  // Relies on the kinds being numbered consecutively from the outermost to the innermost, with
  // zone last; a kind inserted out of order would offer the wrong one to create.
  if (kind != NodeKind::zone) below = static_cast<NodeKind>(static_cast<std::uint8_t>(kind) + 1);
  return {std::string(gliederung::node_kind_name(kind)), kind, below};
}

void structure_detail_column(float column_height, const std::optional<std::string>& selected,
                             const gliederung::Structure& structure,
                             const std::function<void(const StructureDetailHead&)>& details) {
  const StructureDetailHead head = structure_detail_head(selected, structure);
  const float list_height = column_heading(head.heading, column_height);
  scroll_area({scroll_id("ort", text_variant(selected)), list_height, 0, 0}, [&] {
    if (details) details(head);
  });
}

void terrain_page_scroll(std::uint8_t page, float height, const Body& page_body) {
  scroll_area({scroll_id("Standortseite", page), height, 333, 0}, page_body);
}

float field_book_scroll_height(float card_height) {
  return card_height + 30;
}

void field_book_scroll(const std::optional<std::string>& selected, std::uint8_t mode, float card_height,
                       const Body& measurement_dialog) {
  // mode stays below 257, so the modes of one selection get neighbouring, distinct numbers:
  // variant 3 with mode 2 gives 773, no selection with mode 2 gives 2.
  scroll_area({scroll_id("Feldbuch", text_variant(selected) * 257 + mode),
               field_book_scroll_height(card_height),
               0,
               0},
              measurement_dialog);
}

void multi_flight_options_scroll(float height, const Body& options) {
  scroll_area({scroll_id("mehrlauf_optionen"), height, 300, 0}, options);
}

void building_body_scroll(float height, const Body& body_dialog) {
  scroll_area({scroll_id("Baukörper"), height, 280, 0}, body_dialog);
}

void storey_stack_scroll(float height, const Body& storey_stack) {
  // A column of its own: the stack view beside it takes the rest of the row.
  scroll_area({scroll_id("Geschossstapel"), height, 0, 0, 280}, storey_stack);
}

void analysis_scroll(std::uint8_t page, bool zones, float card_width, float height, const Body& zone_inputs,
                     const Body& analysis_dialog) {
  // Page 1 gives 2 for the dialog and 3 for the zone inputs, so switching between them keeps both
  // scroll positions.
  scroll_area({scroll_id("Analyse", page * 2u + (zones ? 1u : 0u)), height, card_width - 20, 0}, [&] {
    const Body& body = zones ? zone_inputs : analysis_dialog;
    if (body) body();
  });
}

void coordination_view_scroll(float height, const Body& coordination_view) {
  scroll_area({scroll_id("Koordination"), height, 0, 0}, coordination_view);
}

void profile_order_column(bool result_pending, bool order_tab, float width, float height, const Body& panel) {
  show_profile_values_scroll(result_pending, order_tab, width, height, panel);
}

}  // namespace ortval::rahmen

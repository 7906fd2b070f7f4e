#pragma once
// Dimension bindings against the model: validation and grouping by storey, anchor lines, measuring,
// checking, dimension lines along chains, the evaluation order with its cycle check, verification of the
// whole model, and the propagation of an edit into the followers and dimension items.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bindungen/link.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::bindungen {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Pt;

inline constexpr std::size_t max_links = 256;
inline constexpr double link_tolerance = 0.0000001;

// A point and a unit direction in plan metres: along the item for its axis and faces, across it for its
// ends.
struct AnchorGeometry {
  Pt p, d;
};

// The first item with the anchor's id, of its kind and host, a wall, line, door or window.
grundlage::Result<AnchorGeometry> anchor_geometry(const Anchor& anchor, const Items& items);

// The features an anchor of a distance binding may take on an item of this kind, and their labels
// ("Anfang A" on a wall, "Laibung A" on an opening).
bool feature_offered(gebaeude::Kind kind, AnchorFeature f);
std::string_view feature_label(gebaeude::Kind kind, AnchorFeature f);
// "Mitlaufend", "Fest", "Parallel", "90°".
std::string_view mode_label(BindingMode mode);

// "W-07", "T-12": the kind letter and the id with at least two digits.
std::string item_short_label(const Item& item);
// "B07"; the full head "B07 · #7 → #12" is gebaeude::binding_label.
std::string link_label(std::uint32_t no);
// Three decimals with a decimal comma and " m"; 0 below 0.0005 in magnitude.
std::string format_length_m(double metres);

// A storey's bindings, as references into the model's list in list order. storey is none without house.
struct StoreyLinks {
  std::optional<std::size_t> storey;
  std::vector<const Link*> links;
};
// Count, numbers and dimension ids, then each binding's fields and anchors on its storey.
grundlage::Result<std::vector<StoreyLinks>> group_bindings_by_storey(const projekt::Book& model,
                                                                     const Items& working);

// The item list a storey's bindings are evaluated on.
const Items& storey_list(const projekt::Book& model, const Items& working, std::optional<std::size_t> storey);

struct BindingMeasure {
  Pt p1, d1, p2, d2;
  double s{};  // signed distance of p2 from line 1, positive to the left of d1
};
grundlage::Result<BindingMeasure> measure_binding(const Link& link, const Items& items);
grundlage::Result<void> check_binding(const Link& link, const Items& items);
// Start and end of the dimension line, placed at the offset of the chain's base.
grundlage::Result<std::pair<Pt, Pt>> binding_dimension_line(const Link& link, const Items& items,
                                                            const std::vector<const Link*>& storey_links);
// The constraining bindings in waves of ready followers; a cycle gives its message.
grundlage::Result<std::vector<const Link*>> order_bindings(const std::vector<const Link*>& storey_links);
// The failing binding's head, the labels of the constraining bindings sharing an item, and the message.
std::string binding_error_message(const Link& failing, const std::vector<const Link*>& storey_links,
                                  const std::string& message);

// Every binding of the model measured, checked and its dimension item compared.
grundlage::Result<void> verify_bindings(const Items& working, const projekt::Book& model);

// Moves the followers of broken bindings and keeps dimension items in step on copies of the proposed
// state; on success the proposed working list and model are replaced, on a message both stay as given.
grundlage::Result<void> propagate_dimension_bindings(const Items& old_working, const projekt::Book& old_model,
                                                     Items& working, projekt::Book& model);

// One storey: repair, verify and place dimension items, storey checks.
grundlage::Result<Items> evaluate_storey_bindings(const Items& old_items, const projekt::Book& old_model,
                                                  const Items& items, const projekt::Book& model,
                                                  const std::vector<const Link*>& links);

}  // namespace ortval::bindungen

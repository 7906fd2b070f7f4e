#pragma once
// The elementary network edits and look-ups against the building: new points and segments, the flow
// orientation of a segment, a point's storey reference, its binding to a drawn light or air outlet and a
// segment's 3D length.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::netze {

using gebaeude::Items;

// Takes counter + 1; the name is the role label (or "Verteiler" for a power central unit) and the number.
std::uint32_t push_network_node(Network& network, Medium medium, std::uint16_t group, PointRole role,
                                std::uint64_t ix, const projekt::Book& model, double x, double y, double z);

// Two points a new segment may join: both exist, share medium and strand, lie at least 1 mm apart in 3D and
// are not joined yet. The route check asks the same of its two ends.
grundlage::Result<void> check_link_ends(const Network& network, std::uint32_t first, std::uint32_t second,
                                        const projekt::Book& model);

// `first` is the end nearer the central unit; return media are stored the other way round so that every
// segment runs in flow direction. Nothing changes on a refusal.
grundlage::Result<std::uint32_t> connect_network_points(Network& network, std::uint32_t first,
                                                        std::uint32_t second, const projekt::Book& model);

// (end nearer the central unit, end farther from it). Point a must exist.
std::pair<std::uint32_t, std::uint32_t> link_flow_ends(const Network& network, const Link& link);

// The point's storey still exists and still carries the identity it was placed on.
bool node_storey_key(const Node& node, const projekt::Book& model);

// Height above project zero: z plus the elevation of the storey (clamped to the top one).
double node_absolute_height(const Node& node, const projekt::Book& model);

// The drawing item the point is bound to, when its identity, storey and kind still fit.
const gebaeude::Item* find_anchored_item(const Node& node, const Items& working, const projekt::Book& model);

// Moves every bound point onto the first end of its item; points whose item is gone stay.
void sync_anchored_points(Network& network, const Items& working, const projekt::Book& model);

// After a commit that renumbered items of `storey` (old number → new): the points of that storey bound to
// an old number under the identity it had before (`identities_before`) take the new number and the identity
// the item came in under, and move onto it. The other storeys' points keep theirs.
void carry_renamed_anchors(projekt::Book& model, const std::map<std::uint32_t, std::uint32_t>& renamed,
                           std::size_t storey, const identitaet::Identities& identities_before,
                           const Items& working);

// The model's network after a change of the item lists: its bound points follow their items, the working
// list standing for the active storey. Cannot fail; a point whose item is gone is left for validation.
void rebuild_network_positions(const Items& new_items, projekt::Book& model);

// 3D length in metres; both ends must exist.
double network_segment_length(const Network& network, const Link& link, const projekt::Book& model);

// Strand key: medium label, a blank and the strand number with at least two digits ("Zuluft 01").
std::string strand_key(Medium medium, std::uint16_t group);

}  // namespace ortval::netze

#pragma once
// What follows a changed storey stack in the new model: every record that names a storey by its index or a
// drawing item that goes away. Each function works on the copied new model of the operation; most take the
// position map (every old storey's new position, none when removed).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/stapel/stapel.hpp"
#include "ortval-plan/src/modell/stapel/objekte/objekte.hpp"

namespace ortval::stapel {

std::map<grundlage::json::usize, std::string> remap_storey_names(
    const std::map<grundlage::json::usize, std::string>& names, const PositionMap& map);

std::set<std::uint32_t> collect_item_ids(const Items& items);
// The identities of the new model: storey, slab, floor and stair keys follow their storey through the plan
// (a new storey's keys get fresh tokens), other keys keep their own when their class stays.
grundlage::Result<identitaet::Identities> carry_identity_tokens(const projekt::Book& old_model,
                                                                const Items& old_working,
                                                                const projekt::Book& new_model,
                                                                const Items& new_working,
                                                                const StoreyPlan& plan);

// The revisions that name none of the ids (component, wall, and the basis' component and wall), in order.
std::vector<detail::Note> drop_detail_revisions_of_items(const std::vector<detail::Note>& revisions,
                                                         const std::set<std::uint32_t>& ids);

// Room book entries not yet waiting for review follow their storey; those of a removed storey (or past the
// old stack) go to review. Returns how many moved or went to review.
std::size_t remap_room_stamp_storeys(std::vector<raeume::Record>& records, const PositionMap& map);

// Services points on a storey of the old model follow it; a point on the removed storey refuses.
grundlage::Result<std::size_t> remap_network_point_storeys(netze::Network& network,
                                                           const projekt::Book& old_model,
                                                           const PositionMap& map);

// Storey views whose recorded token still names their storey follow it: (renumbered, losing their storey).
std::pair<std::size_t, std::size_t> remap_sheet_view_storeys(projekt::Book& new_model,
                                                             const projekt::Book& old_model,
                                                             const PositionMap& map);

grundlage::Result<void> check_profile_storey_refs(const std::map<std::string, profil::Drawing>& sketches,
                                                  const projekt::Book& model);

// The links whose tool or targets take another form in the new model, evaluated in both: one line per
// target whose result differs and one per moved reference edge, in link order.
grundlage::Result<std::vector<std::string>> compare_link_results(
    const std::map<std::string, profil::Link>& links, const projekt::Book& old_model,
    const projekt::Book& new_model);

}  // namespace ortval::stapel

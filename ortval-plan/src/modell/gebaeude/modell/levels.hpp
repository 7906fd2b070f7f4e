#pragma once
// Heights that need the whole model (building bodies by their storey token, the level of an item's
// storey) and the entries of the level pick lists, each showing the level its choice stands for.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// z above the storey its level token names; z alone without a house or for an unresolved token.
double body_top_elevation(const baukoerper::Body& body, const projekt::Book& model);

// Storey elevation × 1000 as a float for the first storey holding the item, else the active storey; none
// without a house.
std::optional<float> item_level_mm(const projekt::Book& model, const Items& working, std::uint32_t id);

template <class V>
struct PickEntry {
  std::string text;
  V value;
};

// Top storey first: "<name>    <level>".
std::vector<PickEntry<std::size_t>> storey_pick_list(const House& house);
// "01   <label>  ·  <level>" per body in list order.
std::vector<PickEntry<std::size_t>> free_body_pick_list(const std::vector<baukoerper::Body>& bodies,
                                                        const projekt::Book& model);
// Slab bodies: "<label>   ·   <level>".
std::vector<PickEntry<std::string>> stair_target_pick_list(const std::vector<baukoerper::Body>& bodies,
                                                           const projekt::Book& model);
// "Freie Kote", then every body that is not a roof nor the target.
std::vector<PickEntry<std::optional<std::string>>> stair_start_pick_list(
    const std::vector<baukoerper::Body>& bodies, const std::optional<std::string>& target,
    const projekt::Book& model);
// "Projekt-Null", then every storey from 0 upwards: "<label>  ·  <level>".
std::vector<PickEntry<std::optional<std::size_t>>> body_reference_pick_list(const projekt::Book& model);

// The storey a body's level token resolves to.
std::optional<std::size_t> body_storey(const baukoerper::Body& body, const projekt::Book& model);

// Measures the body from another reference without moving its top edge; false when the choice is the
// current one.
bool choose_body_reference(baukoerper::Body& body, const projekt::Book& model,
                           std::optional<std::size_t> storey);

// Reference text → German label: storeys ("EG · ±0,000 m"), linked rooms of the room book, building bodies
// ("body/<id>"), with `include_item` the item `id` of the working list, and every drawing item that the
// project structure assigns ("Wand #7 · EG").
std::map<std::string, std::string> reference_labels(const Items& working, const projekt::Book& model,
                                                    bool include_item, std::uint32_t id);

// The display name of storey n ("EG", "{}. OG" without a house).
std::string storey_label(const projekt::Book& model, std::size_t n);

}  // namespace ortval::gebaeude

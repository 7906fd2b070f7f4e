#pragma once
// The in-memory project: the Book with its optional house and the working list of the active storey,
// which lives outside the house while its storey is active. Storey lists are shared between copies of the
// model; whoever changes one first replaces it by a changed copy.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/gebaeude/snapshot.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

inline constexpr std::size_t max_storeys = 512;
inline constexpr std::size_t max_house_items = 1000000;

// The list of storey n: the working list for the active storey, else its stored list; none when n is not
// a storey of the house.
const Items* storey_items_of(const House& house, const Items& working, std::size_t n);

// Storey n's list for reading through a model: without a house the working list is storey 0.
const Items* model_storey_items(const projekt::Book& model, const Items& working, std::size_t n);

// Number of storeys the loops of the model run over: 1 without a house.
std::size_t storey_count(const projekt::Book& model);

// The stored list of storey n replaced by `items` as a new shared list; holders of the old list keep it.
void store_plan(Floor& floor, Items items);

// Stored lists plus the working list.
std::size_t house_item_count(const House& house, const Items& working);

// The highest item id of every storey and the working list (0 when there are none).
std::uint32_t highest_item_id(const std::optional<House>& house, const Items& working);

// One snapshot per storey first … last - 1 that the model has; indexes past the storeys are left out.
std::vector<StoreySnapshot> storey_snapshots(const projekt::Book& model, const Items& working,
                                             std::size_t first, std::size_t last);

// A deep copy that shares the storey lists and the other shared parts.
projekt::Book clone_model(const projekt::Book& model);

// Member-wise in the Book's declared section order, stopping at the first difference. Shared storey lists
// held by both sides are equal without a look at their items, so item numbers compare as the same value, NaN
// included; a model equals its own copy.
bool models_equal(const projekt::Book& a, const projekt::Book& b);

// Item lists of the same length with the same items in order (numbers as in models_equal).
bool same_items(const Items& a, const Items& b);

// Compact JSON of a store row's body or of any value of the project row.
grundlage::Result<std::string> encode_object_body(const modellkern::speicher::Object& object);
grundlage::Result<std::string> encode_json_value(const grundlage::json::Value& value);

// What the identities of the model follow from: the document's own outline.
using projekt::model_outline;
identitaet::ElementKeys model_element_keys(const projekt::Book& model, const Items& working);

}  // namespace ortval::gebaeude

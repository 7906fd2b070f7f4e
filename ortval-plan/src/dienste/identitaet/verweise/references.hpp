#pragma once
// Storeys and drawing items named by their identity tokens in labels, choices, sheet views, sketches of
// the active storey and stored picks. Nothing here changes the identities map.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::identitaet {

using gebaeude::Item;
using gebaeude::Items;

// "Geschoss EG", "Platte 1. OG", "Dachplatte", "Treppe ab EG", "Dach", "Wand 7", "Linie 7" for a slot
// and its kind label.
std::string object_label(const projekt::Book& model, std::string_view slot, std::string_view kind);

// "Fenster #7", "Tür #3", "Wand #12".
std::string wall_opening_label(const Item& item);

// (slot, token) when item `id` has an explicit entry.
std::optional<std::pair<std::string, std::string>> mapped_item_entry(const Identities& identities,
                                                                     std::uint32_t id);
// True when an item of a stored selection no longer carries the token text it had when picked.
bool item_tokens_stale(const Identities& identities, const std::map<std::uint32_t, std::string>& picks);

// The profile sketches whose storey token is the active storey's, in key order of the sketch map.
std::vector<const profil::Drawing*> active_storey_sketches(const projekt::Book& model);

// The entries of a storey choice: one without a house, one per storey otherwise.
std::size_t storey_choice_count(const projekt::Book& model);
// What a chosen storey stores: its stored-form token.
std::string storey_choice_text(const projekt::Book& model, std::size_t position);

// "{title} · Profil" for a closed outline, else "{title} · Kurvenzug".
std::string sketch_choice_label(const profil::Drawing& sketch);
// The sketches of the active storey as (key, label), in key order.
std::vector<std::pair<std::string, std::string>> profile_sketch_choices(const projekt::Book& model,
                                                                        std::size_t active);

// A view of `target` with the token of its storey or item (none for a view direction), pen 0.25.
planbuch::View new_sheet_reference(const planbuch::Source& target, float x, float y, std::uint32_t scale,
                                   const projekt::Book& model);
// The h-th view appended from the reference list: placed at (18 + 5h, 32 + 6h), 1:5 for an item, else
// 1:100.
planbuch::View next_sheet_reference(const planbuch::Source& target, std::size_t h,
                                    const projekt::Book& model);

}  // namespace ortval::identitaet

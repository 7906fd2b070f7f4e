#pragma once
// Component types in the plan: the checks of a definition and of the whole type book, and the bulk choices
// of a type edit's candidate list. Dimensions in millimetres.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// One entry of a type edit's candidate list: a component of the edited kind with its dimensions.
struct TypeCandidate {
  std::optional<std::size_t> storey;  // none without a house
  std::array<double, 3> mm{};
  std::uint32_t id{};
  bool chosen = false;
  bool local = false;  // the item's type link keeps local exceptions
  Item item;           // the geometry the dimensions were taken from
};

grundlage::Result<void> validate_type_definition(const typen::Definition& definition);

grundlage::Result<void> check_type_book(const typen::TypeBook& types, const Items& working,
                                        const std::optional<House>& house);

// The bulk choices of the "Zuordnung" group; each keeps chosen candidates chosen except the reset.
void choose_same_measures(std::vector<TypeCandidate>& candidates, const typen::Definition& definition);
void choose_active_storey(std::vector<TypeCandidate>& candidates, const projekt::Book& model);
void choose_all(std::vector<TypeCandidate>& candidates);
void reset_candidates(std::vector<TypeCandidate>& candidates, const projekt::Book& model,
                      std::uint32_t type_id);

// Adds to `selection`, the plan's current selection, every element of the working list linked to type
// `type`; returns how many were added.
std::size_t select_type_elements(std::set<std::uint32_t>& selection, const Items& working,
                                 const projekt::Book& model, std::uint32_t type);

// "Typ auflösen" when dissolving, else "Typ übernehmen".
std::string_view type_apply_label(bool dissolve);

}  // namespace ortval::gebaeude

#pragma once
// Component types applied to the plan: a type edit begun on a new or stored definition, the checks of a
// definition and of the whole type book, the application of an edit as a proposal with its counts, and the
// bulk choices of the candidate list. Dimensions in millimetres.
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

struct TypeCandidate {
  std::optional<std::size_t> storey;  // none without a house
  std::array<double, 3> mm{};
  std::uint32_t id{};
  bool chosen = false;
  bool local = false;  // the item's type link keeps local exceptions
  Item item;           // the geometry the dimensions were taken from
};

struct TypeEdit {
  projekt::Book model;
  Items items;
  typen::Definition definition;
  std::uint32_t type_id{};
  bool use_stored = false;
  std::vector<TypeCandidate> candidates;
  std::optional<std::uint32_t> reference;
  std::string message;
};

struct TypeCounts {
  std::size_t processed{}, geometry_changed{}, local_exceptions{}, links_changed{}, details_redone{};
  double area_change_m2{}, volume_change_m3{};
};

struct TypeProposal {
  projekt::Book model;
  Items items;
  TypeCounts counts;
};

TypeEdit begin_type_edit(const Items& working, const projekt::Book& model, Kind kind, bool edit,
                         std::uint32_t type_id, bool use_reference, std::uint32_t reference_id);

grundlage::Result<void> validate_type_definition(const typen::Definition& definition);

grundlage::Result<void> check_type_book(const typen::TypeBook& types, const Items& working,
                                        const std::optional<House>& house);

// Refused when the plan changed since the edit was begun; the model given is never changed.
grundlage::Result<TypeProposal> apply_type_edit(const TypeEdit& edit, const Items& working,
                                                const projekt::Book& model);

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

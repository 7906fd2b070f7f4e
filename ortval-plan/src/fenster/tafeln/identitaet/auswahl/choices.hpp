#pragma once
// Choice-list bodies that store what they choose by identity token: a storey, a profile sketch of the
// active storey, and a sheet view appended from the placeable targets. Drawn every frame.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"

namespace ortval::identitaet {

// One entry per storey (one without a house); a click sets `choice` and `position` and stores the storey's
// stored-form token in `text`.
void show_storey_choice(const projekt::Book& model, std::size_t& choice, std::string& text,
                        std::size_t& position);

// "Neues Profil" (clears the choice), then the sketches of the active storey.
void show_profile_sketch_choice(const projekt::Book& model, std::size_t active,
                                std::optional<std::string>& chosen);

// One entry per target with its label; a click appends the next view, selects it and resets the two
// pending marks.
struct SheetReferenceEditor {
  std::optional<std::size_t> selected_view;
  std::size_t mark_a{}, mark_b{};
};
void show_sheet_reference_list(const projekt::Book& model,
                               const std::vector<std::pair<planbuch::Source, std::string>>& targets,
                               std::vector<planbuch::View>& views, SheetReferenceEditor& editor);

}  // namespace ortval::identitaet

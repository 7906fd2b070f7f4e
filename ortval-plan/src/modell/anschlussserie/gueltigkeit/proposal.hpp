#pragma once
// A detail proposal was worked out on a snapshot of the project. It stays current while the component's
// figures, its slab context and the part of the project its detail depends on (the junction values kept for
// its wall and the wall's hosted items, and their identities) are what they were.
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::kontrolle {

// A project with every section empty and no building.
projekt::Book new_project_model();

// Only the part of `model` the detail of the component with `figures` depends on.
projekt::Book detail_basis_model(const projekt::Book& model, const detail::Basis& figures);

bool detail_proposal_is_current(const detail::DetailDraft& proposal, const gebaeude::Items& items,
                                const projekt::Book& model);

// A current, error-free window proposal whose suggested values change only the window measures, fit the
// wall and the opening, and whose four layers add up to the wall's thickness within 0.05 mm.
bool window_proposal_fits_wall(const gebaeude::Items& items, const projekt::Book& model,
                               const detail::DetailDraft& proposal);

}  // namespace ortval::kontrolle

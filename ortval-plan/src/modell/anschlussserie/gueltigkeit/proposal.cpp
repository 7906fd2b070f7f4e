/*
 * Decides whether a detail proposal still matches the project by cutting the present project and
 * the proposal's snapshot down to the same few entries and comparing the two. The check for
 * windows builds on this and adds limits on what the suggestion may change and whether it fits.
 */
#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"

#include <cmath>
#include <string>

#include "ortval-plan/src/modell/anschlussserie/series.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::kontrolle {
namespace {

// Slack for adding four float layers: against a 240 mm wall a sum of 240.04 passes and 240.06 does
// not.
constexpr float layer_tolerance_mm = 0.05f;

// An identity missing in `from` stays missing in `to`, so one that was added or lost later shows
// up when the maps are compared.
void copy_identity(const projekt::Book& from, projekt::Book& to, std::uint32_t id) {
  const std::string key = "item/" + std::to_string(id);
  if (auto it = from.identities.find(key); it != from.identities.end()) to.identities.insert(*it);
}

}  // namespace

projekt::Book new_project_model() {
  projekt::Book book = projekt::default_book();
  book.house.reset();
  return book;
}

// Starts from an empty project, so entries outside the wall and its members cannot make two
// results differ. The members come from `figures`, not from `model`, which keeps the selection the
// same for both sides of a comparison.
projekt::Book detail_basis_model(const projekt::Book& model, const detail::Basis& figures) {
  projekt::Book basis = new_project_model();
  copy_identity(model, basis, figures.wall);
  for (const gebaeude::Item& member : figures.members)
    if (member.id != figures.wall) copy_identity(model, basis, member.id);
  if (auto it = model.walls.find(figures.wall); it != model.walls.end()) basis.walls.insert(*it);
  for (const gebaeude::Item& member : figures.members)
    if (auto it = model.windows.find(member.id); member.id != figures.wall && it != model.windows.end())
      basis.windows.insert(*it);
  return basis;
}

// Both projects are reduced with the proposal's own basis. A change at an unrelated wall therefore
// does not outdate the proposal.
bool detail_proposal_is_current(const detail::DetailDraft& proposal, const gebaeude::Items& items,
                                const projekt::Book& model) {
  if (!detail::draft_still_valid(proposal, items, model)) return false;
  const projekt::Book now = detail_basis_model(model, proposal.basis);
  const projekt::Book then = detail_basis_model(proposal.snapshot, proposal.basis);
  return now.identities == then.identities && gebaeude::models_equal(now, then);
}

bool window_proposal_fits_wall(const gebaeude::Items& items, const projekt::Book& model,
                               const detail::DetailDraft& p) {
  // Equal ids mean the proposal is for the wall itself. The test for `suggested` has to come
  // before it is dereferenced below.
  if (p.basis.id == p.basis.wall || !p.error.empty() || !p.suggested) return false;
  // shares_wall_or_slab_change compares `base` with `current`, so the suggestion takes the place
  // of `current` in a copy and `p` stays as it is.
  detail::DetailDraft as_suggested = p;
  as_suggested.current = *p.suggested;
  if (anschlussserie::shares_wall_or_slab_change(as_suggested)) return false;
  if (!detail_proposal_is_current(p, items, model)) return false;
  const detail::Spec& s = *p.suggested;
  if (!detail::check_detail_geometry(s, p.basis.wall_height, std::pair{p.basis.width, p.basis.height}))
    return false;
  return std::abs(s.core + s.insulation + s.inside + s.outside - p.basis.thickness) <= layer_tolerance_mm;
}

}  // namespace ortval::kontrolle

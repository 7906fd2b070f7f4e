/*
 * Takes a checked photo series into the project as one change. adopt_series first makes sure that
 * neither the project nor its series list moved on since the import was prepared, then builds the
 * whole result on a copy of the model and hands that to the commit. Any refusal on the way leaves
 * the editor's model as it was.
 */
#include "ortval-plan/src/zustand/bildserie/uebernahme/uebernahme.hpp"

#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::bildserie {
namespace {

// Entries count as equal when they are the same object or have equal content; two nulls match, a
// null and an object do not. Order matters.
template <typename T>
bool same_shared_list(const std::vector<std::shared_ptr<const T>>& a,
                      const std::vector<std::shared_ptr<const T>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(a[i] && b[i] && *a[i] == *b[i])) return false;
  return true;
}

}  // namespace

grundlage::Result<void> check_project_state_unchanged(const app::EditorState& state,
                                                      const PreparedImport& import) {
  const std::optional<std::string> project_file = app::project_file_path(state.document);
  // An import without a plan path is refused too, since the open project must have one and both
  // must be equal.
  const bool same_file = project_file && project_file == import.plan_path &&
                         aufnahme::depot_folder_for_plan(*project_file) == import.stored.depot;
  if (!same_file || !same_shared_list(state.document.model.media, import.stored.before) ||
      state.project_view.assistant_order || state.project_view.open_proposal)
    return grundlage::fail("Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.");
  return {};
}

grundlage::Result<void> update_image_measures(projekt::Book& model) {
  // Rebuilt on a copy, so both refusals leave `model` untouched.
  std::vector<aufmass::SurveyObservation> rebuilt = model.survey.observations;
  if (auto ok = aufmass::rebuild_image_measures(model.images, rebuilt); !ok) return ok;
  if (!aufmass::same_image_measures(rebuilt, model.survey.observations))
    return grundlage::fail("Bildstrecken im Feldbuch und in der Rekonstruktion stimmen nicht überein.");
  model.survey.observations = std::move(rebuilt);
  return {};
}

grundlage::Result<void> adopt_series(app::EditorState& state, const Images& snapshot, const Selection& series,
                                     const PreparedImport& import) {
  if (auto ok = check_project_state_unchanged(state, import); !ok) return ok;
  if (!same_shared_list(state.document.model.images, snapshot))
    return grundlage::fail("Bildserien haben sich geändert. Erneut öffnen.");
  projekt::Book copy = state.document.model;
  copy.images = replace_series_in_list(snapshot, std::make_shared<const Selection>(series));
  // The field book's distances between series points follow the series they were measured on.
  if (auto ok = aufmass::rebuild_image_measures(copy.images, copy.survey.observations); !ok) return ok;
  // The new capture states must be in place before the check below, which tests the series against
  // them.
  copy.media = import.stored.media;
  if (auto ok = check_project_series(copy.images, copy.media); !ok) return ok;
  // All three parts are compared because a repeated adoption can leave the series equal and still
  // bring new capture states or image measures. Only when none differs is there nothing to commit.
  if (same_shared_list(copy.images, state.document.model.images) &&
      same_shared_list(copy.media, state.document.model.media) && copy.survey == state.document.model.survey)
    return grundlage::fail("Die Bildfolge ist bereits gespeichert.");
  return app::commit_model_change(state, state.document.items, std::move(copy), false);
}

}  // namespace ortval::bildserie

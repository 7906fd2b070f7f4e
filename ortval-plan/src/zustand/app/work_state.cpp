/*
 * Connects the session to the work-state folder through an optional lease. Claiming fills the
 * lease and what was found in the folder; the other functions then work with that lease, and the
 * editor keeps running without one.
 */
#include "ortval-plan/src/zustand/app/work_state.hpp"

#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

void claim_work_state_folder(EditorState& state, const std::filesystem::path& folder) {
  // Cleared first, so a refused folder leaves no lease, restorable state or problem text from an
  // earlier claim. The old lease also ends before a new one is requested.
  state.session.work_state_store.reset();
  state.session.latest_local_save.reset();
  state.session.work_state_problem.reset();
  if (auto lease = dateien::take_work_state_lease(folder.string())) {
    // The search needs the lease, so it runs before the lease is moved into the session.
    state.session.latest_local_save = dateien::find_restorable_work_state(*lease);
    state.session.work_state_store = std::move(*lease);
    state.session.last_project_path = dateien::read_last_project(folder.string());
  } else {
    // A folder the store refuses is not read either: its last project stays unknown.
    state.session.work_state_problem = text_no_auto_save + lease.error().text;
    show_status_notice(state, *state.session.work_state_problem, 1);
  }
}

grundlage::Result<void> renew_work_state_lease(EditorState& state) {
  if (!state.session.work_state_store) return {};
  // The old claim ends here, so its work state counts as abandoned from now on.
  if (auto r =
          dateien::renew_work_state_lease(state.session.work_state_store, state.session.latest_local_save);
      !r)
    return r;
  // Reached only after a successful renewal; on an error both records stay as they were.
  state.session.last_written_work_state.reset();
  state.document.restored_from.reset();
  return {};
}

grundlage::Result<void> remember_last_project(Session& state, const std::filesystem::path& path) {
  // Without a lease a null store is passed, and the file layer handles that case.
  return dateien::remember_last_project(
      state.last_project_path, state.work_state_store ? &*state.work_state_store : nullptr, path.string());
}

std::optional<std::filesystem::path> scans_folder(const Session& state) {
  auto folder = dateien::scans_folder(state.work_state_store ? &*state.work_state_store : nullptr);
  if (!folder) return std::nullopt;
  return std::filesystem::path(*folder);
}

}  // namespace ortval::app

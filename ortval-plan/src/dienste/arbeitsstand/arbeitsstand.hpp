#pragma once
// The work-state folder shared by editor instances: each instance holds its own lock file while it runs,
// a work-state file counts as abandoned once its lock can be taken, and "zuletzt.json" remembers the last
// project path.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/arbeitsstand/lease.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace plattform {
class FileLock;
}

namespace ortval::dateien {

inline constexpr std::uint64_t work_state_limit = 805306368;

grundlage::Result<WorkStateLease> take_work_state_lease(const std::string& folder);
// Closes the lock's handle and removes its file; a file that is already gone is passed over. Dropping a
// lease releases its lock this way.
void release_work_state_lock(plattform::FileLock& lock);
std::optional<std::string> find_restorable_work_state(const WorkStateLease& lease);
// Deletes an abandoned work-state file and its lock file, which a restore or the scan above may have left
// behind; a lock that a running instance holds stays.
void remove_abandoned_work_state(const std::string& path);

// A new lease replaces the old one, whose file becomes restorable; the restorable state is looked up again.
grundlage::Result<void> renew_work_state_lease(std::optional<WorkStateLease>& lease,
                                               std::optional<std::string>& restorable);

// The path is remembered in memory always, and in "zuletzt.json" with a lease.
grundlage::Result<void> remember_last_project(std::optional<std::string>& last_project,
                                              const WorkStateLease* lease, const std::string& path);
// The start-up reading of "zuletzt.json"; none on any defect.
std::optional<std::string> read_last_project(const std::string& folder);
std::optional<std::string> scans_folder(const WorkStateLease* lease);

struct WorkState {
  gebaeude::Items items;
  projekt::Book model;
  std::string title;
  detail::auftraege::Snapshot tasks;
};
grundlage::Result<WorkState> parse_work_state(std::string_view bytes);
grundlage::Result<void> check_work_state_bytes(std::string_view bytes);

// The whole-file writer whose intermediate file must read back as a work state before it replaces the
// target.
grundlage::Result<void> write_work_state_atomically(const std::string& target, std::string_view bytes);

}  // namespace ortval::dateien

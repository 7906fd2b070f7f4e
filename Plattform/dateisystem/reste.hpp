#pragma once
// Leftover work files of a killed writer: intermediate files whose names carry the writing process, left in
// a folder when the process ended before it could remove them. Swept when the folder is next written.
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plattform {

// How long a work file must have stood unchanged before it counts as left over.
inline constexpr std::chrono::seconds stale_work_file_age = std::chrono::hours(1);
// A name that carries no process id (written by an earlier build) is only taken after this long.
inline constexpr std::chrono::seconds orphan_work_file_age = std::chrono::hours(24 * 7);

// The process id in a work file name `<prefix><hex>-<hex pid>[-<hex>]<suffix>`, or in decimal
// `<prefix><pid>-<ns><suffix>` or `<prefix><ns>-<pid><suffix>` (19 digits of nanoseconds); 0 for a name of
// the pattern without one (`<prefix><hex><suffix>`), -1 for a name that does not fit.
long work_file_writer(std::string_view name, std::string_view prefix, std::string_view suffix);

// Whether the writer of a work file may still run: a process of another user, and any answer but "no such
// process", count as running.
bool work_file_writer_running(long pid);

// Removes the regular files of this user in `folder` whose names fit `prefix` and one of the suffixes, that
// stood unchanged for `min_age`, and whose writer no longer runs (a name without a writer after
// orphan_work_file_age). A running writer's file, another user's file, a link or a folder is never touched.
// Returns how many were removed; an unreadable folder removes nothing.
std::size_t sweep_stale_work_files(const std::string& folder, std::string_view prefix,
                                   std::initializer_list<std::string_view> suffixes,
                                   std::chrono::seconds min_age = stale_work_file_age);

}  // namespace plattform

#pragma once
// Output folders of several files. Every file is written into a hidden staging folder beside the target;
// only a complete staging folder moves to the first free final name, so no half-written folder ever
// appears under a published name.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/reste.hpp"

namespace ortval::studio::paket {

struct PackageFile {
  std::string name;
  std::string bytes;
};

// The folder name, then "-01" … "-999" while a name is taken. Returns the published folder's path. A failed
// package leaves nothing: its staging folder, named ".ortval-P-<pid>-<ns>.unvollstaendig", is removed.
grundlage::Result<std::string> publish_file_package(const std::string& parent, const std::string& folder_name,
                                                    const std::vector<PackageFile>& files);

// Removes the staging folders in `parent` that killed writers left: this user's own folders (no link) of the
// staging name whose writer no longer runs and that stood unchanged for `min_age`, with the files in them.
// Every package sweeps its parent first. Returns how many went.
std::size_t sweep_stale_staging_folders(const std::string& parent,
                                        std::chrono::seconds min_age = plattform::stale_work_file_age);

}  // namespace ortval::studio::paket

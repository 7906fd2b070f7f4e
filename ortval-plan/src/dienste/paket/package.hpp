#pragma once
// Output folders of several files. Every file is written into a hidden staging folder beside the target;
// only a complete staging folder moves to the first free final name, so no half-written folder ever
// appears under a published name.
#include <cstddef>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::studio::paket {

struct PackageFile {
  std::string name;
  std::string bytes;
};

// The folder name, then "-01" … "-999" while a name is taken. Returns the published folder's path. A failed
// package stays in its staging folder, named ".ortval-P-<pid>-<ns>.unvollstaendig"; nothing removes it.
grundlage::Result<std::string> publish_file_package(const std::string& parent, const std::string& folder_name,
                                                    const std::vector<PackageFile>& files);

}  // namespace ortval::studio::paket

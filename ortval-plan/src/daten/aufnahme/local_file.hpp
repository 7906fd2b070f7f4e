#pragma once
// Evidence, originals and source files are opened only as local regular files: a folder or a link is
// refused, also when one is swapped in between the look at the path and the opening.
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace ortval::aufnahme {

grundlage::Result<plattform::OpenFile> open_regular_local_file(const std::string& path);

// The folder must be a real local folder; with create, it and missing parents are made first.
grundlage::Result<void> ensure_depot_folder(const std::string& folder, bool create);
// "<digest>.bin" in the depot folder, which must be a real local folder; the digest must be 64 lower-case
// hexadecimal digits.
grundlage::Result<std::string> original_path_in_depot(const std::string& folder, std::string_view digest);

// "Lokales Mediendepot · " and the system's text: the form of system errors of capture import and depot.
std::string describe_io_error(const std::string& system_text);

}  // namespace ortval::aufnahme

#pragma once
// Evidence, originals and source files are opened only as local regular files: a folder or a link is
// refused, also when one is swapped in between the look at the path and the opening.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace ortval::aufnahme {

grundlage::Result<plattform::OpenFile> open_regular_local_file(const std::string& path);

// "Lokales Mediendepot · " and the system's text: the form of system errors of capture import and depot.
std::string describe_io_error(const std::string& system_text);

}  // namespace ortval::aufnahme

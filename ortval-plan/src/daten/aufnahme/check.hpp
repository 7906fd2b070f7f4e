#pragma once
// The rules a capture manifest must satisfy before anything of it is shown or taken in: header values,
// identifiers, the place tree, the originals and the control distances. The first broken rule group wins.
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::aufnahme {

// White space runs joined to one blank, trimmed, lower-cased: two names are the same when these agree.
std::string fold_name(std::string_view text);

// Exactly 32 lowercase hexadecimal digits: the form of manifest, place, capture and control ids.
bool is_capture_id(std::string_view text);
// Exactly 64 lowercase hexadecimal digits: the SHA-256 that names an original in the depot.
bool is_depot_digest(std::string_view text);

grundlage::Result<void> check_capture_manifest(const Manifest& manifest);

}  // namespace ortval::aufnahme

#pragma once
// The rules a stored profile drawing obeys, and the texts that describe a drawing and its measurement.
#include <functional>
#include <string>
#include <variant>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profil::skizze {

// An open path (no holes, outside not closed) is measured as a line; everything else must be a valid
// profile.
using DrawingCheck = grundlage::Result<std::variant<OpenSummary, ClosedSummary>>;

// The order rules for a drawing's `source` live above this module: `source_check` judges it, after the
// height and the title and before the geometry; without one the source is not judged.
using SourceCheck = std::function<grundlage::Result<void>(const Origin&)>;
DrawingCheck validate_drawing(const Drawing& drawing, const SourceCheck& source_check = {});
// "Kurvenzug  ·  12,5 m" or "11,5 m² netto  ·  14 m Rand"; a failed summary gives its fault.
std::string summarize_check_text(const DraftSummary& summary);
std::string summarize_check_text(const DrawingCheck& check);
// Title, edge count, lower edge and measurement; a drawing that breaks a rule gives that rule's message.
std::string describe_drawing(const Drawing& drawing);

}  // namespace ortval::profil::skizze

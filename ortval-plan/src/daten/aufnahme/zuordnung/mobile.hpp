#pragma once
// Observations taken over from a mobile capture: each stays tied to the unchanged measure it came from.
#include <optional>
#include <span>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::aufmass {

// The loaded local capture projects.
using CaptureProjects = std::span<const aufnahme::Study>;

// The measure a link names: the project of that id and revision, then the measure of that id.
const aufnahme::Measure* find_mobile_measure(const Link& link, CaptureProjects projects);

// The depot digest the project records for the photo of the measure a link names; none without a photo.
std::optional<std::string> find_mobile_photo(const Link& link, CaptureProjects projects);

// "<capture name> · R<revision> · <point a> – <point b>" of the measure a link names, or "Quellmaß fehlt".
std::string mobile_source_label(const Link& link, CaptureProjects projects);

// "<evidence, 60 characters> · <manifest id, 8> · <measure id, 12>"
std::string mobile_evidence_label(const aufnahme::Manifest& manifest, const aufnahme::Measure& measure);

// The place path of the measure's place, cut to 72 characters.
std::string mobile_location_label(const aufnahme::Manifest& manifest, const aufnahme::Measure& measure);

grundlage::Result<void> check_mobile_links(const Survey& survey, CaptureProjects projects);
// The same over the project document's section of capture projects (empty entries skipped).
grundlage::Result<void> check_mobile_links(const Survey& survey, const aufnahme::Media& media);

}  // namespace ortval::aufmass

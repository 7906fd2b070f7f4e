/*
 * Resolves an observation's link to the project, measure and photo behind it, builds the labels
 * shown for them, and checks that observations still agree with their measures. The check rebuilds
 * the evidence and location labels with the same functions and compares whole strings, so a change
 * to how a label is built makes observations that carry the old text fail. Lookups that find
 * nothing give null or no value.
 */
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"

namespace ortval::aufmass {

namespace {

// Both id and revision must match: a link to revision 2 finds nothing when the list holds only
// revision 3 of that project.
const aufnahme::Study* find_project(const Link& link, CaptureProjects projects) {
  auto it = std::find_if(projects.begin(), projects.end(), [&](const aufnahme::Study& s) {
    return s.data.id == link.project && s.data.revision == link.revision;
  });
  return it == projects.end() ? nullptr : &*it;
}

}  // namespace

const aufnahme::Measure* find_mobile_measure(const Link& link, CaptureProjects projects) {
  const aufnahme::Study* project = find_project(link, projects);
  if (!project) return nullptr;
  const auto& measures = project->data.controls;
  auto it = std::find_if(
      measures.begin(), measures.end(), [&](const aufnahme::Measure& m) { return m.id == link.measure; });
  return it == measures.end() ? nullptr : &*it;
}

std::optional<std::string> find_mobile_photo(const Link& link, CaptureProjects projects) {
  const aufnahme::Measure* measure = find_mobile_measure(link, projects);
  if (!measure || !measure->image) return std::nullopt;
  // The measure was found through this same project, so find_project can't give null here.
  const auto& hashes = find_project(link, projects)->hashes;
  auto it = hashes.find(*measure->image);
  if (it == hashes.end()) return std::nullopt;
  return it->second;
}

std::string mobile_source_label(const Link& link, CaptureProjects projects) {
  const aufnahme::Measure* measure = find_mobile_measure(link, projects);
  if (!measure) return "Quellmaß fehlt";
  const aufnahme::Manifest& capture = find_project(link, projects)->data;
  return capture.name + " · R" + std::to_string(capture.revision) + " · " + measure->a + " – " + measure->b;
}

std::string mobile_evidence_label(const aufnahme::Manifest& manifest, const aufnahme::Measure& measure) {
  using grundlage::text::prefix_code_points;
  std::string label = truncate_trimmed(measure.evidence, 60);
  label += " · ";
  label += prefix_code_points(manifest.id, 8);
  label += " · ";
  label += prefix_code_points(measure.id, 12);
  return label;
}

std::string mobile_location_label(const aufnahme::Manifest& manifest, const aufnahme::Measure& measure) {
  return truncate_trimmed(aufnahme::place_path(manifest, measure.area), 72);
}

grundlage::Result<void> check_mobile_links(const Survey& survey, CaptureProjects projects) {
  std::set<std::pair<std::string_view, std::string_view>> taken;
  for (const SurveyObservation& o : survey.observations) {
    if (!o.mobile) {
      // An observation without a link is left alone, unless its source claims to be mobile.
      if (o.source == Source::mobile) return grundlage::fail("Mobiler Beleg fehlt.");
      continue;
    }
    const aufnahme::Study* project = find_project(*o.mobile, projects);
    // This lookup goes through the same project, so a measure that was found implies that project
    // is not null; testing measure alone covers both.
    const aufnahme::Measure* measure = find_mobile_measure(*o.mobile, projects);
    if (!measure) return grundlage::fail("Das ursprüngliche mobile Maß fehlt.");
    // The key leaves out the revision: a measure may back only one observation, even when two
    // observations link to different revisions of the project.
    bool first = taken.emplace(o.mobile->project, o.mobile->measure).second;
    // Exact comparison: the observation must carry the measure's figures unchanged.
    bool same = first && o.source == Source::mobile && o.measured_mm == measure->mm &&
                o.sigma_mm == measure->sigma && o.role == aufnahme::observation_role(measure->role) &&
                o.evidence == mobile_evidence_label(project->data, *measure) &&
                o.location == mobile_location_label(project->data, *measure) && !o.verification;
    if (!same) return grundlage::fail("Die Zuordnung widerspricht dem unveränderten mobilen Messbeleg.");
  }
  return {};
}

grundlage::Result<void> check_mobile_links(const Survey& survey, const aufnahme::Media& media) {
  std::vector<aufnahme::Study> projects;
  projects.reserve(media.size());
  // Null entries are dropped. The studies are copied out of their shared pointers, and the copies
  // last until the check returns.
  for (const auto& p : media)
    if (p) projects.push_back(*p);
  return check_mobile_links(survey, projects);
}

}  // namespace ortval::aufmass

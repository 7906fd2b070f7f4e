/*
 * Judges a stored drawing and puts the outcome into words. validate_drawing tests height, title,
 * source and geometry in that order and returns the first broken rule's message, or else the
 * measurement. The text functions build on that result, so a drawing is described by its
 * measurement or by its fault.
 */
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"

#include <cmath>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::profil::skizze {

DrawingCheck validate_drawing(const Drawing& d, const SourceCheck& source_check) {
  // Written as a negated comparison so that NaN fails too; exactly 10,000 m either way passes.
  if (!(std::abs(d.z) <= 10'000))
    return grundlage::fail("Bezugshöhe zwischen −10.000 und +10.000 m angeben.");
  if (!grundlage::text::is_line_text(d.title, 80))
    return grundlage::fail("Einen Profilnamen mit bis zu 80 Zeichen angeben.");
  if (d.source && source_check)
    if (auto ok = source_check(*d.source); !ok) return std::unexpected(ok.error());
  const auto& shape = d.shape;
  // Closed means exact equality of the last end and the start, without a tolerance.
  const bool closed = !shape.outside.edges.empty() &&
                      geometriekern::edge_end(shape.outside.edges.back()) == shape.outside.start;
  // An open outside that has holes goes on to the profile check, since a line cannot have
  // openings.
  if (!closed && shape.holes.empty()) {
    auto trace = geometriekern::koerper::measure_path_length(shape.outside);
    if (!trace) return grundlage::fail(describe_profile_error(trace.error()));
    return OpenSummary{*trace};
  }
  auto properties = geometriekern::profil::compute_profile_properties(shape);
  if (!properties) return grundlage::fail(describe_profile_error(properties.error()));
  return ClosedSummary{std::move(*properties)};
}

std::string summarize_check_text(const DraftSummary& summary) {
  if (const auto* open = std::get_if<OpenSummary>(&summary))
    return "Kurvenzug  ·  " + format_trimmed_decimal(open->trace.length, 4) + " m";
  if (const auto* closed = std::get_if<ClosedSummary>(&summary))
    return format_trimmed_decimal(closed->properties.area, 5) + " m² netto  ·  " +
           format_trimmed_decimal(closed->properties.length, 4) + " m Rand";
  return describe_profile_error(std::get<FailedSummary>(summary).error);
}

std::string summarize_check_text(const DrawingCheck& check) {
  if (!check) return check.error().text;
  // Both alternatives of the check also occur in DraftSummary, so wrapping them lets one function
  // word stored drawings and drafts alike.
  return std::visit([](const auto& s) { return summarize_check_text(DraftSummary{s}); }, *check);
}

std::string describe_drawing(const Drawing& d) {
  // No source check is passed, so a rule about the order never replaces the description.
  const DrawingCheck check = validate_drawing(d);
  if (!check) return check.error().text;
  std::size_t edges = d.shape.outside.edges.size();
  for (const auto& hole : d.shape.holes) edges += hole.edges.size();
  return d.title + " · " + std::to_string(edges) + " Kanten · UK " + format_mm(d.z) + " mm · " +
         summarize_check_text(check);
}

}  // namespace ortval::profil::skizze

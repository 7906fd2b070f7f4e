/*
 * Turns distances typed between reconstructed points into field-book observations and judges them
 * against the one scale factor they share. solve_image_scale does the core work: it validates the
 * readings, builds one observation per reading, derives the factor from them and then analyses
 * each observation with it. image_measure_observations feeds it from a stored reconstruction, and
 * rebuild_image_measures puts the outcome into the field book. check_image_measures repeats that
 * rebuild on a copy and compares the two.
 */
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"

namespace ortval::aufmass {
namespace {

using grundlage::fail;
using grundlage::Result;

// Demands exactly 64 hex digits in either case, so an empty or shortened fingerprint cannot end up
// in an observation id or a group name.
bool hex_fingerprint(const std::string& f) {
  return f.size() == 64 && std::all_of(f.begin(), f.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

ObservationRole role_of(bildserie::Purpose purpose) {
  switch (purpose) {
    case bildserie::Purpose::scale:
      return ObservationRole::scale;
    case bildserie::Purpose::building:
      return ObservationRole::building;
    case bildserie::Purpose::detail:
      return ObservationRole::detail;
  }
  return ObservationRole::building;
}

// Point numbers start at 1: point 3 is sights[2], while 0 or a number past the end gives null.
const PointSight* sight_of(const std::vector<PointSight>& sights, std::uint64_t point) {
  return point >= 1 && point <= sights.size() ? &sights[point - 1] : nullptr;
}

}  // namespace

// An unknown point number reads as no warning, so a caller has to check the range itself.
bool point_has_sight_warning(const std::vector<PointSight>& sights, std::uint64_t point) {
  const PointSight* s = sight_of(sights, point);
  return s && (s->conflict || s->depth_jump || s->small_base || s->two_views);
}

std::vector<std::string> sight_warnings(const std::vector<PointSight>& sights, std::uint64_t a,
                                        std::uint64_t b) {
  std::vector<std::string> out;
  for (std::uint64_t p : {a, b}) {
    if (!point_has_sight_warning(sights, p)) continue;
    const PointSight* s = sight_of(sights, p);
    // One finding per point, the first that applies: a point with both a depth jump and two views
    // yields just "Tiefensprung".
    const char* finding = s->conflict     ? "Sichtkonflikt"
                          : s->depth_jump ? "Tiefensprung"
                          : s->small_base ? "Kleine Basis"
                          : s->two_views  ? "Zwei Ansichten"
                                          : nullptr;
    if (finding) out.push_back("Punkt " + std::to_string(p) + " · " + finding);
  }
  return out;
}

Result<ImageMeasureResult> solve_image_scale(const std::string& fingerprint,
                                             const std::vector<SpacePoint>& points,
                                             const std::vector<PointSight>& sights,
                                             const std::vector<bildserie::Reading>& readings) {
  ImageMeasureResult result;
  if (readings.empty()) return result;
  if (readings.size() > max_image_readings || !hex_fingerprint(fingerprint) || sights.size() != points.size())
    return fail("Raumpunkte und Maßbelege sind unvollständig oder zu umfangreich.");
  const std::string group = "Bildraum · " + fingerprint.substr(0, 28);
  for (const bildserie::Reading& r : readings) {
    const auto [a, b] = r.ends;
    if (a == b || a < 1 || b < 1 || a > points.size() || b > points.size())
      return fail("Zwei verschiedene Raumpunkte als A und B markieren.");
    const auto warnings = sight_warnings(sights, a, b);
    // A scaling distance must have no sight warning, since it sets the factor for the whole group.
    // Other distances may keep one if both ends have three or more views: a depth jump on a point
    // with 4 views passes, on a point with 2 views it is refused.
    if (!warnings.empty() &&
        (r.purpose == bildserie::Purpose::scale || points[a - 1].views < 3 || points[b - 1].views < 3))
      return fail("Strecke " + std::to_string(a) + "\u2013" + std::to_string(b) +
                  " · Die Endpunkte benötigen mindestens drei Ansichten ohne Sichtwarnung. Messung prüfen.");
    SurveyObservation o;
    // The smaller number goes first in the id, so 7–3 and 3–7 get the same one; the location text
    // keeps the order as typed.
    o.id = "bildmass-" + fingerprint + "-" + std::to_string(std::min(a, b)) + "-" +
           std::to_string(std::max(a, b));
    o.location = "Raumpunkt " + std::to_string(a) + " \u2013 " + std::to_string(b);
    o.evidence = r.evidence;
    o.frame = group;
    o.segment = Points{points[a - 1].position, points[b - 1].position, false};
    o.measured_mm = r.mm;
    o.sigma_mm = r.sigma;
    o.role = role_of(r.purpose);
    // The synthetic mark outranks laser; a reading with neither counts as tape.
    o.source = r.synthetic ? Source::synthetic : r.laser ? Source::laser : Source::tape;
    if (!warnings.empty()) {
      std::string joined;
      for (const auto& w : warnings) joined += (joined.empty() ? "" : " / ") + w;
      o.sight = joined;
    }
    result.observations.push_back(std::move(o));
  }
  if (auto ok = check_field_book(Survey{result.observations}); !ok) return std::unexpected(ok.error());
  const ScaleFactors factors = compute_scale_factors(result.observations);
  // The factors are looked up by the normalised group name. With no entry has_factor stays false,
  // and the readings are analysed all the same.
  if (auto it = factors.find(normalize_key(group)); it != factors.end()) {
    // Negated so that NaN is refused along with values outside the range.
    if (!(it->second >= 0.00001 && it->second <= 10000))
      return fail("Maßstab unplausibel. Einheiten und Punktwahl prüfen.");
    result.has_factor = true;
    result.factor = it->second;
  }
  for (const SurveyObservation& o : result.observations) {
    const ControlRow row = analyse_observation(o, factors, std::nullopt);
    ImageMeasureLine line{row.has_model,
                          row.model_mm,
                          row.difference_mm,
                          {},
                          std::string(control_status_label(row.status)),
                          false};
    if (o.sight) {
      // The offset of o gives the index of its reading, as one observation was pushed per reading
      // in order. This needs o to be a reference into the vector, not a copy.
      const auto [a, b] = readings[&o - result.observations.data()].ends;
      line.sight = sight_warnings(sights, a, b);
    }
    line.attention = !(row.status == ControlStatus::scaling_only || row.status == ControlStatus::in_target ||
                       row.status == ControlStatus::documented_on_site);
    if (o.role == ObservationRole::scale) {
      ++result.scalings;
      // A scaling distance is tested against its own spread: with sigma 2 mm a difference of 6 mm
      // passes and 6.5 mm is marked.
      if (row.has_difference && std::abs(row.difference_mm) > 3 * o.sigma_mm) {
        line.status = "Passmaß prüfen";
        line.attention = true;
      }
    } else {
      ++result.controls;
      result.in_target += row.status == ControlStatus::in_target;
    }
    result.lines.push_back(std::move(line));
  }
  return result;
}

std::vector<SpacePoint> space_points(const duzurazoruz::raumlage::Solution& model) {
  std::vector<SpacePoint> points;
  points.reserve(model.points.size());
  for (const duzurazoruz::raumlage::Track& t : model.points) points.push_back({t.xyz, t.views.size()});
  return points;
}

std::vector<PointSight> point_sights(const std::vector<duzurazoruz::raumlage::TrackVisibility>& visibility) {
  std::vector<PointSight> sights;
  sights.reserve(visibility.size());
  for (const auto& v : visibility)
    sights.push_back({!v.conflicts.empty(), !v.depth_jumps.empty(), v.small_base, v.two_views});
  return sights;
}

Result<std::vector<SurveyObservation>> image_measure_observations(const bildserie::Reconstruction& r) {
  auto solved = solve_image_scale(r.source,
                                  space_points(r.model),
                                  point_sights(duzurazoruz::raumlage::evaluate_visibility(r.model)),
                                  r.measures);
  if (!solved) return std::unexpected(solved.error());
  return std::move(solved->observations);
}

Result<void> rebuild_image_measures(const bildserie::Images& series,
                                    std::vector<SurveyObservation>& observations) {
  std::vector<SurveyObservation> rebuilt;
  for (const auto& s : series) {
    if (!s || !s->depth || s->depth->measures.empty()) continue;
    auto solved = image_measure_observations(*s->depth);
    // Returns while the field book is still untouched; the replacement below starts after all
    // series have been solved.
    if (!solved) return std::unexpected(solved.error());
    for (SurveyObservation& o : *solved) rebuilt.push_back(std::move(o));
  }
  const auto first = std::find_if(observations.begin(), observations.end(), is_image_measure);
  // Kept as an index because erasing invalidates the iterator. Nothing before it is erased, so it
  // stays right: in T1, B1, T2, B2 with B as image measures it is 1, and the new ones land between
  // T1 and T2.
  const auto at = first - observations.begin();
  std::erase_if(observations, is_image_measure);
  observations.insert(observations.begin() + at,
                      std::make_move_iterator(rebuilt.begin()),
                      std::make_move_iterator(rebuilt.end()));
  return {};
}

bool same_image_measures(const std::vector<SurveyObservation>& a, const std::vector<SurveyObservation>& b) {
  auto next = b.begin();
  const auto next_measure = [&] { return std::find_if(next, b.end(), is_image_measure); };
  for (const SurveyObservation& o : a) {
    if (!is_image_measure(o)) continue;
    next = next_measure();
    if (next == b.end() || !survey_observation_eq(o, *next)) return false;
    ++next;
  }
  // Anything left over means b holds more image measures than a.
  return next_measure() == b.end();
}

Result<void> check_image_measures(const bildserie::Images& series,
                                  const std::vector<SurveyObservation>& observations) {
  std::vector<SurveyObservation> rebuilt = observations;
  if (auto ok = rebuild_image_measures(series, rebuilt); !ok) return ok;
  // An image measure whose reading is gone from the reconstruction is absent from the rebuilt
  // list, so it fails here just like a changed one.
  if (!same_image_measures(rebuilt, observations))
    return fail("Bildstrecken im Feldbuch und in der Rekonstruktion stimmen nicht überein.");
  return {};
}

}  // namespace ortval::aufmass

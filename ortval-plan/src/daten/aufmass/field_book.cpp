/*
 * Decides whether survey observations may enter the field book and builds the keys by which
 * duplicates are recognised. check_observation judges one observation by itself; check_field_book
 * calls it for each and adds the rules between observations: unique ids, evidence texts and
 * segments, and no mixing of metric and unscaled data in a group. The two appending functions run
 * that full check and leave the survey unchanged on failure. Nothing is kept between calls, so
 * each check starts from the list it is given.
 */
#include "ortval-plan/src/daten/aufmass/field_book.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::aufmass {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr std::string_view image_prefix = "bildmass-";
// "bildraum", a blank, a middle dot and a blank: the group texts the photo series manages.
constexpr std::string_view image_group_prefix = "bildraum \xC2\xB7 ";

constexpr std::string_view sight_message = "Sichtwarnung ohne Kontrollstrecke aus einer Bildfolge.";
constexpr std::string_view image_group_message = "Messgruppen mit Bildraum-Bezug in der Bildfolge verwalten.";
constexpr std::string_view texts_message = "Raum, Messgruppe und eindeutigen Beleg angeben.";
constexpr std::string_view value_message = "Ein positives Maß und seine Unsicherheit in Millimetern angeben.";
constexpr std::string_view points_message = "Zwei unterschiedliche räumliche Punkte angeben.";
constexpr std::string_view element_message = "Der Bauteilbezug ist ungültig.";
constexpr std::string_view rescale_message =
    "Ein metrischer Plan darf nicht über ein Kontrollmaß umskaliert werden.";
constexpr std::string_view note_message =
    "Vor-Ort-Vermerk nur mit separatem Hand- oder Laserdistanzmaß möglich.";

// Both bounds are included. Callers reject with !within(...), which is what turns a NaN into a
// failure.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}  // NaN fails

bool valid_id(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  // Taking the byte as unsigned and listing the ranges keeps the test to ASCII, independent of
  // locale; any byte of a multi-byte character fails.
  return std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
  });
}

bool image_group(std::string_view frame) {
  std::string key = normalize_key(frame);
  // The prefix is 12 bytes because the middle dot takes two, and it ends in a blank. A normalised
  // key never ends in a blank, so "Bildraum ·" alone does not match while "BILDRAUM ·  3" does.
  return key.size() >= 12 && key.starts_with(image_group_prefix);
}

// A drawing item counts as metric: its lengths are the plan's.
bool metric_of(const Segment& s) {
  if (const auto* p = std::get_if<Points>(&s)) return p->metric;
  return true;
}

}  // namespace

std::string_view role_label(ObservationRole role) {
  switch (role) {
    case ObservationRole::scale:
      return "Skalierung";
    case ObservationRole::building:
      return "Kontrolle Gebäude";
    case ObservationRole::detail:
      return "Kontrolle Detail";
    case ObservationRole::fabrication:
      return "Fertigungsmaß";
  }
  return "";
}

std::string_view source_label(Source source) {
  switch (source) {
    case Source::tape:
      return "Bandmaß";
    case Source::synthetic:
      return "Synthetische Referenz";
    case Source::laser:
      return "Laserdistanz";
    case Source::scan:
      return "Punktwolke";
    case Source::photo:
      return "Foto";
    case Source::video:
      return "Videobild";
    case Source::mobile:
      return "Mobiles Aufmaß";
  }
  return "";
}

bool is_clean_text(std::string_view text, std::size_t max_chars) {
  return grundlage::text::is_typed_name(text, max_chars);
}

std::string normalize_key(std::string_view text) {
  std::string joined;
  bool pending_blank = false;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp;
    std::size_t n = grundlage::text::decode_utf8(text, pos, cp);
    // An undecodable byte becomes one replacement character and the position moves on by one, so
    // the loop always advances and broken text still gets a key.
    if (n == 0) {
      cp = 0xFFFD;
      n = 1;
    }
    pos += n;
    if (grundlage::text::is_white_space(cp)) {
      // The blank is only remembered here and written when another character follows. Leading and
      // trailing white space thus vanish and runs shrink to one: "  Messung   EG " becomes
      // "messung eg".
      pending_blank = !joined.empty();
      continue;
    }
    if (pending_blank) joined += ' ';
    pending_blank = false;
    grundlage::text::append_utf8(joined, cp);
  }
  return grundlage::text::full_lower(joined);
}

std::string segment_key(const Segment& segment, std::string_view group) {
  if (const auto* e = std::get_if<Element>(&segment)) return "e/" + e->key;
  const auto& p = std::get<Points>(segment);
  auto point = [](const std::array<double, 3>& v) {
    return std::array<std::int64_t, 3>{micrometres(v[0]), micrometres(v[1]), micrometres(v[2])};
  };
  auto a = point(p.a), b = point(p.b);
  // Sorted after conversion to integers, comparing x, then y, then z. A line from (2.5, 0, 0) to
  // (0, 0, 0) in group "eg" gives "p/eg/[[0, 0, 0], [2500000, 0, 0]]", the same as when measured
  // the other way. A drawing item's key above ignores the group.
  if (b < a) std::swap(a, b);
  auto triple = [](const std::array<std::int64_t, 3>& v) {
    return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + "]";
  };
  std::string key = "p/";
  key += group;
  key += "/[" + triple(a) + ", " + triple(b) + "]";
  return key;
}

// The order of the five numbers is part of the contract, since positions are compared element by
// element. The ends are not sorted, so swapping a and b yields a different position.
Position element_position(const gebaeude::Item& item, double storey_elevation) {
  return {micrometres(item.a.x),
          micrometres(item.a.y),
          micrometres(item.b.x),
          micrometres(item.b.y),
          micrometres(storey_elevation + item.sill)};
}

std::string item_token(const identitaet::Identities& identities, std::uint32_t number) {
  return identitaet::lookup_identity_key(identities, "item/" + std::to_string(number));
}

// Cutting comes first, so leading blanks count towards `n` and the result can be shorter: "Wand
// links" cut at 5 gives "Wand".
std::string truncate_trimmed(std::string_view text, std::size_t n) {
  return std::string(grundlage::text::trim_white_space(grundlage::text::prefix_code_points(text, n)));
}

bool is_image_measure(const SurveyObservation& o) {
  return o.id.starts_with(image_prefix);
}

double point_distance_mm(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2])) *
         1000;
}

bool coordinates_out_of_range(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  auto inside = [](double v) { return within(v, -1e6, 1e6); };
  // Asking whether all are inside and negating makes a NaN coordinate count as out of range.
  return !std::all_of(a.begin(), a.end(), inside) || !std::all_of(b.begin(), b.end(), inside);
}

Result<void> check_observation(const SurveyObservation& o) {
  const auto* points = std::get_if<Points>(&o.segment);
  const auto* element = std::get_if<Element>(&o.segment);
  if (o.sight) {
    bool control = o.role == ObservationRole::building || o.role == ObservationRole::detail;
    // A sight warning is allowed only on an unscaled image measure between two points that serves
    // as a control. The null test on points has to stand before the access to its metric flag.
    if (!is_image_measure(o) || !points || points->metric || !control || !is_clean_text(*o.sight, 120))
      return fail(std::string(sight_message));
  }
  // Works in both directions: an image measure needs an image group, and no other observation may
  // use one.
  if (is_image_measure(o) != image_group(o.frame)) return fail(std::string(image_group_message));
  if (!valid_id(o.id) || !is_clean_text(o.evidence, 96) || !is_clean_text(o.location, 72) ||
      !is_clean_text(o.frame, 48))
    return fail(std::string(texts_message));
  if (!within(o.measured_mm, 0.01, 1e9) || !within(o.sigma_mm, 0.001, 1e5))
    return fail(std::string(value_message));
  if (points) {
    // The range is tested before the distance is computed. The distance test is a negated >=, so a
    // NaN would fail as well; ends closer than 0.01 mm count as the same point.
    if (coordinates_out_of_range(points->a, points->b) || !(point_distance_mm(points->a, points->b) >= 0.01))
      return fail(std::string(points_message));
  } else if (element->id == 0 || !is_clean_text(element->key, 128) ||
             !within(element->initial_mm, 0.01, 1e9)) {
    return fail(std::string(element_message));
  }
  // A scaling distance sets the scale, so it is accepted only on points that have none yet, and it
  // cannot carry an on-site note. Returning here keeps the note rules below to the other roles.
  if (o.role == ObservationRole::scale) {
    if (!points || points->metric) return fail(std::string(rescale_message));
    if (o.verification) return fail(std::string(note_message));
    return {};
  }
  if (!o.verification) return {};
  // For a drawing item points is null; the short circuit on element avoids reading it.
  bool metric = element || points->metric;
  bool separate = o.source == Source::tape || o.source == Source::laser;
  if (o.role != ObservationRole::fabrication || !metric || !is_clean_text(*o.verification, 96) || !separate)
    return fail(std::string(note_message));
  return {};
}

Result<void> check_field_book(const Survey& survey) {
  if (survey.observations.size() > max_observations)
    return fail("Das Feldbuch hat mehr als 50.000 Beobachtungen.");
  // These views refer to the ids inside the survey, which stays unchanged during the pass.
  // Evidence keys are computed per observation and so must be owned by their set.
  std::set<std::string_view> ids;
  std::set<std::string> evidence;
  std::map<std::string, bool> group_metric;
  std::map<std::string, ObservationRole> segments;
  for (const SurveyObservation& o : survey.observations) {
    if (auto r = check_observation(o); !r) return r;
    // Evidence is compared in normalised form, so "Foto 1" and "foto  1" count as the same proof,
    // whereas ids must match exactly to collide.
    std::string evidence_key = normalize_key(o.evidence);
    if (ids.contains(o.id) || evidence.contains(evidence_key))
      return fail("Dieser Beleg ist bereits im Feldbuch. Jede Beobachtung braucht einen eigenen Nachweis.");
    ids.insert(o.id);
    evidence.insert(std::move(evidence_key));
    std::string group = normalize_key(o.frame);
    // The first observation of a group fixes whether the group is metric; every later one has to
    // agree.
    auto [g, new_group] = group_metric.try_emplace(group, metric_of(o.segment));
    if (!new_group && g->second != metric_of(o.segment))
      return fail("Metrische und unskalierte Daten benötigen getrennte Messgruppen.");
    auto [s, new_segment] = segments.try_emplace(segment_key(o.segment, group), o.role);
    if (!new_segment) {
      // Any repeated segment fails; the roles only choose the sentence. Two controls on one
      // distance would count the same evidence twice, while a pair involving a scaling distance
      // would check the scale against itself.
      if (s->second != ObservationRole::scale && o.role != ObservationRole::scale)
        return fail(
            "Diese Strecke ist bereits erfasst. Eine Wiederholung darf die Stichprobe nicht vergrößern.");
      return fail(
          "Die Skalierungsstrecke ist bereits belegt. Zur Kontrolle eine unabhängige Strecke wählen.");
    }
  }
  return {};
}

Result<void> push_observation(Survey& survey, SurveyObservation o) {
  // Added first because the uniqueness rules need the whole list, then taken off again on failure.
  // Each call rechecks the entire book, so many observations are better added through
  // append_observation_lists.
  survey.observations.push_back(std::move(o));
  if (auto r = check_field_book(survey); !r) {
    survey.observations.pop_back();
    return r;
  }
  return {};
}

Result<void> append_observation_lists(Survey& survey, std::span<const std::vector<SurveyObservation>> lists) {
  // Working on a copy leaves the survey untouched if the check fails. On success only the
  // observations are moved back.
  Survey joined = survey;
  for (const auto& list : lists)
    joined.observations.insert(joined.observations.end(), list.begin(), list.end());
  if (auto r = check_field_book(joined); !r) return r;
  survey.observations = std::move(joined.observations);
  return {};
}

void remove_image_measures(Survey& survey) {
  // No new check is needed: taking observations out of a valid book cannot create a duplicate, a
  // mixed group or an excess.
  std::erase_if(survey.observations, is_image_measure);
}

}  // namespace ortval::aufmass

#pragma once
// The rules every field book satisfies before it is stored or used, and the keys the control analysis
// and report share with it. Each check returns its first failure as one German sentence.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"

namespace ortval::aufmass {

// German labels for lists and CSV files.
std::string_view role_label(ObservationRole role);
std::string_view source_label(Source source);

// Not empty, no white space at either end, at most `max_chars` code points, no control or bidirectional
// formatting characters.
bool is_clean_text(std::string_view text, std::size_t max_chars);

// Words split at Unicode white space, joined with one blank, fully lower-cased: the key of measurement
// groups and evidence texts.
std::string normalize_key(std::string_view text);

// "p/<group>/[[x, y, z], [x, y, z]]" in micrometres with the smaller end first, so that the direction of
// measurement does not matter; "e/<key>" for a drawing item.
std::string segment_key(const Segment& segment, std::string_view group);

// The item's end points and the height of its underside (elevation + sill), micrometres.
Position element_position(const gebaeude::Item& item, double storey_elevation);

// The identity token of drawing item `number`.
std::string item_token(const identitaet::Identities& identities, std::uint32_t number);

// The first `n` code points of the text, then trimmed of white space.
std::string truncate_trimmed(std::string_view text, std::size_t n);

// An image measure of a photo series: an id longer than 8 bytes beginning "bildmass-".
bool is_image_measure(const SurveyObservation& o);

inline bool survey_observation_eq(const SurveyObservation& a, const SurveyObservation& b) {
  return a == b;
}

// |a − b| × 1000: the distance of two points given in metres, in millimetres.
double point_distance_mm(const std::array<double, 3>& a, const std::array<double, 3>& b);
// Any of the six coordinates beyond ±1,000,000 or not a number.
bool coordinates_out_of_range(const std::array<double, 3>& a, const std::array<double, 3>& b);

grundlage::Result<void> check_observation(const SurveyObservation& o);

// The whole list in one pass; changes nothing.
grundlage::Result<void> check_field_book(const Survey& survey);

// Appends and checks the whole list; on failure the field book is exactly as before.
grundlage::Result<void> push_observation(Survey& survey, SurveyObservation o);

// Appends the lists in their order and checks the whole result once; on failure the field book is exactly
// as before.
grundlage::Result<void> append_observation_lists(Survey& survey,
                                                 std::span<const std::vector<SurveyObservation>> lists);

// Removes every image measure, keeping the order of the others.
void remove_image_measures(Survey& survey);

}  // namespace ortval::aufmass

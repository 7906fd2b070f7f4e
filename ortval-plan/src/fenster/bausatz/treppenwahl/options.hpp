#pragma once
// The options area of the landing-stair window: form and turn, the target and start bodies, the start
// level, risers, the measures, the railing, the landing entry with its pivot, and the removal of a stored
// stair. Every change goes straight into the edited stair; the window recomputes its preview each frame.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/turn.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::treppenwahl {

// Risers 6 … 60; risers up to the landing 3 … count − 3.
inline constexpr std::size_t min_turn_risers = 6, max_turn_risers = 60;
std::pair<std::size_t, std::size_t> landing_riser_range(std::size_t count);
// A new riser count, clamped; the risers up to the landing become half of it.
void set_turn_risers(baukoerper::Turn& turn, std::size_t count);
// One quarter turn of the landing entry.
void rotate_landing_entry(baukoerper::Turn& turn);

// "Bis   ·   <label>", the label empty when the target names no body.
std::string turn_target_text(const baukoerper::Turn& turn, const std::vector<baukoerper::Body>& bodies);
// "Von   ·   <label>", or "Von   ·   Freie Kote" without a start body or for one that is gone.
std::string turn_start_text(const baukoerper::Turn& turn, const std::vector<baukoerper::Body>& bodies);

// "EG  →  1. OG" for the pair of storey `lower` and the one above, by the datum's names or the defaults.
std::string storey_pair_text(const gebaeude::House& house, std::size_t lower);
// The box "Treppenpaar", 123 points wide, drawn disabled unless `enabled`; a choice sets `lower`.
void show_stair_storey_pair(bool enabled, const gebaeude::House& house, std::size_t& lower);

// The box "freier_baukoerper_auswahl", 208 points wide: "Körper wählen" while `chosen` lies beyond the
// list; the index picked this frame, or none when nothing or the chosen body itself was picked.
std::optional<std::size_t> show_free_body_choice(const std::vector<baukoerper::Body>& bodies,
                                                 std::size_t chosen, const projekt::Book& model);

// "L-Treppe" and "U-Treppe", a separator, "Rechts" and "Links": the chosen one of each pair highlighted.
void show_turn_form_row(baukoerper::Turn& turn);

// `existing`: the window edits a stored stair, which may be removed with its opening.
void show_multiflight_stair_options(baukoerper::Turn& turn, bool existing, bool& remove,
                                    const std::vector<baukoerper::Body>& bodies, const projekt::Book& model);

}  // namespace ortval::treppenwahl
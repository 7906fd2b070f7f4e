#pragma once
// The thermal zones of every storey and the surfaces that bound them, derived from the drawn building:
// wall faces on the axes with their doors and windows, decks between the clear outlines of zones on
// neighbouring storeys, and located gaps for whatever cannot be resolved. Plan axes: x right, y down.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/raeume/room_book.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"

namespace ortval::analyse {

// A detected room's entry of the room book: the linked record of the storey that holds the room's key,
// or a new entry numbered "R 01" … that is not yet stored (record: the matched record's place in the book).
struct RoomEntry {
  std::string key;
  raeume::Info info;
  bool matched{};
  std::optional<std::size_t> record;
  friend bool operator==(const RoomEntry&, const RoomEntry&) = default;
};
std::vector<RoomEntry> room_entries_of_storey(const projekt::Book& model, std::uint64_t storey,
                                              const std::vector<raeume::DetectedRoom>& rooms);

// SHA-256 over the model's items, canonical house, revision, uid, build-ups, volumes, rooms, site, network
// and element keys; independent of the storey the user has open.
std::string model_fingerprint(const projekt::Book& model, const gebaeude::Items& working);

// The area of the intersection of two triangulated outlines, less its part inside `excluded`.
double overlap_area(const std::vector<platte::Triangle>& a, const std::vector<platte::Triangle>& b,
                    const std::optional<std::array<gebaeude::Pt, 2>>& excluded);

// The doors and windows of wall `wall` between the parameters s0 and s1 along `u` from `p`, clipped.
std::vector<EnvelopeOpening> segment_openings(const gebaeude::Items& items, const gebaeude::Item& wall,
                                              gebaeude::Pt p, gebaeude::Pt u, double s0, double s1,
                                              const identitaet::Identities& identities);

// What a run depends on: every wall, door and window by identity token with its build-up fingerprint and
// whether it belongs to an outer wall (a wall with a face to the outside, an opening by its host), and the
// fingerprints of site, volumes, network, rooms and slabs.
Trace envelope_analysis_input(const gebaeude::Items& working, const projekt::Book& model,
                              const std::vector<EnvelopeFace>& faces);

// SHA-256 of a wall's or opening's build-up, or of null without one.
std::string detail_fingerprint(const detail::Spec* spec);
// Storey plates with their clear heights, the roof and the stairs; null without a house; with a datum that
// is not the default, the datum form below.
std::string slabs_fingerprint(const projekt::Book& model);
// [slabs fingerprint as text, datum].
std::string datum_slabs_fingerprint(const std::string& slabs, const gebaeude::Datum& datum);
// The sections a run depends on, each over its canonical text.
std::string volumes_fingerprint(const projekt::Book& model);
std::string network_fingerprint(const projekt::Book& model);
std::string site_fingerprint(const projekt::Book& model);
std::string rooms_fingerprint(const projekt::Book& model);

// A run of `model` with `settings`, its id the run key.
Record build_run_record(const EnvelopeModel& model, const Settings& settings);
// Sets both hashes and appends the run unless it equals the last one; keeps the last two runs.
void record_analysis_run(Settings& settings, const EnvelopeModel& model);
// The stored hashes still describe the model and the inputs.
bool analysis_results_current(const Settings& settings, const EnvelopeModel& model);

// Never fails: problems become gaps. `working` is the active storey's item list.
EnvelopeModel analyse_building_envelope(const gebaeude::Items& working, const projekt::Book& model);

}  // namespace ortval::analyse

#pragma once
// The witness points of a bundle: the row runs of its selected faces checked against the scan summary, the
// points of those rows grouped by face, their fingerprint, and the proof that the rooms' witnesses are the
// points the scan holds at their rows.
#include <cstdint>
#include <map>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"

namespace ortval::laserscan::modell {

// Supporting row → number of its measuring face (1 to 24).
using RowMap = std::map<std::uint64_t, std::uint64_t>;
// Face number → the scan points of its rows, ascending by row.
using FaceMap = std::map<std::uint64_t, std::vector<duzurazoruz::wolke::CloudPoint>>;

// The scan's frame and summary must pass their checks, the bundle its limits (1 to 12 rooms, 24 faces,
// tolerance 1e-5 to 0.25 m); every selected face is numbered 1 to 24 once, its row runs ascend within the
// scan's records and overlap no other run, and all runs together hold at most `count` rows. Every surface
// names a selected face of its point count, with a unit normal and a p95 within the tolerance; every witness
// of a surface, and of a wall or its gaps, is a row of that face. Gaps have the left, right and top flanks.
grundlage::Result<RowMap> check_scan_bundle(const Bundle& bundle);

// The points of the rows in the map, whole records, each face's list sorted stably by row.
FaceMap group_witness_points(const std::vector<duzurazoruz::wolke::CloudPoint>& points, const RowMap& rows);

// The fingerprint the bundle keeps as `points_sum`.
std::string witness_digest(const FaceMap& faces);

// The fingerprint is the bundle's and the faces hold exactly the bundle's rows; then, room by room, every
// surface (walls, floor, ceiling) has its point count, its reference point and every point within the
// tolerance + 1e-6 m of its plane, and each wall's top, ends and gap flanks are points of its plane's list.
grundlage::Result<void> verify_scan_witness_points(const Bundle& bundle, const FaceMap& faces);
// The same against the points read back from the scan, in file order.
grundlage::Result<void> verify_scan_witness_points(const Bundle& bundle,
                                                   const std::vector<duzurazoruz::wolke::CloudPoint>& points);

}  // namespace ortval::laserscan::modell

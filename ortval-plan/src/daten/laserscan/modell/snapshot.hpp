#pragma once
// The as-built receipt of an adoption from a laser scan (document section "stock"): the measured input,
// the user's recipe, the created items and slabs and the receiving storey, sealed by a checksum. A receipt
// is never changed once made; the document holds it shared.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/laserscan/frame.hpp"
#include "ortval-plan/src/daten/laserscan/modell/adoption.hpp"
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"
#include "ortval-plan/src/daten/laserscan/scan.hpp"

namespace ortval::laserscan::modell {

// The measured input: which scan in which frame, the plane tolerance (metres), the points the face
// selection may hold, the set-aside and the remaining faces (numbers from 1, ascending), the derived rooms,
// the selected faces and the fingerprint of their points.
struct Bundle {
  Scan scan;
  Frame frame;
  double tolerance{};
  std::uint64_t count{};
  std::vector<std::uint64_t> ignored;
  std::vector<std::uint64_t> other;
  std::vector<duzurazoruz::bestand::Room> rooms;
  std::vector<duzurazoruz::bestand::Support> selected;
  std::string points_sum;
  friend bool operator==(const Bundle&, const Bundle&) = default;
};
constexpr auto json_record(const Bundle*) {
  namespace json = grundlage::json;
  return json::fields("Bundle",
                      json::field("scan", &Bundle::scan),
                      json::field("frame", &Bundle::frame),
                      json::field("tolerance", &Bundle::tolerance),
                      json::field("count", &Bundle::count),
                      json::field("ignored", &Bundle::ignored),
                      json::field("other", &Bundle::other),
                      json::field("rooms", &Bundle::rooms),
                      json::field("selected", &Bundle::selected),
                      json::field("points_sum", &Bundle::points_sum));
}

// A slab created for a room: [room, ceiling (false: the floor slab), body].
using PlateEntry = std::tuple<std::uint64_t, bool, baukoerper::Body>;

struct Snapshot {
  Bundle basis;
  Recipe recipe;
  std::vector<Recorded> items;
  std::vector<PlateEntry> plates;
  std::string level;  // identity token of the receiving storey
  double elevation{};
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
constexpr auto json_record(const Snapshot*) {
  namespace json = grundlage::json;
  return json::fields("Snapshot",
                      json::field("basis", &Snapshot::basis),
                      json::field("recipe", &Snapshot::recipe),
                      json::field("items", &Snapshot::items),
                      json::field("plates", &Snapshot::plates),
                      json::field("level", &Snapshot::level),
                      json::field("elevation", &Snapshot::elevation));
}

// Not the measurement-control receipt of the inspections section.
struct Receipt {
  Snapshot snapshot;
  std::string sum;  // snapshot_sum of snapshot
  friend bool operator==(const Receipt&, const Receipt&) = default;
};
constexpr auto json_record(const Receipt*) {
  namespace json = grundlage::json;
  return json::fields(
      "Receipt", json::field("snapshot", &Receipt::snapshot), json::field("sum", &Receipt::sum));
}

// The document section "stock".
using Stock = std::vector<std::shared_ptr<const Receipt>>;

// SHA-256 of the snapshot's value tree written compactly (keys of every object in byte order), as 64
// lowercase hexadecimal digits: independent of the stored key order and layout. A snapshot with a number
// that is not finite cannot be saved and is refused with the writer's message.
grundlage::Result<std::string> snapshot_checksum(const Snapshot& snapshot);
// The receipt of a committed adoption: the snapshot with its checksum.
grundlage::Result<Receipt> make_receipt(Snapshot snapshot);
// The same two under the names the scan model's adoption uses.
inline grundlage::Result<std::string> snapshot_sum(const Snapshot& snapshot) {
  return snapshot_checksum(snapshot);
}
inline grundlage::Result<Receipt> make_scan_receipt(Snapshot snapshot) {
  return make_receipt(std::move(snapshot));
}

inline constexpr std::size_t max_receipts = 2048;

// The selected points by face number, each with its row, scan number and coordinates as read.
using FacePoints = std::map<std::uint64_t, std::vector<duzurazoruz::bestand::Witness>>;

// SHA-256 over "Plan/Schnitt/v1", then per face holding points in ascending face number: the face number
// and its point count (8 bytes each), then per point in ascending row the row (8), scan (2) and the bit
// patterns of x, y, z (8 each), all little-endian. Faces without points leave no trace.
std::string points_fingerprint(const FacePoints& points);

}  // namespace ortval::laserscan::modell

#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"

#include <algorithm>
#include <bit>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "Grundlage/hashing/sha256.hpp"

namespace ortval::laserscan::modell {
namespace {

void append_le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

constexpr const char* contradictory = "Bauteil und Messbezug sind widersprüchlich.";
constexpr const char* point_rows = "Unvollständige oder überlappende Messpunktfolgen.";

bool items_and_plates_sound(const Snapshot& s) {
  if (s.level.empty() || s.items.empty() || s.items.size() > 5000 || s.plates.size() > 24 ||
      s.recipe.rooms.size() != s.basis.rooms.size())
    return false;
  std::set<std::string_view> keys;
  std::set<std::tuple<std::uint64_t, std::uint64_t, std::optional<std::uint64_t>>> places;
  for (const Recorded& r : s.items)
    if (!keys.insert(r.key).second || !places.emplace(r.room, r.wall, r.cut).second) return false;
  std::set<std::pair<std::uint64_t, bool>> slabs;
  for (const auto& [room, ceiling, body] : s.plates) {
    if (room >= s.recipe.rooms.size() || !slabs.emplace(room, ceiling).second) return false;
    const Choice& c = s.recipe.rooms[room];
    if (!c.keep || !(ceiling ? c.ceiling : c.slab) || body.depth != (ceiling ? c.upper : c.lower))
      return false;
  }
  for (std::size_t i = 0; i < s.recipe.rooms.size(); ++i) {
    const Choice& c = s.recipe.rooms[i];
    if (c.keep && ((c.slab && !slabs.contains({i, false})) || (c.ceiling && !slabs.contains({i, true}))))
      return false;
  }
  return true;
}

bool bundle_sound(const Bundle& b) {
  if (b.rooms.empty() || b.rooms.size() > 12 || b.selected.size() > 24 || b.count > 98'304 ||
      !(b.tolerance >= 0.00001 && b.tolerance <= 0.25))
    return false;
  std::uint64_t points = 0;
  for (const auto& face : b.selected)
    for (const auto& [first, last] : face.spans) {
      if (last < first || last > b.scan.info.records || last - first >= b.count) return false;
      points += last - first + 1;  // each span holds fewer than count points, so the sum cannot wrap
      if (points > b.count) return false;
    }
  return true;
}

}  // namespace

grundlage::Result<void> check_stock(const Stock& stock) {
  if (stock.size() > max_receipts) return grundlage::fail("Zu viele Bestandsbelege in diesem Projekt.");
  for (const auto& receipt : stock) {
    if (!receipt) return grundlage::fail("Prüfsumme oder Kennung im Bestandsbeleg prüfen.");
    auto sum = snapshot_checksum(receipt->snapshot);
    if (!sum || *sum != receipt->sum)
      return grundlage::fail("Prüfsumme oder Kennung im Bestandsbeleg prüfen.");
    const Snapshot& s = receipt->snapshot;
    if (!items_and_plates_sound(s)) return grundlage::fail(contradictory);
    if (!bundle_sound(s.basis)) return grundlage::fail(point_rows);
    if (auto ok = check_transform_limits(s.recipe.transform); !ok) return ok;
  }
  return {};
}

grundlage::Result<std::string> snapshot_checksum(const Snapshot& snapshot) {
  // A snapshot that could not be saved gets no checksum: the value tree alone would turn a non-finite number
  // into null and seal a receipt that no project file can hold.
  if (auto text = grundlage::json::write(snapshot); !text) return std::unexpected(text.error());
  return grundlage::hashing::sha256_hex(grundlage::json::write(grundlage::json::to_value(snapshot)));
}

grundlage::Result<Receipt> make_receipt(Snapshot snapshot) {
  auto sum = snapshot_checksum(snapshot);
  if (!sum) return std::unexpected(sum.error());
  return Receipt{std::move(snapshot), std::move(*sum)};
}

std::string points_fingerprint(const FacePoints& points) {
  std::string bytes = "Plan/Schnitt/v1";
  for (const auto& [face, list] : points) {
    if (list.empty()) continue;
    std::vector<const duzurazoruz::bestand::Witness*> rows;
    rows.reserve(list.size());
    for (const auto& w : list) rows.push_back(&w);
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->row < b->row; });
    append_le(bytes, face, 8);
    append_le(bytes, rows.size(), 8);
    for (const auto* w : rows) {
      append_le(bytes, w->row, 8);
      append_le(bytes, w->scan, 2);
      for (double c : w->xyz) append_le(bytes, std::bit_cast<std::uint64_t>(c), 8);
    }
  }
  return grundlage::hashing::sha256_hex(bytes);
}

}  // namespace ortval::laserscan::modell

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

}  // namespace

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
  // Hashed block by block: a bundle's points need not be held twice, once more as bytes.
  constexpr std::size_t block = 1 << 16;
  grundlage::hashing::Sha256 hash;
  std::string bytes = "Plan/Schnitt/v1";
  bytes.reserve(block + 64);
  const auto flush_full = [&] {
    if (bytes.size() < block) return;
    hash.update(bytes);
    bytes.clear();
  };
  std::vector<const duzurazoruz::bestand::Witness*> rows;
  for (const auto& [face, list] : points) {
    if (list.empty()) continue;
    rows.clear();
    rows.reserve(list.size());
    for (const auto& w : list) rows.push_back(&w);
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->row < b->row; });
    append_le(bytes, face, 8);
    append_le(bytes, rows.size(), 8);
    for (const auto* w : rows) {
      append_le(bytes, w->row, 8);
      append_le(bytes, w->scan, 2);
      for (double c : w->xyz) append_le(bytes, std::bit_cast<std::uint64_t>(c), 8);
      flush_full();
    }
  }
  hash.update(bytes);
  return grundlage::hashing::to_hex(hash.finish());
}

}  // namespace ortval::laserscan::modell

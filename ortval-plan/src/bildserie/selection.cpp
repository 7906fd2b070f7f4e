/*
 * Hashes a photo selection and its reconstruction as JSON text with SHA-256 and uses such a hash
 * to tell whether a depth recipe still fits the camera path. Where the text is built piece by
 * piece, the first piece that fails to serialize ends it with that error. The order of the pieces
 * is part of the hash, so changing it orphans stored fingerprints.
 */
#include "ortval-plan/src/bildserie/selection.hpp"

#include "Grundlage/hashing/sha256.hpp"

namespace ortval::bildserie {
namespace json = grundlage::json;

grundlage::Result<std::string> reconstruction_fingerprint(const Reconstruction& r) {
  std::string text = "[";
  grundlage::Result<void> ok = json::write_into(text, r.source, false);
  if (ok) text += ',', ok = json::write_into(text, r.model, false);
  if (!ok) return std::unexpected(ok.error());
  text += ']';
  return grundlage::hashing::sha256_hex(text);
}

grundlage::Result<std::string> selection_fingerprint(const Selection& s) {
  auto text = json::write(s);
  if (!text) return std::unexpected(text.error());
  return grundlage::hashing::sha256_hex(*text);
}

grundlage::Result<std::string> input_fingerprint(const Selection& s) {
  // s.depth stays out: a reconstruction stores this hash as its source and would otherwise feed
  // into it.
  std::string text = "[";
  grundlage::Result<void> ok = json::write_into(text, s.frames, false);
  if (ok) text += ',', ok = json::write_into(text, s.links, false);
  if (ok) text += ',', ok = json::write_into(text, s.lens, false);
  if (ok) text += ',', ok = json::write_into(text, s.profile, false);
  if (ok) text += ',', ok = json::write_into(text, s.clip, false);
  if (!ok) return std::unexpected(ok.error());
  text += ']';
  return grundlage::hashing::sha256_hex(text);
}

grundlage::Result<void> check_depth_recipe(const Selection& s, const Reconstruction& r, const Recipe& d) {
  auto refuse = [] { return grundlage::fail("Die Tiefenkarte gehört nicht zur aktuellen Kamerabahn."); };
  if (r.model.poses.size() < 3 || d.version != 1 || d.pivot >= r.model.poses.size()) return refuse();
  if (d.step != 2 && d.step != 4 && d.step != 8) return refuse();
  if (d.total < 1 || d.total > 150'000 || d.points > d.total) return refuse();
  // Must hold: interior ≤ verified ≤ points; without a verified count, interior must be 0.
  if (d.verified ? (*d.verified > d.points || d.interior > *d.verified) : d.interior != 0) return refuse();
  if (!grundlage::hashing::is_hex_fingerprint(d.digest)) return refuse();
  auto fingerprint = reconstruction_fingerprint(r);
  if (!fingerprint || *fingerprint != d.source) return refuse();
  const Observation* pivot = nullptr;
  std::uint64_t used = 0;
  for (const Observation& o : s.frames) {
    if (o.reason) continue;
    // pivot counts used frames: with frame 1 rejected, pivot 1 means frame 2.
    if (used++ == d.pivot) {
      pivot = &o;
      break;
    }
  }
  if (!pivot) return refuse();
  // Partial cells are dropped: 800 × 540 at step 8 gives 100 · 67 = 6700. The step check above
  // rules out a division by zero.
  std::uint64_t cells = std::uint64_t{pivot->quality.size[0] / d.step} * (pivot->quality.size[1] / d.step);
  if (d.total != cells) return refuse();
  return {};
}

}  // namespace ortval::bildserie

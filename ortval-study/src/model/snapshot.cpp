/*
 * Reads snapshot JSON into a checked zone model with its project texts, and hashes a project's
 * site and weather series into one key. Reading stops at the first failure, and the model is moved
 * out only once validate_model accepts it.
 */
#include "ortval-study/src/model/snapshot.hpp"

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/checks.hpp"

namespace studie::model {

namespace {
// The member `key` of an object `meta` when it is a string.
const std::string* text_member(const grundlage::json::Value& meta, const char* key) {
  const auto* o = meta.get<grundlage::json::Object>();
  if (!o) return nullptr;
  auto at = o->find(key);
  return at == o->end() ? nullptr : at->second.get<std::string>();
}
}  // namespace

grundlage::Result<SnapshotModel> read_snapshot_model(std::string_view text) {
  auto analysis = grundlage::json::read<records::Analysis>(text);
  if (!analysis) return grundlage::fail("ORTVAL.plan · JSON: " + analysis.error().text);
  if (analysis->schema != snapshot_schema) return grundlage::fail(snapshot_schema);
  records::Model& m = analysis->model;
  const auto& azimuths = analysis->face_azimuth_deg;
  // Azimuths pair with faces by index, so the list holds one entry per face or none: 6 faces with
  // 5 azimuths fail. With an empty list the loop below clears any azimuth the model itself
  // brought.
  if (!azimuths.empty() && azimuths.size() != m.faces.size()) return grundlage::fail("Azimut / azimut");
  for (std::size_t i = 0; i < m.faces.size(); ++i)
    m.faces[i].azimuth = azimuths.empty() ? std::nullopt : azimuths[i];
  m.stale = analysis->stale;
  m.questions = std::move(analysis->open_inputs);
  // Runs after azimuths, stale flag and questions are set, so the check gets the model as it is
  // returned.
  if (auto ok = validate_model(m); !ok) return std::unexpected(ok.error());
  SnapshotModel out;
  out.model = std::move(m);
  const auto& meta = analysis->meta;
  const std::string* name = text_member(meta, "project");
  const std::string* uid = text_member(meta, "uid");
  const std::string* code = text_member(meta, "code");
  out.name = name ? *name : "ORTVAL.plan";
  // Without a uid, 16 hex digits of the text's hash stand in, so reading the same text again gives
  // the same uid.
  out.uid = uid ? *uid : grundlage::hashing::sha256_hex(text).substr(0, 16);
  out.sheet = code ? *code : "–";
  return out;
}

std::string weather_site_fingerprint(const records::Project& p) {
  return store::hash_canonical_tuple(p.site.country, p.site.city, p.site.lat, p.site.lon, p.weather.digest);
}

}  // namespace studie::model

/*
 * Computes the depth map of one kept frame, optionally cross-checks it, marks interior cells and
 * condenses the result into a recipe whose digest is the SHA-256 of a JSON text.
 * compute_series_depth leaves the series unchanged; apply_depth_outcome is the separate step that
 * writes the recipe into it. The map is held by shared pointer, so a later run with the same
 * source, pivot and step can add a cross-check without computing it again.
 */
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"

#include <cmath>

#include "Duzurazoruz/src/dichte/karte/compute.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace ortval::bildserie {
namespace json = grundlage::json;
namespace dichte = duzurazoruz::dichte;

namespace {

// The fingerprint writes a non-finite figure as null rather than refusing the map.
grundlage::Result<void> append(std::string& out, const auto& value) {
  json::write_null_for_non_finite(out, value, false);
  return {};
}

}  // namespace

// This text is what gets hashed, so key names, order and punctuation belong to the stored format:
// a change to any of them alters the digest, and recipes saved earlier would no longer equal their
// recomputation.
grundlage::Result<std::string> depth_digest_json(const DepthMap& m, const std::optional<CrossCheck>& check,
                                                 const std::vector<bool>& mask) {
  std::string out = "[{\"version\":1,\"settings\":{\"pivot\":" + std::to_string(m.reference) +
                    ",\"step\":" + std::to_string(m.cell_size) + "},\"lens\":";
  grundlage::Result<void> ok = append(out, m.lens);
  if (ok) out += ",\"frame\":", ok = append(out, m.pose);
  if (ok) out += ",\"sources\":", ok = append(out, m.partners);
  if (ok) out += ",\"grid\":[" + std::to_string(m.columns) + "," + std::to_string(m.rows) + "],\"range\":";
  if (ok) ok = append(out, std::array<double, 2>{m.near, m.far});
  if (ok) out += ",\"cells\":", ok = append(out, m.cells);
  if (!ok) return std::unexpected(ok.error());
  out += "},";
  if (check) {
    out += "{\"others\":";
    ok = append(out, check->views);
    if (ok) out += ",\"counts\":", ok = append(out, check->valid);
    if (ok) out += ",\"proof\":", ok = append(out, check->checks);
    if (!ok) return std::unexpected(ok.error());
    out += "}";
  } else {
    out += "null";
  }
  out += ",[";
  for (std::size_t i = 0; i < mask.size(); ++i)
    out += (i ? "," : "") + std::string(mask[i] ? "true" : "false");
  out += "]]";
  return out;
}

// The confirmation with the smaller absolute difference wins, and a tie keeps the first:
// differences of -0.2 and 0.3 give the first. A single confirmation is returned as it is; a cell
// without one, or past the end, gives nothing.
std::optional<CrossSupport> best_cell_proof(const CrossCheck& c, std::uint64_t cell) {
  if (cell >= c.checks.size()) return std::nullopt;
  const auto& [a, b] = c.checks[cell];
  if (a && b) return std::abs(b->difference) < std::abs(a->difference) ? b : a;
  return a ? a : b;
}

// A cell confirmed by both other maps counts once.
std::uint64_t count_checked_cells(const CrossCheck& c) {
  std::uint64_t n = 0;
  for (const auto& p : c.checks) n += p[0] || p[1];
  return n;
}

// Keeps the smallest key among the cells with depth. Arrays compare element by element, so the
// interior flag outranks the proof and the proof outranks the distance. On equal keys the lower
// cell index stays; nothing is returned when no cell has depth.
std::optional<std::uint64_t> pick_start_cell(const DepthWork& w) {
  const DepthMap& m = *w.map;
  std::optional<std::uint64_t> best;
  std::array<std::uint64_t, 3> best_key{};
  for (std::uint64_t i = 0; i < m.cells.size(); ++i) {
    if (!dichte::has_depth(m.cells[i])) continue;
    const std::uint64_t a = i < w.interior.size() && w.interior[i] ? 0 : 1;
    const std::uint64_t b = w.check && best_cell_proof(*w.check, i) ? 0 : 1;
    // The values are unsigned, so the smaller is subtracted from the larger to avoid wrapping
    // around.
    const auto dist = [](std::uint64_t v, std::uint64_t c) { return v > c ? v - c : c - v; };
    // Cells run row by row. In a grid of 10 columns and 8 rows, cell 23 is column 3, row 2; the
    // centre is column 5, row 4, so the squared distance is 4 + 4 = 8.
    const std::uint64_t dx = dist(i % m.columns, m.columns / 2), dy = dist(i / m.columns, m.rows / 2);
    const std::array<std::uint64_t, 3> key{a, b, dx * dx + dy * dy};
    if (!best || key < best_key) best = i, best_key = key;
  }
  return best;
}

std::array<std::uint8_t, 3> cell_colour(const DepthWork& w, const LoadedSeries& series, std::uint64_t cell) {
  const auto c = dichte::cell_center(*w.map, cell);
  // The cast cuts off the fraction, so 12.7 becomes 12. Limiting the value first turns a negative
  // centre into 0.
  const auto clamp = [](double v) { return static_cast<std::uint64_t>(std::clamp(v, 0.0, 4294967295.0)); };
  const video::Picture& p = *series.images.at(w.map->pose.frame.number - 1).rgb;
  // Three bytes per pixel, row after row: in a picture 100 pixels wide, column 5 of row 2 starts
  // at byte (2 * 100 + 5) * 3 = 615.
  const std::size_t at = (clamp(c[1]) * p.width + clamp(c[0])) * 3;
  return {p.rgb.at(at), p.rgb.at(at + 1), p.rgb.at(at + 2)};
}

grundlage::Result<duzurazoruz::bildfolge::GrayImage> to_grey_image(const video::Picture& p) {
  return duzurazoruz::bildfolge::make_grey_image(p.width, p.height, rgb_to_grey(p.rgb, 3));
}

// `pivot` and the poses count kept frames, while s.frames and series.images count all frames;
// `kept` translates between them. With kept = {0, 2, 3}, pivot 1 means frame index 2, whose frame
// number is 3. `previous` may be null.
grundlage::Result<DepthWork> compute_series_depth(const LoadedSeries& series, std::uint64_t pivot,
                                                  std::uint64_t step, bool cross_check,
                                                  const DepthWork* previous,
                                                  const grundlage::CancelFlag& cancel) {
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  const Selection& s = series.selection;
  if (auto ok = check_series_selection(s); !ok) return std::unexpected(ok.error());
  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  if (!s.depth) return grundlage::fail("Erst die Raumtiefe berechnen.");
  const Reconstruction& r = *s.depth;
  const std::vector<std::uint64_t> kept = kept_frame_indices(s);
  if (pivot >= kept.size()) return grundlage::fail("Bild nicht in der Kamerabahn.");
  // Position k serves below as index into both `kept` and the poses, so their counts must agree.
  if ((step != 2 && step != 4 && step != 8) || s.frames.size() != series.images.size() ||
      kept.size() != r.model.poses.size())
    return grundlage::fail("Raster und Bildauswahl prüfen.");
  auto source = camera_path_fingerprint(r);
  if (!source) return std::unexpected(source.error());
  if (!s.lens) return grundlage::fail("Optik fehlt.");
  const auto& size = s.frames[kept[pivot]].quality.size;
  auto lens = duzurazoruz::raumlage::rescale_lens(*s.lens, size[0], size[1]);
  if (!lens) return std::unexpected(lens.error());
  std::vector<duzurazoruz::bildfolge::GrayImage> grey;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    const video::Picture& p = *series.images[kept[k]].rgb;
    const std::string sha = grundlage::hashing::sha256_hex(
        std::string_view(reinterpret_cast<const char*>(p.rgb.data()), p.rgb.size()));
    // Ties each pose to the loaded pixels by frame number and by the hash of the RGB bytes.
    // Without this, depth could be computed from poses and pictures that do not belong together.
    if (r.model.poses[k].frame.number != kept[k] + 1 || sha != s.frames[kept[k]].rgb_sha)
      return grundlage::fail("Die Bildfolge weicht vom Kamerastand ab.");
    auto g = to_grey_image(p);
    if (!g) return std::unexpected(g.error());
    grey.push_back(std::move(*g));
  }
  std::shared_ptr<const DepthMap> map;
  // A previous map is taken over only when a cross-check is requested and source fingerprint,
  // pivot and step all agree; otherwise it would describe another camera path or grid.
  if (cross_check && previous && previous->map && previous->recipe.source == *source &&
      previous->map->reference == pivot && previous->map->cell_size == step)
    map = previous->map;
  // The map is budgeted at 10,000 units and the cross-check at 20,000: both together make 30,000,
  // a check on a reused map 20,000, a map alone 10,000.
  if (cancel) cancel->start(10'000 * ((cross_check ? 2 : 0) + (map ? 0 : 1)));
  if (!map) {
    dichte::ProgressContext progress{cancel, 0, 10'000, 1, 0};
    auto computed = dichte::compute_depth_map(r.model, grey, *lens, pivot, step, progress);
    if (!computed) return std::unexpected(computed.error());
    map = std::make_shared<const DepthMap>(std::move(*computed));
  }
  DepthWork work;
  work.map = map;
  if (cross_check) {
    // The check continues from the units already counted, whether or not a map was computed just
    // before.
    const std::uint64_t base = cancel ? cancel->done.load() : 0;
    dichte::ProgressContext progress{cancel, base, 20'000, 1, base};
    auto checked = dichte::cross_check_depth_map(*map, r.model, grey, progress);
    if (!checked) return std::unexpected(checked.error());
    work.check = std::move(*checked);
  }
  // The mask has one flag per cell even without a cross-check; all flags then stay false, since an
  // interior cell needs a proof as well as a smooth surrounding.
  work.interior.assign(map->cells.size(), false);
  std::uint64_t interior = 0;
  if (work.check) {
    const std::vector<std::uint8_t>& rgb = series.images[kept[pivot]].rgb->rgb;
    for (std::uint64_t i = 0; i < map->cells.size(); ++i)
      if (best_cell_proof(*work.check, i) && dichte::cell_is_smooth(*map, i, rgb))
        work.interior[i] = true, ++interior;
  }
  // Taken only now because the digest covers map, check and mask, which must all be final.
  auto text = depth_digest_json(*map, work.check, work.interior);
  if (!text) return std::unexpected(text.error());
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  work.recipe.version = 1;
  work.recipe.source = *source;
  work.recipe.pivot = pivot;
  work.recipe.step = step;
  work.recipe.total = map->cells.size();
  work.recipe.points = dichte::count_valid_cells(*map);
  // Left empty without a cross-check, which differs from 0, a check that confirmed no cell. Other
  // code here reads the mere presence of this count as the choice to cross-check.
  if (work.check) work.recipe.verified = count_checked_cells(*work.check);
  work.recipe.interior = interior;
  work.recipe.digest = grundlage::hashing::sha256_hex(*text);
  if (auto ok = check_depth_recipe(s, r, work.recipe); !ok) return std::unexpected(ok.error());
  return work;
}

// A new pivot, step or cross-check choice replaces the stored recipe: step 4 gives way to step 2.
// If all three agree but another field such as the digest differs, the call fails and the stored
// recipe stays.
grundlage::Result<bool> apply_depth_outcome(LoadedSeries& series, const DepthWork& map) {
  if (!series.selection.depth) return grundlage::fail("Keine Kamerabahn.");
  Reconstruction& r = *series.selection.depth;
  if (auto ok = check_depth_recipe(series.selection, r, map.recipe); !ok) return std::unexpected(ok.error());
  if (!r.surface) {
    r.surface = map.recipe;
    return true;
  }
  const Recipe& stored = *r.surface;
  if (stored == map.recipe) return false;
  if (stored.pivot == map.recipe.pivot && stored.step == map.recipe.step &&
      stored.verified.has_value() == map.recipe.verified.has_value())
    return grundlage::fail(
        "Die Nachrechnung weicht vom gesicherten Stand ab. Alte Karte prüfen und vor dem Ersetzen "
        "ausdrücklich lösen.");
  r.surface = map.recipe;
  return true;
}

}  // namespace ortval::bildserie

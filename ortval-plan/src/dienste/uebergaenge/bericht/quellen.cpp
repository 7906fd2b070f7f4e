/*
 * Links the areas of a transition draft to the captures they were marked in and proves that the
 * two still agree. The project is first turned into a list of sources with a key each; an area
 * finds its source by that key, and its marks are compared with the recorded tracks or scan
 * bounds. A second, costlier stage reads the originals back from the capture folder, checks the
 * marks against the real rows and, on request, gathers points for the report. The check before
 * adoption and the report share both stages and differ in whether points are kept. Sources have to
 * be collected before any check, and every stage hands its first error on.
 */
#include "ortval-plan/src/dienste/uebergaenge/bericht/quellen.hpp"

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Duzurazoruz/src/uebergang/network.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/flaechenkarte.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace ortval::uebergaenge {

namespace {

namespace wolke = duzurazoruz::wolke;
namespace json = grundlage::json;
using duzurazoruz::passung::distance_3d;
using grundlage::fail;
using grundlage::Result;

constexpr Rgb8 kTrackColour{70, 176, 207}, kScanColourless{203, 205, 192};

// Such areas pass verification unseen and are skipped when originals are read back. The
// alternatives have to match own_points in bericht.cpp, or an area's points would be missing from
// the common sample or enter it twice.
bool needs_no_capture(const Binding& b) {
  return std::holds_alternative<Project>(b) || std::holds_alternative<std::string>(b) ||
         std::holds_alternative<Example>(b);
}

// A track counts as usable when it has no conflicts and no depth jumps, rests on more than two
// views and has no small base.
bool without_finding(const duzurazoruz::raumlage::TrackVisibility& v) {
  return v.conflicts.empty() && v.depth_jumps.empty() && !v.two_views && !v.small_base;
}

// The metric factor of a series' camera path from its image measures; nothing when it stays relative.
Result<std::optional<double>> metric_factor(
    const bildserie::Reconstruction& r,
    const std::vector<duzurazoruz::raumlage::TrackVisibility>& visibility) {
  // There are three outcomes: an error when solving fails, a finite factor when the measures fix
  // the scale, and nothing when the scale is absent or not finite. Callers treat the last as a
  // relative series, not as a failure.
  auto scale = bildserie::solve_image_scale(r.source, r.model, visibility, r.measures);
  if (!scale) return std::unexpected(scale.error());
  if (scale->scale && std::isfinite(*scale->scale)) return *scale->scale;
  return std::nullopt;
}

Result<void> collect_photo_sources(const projekt::Book& model, std::vector<PointSource>& out) {
  std::size_t n = 0;
  for (const auto& series : model.images) {
    // Counted before the skip below, so the label shows the series' place in the project: if the
    // first series has no camera path, the second is still "Bildfolge 2".
    ++n;
    if (!series || !series->depth) continue;
    const bildserie::Reconstruction& r = *series->depth;
    const auto visibility = duzurazoruz::raumlage::evaluate_visibility(r.model);
    auto scale = metric_factor(r, visibility);
    if (!scale) return std::unexpected(scale.error());
    const bool metric = scale->has_value();
    // The fingerprint covers the camera model and the factor, written as [model,factor] or
    // [model,null]. A changed path or a changed scale therefore gives another key, and an area
    // bound to the earlier state no longer finds its source.
    std::string state = "[";
    Result<void> ok = json::write_into(state, r.model, false);
    if (!ok) return ok;
    state += ',';
    if (metric) {
      ok = json::write_into(state, **scale, false);
      if (!ok) return ok;
    } else {
      state += "null";
    }
    state += ']';
    PointSource source;
    source.kind = SourceKind::photo;
    source.key = Photo{r.source, grundlage::hashing::sha256_hex(state)};
    source.relative = !metric;
    // Relative series keep their own units through the factor 1. In metric ones every coordinate
    // is scaled, as the marks are compared with the scaled points.
    const double factor = scale->value_or(1.0);
    const std::size_t tracks = std::min(r.model.points.size(), visibility.size());
    for (std::size_t i = 0; i < tracks; ++i) {
      if (!without_finding(visibility[i])) continue;
      const auto& p = r.model.points[i].xyz;
      // Tracks are numbered from 1 by their place in the model, not by their place among the
      // usable ones. If the second of three is skipped, the keys are 1 and 3, so a mark's number
      // keeps naming the same track.
      source.tracks[i + 1] = {p[0] * factor, p[1] * factor, p[2] * factor};
    }
    source.label = "Bildfolge " + std::to_string(n) + " · " + (metric ? "metrisch" : "relativ") + " · " +
                   std::to_string(source.tracks.size()) + " Punkte";
    out.push_back(std::move(source));
  }
  return {};
}

void collect_scan_sources(const projekt::Book& model, std::vector<PointSource>& out) {
  for (const laserscan::Record& record : model.scans) {
    for (const laserscan::Scan* scan : laserscan::scan_link_scans(record)) {
      auto original = laserscan::find_scan_original(model.media, scan->hash);
      // A scan whose original has no capture entry in the project is left out silently; an area
      // bound to it later fails for want of a source.
      if (!original || !original->capture) continue;
      // The unit belongs to the key: the same file recorded in two units gives two sources, while
      // several records with the same hash and unit share the first one.
      const Binding key = Scan{scan->hash, scan->info.unit};
      const bool listed =
          std::any_of(out.begin(), out.end(), [&](const PointSource& s) { return s.key == key; });
      if (listed) continue;
      PointSource source;
      source.kind = SourceKind::scan;
      source.key = key;
      source.label = "Scan · " + original->capture->name + " · " + unit_short_name(scan->info.unit);
      source.scan = *scan;
      out.push_back(std::move(source));
    }
  }
}

// The pointer refers into the given vector and holds as long as that vector is neither changed nor
// destroyed. Null means that no source has this key.
const PointSource* find_source(const std::vector<PointSource>& sources, const Binding& key) {
  for (const PointSource& s : sources)
    if (s.key == key) return &s;
  return nullptr;
}

bool within_bounds(const wolke::Info& info, const std::array<double, 3>& p) {
  // The small margin lets a coordinate rounded just past the edge still pass: with a maximum of 5,
  // 5.00000005 is accepted and 5.0000002 is not. The negated test also refuses NaN.
  constexpr double widen = 1e-7;
  for (int k = 0; k < 3; ++k)
    if (!(p[k] >= info.min[k] - widen && p[k] <= info.max[k] + widen)) return false;
  return true;
}

// A mark without a track or row number cannot be traced and fails the whole area; an area without
// marks agrees. For photos the place is compared exactly, within 1e-8. For scans this is a cheap
// plausibility test on row count and bounds, and the comparison with the real row follows in
// collect_derived_points.
bool area_agrees(const Station& area, const PointSource& source) {
  for (const Tie& t : area.ties) {
    if (!t.at) return false;
    if (source.kind == SourceKind::photo) {
      const auto found = source.tracks.find(*t.at);
      if (found == source.tracks.end() || !(distance_3d(found->second, t.point) < 1e-8)) return false;
    } else {
      // Row numbers count every record of the file, also those without a point.
      if (*t.at > source.scan.info.records || !within_bounds(source.scan.info, t.point)) return false;
    }
  }
  return true;
}

Rgb8 recorded_colour(const wolke::CloudPoint& p) {
  // The lowest bit tells whether the point has a colour; red, green and blue sit in the three
  // bytes above it. The value 0x30201001 gives 0x10, 0x20, 0x30, while an even value falls back to
  // the neutral colour.
  if ((p.colour & 1u) == 0) return kScanColourless;
  return {static_cast<std::uint8_t>(p.colour >> 8),
          static_cast<std::uint8_t>(p.colour >> 16),
          static_cast<std::uint8_t>(p.colour >> 24)};
}

}  // namespace

Result<std::vector<PointSource>> collect_point_sources(const projekt::Book& model) {
  std::vector<PointSource> out;
  // Photo sources come first and may fail on the scale or the fingerprint, which ends the
  // collection. Scans without an original are merely passed over.
  if (auto ok = collect_photo_sources(model, out); !ok) return std::unexpected(ok.error());
  collect_scan_sources(model, out);
  return out;
}

std::vector<bool> verify_area_sources(const Atlas& atlas, const std::vector<PointSource>& sources) {
  std::vector<bool> flags;
  // The flags cover the areas that have both a station and a binding, so an index into the result
  // is valid for both lists.
  const std::size_t n = std::min(atlas.nodes.size(), atlas.bindings.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Binding& b = atlas.bindings[i];
    if (needs_no_capture(b)) {
      flags.push_back(true);
      continue;
    }
    const PointSource* source = find_source(sources, b);
    // The source has to exist, be relative or metric just as the area says, and agree with every
    // mark. The order matters, because the null test guards the two accesses after it.
    flags.push_back(source && source->relative == atlas.nodes[i].relative &&
                    area_agrees(atlas.nodes[i], *source));
  }
  return flags;
}

Result<duzurazoruz::uebergang::TransitionNetwork> check_transition_draft(
    const Atlas& atlas, const std::vector<PointSource>& sources) {
  // The draft's bindings are checked first; the network is then computed with one flag per area
  // saying whether its capture still fits.
  if (auto ok = check_transition_sources(atlas); !ok) return std::unexpected(ok.error());
  return duzurazoruz::uebergang::check_transition_network(atlas.nodes, verify_area_sources(atlas, sources));
}

std::vector<bool> verify_transition_areas(const Atlas& atlas, const std::vector<PointSource>& sources) {
  return verify_area_sources(atlas, sources);
}

Result<ScanRows> read_scan_rows(const std::string& capture_folder, const aufnahme::Media& media,
                                const laserscan::Scan& scan, const std::set<std::uint64_t>& rows,
                                const grundlage::CancelFlag& cancel) {
  if (auto ok = laserscan::check_scan_original_present(scan, media); !ok) return std::unexpected(ok.error());
  auto original = laserscan::find_scan_original(media, scan.hash);
  if (!original || !original->capture) return fail("Aufnahme nicht im Projekt.");
  auto described = laserscan::describe_scan_source(capture_folder, *original, scan.hash);
  if (!described) return std::unexpected(described.error());
  // Hashing comes before reading, and the cloud is then opened from the descriptor that hashing
  // returned instead of from the path.
  auto fingerprinted = laserscan::hash_scan_source(described->source, cancel, laserscan::kScanSourceLimit);
  if (!fingerprinted) return std::unexpected(fingerprinted.error());
  auto opened = laserscan::open_scan_source_bytes(fingerprinted->descriptor);
  if (!opened) return std::unexpected(opened.error());
  ScanRows out;
  auto sample = wolke::point_buffer_with_capacity(kScanSamplePoints);
  auto info = wolke::read_point_cloud(std::move(opened->reader),
                                      described->format,
                                      scan.info.unit,
                                      wolke::cancel_only_progress(cancel),
                                      {[&](std::span<const wolke::CloudPoint> run) -> Result<void> {
                                         for (const wolke::CloudPoint& p : run) {
                                           // Asked rows are kept in full, while every point is
                                           // also offered to the bounded sample. One pass
                                           // therefore serves both the mark check and the report.
                                           if (rows.contains(p.record)) out.rows.emplace(p.record, p);
                                           wolke::sample_cloud_point(sample, p);
                                         }
                                         return {};
                                       },
                                       [&]() -> Result<void> {
                                         // Drops everything gathered so far, so that a pass that
                                         // starts over does not mix its rows and sample with those
                                         // of the abandoned one.
                                         out.rows.clear();
                                         wolke::clear_sample(sample);
                                         return {};
                                       }});
  if (!info) return std::unexpected(info.error());
  // Nothing gathered above is returned unless both the hash and the recorded scan information
  // match the original just read.
  if (fingerprinted->sha256 != scan.hash || !laserscan::scan_info_equals(*info, scan.info))
    return fail("Der Scan weicht vom gespeicherten Original ab.");
  // Rows enter the map once and only if asked for, so equal sizes prove that all were found. With
  // rows 3 and 7 asked and only 3 present, 1 differs from 2 and the read fails.
  if (out.rows.size() != rows.size())
    return fail("Die angegebenen Punktnummern sind im Scan nicht vollständig vorhanden.");
  out.sample = wolke::sort_tile_sample(std::move(sample.points));
  return out;
}

Result<std::vector<DenseImagePoint>> collect_dense_image_points(const std::string& capture_folder,
                                                                const projekt::Book& model,
                                                                const std::string& series_id,
                                                                const grundlage::CancelFlag& cancel) {
  const auto found = std::find_if(model.images.begin(), model.images.end(), [&](const auto& s) {
    return s && s->depth && s->depth->source == series_id;
  });
  if (found == model.images.end()) return fail("Die Bildfolge fehlt.");
  // Read back even without a stored surface map: the verification before adoption relies on this reading to
  // find originals that are missing or changed.
  auto loaded = bildserie::load_series_reconstruction(capture_folder, model.media, **found, cancel);
  if (!loaded) return std::unexpected(loaded.error());
  if (!loaded->selection.depth) return fail("Die Kamerabahn fehlt.");
  auto map = bildserie::load_surface_map(*loaded, cancel);
  if (!map) return std::unexpected(map.error());
  // A series without a stored surface map is a valid case and gives an empty list, whereas a map
  // that no longer matches its captures is an error.
  if (!*map) return std::vector<DenseImagePoint>{};
  if (!bildserie::surface_map_matches(**map))
    return fail("Die Flächenkarte stimmt nicht mehr mit den Aufnahmen überein.");
  const bildserie::Reconstruction& r = *loaded->selection.depth;
  // The factor is solved again from the series read back, in the same way as for the tracks, so
  // dense points and tracks share one unit.
  auto scale = metric_factor(r, duzurazoruz::raumlage::evaluate_visibility(r.model));
  if (!scale) return std::unexpected(scale.error());
  const double factor = scale->value_or(1.0);
  const bildserie::DepthMap& depth = *(*map)->work.map;
  std::vector<DenseImagePoint> out;
  for (std::uint64_t j = 0; j < depth.cells.size(); ++j) {
    if (!duzurazoruz::dichte::has_depth(depth.cells[j])) continue;
    const auto p = bildserie::depth_cell_point(depth, j);
    if (!p) return fail("Die Tiefe fehlt.");
    // Cells without depth are skipped but still counted, so the number names the place in the map:
    // index 0 becomes cell 1.
    out.push_back({j + 1,
                   {(*p)[0] * factor, (*p)[1] * factor, (*p)[2] * factor},
                   bildserie::depth_cell_colour(**map, *loaded, j)});
  }
  return out;
}

Result<std::vector<DerivedPoint>> collect_derived_points(const Atlas& draft, const projekt::Book& model,
                                                         const std::optional<std::string>& capture_folder,
                                                         const std::vector<PointSource>& sources,
                                                         const grundlage::CancelFlag& cancel,
                                                         bool with_points) {
  const std::vector<bool> flags = verify_area_sources(draft, sources);
  std::vector<DerivedPoint> out;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    const Binding& b = draft.bindings[i];
    const Station& area = draft.nodes[i];
    if (needs_no_capture(b)) continue;
    // One changed area ends the whole run, naming its label, before any of its originals are read.
    if (!flags[i]) return fail(area.label + " · Die Aufnahme hat sich geändert. Bereich neu verbinden.");
    if (!capture_folder) return fail("Projekt mit Aufnahmeordner speichern.");
    const PointSource* source = find_source(sources, b);
    if (!source) return fail("Beleg fehlt.");
    const std::size_t before = out.size();
    if (source->kind == SourceKind::photo) {
      // Loaded even when no points are wanted, because the loading itself is the check;
      // with_points merely decides whether the result is kept.
      auto dense = collect_dense_image_points(*capture_folder, model, std::get<Photo>(b).id, cancel);
      if (!dense) return std::unexpected(dense.error());
      if (with_points) {
        for (const auto& [number, point] : source->tracks)
          out.push_back({"Bildspur", i, number, point, kTrackColour});
        for (const DenseImagePoint& p : *dense) out.push_back({"Tiefenkarte", i, p.cell, p.point, p.colour});
      }
    } else {
      // Several marks on the same row ask for it once, which the size comparison in read_scan_rows
      // relies on.
      std::set<std::uint64_t> asked;
      for (const Tie& t : area.ties)
        if (t.at) asked.insert(*t.at);
      auto read = read_scan_rows(*capture_folder, model.media, source->scan, asked, cancel);
      if (!read) return std::unexpected(read.error());
      for (const Tie& t : area.ties) {
        if (!t.at) continue;
        const auto row = read->rows.find(*t.at);
        // The row has to lie within 1e-8 of the mark. Written as a negated comparison, the test
        // also fails for NaN coordinates.
        if (row == read->rows.end() ||
            !(distance_3d({row->second.x, row->second.y, row->second.z}, t.point) <= 1e-8))
          return fail(t.code + " stimmt nicht mit dem Originalscan überein.");
      }
      if (with_points)
        for (const wolke::CloudPoint& p : read->sample)
          out.push_back({"Scan", i, p.record, {p.x, p.y, p.z}, recorded_colour(p)});
    }
    // The limit applies to the sum over all areas and is tested after each one that added points.
    // Eight full scan samples of 49,152 make 393,216 and pass; a ninth makes 442,368 and is
    // refused. A run without points never reaches it.
    if (out.size() > before && out.size() > kMaxDerivedPoints)
      return fail(
          "Die kombinierte Punktprobe ist für den Bericht zu groß. Weniger Bereiche gemeinsam ausgeben.");
  }
  return out;
}

Result<void> verify_before_adoption(const Atlas& draft, const projekt::Book& model,
                                    const std::optional<std::string>& capture_folder,
                                    const grundlage::CancelFlag& cancel) {
  auto sources = collect_point_sources(model);
  if (!sources) return std::unexpected(sources.error());
  // The computed network is discarded; what counts here is that the draft can be checked without
  // an error.
  if (auto network = check_transition_draft(draft, *sources); !network)
    return std::unexpected(network.error());
  auto checked = collect_derived_points(draft, model, capture_folder, *sources, cancel, false);
  if (!checked) return std::unexpected(checked.error());
  // A last look at the flag, so that a cancellation during the final area does not pass as a
  // successful check.
  return grundlage::check_cancelled(cancel);
}

Result<std::vector<ReportFile>> write_transition_report(const Atlas& draft, const projekt::Book& model,
                                                        const std::optional<std::string>& capture_folder,
                                                        const grundlage::CancelFlag& cancel) {
  auto sources = collect_point_sources(model);
  if (!sources) return std::unexpected(sources.error());
  auto network = check_transition_draft(draft, *sources);
  if (!network) return std::unexpected(network.error());
  // Points are collected even if the network turns out incomplete, so a changed or missing
  // original stops the report in that case too.
  auto derived = collect_derived_points(draft, model, capture_folder, *sources, cancel, true);
  if (!derived) return std::unexpected(derived.error());
  return assemble_transition_report(draft, *network, *derived, cancel);
}

}  // namespace ortval::uebergaenge

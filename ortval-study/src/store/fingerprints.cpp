/*
 * Turns the inputs of one calculation into a text digest in two stages.
 * calculation_input_fingerprint checks the case index and solver, clears surface finishes for the
 * kinds that ignore them, and hands the build-up to inputs_hash. That picks a tuple by kind and
 * hashes it, and the result is hashed again with the versions and the kind's name. Nothing is
 * stored between calls and the project is only read.
 */
#include "ortval-study/src/store/fingerprints.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/engine/acoustics/acoustics.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/snapshot.hpp"

namespace studie::store {

using records::CalculationKind;

// The enum value is the index, so the names must stand in the enumerators' order. The name also
// enters the fingerprint, so renaming a kind makes its stored results stale.
std::string_view kind_name(CalculationKind k) {
  constexpr std::string_view names[] = {"Heat", "Bridge", "Energy", "Light", "Sound", "Hygro"};
  return names[static_cast<std::size_t>(k)];
}

double envelope_u(const records::Fabric& f) {
  const auto u = [&](std::optional<std::uint64_t> replaced) {
    double r = 0;
    for (std::size_t i = 0; i < f.layers.size(); ++i) {
      // The strip is read only when a layer index is passed, so the plain call works without one.
      const double lambda = replaced && *replaced == i ? f.strip->conductivity : f.layers[i].conductivity;
      r += f.layers[i].mm / (1000 * lambda);
    }
    return 1 / (r + (f.rse + f.rsi));
  };
  const double plain = u(std::nullopt);
  if (!f.strip) return plain;
  return f.strip->fraction * u(f.strip->layer) + (1 - f.strip->fraction) * plain;
}

double psi_edge_length(const records::Case& c) {
  // + 0.0: no window is a length of 0, which the fingerprint writes as 0.0, not as the empty sum's −0.
  return c.fabric.edge_auto ? model::window_perimeter(c.model) + 0.0 : c.fabric.psi_length;
}

namespace {

std::string inputs_hash(CalculationKind kind, const records::Project& p, const records::Case& c,
                        const records::Fabric& fabric, std::uint64_t zone,
                        std::optional<std::string_view> solver) {
  // Points into `fabric`, at the finish of the last layer; null without layers, hence the double
  // test before each use.
  const std::optional<records::Finish>* last_finish =
      fabric.layers.empty() ? nullptr : &fabric.layers.back().finish;
  const auto finish_source = [&]() -> std::optional<std::string> {
    if (last_finish && *last_finish) return (*last_finish)->source;
    return std::nullopt;
  };
  switch (kind) {
    case CalculationKind::heat:
      return hash_canonical_tuple(c.model, fabric);
    case CalculationKind::bridge:
      // Only these fields of the build-up count here: editing `uw` or `psi` changes the Heat hash
      // but not this one.
      return hash_canonical_tuple(
          fabric.layers, fabric.strip, fabric.rsi, fabric.rse, fabric.inside, fabric.outside, c.detail);
    case CalculationKind::energy: {
      const auto& s = p.site;
      // Named so that the tuple's reference to it outlives this declaration.
      const std::string weather_fingerprint = model::weather_site_fingerprint(p);
      const auto site =
          std::forward_as_tuple(s.lat, s.lon, s.utc_offset, s.north, s.oriented, weather_fingerprint);
      // The layers enter this tuple only through their U-value, and `psi_length` only while
      // `edge_auto` is off.
      const auto values = std::make_tuple(envelope_u(fabric),
                                          fabric.uw,
                                          fabric.door_u,
                                          fabric.floor_u,
                                          fabric.roof_u,
                                          psi_edge_length(c),
                                          fabric.psi,
                                          fabric.chi);
      return hash_canonical_tuple(
          c.energy_steps, c.model, c.usage, c.per_zone, p.weather.digest, p.weather_site, site, values);
    }
    case CalculationKind::light: {
      records::Optics optics = c.optics;
      // Changes the local copy only; a finish on the last layer overrides the case's wall
      // reflectance.
      if (last_finish && *last_finish) optics.wall = (*last_finish)->reflectance;
      std::optional<double> shade;
      // A zone index past the list leaves the shade empty instead of reading outside it. A zone's
      // own usage entry replaces the case's usage whole.
      if (zone < c.model.zones.size()) {
        const auto it = c.per_zone.find(c.model.zones[zone].id);
        shade = (it == c.per_zone.end() ? c.usage : it->second).shade;
      }
      const auto& s = p.site;
      return hash_canonical_tuple(
          c.model, zone, optics, finish_source(), shade, s.north, s.oriented, s.lat, s.lon, s.utc_offset);
    }
    case CalculationKind::hygro:
      // `solver` is dereferenced unchecked; the caller has already turned away Hygro without one.
      return hash_canonical_tuple(c.moisture,
                                  c.detail.width,
                                  c.detail.height,
                                  fabric.layers,
                                  fabric.strip,
                                  fabric.inside,
                                  p.weather.digest,
                                  p.weather_site,
                                  model::weather_site_fingerprint(p),
                                  std::string(*solver));
    case CalculationKind::sound: {
      // The façade's sound reduction comes from the library wall while it describes the case; a wall once
      // taken from a library and since edited has none.
      const records::Acoustics inputs = engine::effective_acoustics(c);
      if (const records::Entry* entry = catalog::representative_build_up(c))
        return hash_canonical_tuple(c.model, zone, inputs, *entry);
      const bool from_library =
          c.catalogue || std::any_of(c.fabric.layers.begin(),
                                     c.fabric.layers.end(),
                                     [](const records::Layer& l) { return l.origin.has_value(); });
      // The fixed text keeps this state apart from a case with a representative wall, whose whole
      // entry is hashed.
      if (from_library) return hash_canonical_tuple(c.model, zone, inputs, std::string("no facade R"));
      return hash_canonical_tuple(c.model, zone, inputs, finish_source());
    }
  }
  return {};
}

}  // namespace

std::string calculation_input_fingerprint(CalculationKind kind, const records::Project& p,
                                          std::uint64_t case_index, std::uint64_t zone,
                                          std::optional<std::string_view> solver) {
  if (case_index >= p.cases.size() || (kind == CalculationKind::hygro && !solver)) return {};
  const records::Case& c = p.cases[case_index];
  // Surface finishes do not enter the heat transfer of the build-up.
  std::optional<records::Fabric> bare;
  // Light and Sound must keep their finishes, since inputs_hash reads the last one's source for
  // them.
  if (kind == CalculationKind::heat || kind == CalculationKind::bridge || kind == CalculationKind::hygro) {
    for (const records::Layer& l : c.fabric.layers)
      if (l.finish) {
        // The build-up is copied only once a finish is found, and one pass then clears them all,
        // so the loop can stop.
        bare = c.fabric;
        for (records::Layer& b : bare->layers) b.finish.reset();
        break;
      }
  }
  const std::string inputs = inputs_hash(kind, p, c, bare ? *bare : c.fabric, zone, solver);
  return hash_canonical_tuple(std::string(fingerprint_version),
                              std::string(records::engine_version(kind)),
                              std::string(kind_name(kind)),
                              inputs);
}

}  // namespace studie::store

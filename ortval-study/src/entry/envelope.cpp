#include "ortval-study/src/entry/envelope.hpp"

#include <cmath>

#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/store/fingerprints.hpp"

namespace studie::entry {

using grundlage::fail;

grundlage::Result<records::Heat> compute_envelope_transmission(const records::Case& c) {
  const records::Fabric& f = c.fabric;
  if (auto ok = model::validate_build_up(f); !ok) return std::unexpected(ok.error());
  if (c.model.stale) return fail("Planstand veraltet / Revisione superata");
  if (!c.model.gaps.empty()) return fail("Offene Geometrie / Geometria incompleta");
  if (c.model.faces.empty()) return fail("Keine Wand / Nessuna parete");

  const double rs = f.rsi + f.rse;
  double layers = 0;
  for (const records::Layer& l : f.layers) layers += l.mm / (l.conductivity * 1000);
  records::Heat h;
  h.u = store::envelope_u(f);
  h.resistance = 1 / h.u;
  h.flux = h.u * (f.inside - f.outside);

  // Boundary temperatures with the layers' own conductivities; the strip does not enter.
  const double q = (f.inside - f.outside) / (rs + layers);
  h.interfaces.reserve(f.layers.size() + 1);
  h.interfaces.push_back(f.outside + f.rse * q);
  for (const records::Layer& l : f.layers)
    h.interfaces.push_back(h.interfaces.back() + q * (l.mm / (l.conductivity * 1000)));

  for (std::size_t i = 0; i < f.layers.size(); ++i) {
    const records::Layer& l = f.layers[i];
    const double d = l.mm / 1000;
    double rho = l.density, rho_c = l.density * l.capacity;
    if (f.strip && f.strip->layer == i) {
      const double s = f.strip->fraction;
      rho = (1 - s) * l.density + s * f.strip->density;
      rho_c = (1 - s) * l.density * l.capacity + s * f.strip->density * f.strip->capacity;
    }
    h.mass += rho * d;
    h.capacity += rho_c * d / 1000;
    h.sd += l.mu * d;
  }

  h.h = f.psi * store::psi_edge_length(c) + f.chi;
  for (const records::Face& face : c.model.faces) {
    if (face.to) continue;
    h.h += face.opaque * h.u;
    h.opaque += face.opaque;
    h.envelope += face.gross;
    for (const records::Opening& o : face.openings) {
      h.h += o.area * (o.kind == "window" ? f.uw : f.door_u);
      h.openings += o.area;
    }
  }
  for (const records::Deck& d : c.model.horizontal) {
    if (d.to || d.junction) continue;
    h.h += d.area * (d.top ? f.roof_u : f.floor_u);
    h.envelope += d.area;
  }
  if (!(std::isfinite(h.h) && h.h >= 0)) return fail("Hüllwert / Trasmissione");
  return h;
}

}  // namespace studie::entry

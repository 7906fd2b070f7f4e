/*
 * Computes the heat flow through a wall detail and compares it with the undisturbed wall to get ψ,
 * χ and the surface temperature factor. `solve_heat_bridge` places grid lines on the material
 * borders, assigns a conductivity to each cell and passes the system to the finite-volume solver.
 * `compute_bridge_coefficients` runs it as a section and, if asked, also as a volume, and
 * `run_heat_bridge` repeats this on a coarser grid to show the influence of the mesh. X runs from
 * outside to inside throughout, and lengths in mm are converted to m for the grid.
 */
#include "ortval-study/src/engine/thermal/heat_bridge.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ortval-study/src/engine/thermal/build_up.hpp"
#include "ortval-study/src/engine/thermal/finite_volume.hpp"
#include "ortval-study/src/model/checks.hpp"

namespace studie::engine {

using grundlage::fail;
using grundlage::Result;

namespace {

constexpr std::size_t max_parts = 84;

// Proposes nodes at 0.25 h and 0.65 h on both sides of each inner node, keeping 0.15 h from all others.
void refine_axis(std::vector<double>& nodes, double extent, double h) {
  // The count is fixed beforehand so that the nodes added here are not refined in turn.
  const std::size_t before = nodes.size();
  for (std::size_t m = 0; m < before; ++m) {
    const double v = nodes[m];
    if (!(v > 1e-8 && v < extent - 1e-8)) continue;
    for (double offset : {-0.25 * h, 0.25 * h, -0.65 * h, 0.65 * h}) {
      const double c = v + offset;
      if (!(c > 0 && c < extent)) continue;
      bool apart = true;
      // Also compares with nodes just added. For h = 0.1 the proposals lie 0.025 and 0.065 from
      // the node and must be 0.015 away from any other.
      for (double other : nodes) apart = apart && std::abs(c - other) >= 0.15 * h;
      if (apart) nodes.push_back(c);
    }
  }
}

// Sorted, without near-duplicates, each interval split into parts of at most about h.
std::vector<double> subdivide_axis(std::vector<double> nodes, double h) {
  std::sort(nodes.begin(), nodes.end());
  std::vector<double> kept;
  for (double v : nodes)
    if (kept.empty() || v - kept.back() > 1e-10) kept.push_back(v);
  std::vector<double> out{kept.front()};
  for (std::size_t m = 0; m + 1 < kept.size(); ++m) {
    const double s = kept[m];
    const double len = kept[m + 1] - s;
    // The small deduction absorbs rounding: a ratio of 3.0000000001 gives 3 parts, not 4. Above
    // `max_parts` the parts become wider than h.
    const double parts = std::clamp(std::ceil(len / h - 1e-9), 1.0, static_cast<double>(max_parts));
    const auto count = static_cast<std::size_t>(parts);
    // The last point is copied, not computed, so material borders keep their exact position.
    for (std::size_t k = 1; k <= count; ++k) out.push_back(k == count ? kept[m + 1] : s + k * len / count);
  }
  return out;
}

// `bounds` has one entry more than `lambda`; slab i lies between bounds i and i + 1.
struct Slabs {
  std::vector<double> bounds;  // X positions in m
  std::vector<double> lambda;  // per slab
};

// End insulation is added on the room side with the λ of the innermost layer, matching the
// `extra_mm` of the reference U-value. It needs at least one layer in the fabric.
Slabs slabs_of(const records::Fabric& fabric, const records::Detail& detail) {
  Slabs s{{0.0}, {}};
  for (const records::Layer& l : fabric.layers) {
    s.bounds.push_back(s.bounds.back() + l.mm * 0.001);
    s.lambda.push_back(l.conductivity);
  }
  if (detail.end_insulation_mm > 0) {
    s.bounds.push_back(s.bounds.back() + detail.end_insulation_mm * 0.001);
    s.lambda.push_back(fabric.layers.back().conductivity);
  }
  return s;
}

}  // namespace

// Borders of bands centred on the axis: 200 mm on an extent of 1 m gives 0.4 and 0.6. A band of no
// width or one filling the extent adds no lines.
std::vector<double> band_lines(double extent, std::span<const double> values_mm) {
  std::vector<double> nodes{0.0, extent};
  for (double value : values_mm) {
    const double a = value * 0.001;
    if (a > 1e-6 && extent > a) {
      nodes.push_back((extent - a) / 2);
      nodes.push_back((extent + a) / 2);
    }
  }
  return nodes;
}

Result<records::Field3> solve_heat_bridge(const records::Fabric& fabric, const records::Detail& detail,
                                          bool three_d, const grundlage::CancelFlag& cancel) {
  const Slabs slabs = slabs_of(fabric, detail);
  const double d = slabs.bounds.back();
  // The section is 1 m deep, so its heat flow in W is also the flow per metre.
  const double extent[3] = {d, detail.width, three_d ? detail.height : 1.0};
  const double strip_band = fabric.strip ? 1000 * detail.width * fabric.strip->fraction : 0.0;
  std::array<std::vector<double>, 3> nodes{
      slabs.bounds,
      band_lines(detail.width,
                 std::vector<double>{detail.strip_mm, three_d ? detail.anchor_mm : 0.0, strip_band}),
      three_d ? band_lines(detail.height, std::vector<double>{detail.anchor_mm})
              : std::vector<double>{0.0, 1.0}};

  std::vector<const records::Insert*> inserts;
  for (const records::Insert& in : detail.inserts) {
    // An insert limited in Z has no place in the section. The others run through the full height
    // and are bounded in X and Y only.
    if (!three_d && in.local_3d) continue;
    if (!(in.conductivity > 0 && in.conductivity <= 500)) return fail("λ · " + in.label);
    const int axes = in.local_3d ? 3 : 2;
    for (int a = 0; a < axes; ++a) {
      const double from = in.from_mm[a] * 0.001;
      const double to = in.to_mm[a] * 0.001;
      // Written as a negation so that NaN is refused. An insert must be at least 0.01 mm thick,
      // and a rounding excess of 1e-8 m is accepted and cut off below.
      if (!(from >= 0 && from + 1e-5 <= to && to <= extent[a] + 1e-8))
        return fail("Einsatz außerhalb / Inserto esterno · " + in.label + " · " + "XYZ"[a]);
      nodes[a].push_back(from);
      nodes[a].push_back(std::min(to, extent[a]));
    }
    inserts.push_back(&in);
  }

  // In the section Z stays a single cell and is neither refined nor split. Insert borders had to
  // be added before this, so that cells do not straddle two materials.
  const int spaced = three_d ? 3 : 2;
  std::uint64_t cells = 1;
  for (int a = 0; a < spaced; ++a) {
    const double h = extent[a] / static_cast<double>(detail.resolution);
    if (detail.refine) refine_axis(nodes[a], extent[a], h);
    nodes[a] = subdivide_axis(std::move(nodes[a]), h);
    cells *= nodes[a].size() - 1;
  }
  if (cells > max_cells) return fail(text_too_large);
  const Grid grid(std::move(nodes));

  // Material at the cell centres.
  const std::size_t n = grid.cells();
  std::vector<double> lambda(n);
  std::vector<double> start(n);
  const double mid_y = detail.width / 2;
  const double mid_z = detail.height / 2;
  const std::size_t layers = fabric.layers.size();
  for (std::size_t k = 0; k < grid.count(2); ++k)
    for (std::size_t j = 0; j < grid.count(1); ++j)
      for (std::size_t i = 0; i < grid.count(0); ++i) {
        const double xc = grid.centre(0, i), yc = grid.centre(1, j), zc = grid.centre(2, k);
        // Counts the bounds up to the centre, which gives a slab number from 1. With bounds 0, 0.1
        // and 0.3 a centre at 0.2 gives 2, so `slab` is 1.
        const auto k_slab = static_cast<std::size_t>(
            std::upper_bound(slabs.bounds.begin(), slabs.bounds.end(), xc) - slabs.bounds.begin());
        const std::size_t slab = std::min(std::max<std::size_t>(k_slab, 1), slabs.lambda.size()) - 1;
        // Later assignments override earlier ones: slab, fabric strip, then anchor or detail
        // strip, then the inserts in list order, the last match winning.
        double l = slabs.lambda[slab];
        if (fabric.strip && slab == fabric.strip->layer &&
            fabric.strip->fraction * detail.width >= 2 * std::abs(yc - mid_y))
          l = fabric.strip->conductivity;
        // Distances from the middle in m times 2000 compare with full widths in mm: 0.004 m gives
        // 8, inside an anchor of 10 mm. The anchor passes through the whole thickness, while the
        // detail strip fills just the innermost fabric layer, not the end insulation.
        if (three_d && detail.anchor_mm > 2000 * std::max(std::abs(yc - mid_y), std::abs(zc - mid_z)))
          l = detail.anchor_k;
        else if (2000 * std::abs(yc - mid_y) < detail.strip_mm && k_slab == layers)
          l = detail.strip_k;
        const double centre_mm[3] = {1000 * xc, 1000 * yc, 1000 * zc};
        for (const records::Insert* in : inserts) {
          bool inside = true;
          for (int a = 0; a < (in->local_3d ? 3 : 2); ++a)
            inside = inside && in->from_mm[a] <= centre_mm[a] && centre_mm[a] < in->to_mm[a];
          if (inside) l = in->conductivity;
        }
        const std::size_t c = grid.index(i, j, k);
        lambda[c] = l;
        // A linear profile between the two air temperatures as first guess; it affects the number
        // of steps, not the equations.
        start[c] = fabric.outside + xc * (fabric.inside - fabric.outside) / d;
      }

  // Just the two X ends touch air; the cut faces in Y and Z are adiabatic.
  const SurfaceOf surfaces = [&](Side side, std::size_t, std::size_t, std::size_t) -> std::optional<Surface> {
    if (side == Side::x_low) return Surface{fabric.rse, fabric.outside};
    if (side == Side::x_high) return Surface{fabric.rsi, fabric.inside};
    return std::nullopt;
  };
  auto system = assemble_conduction(grid, lambda, surfaces);
  if (!system) return std::unexpected(system.error());
  auto solution = solve_conduction(system->matrix, system->rhs, std::move(start), cancel);
  if (!solution) return std::unexpected(solution.error());

  records::Field3 f;
  const auto& t = solution->t;
  // The sign is turned so that both flows are positive from inside to outside and can be compared.
  f.q_outer = -inflow(system->boundary[0], t);
  f.q_inner = 0;
  f.surface_min = std::numeric_limits<double>::infinity();
  f.surface_max = -std::numeric_limits<double>::infinity();
  for (const BoundaryFace& face : system->boundary[1]) {
    const double q = (fabric.inside - t[face.cell]) * face.g;
    // The surface lies below the room air by rsi times the flux: at 20 °C, rsi 0.13 and 10 W/m² it
    // is 18.7 °C.
    const double surface = fabric.inside - fabric.rsi * q / face.area;
    f.surface_min = std::min(f.surface_min, surface);
    f.surface_max = std::max(f.surface_max, surface);
    f.q_inner += q;
  }
  // Heat entering on one side must leave on the other; the negation also refuses NaN.
  if (!(std::abs(f.q_inner - f.q_outer) < 1e-5 * std::max(std::abs(f.q_inner), 1.0)))
    return fail("Wärmebilanz / Bilancio termico");
  f.axes = grid.axes;
  // `t` refers to this vector, so the move has to follow the last reading of `t`.
  f.t = std::move(solution->t);
  f.conductivity = std::move(lambda);
  f.residual = solution->residual;
  f.steps = solution->steps;
  return f;
}

// Mean of the fluxes through the cell's two faces along the axis, in W/m², positive where the
// temperature rises along it. Outer faces in Y and Z count as 0, being adiabatic; those in X
// include the surface resistances. The air temperatures and resistances must be those the field
// was solved with.
double cell_heat_flux(const records::Field3& field, std::size_t cell, int axis, double inside, double outside,
                      double rsi, double rse) {
  const std::size_t nx = field.axes[0].size() - 1, ny = field.axes[1].size() - 1;
  const std::size_t stride = axis == 0 ? 1 : axis == 1 ? nx : nx * ny;
  const std::size_t count = field.axes[axis].size() - 1;
  // Undoes the cell numbering for one axis: with nx = 4 and ny = 3, cell 17 has Y position (17 /
  // 4) % 3 = 1.
  const std::size_t pos = (cell / stride) % count;
  const auto half = [&](std::size_t c, std::size_t m) {
    return (field.axes[axis][m + 1] - field.axes[axis][m]) / (2 * field.conductivity[c]);
  };
  const double h = half(cell, pos);
  const double tc = field.t[cell];
  double lower = 0, upper = 0;
  if (pos > 0)
    lower = (tc - field.t[cell - stride]) / (half(cell - stride, pos - 1) + h);
  else if (axis == 0)
    lower = (tc - outside) / (rse + h);
  if (pos + 1 < count)
    upper = (field.t[cell + stride] - tc) / (h + half(cell + stride, pos + 1));
  else if (axis == 0)
    upper = (inside - tc) / (h + rsi);
  return (lower + upper) / 2;
}

Result<records::Bridge> compute_bridge_coefficients(const records::Case& c, const records::Detail& detail,
                                                    const grundlage::CancelFlag& cancel) {
  const records::Fabric& fabric = c.fabric;
  if (auto ok = model::validate_build_up(fabric); !ok) return std::unexpected(ok.error());
  const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  if (!within(detail.width, 0.05, 10) || !within(detail.height, 0.05, 10) || !(detail.strip_k > 0) ||
      !(detail.anchor_k > 0) || !within(detail.strip_mm, 0, 1000 * detail.width) ||
      !within(detail.anchor_mm, 0, 1000 * std::min(detail.width, detail.height)) ||
      !within(detail.end_insulation_mm, 0, 500) || detail.resolution < 3 || detail.resolution > 72)
    return fail("Detailgrenzen / Parametri del nodo");
  const double dt = fabric.inside - fabric.outside;
  // The results are divided by this difference. It may be negative, with the outside warmer.
  if (!(std::abs(dt) > 1e-5)) return fail("ΔT = 0");

  records::Bridge b;
  b.reference_u = reference_u_value(fabric, detail.end_insulation_mm);
  auto flat = solve_heat_bridge(fabric, detail, false, cancel);
  if (!flat) return std::unexpected(flat.error());
  b.linear_conductance = flat->q_inner / dt;
  b.coupling = b.linear_conductance;
  if (detail.three_d) {
    auto volume = solve_heat_bridge(fabric, detail, true, cancel);
    if (!volume) return std::unexpected(volume.error());
    b.coupling = volume->q_inner / dt;
    // What the volume loses beyond the section continued over the height: 0.40 − 1.2 · 0.30 = 0.04
    // W/K. Without the volume run `chi` is not set.
    b.chi = b.coupling - detail.height * b.linear_conductance;
    b.field = std::move(*volume);
  } else {
    b.field = std::move(*flat);
  }
  // The loss beyond the plain wall of the same width: 0.30 − 1 · 0.25 = 0.05 W/(m·K). The
  // reference includes the end insulation, as the grid does.
  b.psi = b.linear_conductance - detail.width * b.reference_u;
  // The critical surface is the one nearest the outside temperature, the warmest if the outside is
  // warmer. At -5 °C outside, 20 °C inside and 15 °C on the surface the factor is 20 / 25 = 0.8.
  const double surface = dt > 0 ? b.field.surface_min : b.field.surface_max;
  b.factor = (surface - fabric.outside) / dt;
  return b;
}

Result<records::Bridge> run_heat_bridge(const records::Case& c, const grundlage::CancelFlag& cancel) {
  auto fine = compute_bridge_coefficients(c, c.detail, cancel);
  // Below 6, half the resolution would fall under the accepted minimum of 3, so the result goes
  // back without a mesh comparison. A failure is passed on the same way.
  if (!fine || c.detail.resolution < 6) return fine;
  if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return fail(text_cancelled);
  records::Detail coarse_detail = c.detail;
  coarse_detail.resolution = c.detail.resolution / 2;
  auto coarse = compute_bridge_coefficients(c, coarse_detail, cancel);
  // A failed or cancelled coarse run fails the whole call, even though the fine result exists.
  if (!coarse) return std::unexpected(coarse.error());
  records::MeshDelta delta;
  delta.from_resolution = coarse_detail.resolution;
  delta.cells = coarse->field.t.size();
  // Differences are fine minus coarse. The one for χ exists just when both runs have a volume.
  delta.delta_psi = fine->psi - coarse->psi;
  if (fine->chi && coarse->chi) delta.delta_chi = *fine->chi - *coarse->chi;
  delta.delta_min = fine->field.surface_min - coarse->field.surface_min;
  fine->change = delta;
  return fine;
}

}  // namespace studie::engine

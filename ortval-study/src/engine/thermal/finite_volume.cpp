/*
 * Turns a grid with one conductivity per cell into a sparse symmetric system and solves it
 * iteratively. `assemble_conduction` couples the cells through their faces and adds the air to
 * diagonal and right-hand side; `solve_conduction` returns the cell temperatures, from which
 * `inflow` recovers the heat through the recorded boundary faces. All three share the cell
 * numbering of `Grid::index`, so vectors must be in that order.
 */
#include "ortval-study/src/engine/thermal/finite_volume.hpp"

#include <cmath>
#include <utility>

namespace studie::engine {

using grundlage::fail;
using grundlage::Result;

std::vector<double> cell_widths(std::span<const double> nodes) {
  std::vector<double> w;
  for (std::size_t m = 0; m + 1 < nodes.size(); ++m) w.push_back(nodes[m + 1] - nodes[m]);
  return w;
}

Grid::Grid(std::array<std::vector<double>, 3> nodes) : axes(std::move(nodes)) {
  for (int a = 0; a < 3; ++a) widths[a] = cell_widths(axes[a]);
}

// Each link is stored once and applied in both directions, which keeps the matrix symmetric as
// conjugate gradients require.
std::vector<double> apply_conductance_matrix(const ConductanceMatrix& a, std::span<const double> x) {
  std::vector<double> y(x.size());
  for (std::size_t c = 0; c < x.size(); ++c) y[c] = a.diagonal[c] * x[c];
  for (const Link& l : a.links) {
    y[l.cell] -= l.g * x[l.neighbour];
    y[l.neighbour] -= l.g * x[l.cell];
  }
  return y;
}

Result<ConductionSystem> assemble_conduction(const Grid& grid, std::span<const double> conductivity,
                                             const SurfaceOf& surface_of) {
  // The limit also keeps cell indices within the 32 bits of `Link` and `BoundaryFace`.
  if (grid.cells() > max_cells) return fail(text_too_large);
  const std::size_t n[3] = {grid.count(0), grid.count(1), grid.count(2)};
  const std::size_t stride[3] = {1, n[0], n[0] * n[1]};
  ConductionSystem s;
  s.matrix.diagonal.assign(grid.cells(), 0.0);
  s.rhs.assign(grid.cells(), 0.0);
  s.matrix.links.reserve(3 * grid.cells());
  auto& diag = s.matrix.diagonal;
  for (std::size_t k = 0; k < n[2]; ++k)
    for (std::size_t j = 0; j < n[1]; ++j)
      for (std::size_t i = 0; i < n[0]; ++i) {
        const std::size_t c = grid.index(i, j, k);
        const std::size_t pos[3] = {i, j, k};
        const double lambda = conductivity[c];
        const auto area_across = [&](int a) {
          return grid.widths[(a + 1) % 3][pos[(a + 1) % 3]] * grid.widths[(a + 2) % 3][pos[(a + 2) % 3]];
        };
        // The faces to the lower neighbours first, then the cell's outer faces: the diagonal sums in that
        // order.
        for (int a = 0; a < 3; ++a) {
          if (pos[a] == 0) continue;
          const std::size_t lower = c - stride[a];
          // The two half cells act in series between the centres. For 1 m², widths of 0.1 m and λ
          // of 1 and 0.04: 1 / (0.05 + 1.25) = 0.77 W/K.
          const double g = area_across(a) / (grid.widths[a][pos[a] - 1] / (2 * conductivity[lower]) +
                                             grid.widths[a][pos[a]] / (2 * lambda));
          diag[c] += g;
          diag[lower] += g;
          s.matrix.links.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(lower), g});
        }
        for (int a = 0; a < 3; ++a) {
          const double area = area_across(a);
          const double half = grid.widths[a][pos[a]] / (2 * lambda);
          for (int upper = 0; upper < 2; ++upper) {
            if (upper ? pos[a] + 1 != n[a] : pos[a] != 0) continue;
            // Relies on the order of `Side`: axis 1 with upper 1 gives 3, `y_high`.
            const auto side = static_cast<Side>(2 * a + upper);
            const std::optional<Surface> surface = surface_of(side, i, j, k);
            // An adiabatic face adds nothing. If no face at all had a surface, the temperature
            // level would be undetermined and the matrix singular.
            if (!surface) continue;
            const double g = area / (half + surface->resistance);
            diag[c] += g;
            s.rhs[c] += g * surface->temperature;
            s.boundary[2 * a + upper].push_back(
                {static_cast<std::uint32_t>(c), g, area, surface->temperature});
          }
        }
      }
  return s;
}

double inflow(std::span<const BoundaryFace> faces, std::span<const double> t) {
  double q = 0;
  for (const BoundaryFace& f : faces) q += (f.temperature - t[f.cell]) * f.g;
  return q;
}

// `rhs` and `start` need one value per diagonal entry; sizes are not checked.
Result<Solution> solve_conduction(const ConductanceMatrix& a, std::span<const double> rhs,
                                  std::vector<double> start, const grundlage::CancelFlag& cancel) {
  const std::size_t n = a.diagonal.size();
  if (n == 0) return fail(text_singular);
  const double* d = a.diagonal.data();
  std::vector<double> x = std::move(start);
  std::vector<double> r = apply_conductance_matrix(a, x);
  std::vector<double> z(n);
  std::vector<double> p(n, 0.0);
  std::vector<double> q(n);
  double rz = 0, rr = 0, bb = 0;
  for (std::size_t c = 0; c < n; ++c) {
    r[c] = rhs[c] - r[c];
    z[c] = r[c] / d[c];
    rz += r[c] * z[c];
    rr += r[c] * r[c];
    bb += rhs[c] * rhs[c];
  }
  // The lower bound of 1 keeps the relative residual defined for a zero right-hand side.
  const double bnorm = std::max(std::sqrt(bb), 1.0);
  double beta = 0;  // p starts at zero, so the first update makes p = z
  for (std::uint64_t k = 0;; ++k) {
    if (k % 8 == 0 && cancel && cancel->cancelled.load(std::memory_order_acquire))
      return fail(text_cancelled);
    // `rr` comes from the residual updated along with `x`, not from a fresh b − A·x. A start
    // vector that already fits returns with 0 steps.
    const double rho = std::sqrt(rr) / bnorm;
    if (rho < target_residual) return Solution{std::move(x), rho, k};
    // p = z + β·p, then q = A·p and p·q.
    for (std::size_t c = 0; c < n; ++c) {
      const double pc = z[c] + beta * p[c];
      p[c] = pc;
      q[c] = d[c] * pc;
    }
    for (const Link& l : a.links) {
      q[l.cell] -= l.g * p[l.neighbour];
      q[l.neighbour] -= l.g * p[l.cell];
    }
    double pq = 0;
    for (std::size_t c = 0; c < n; ++c) pq += p[c] * q[c];
    // p·A·p is positive for a positive definite matrix, so zero, a negative value or NaN shows
    // that the system cannot be solved this way.
    if (!std::isfinite(pq) || !(pq > 0)) return fail(text_singular);
    const double alpha = rz / pq;
    double rz_next = 0;
    rr = 0;
    for (std::size_t c = 0; c < n; ++c) {
      x[c] += alpha * p[c];
      const double rc = r[c] - alpha * q[c];
      r[c] = rc;
      const double zc = rc / d[c];
      z[c] = zc;
      rz_next += rc * zc;
      rr += rc * rc;
    }
    // Needs the old `rz`, so it comes before the assignment that replaces it.
    beta = rz_next / rz;
    rz = rz_next;
    // Reached after the last allowed update without another residual test, so a returned `steps`
    // stays below `max_steps`.
    if (k + 1 >= max_steps) return fail(text_no_convergence);
  }
}

}  // namespace studie::engine

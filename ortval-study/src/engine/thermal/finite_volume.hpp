#pragma once
// The finite-volume core of the heat-bridge solver: a rectilinear grid of cells, the conductance matrix with
// harmonic face conductances and surface resistances on chosen outer faces, and its solve by conjugate
// gradients with the diagonal as preconditioner. The matrix is never stored densely: a diagonal and one entry
// per internal face.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"

namespace studie::engine {

inline constexpr std::size_t max_cells = 250000;
inline constexpr std::uint64_t max_steps = 5000;
inline constexpr double target_residual = 1e-10;

// Widths of the cells between neighbouring nodes of one axis.
std::vector<double> cell_widths(std::span<const double> nodes);

struct Grid {
  std::array<std::vector<double>, 3> axes;    // sorted node positions in m along X, Y, Z
  std::array<std::vector<double>, 3> widths;  // cell widths per axis

  explicit Grid(std::array<std::vector<double>, 3> nodes);
  std::size_t count(int axis) const { return widths[axis].size(); }
  std::size_t cells() const { return count(0) * count(1) * count(2); }
  // Cell index with X fastest, then Y, then Z.
  std::size_t index(std::size_t i, std::size_t j, std::size_t k) const {
    return i + count(0) * (j + count(1) * k);
  }
  double centre(int axis, std::size_t m) const { return 0.5 * (axes[axis][m] + axes[axis][m + 1]); }
};

// One internal face: the cell, its lower neighbour and the face conductance in W/K.
struct Link {
  std::uint32_t cell;
  std::uint32_t neighbour;
  double g;
};

struct ConductanceMatrix {
  std::vector<double> diagonal;
  std::vector<Link> links;
};

// y = A·x.
std::vector<double> apply_conductance_matrix(const ConductanceMatrix& a, std::span<const double> x);

// Sides of the grid: 0 X = first node, 1 X = last node, 2 and 3 along Y, 4 and 5 along Z.
enum class Side : std::uint8_t { x_low, x_high, y_low, y_high, z_low, z_high };

// A surface with its resistance to the air and the air temperature; resistance 0 fixes the face temperature.
struct Surface {
  double resistance{};
  double temperature{};
};

// An outer face of a cell that exchanges heat with the air: conductance to the air and face area.
struct BoundaryFace {
  std::uint32_t cell;
  double g;
  double area;
  double temperature;
};

// For an outer face of cell (i, j, k) on a side, the surface it touches; none for an adiabatic face.
using SurfaceOf = std::function<std::optional<Surface>(Side, std::size_t i, std::size_t j, std::size_t k)>;

struct ConductionSystem {
  ConductanceMatrix matrix;
  std::vector<double> rhs;
  std::array<std::vector<BoundaryFace>, 6> boundary;  // per side, cells visited X fastest
};

// The matrix of a grid with the cells' conductivities (W/(m·K), X fastest). Fails with the grid-size text
// above `max_cells` cells.
grundlage::Result<ConductionSystem> assemble_conduction(const Grid& grid,
                                                        std::span<const double> conductivity,
                                                        const SurfaceOf& surface_of);

struct Solution {
  std::vector<double> t;
  double residual{};
  std::uint64_t steps{};
};

// Solves A·t = b from the start vector until ‖r‖ / max(‖b‖, 1) < `target_residual`. Looks at the cancel flag
// (which may be empty) every 8th step. Keeps five cell vectors.
grundlage::Result<Solution> solve_conduction(const ConductanceMatrix& a, std::span<const double> rhs,
                                             std::vector<double> start, const grundlage::CancelFlag& cancel);

// Heat flow into the grid through the faces of one side, Σ (air − cell)·G, in W.
double inflow(std::span<const BoundaryFace> faces, std::span<const double> t);

inline constexpr const char* text_too_large = "Netz zu groß / Griglia troppo grande";
inline constexpr const char* text_cancelled = "Abgebrochen / Interrotto";
inline constexpr const char* text_singular = "Singuläres System / Sistema singolare";
inline constexpr const char* text_no_convergence = "Keine Konvergenz / Convergenza non raggiunta";

}  // namespace studie::engine

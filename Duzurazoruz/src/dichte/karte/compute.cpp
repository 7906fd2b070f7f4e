/*
 * Builds one depth map in stages: prepare_depth_map supplies the grid and the partner views,
 * search_cell_depth fills the grid row by row, and finish_depth_map then rejects cells by
 * comparing them with each other, which is why it has to wait for the last row. A failing stage or
 * progress report ends the run with its error and no map.
 */
#include "Duzurazoruz/src/dichte/karte/compute.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <utility>

#include "Duzurazoruz/src/dichte/sicht/visibility.hpp"
#include "Duzurazoruz/src/dichte/vergleich/search.hpp"

namespace duzurazoruz::dichte {

grundlage::Result<DepthMap> compute_depth_map(const Solution& solution, const std::vector<GrayImage>& images,
                                              const Lens& lens, std::uint64_t reference,
                                              std::uint64_t cell_size, ProgressContext& progress,
                                              std::optional<int> cross_map) {
  auto prepared = prepare_depth_map(solution, images, lens, reference, cell_size);
  if (!prepared) return std::unexpected(prepared.error());
  DepthMap& map = prepared->map;
  const std::uint64_t rows = map.rows;
  // The two maps of a cross-check share one scale: with 10 rows, map 0 reports steps from 0 to 13
  // and map 1 from 14 to 27, out of 28. A standalone map ends at 13 of 13.
  const std::uint64_t n = cross_map ? 2 * (rows + 4) : rows + 3;
  const std::uint64_t add = cross_map ? static_cast<std::uint64_t>(*cross_map) * (rows + 4) : 0;
  const CellSearch search{images[reference], lens, prepared->partners, 1.0 / map.far, 1.0 / map.near};
  // Rows run one after another and only their cells in parallel, so a failed report stops the work
  // before the next row.
  for (std::uint64_t row = 0; row < rows; ++row) {
    if (auto ok = report_progress(progress, row + add, n); !ok) return std::unexpected(ok.error());
    // Each cell's search reads only the shared images and writes its own cell, so the result does not
    // depend on how the row is split.
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, map.columns), [&](const auto& range) {
      for (std::uint64_t col = range.begin(); col < range.end(); ++col) {
        const std::uint64_t i = row * map.columns + col;
        const Vec2 c = cell_center(map, i);
        map.cells[i] = search_cell_depth(search, c[0], c[1]);
      }
    });
  }
  if (auto ok = report_progress(progress, rows + add, n); !ok) return std::unexpected(ok.error());
  if (auto ok = finish_depth_map(map, prepared->partners, progress, rows + 1 + add, n); !ok)
    return std::unexpected(ok.error());
  if (auto ok = report_progress(progress, rows + 3 + add, n); !ok) return std::unexpected(ok.error());
  // map is a reference into prepared, so without the move the grid would be copied.
  return std::move(map);
}

}  // namespace duzurazoruz::dichte

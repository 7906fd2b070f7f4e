#pragma once
// The finished CPU picture of a scene: ground with grid, contact shade and drop shadows, slabs, component
// blocks and free triangles with outlines, then lines, glass and symbols.
#include <cstdint>

#include "ortval-plan/src/modell/raum/cpu_frame.hpp"

namespace ortval::raum {

struct GroundMasks {
  std::vector<std::uint8_t> region, shadow, contact;
  std::uint64_t width{}, height{}, factor{1};
  float ground{};
};

GroundMasks build_ground_masks(const OrthoView& view, const SceneSource& scene, std::uint64_t W,
                               std::uint64_t H, std::uint64_t factor);
CpuFrame paint_background(std::uint64_t W, std::uint64_t H, std::uint64_t factor, const OrthoView& view,
                          const GroundMasks& masks);
void blur_mask(std::vector<std::uint8_t>& mask, std::uint64_t width, std::uint64_t height, int radius);

// Plan points at the ground height g in mask pixels (screen position ÷ factor).
ScreenQuad project_ground_quad(const std::array<Vec3, 4>& points, const OrthoView& view, float g,
                               std::uint64_t factor);
// The same after moving each point along the sun down to the ground: x + 0.35 (z − g), y − 0.46 (z − g).
ScreenQuad project_shadow_quad(const std::array<Vec3, 4>& points, const OrthoView& view, float g,
                               std::uint64_t factor);
// Sets the quad's pixels of a width × height mask to value, by the rasterizer's coverage rule, without depth.
void fill_mask_quad(const ScreenQuad& quad, std::vector<std::uint8_t>& mask, std::uint64_t width,
                    std::uint64_t height, std::uint8_t value);

void draw_slab(CpuFrame& frame, const SlabItem& slab, const OrthoView& view, RowBand band = {});
void draw_block(CpuFrame& frame, const BlockItem& block, const OrthoView& view, RowBand band = {});

// width × height output pixels; zoom about the centre and pan by fractions of the size.
RgbImage render_cpu_preview(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                            std::uint64_t height, float zoom, float pan_x, float pan_y);
// The preview drawn by all workers side by side, each in bands of `band_rows` render rows (0: one band for
// the whole frame); the picture is the same for every band height.
RgbImage render_preview_in_bands(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                                 std::uint64_t height, float zoom, float pan_x, float pan_y,
                                 bool hide_below_tops, std::uint64_t band_rows);
// The same picture with lines and symbols not hidden below slab and block tops.
RgbImage render_check_preview(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                              std::uint64_t height, float zoom, float pan_x, float pan_y);

}  // namespace ortval::raum

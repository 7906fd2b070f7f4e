#pragma once
// The finished CPU picture of a scene: ground with grid, contact shade and drop shadows, slabs, component
// blocks and free triangles with outlines, then lines, glass and symbols.
#include <cstdint>

#include "ortval-plan/src/raum/cpu_frame.hpp"

namespace ortval::raum {

struct GroundMasks {
  std::vector<std::uint8_t> region, shadow, contact;
  std::uint64_t width{}, height{}, factor{1};
  float ground{};
};

GroundMasks build_ground_masks(const OrthoView& view, const SceneSource& scene, std::uint64_t W, std::uint64_t H,
                               std::uint64_t factor);
CpuFrame paint_background(std::uint64_t W, std::uint64_t H, std::uint64_t factor, const OrthoView& view,
                          const GroundMasks& masks);
void blur_mask(std::vector<std::uint8_t>& mask, std::uint64_t width, std::uint64_t height, int radius);

void draw_slab(CpuFrame& frame, const SlabItem& slab, const OrthoView& view);
void draw_block(CpuFrame& frame, const BlockItem& block, const OrthoView& view);

// width × height output pixels; zoom about the centre and pan by fractions of the size.
RgbImage render_cpu_preview(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                            std::uint64_t height, float zoom, float pan_x, float pan_y);
// The same picture with lines and symbols not hidden below slab and block tops.
RgbImage render_check_preview(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                              std::uint64_t height, float zoom, float pan_x, float pan_y);

}  // namespace ortval::raum

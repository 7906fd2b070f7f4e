#pragma once
// The fast CPU picture of the 3D pane while the view moves: the navigation scene drawn without supersampling,
// ground masks or light arithmetic. Groups off screen or below a covering slab are skipped whole, blocks
// below their scale drop out, and very many panes or symbols take cheaper forms.
#include <cstdint>

#include "ortval-plan/src/modell/raum/cpu_frame.hpp"
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"

namespace ortval::raum {

// width × height pixels; zoom about the centre and pan by fractions of the size, as the CPU preview.
RgbImage render_navigation_view(const NavigationScene& scene, float yaw, float pitch, std::uint64_t width,
                                std::uint64_t height, float zoom, float pan_x, float pan_y);

// The navigation image's size for a pane of width × height: scaled by min(720 / w, 540 / h, 1), at least 1.
std::pair<std::uint64_t, std::uint64_t> navigation_image_size(double width, double height);

}  // namespace ortval::raum

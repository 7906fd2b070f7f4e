#pragma once
// A pixel density of the window's own, for runs that hold the window at a scale whatever the display's.
namespace plattform::fenster {

// From the next frame on the GUI sees the framebuffer at `density` pixels per point (its display size the
// framebuffer size / density); pointer positions and request_inner_size are then in those points, and
// screenshots stay in framebuffer pixels. A density that is not a positive number gives the windowing
// system's density back. UI thread only; nothing without a running window, and it ends with the window.
void set_pixel_density(float density);

// Points per screen unit (the windowing system's unit of window sizes and pointer positions) of a window of
// that size and framebuffer at `density` framebuffer pixels per point; 1/density on an axis without extent.
struct PointScale {
  float x = 1, y = 1;
};
PointScale points_per_screen_unit(int window_width, int window_height, int framebuffer_width,
                                  int framebuffer_height, float density);

}  // namespace plattform::fenster

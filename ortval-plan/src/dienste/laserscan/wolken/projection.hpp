#pragma once
// The point-cloud view's orthographic projection, screen picking and the two-point measurement with its
// file "Messpunkte.csv".
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace ortval::laserscan {

using ScanPoint = duzurazoruz::wolke::CloudPoint;

struct ViewCamera {
  double yaw{}, pitch{};            // radians
  float pan_x{}, pan_y{}, zoom{1};  // pan in pixels
};

struct ScreenRect {
  float min_x{}, min_y{}, max_x{}, max_y{};  // y grows downwards
};

struct CloudBounds {
  std::array<double, 3> min{}, max{};
};

struct CloudProjection {
  ScreenRect rect;
  CloudBounds bounds;
  std::array<double, 3> right{}, up{}, depth{};  // depth points towards the viewer
  std::array<double, 3> centre{};
  float screen_x{}, screen_y{};
  double scale{};  // pixels per metre
};

CloudProjection fit_cloud_projection(const ViewCamera& camera, const CloudBounds& bounds,
                                     const ScreenRect& rect);
std::pair<float, float> cloud_point_to_screen(const CloudProjection& projection,
                                              const std::array<double, 3>& p);

// Within the radius the point nearest the viewer wins, else the nearest on screen within 8 pixels; the tiles
// in order, then the further list.
std::optional<ScanPoint> pick_screen_point(const CloudProjection& projection,
                                           const std::vector<const std::vector<ScanPoint>*>& tiles,
                                           const std::vector<ScanPoint>& further, float px, float py,
                                           float radius);

struct MeasuringPair {
  std::optional<ScanPoint> a, b;
  std::string status;
  bool error{};
};

void choose_measuring_point(MeasuringPair& state, const std::optional<ScanPoint>& pick);
std::string write_measuring_points_csv(const std::string& hash, const ScanPoint& a, const ScanPoint& b);

}  // namespace ortval::laserscan

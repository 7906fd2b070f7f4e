#pragma once
// Paths and profiles built as plain records (no validation), for tests of profile operations.
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "Geometriekern/src/profil/profil.hpp"

namespace geometriekern::testing_support {

// Closed polygon of lines through the points (the first is repeated at the end).
inline Path polygon(std::initializer_list<Point> pts) {
  Path p{*pts.begin(), {}};
  for (auto it = pts.begin() + 1; it != pts.end(); ++it) p.edges.push_back(Line{*it});
  p.edges.push_back(Line{*pts.begin()});
  return p;
}

inline Path polygon(const std::vector<Point>& pts) {
  Path p{pts.front(), {}};
  for (std::size_t i = 1; i < pts.size(); ++i) p.edges.push_back(Line{pts[i]});
  p.edges.push_back(Line{pts.front()});
  return p;
}

// Axis-parallel rectangle, counter-clockwise from its lower left corner (x right, y up).
inline Path rectangle(double x0, double y0, double w, double h) {
  return polygon({{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
}

// Clockwise rectangle, the same outline run the other way.
inline Path rectangle_cw(double x0, double y0, double w, double h) {
  return polygon({{x0, y0}, {x0, y0 + h}, {x0 + w, y0 + h}, {x0 + w, y0}});
}

// Circle of two arcs starting at (cx + r, cy), as the circle constructor builds it.
inline Path circle(double cx, double cy, double r) {
  return Path{{cx + r, cy}, {Arc{{cx, cy + r}, {cx - r, cy}}, Arc{{cx, cy - r}, {cx + r, cy}}}};
}

// Regular polygon of n corners.
inline Path regular(double cx, double cy, double r, int n, double phase = 0) {
  std::vector<Point> pts;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * std::numbers::pi * i / n;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return polygon(pts);
}

// Rows 0.01 apart that all span the same x range: every pair overlaps in x, so the crossing sweep compares
// every pair and needs more than the 4,000,000 steps of one check.
inline Path serpentine(int rows) {
  Path p{{0, 0}, {}};
  double x = 0, y = 0;
  for (int r = 0; r < rows; ++r) {
    x = 100 - x;
    p.edges.push_back(Line{{x, y}});
    if (r + 1 < rows) {
      y += 0.01;
      p.edges.push_back(Line{{x, y}});
    }
  }
  p.edges.push_back(Line{{-1, y}});
  p.edges.push_back(Line{{-1, 0}});
  p.edges.push_back(Line{{0, 0}});
  return p;
}

}  // namespace geometriekern::testing_support

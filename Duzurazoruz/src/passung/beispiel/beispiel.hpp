#pragma once
// Reproducible test data of the laser-scan side: a synthetic scan of a square building with four facades of
// 100,000,000 points, each made from its point number alone, the summary its point tiles are bound to, and
// eight example control marks with a known exact placement.
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/kacheln/index.hpp"
#include "Duzurazoruz/src/passung/report.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::passung {

inline constexpr std::uint64_t kSyntheticScanPoints = 100'000'000;

// Point n = 1 … 100,000,000.
wolke::CloudPoint synthetic_scan_point(std::uint64_t n);
kacheln::Source synthetic_scan_source();
// The same scan cut to its first `rows` points, with the bounds of those rows (the tile check wants the
// bounds of the rows written).
kacheln::Source synthetic_scan_source(std::uint64_t rows);
// P1 … P5 take part in the fit, K1 … K3 check it; `source` = a turn and shift of `target`.
std::vector<Mark> example_control_marks();

}  // namespace duzurazoruz::passung
